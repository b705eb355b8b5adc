// tazel-cli macro: see macro_command.h.
#include "cli/macro_command.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "app/macro_commands.h"
#include "app/macro_form.h"
#include "app/main_host.h"
#include "app/tazel_main.h"
#include "cli/arguments.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"

namespace tazel::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: tazel-cli macro MACRO.p2a [FILE] [-o OUT]\n";
constexpr int kViewCols = 80;
constexpr int kViewRows = 25;

// The window as a batch run sees it: message boxes become lines on the error
// stream and answer with their default button; every dialog is cancelled,
// every input box keeps its default, nothing is started or opened.
class TCliHost final : public MainHost {
public:
    explicit TCliHost(std::ostream& err) : err_(err) {}

    void Beep(TBeepKind) override {}
    TModalResult MessageBox(const TMessageBoxRequest& r) override {
        err_ << r.text << '\n';
        return DefaultAnswer(r);
    }
    std::optional<TOpenDialogResult> ExecuteOpenDialogEx(const TOpenDialogRequest&) override { return {}; }
    std::optional<TSaveDialogResult> ExecuteSaveDialogEx(const TSaveDialogRequest&) override { return {}; }
    std::optional<std::string> ExecuteOpenDialog(const TOpenDialogRequest&) override { return {}; }
    std::optional<std::uint32_t> ExecuteColorDialog(std::uint32_t) override { return {}; }
    std::optional<std::string> BrowseForFolder(std::string_view, std::string_view) override { return {}; }
    void ShowFileProperties(const TFileProperties&) override {}
    TModalResult ShowModalForm(TModalForm&) override { return TModalResult::mrCancel; }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view def) override {
        return std::string(def);
    }
    void ShowGrepWindow(std::string_view) override {}
    void SetStatusPanel(int, std::string_view) override {}
    void SetTitle(std::string_view) override {}
    void MenuChanged(const TMenuItem&) override {}
    void SetWindowBounds(const TWindowBounds& b) override { bounds_ = b; }
    void SetWindowMaximized(bool) override {}
    bool WindowIsNormal() const override { return true; }
    TWindowBounds WindowBounds() const override { return bounds_; }
    void CloseWindow() override {}
    void FocusEditor() override {}
    bool OpenAddress(std::string_view) override { return false; }
    bool StartProcess(std::string_view) override { return false; }
    void ProcessMessages() override {}

    // The button that has the focus: the one named, else the first of the box.
    static TModalResult DefaultAnswer(const TMessageBoxRequest& r) {
        unsigned b = r.defaultButton ? static_cast<unsigned>(r.defaultButton) : 0;
        if (!(b & r.buttons)) {
            for (unsigned first : {unsigned{mbYes}, unsigned{mbOK}, unsigned{mbNo}, unsigned{mbCancel}})
                if (r.buttons & first) {
                    b = first;
                    break;
                }
        }
        switch (b) {
        case mbYes: return TModalResult::mrYes;
        case mbNo: return TModalResult::mrNo;
        case mbCancel: return TModalResult::mrCancel;
        default: return TModalResult::mrOk;
        }
    }

private:
    std::ostream& err_;
    TWindowBounds bounds_;
};

// A folder of its own for the run's settings files, so that a batch run
// neither reads nor changes the user's settings and recent files.
class TRunFolder {
public:
    TRunFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("tazel-cli-macro-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TRunFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;
    std::string Path() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

// Sizes the view so that it shows `cols` columns and `rows` rows of text.
void SizeView(TEditorView& view, int cols, int rows) {
    view.SetTextMetrics(TextMetrics{});
    for (int pass = 0; pass < 3; ++pass) {
        view.SetClientSize(view.TextLeft() + cols * view.CharWidth() + view.CharWidth() / 2,
                           view.TextTop() + rows * view.RowHeight() + 5);
        if (view.VisibleCols() == cols && view.VisibleRows() == rows) return;
    }
}

}  // namespace

int RunMacro(const Args& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> outPath;
    const auto parsed = SplitArguments(args, "macro", kUsage, err, true, [&](const std::string& a, const TTakeValue& takeValue) {
        if (a != "-o") return TOptionAnswer::Unknown;
        const std::string* value = takeValue();
        if (!value) return TOptionAnswer::MissingValue;
        outPath = *value;
        return TOptionAnswer::Known;
    });
    if (!parsed) return 2;
    const std::vector<std::string>& operands = *parsed;
    if (operands.empty() || operands.size() > 2) {
        err << kUsage;
        return 2;
    }

    std::string source;
    try {
        source = ReadMacroFile(operands[0]);
    } catch (const std::exception& e) {
        err << "tazel-cli macro: " << e.what() << '\n';
        return 2;
    }

    TRunFolder folder;
    TCliHost host(err);
    TTazelMain main(host, folder.Path());
    main.FormCreate();
    if (operands.size() == 2) {
        try {
            main.FileCommands().LoadDocument(operands[1], ocAuto);
        } catch (const std::exception& e) {
            err << "tazel-cli macro: " << e.what() << '\n';
            return 2;
        }
    }
    SizeView(main.Editor1().View(), kViewCols, kViewRows);

    TMacroCommands& macros = main.MacroCommands();
    // Nothing can press Escape here, so a Pause must not wait for it.
    macros.Interpreter().ProcessMessages = nullptr;
    macros.Interpreter().SetSourceText(source);
    try {
        macros.RunMacro();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }

    try {
        TEncodedText encoded = EncodeFileText(main.Editor1().GetText(), CodeChoiceFromLabel(main.Panel(5)),
                                              ReturnChoiceFromLabel(main.Panel(6)));
        if (outPath) {
            WriteFileAtomic(*outPath, encoded.Bytes);
        } else {
            out.write(encoded.Bytes.data(), static_cast<std::streamsize>(encoded.Bytes.size()));
            out.flush();
        }
    } catch (const std::exception& e) {
        err << "tazel-cli macro: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace tazel::cli
