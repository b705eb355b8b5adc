// tazel-cli macro: see macro_command.h.
#include "cli/macro_command.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/macro/macro_commands.h"
#include "app/macro/macro_form.h"
#include "app/main_host.h"
#include "app/main_settings.h"
#include "app/tazel_main.h"
#include "cli/arguments.h"
#include "jcode/file_text.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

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
    void ShowValidationMessages(const std::vector<TValidationMessage>&) override {}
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
    bool StartProgram(std::string_view, const std::vector<std::string>&) override { return false; }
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

// Removes the folder `name` under `parentFd` with what it holds, using only
// calls a signal handler may make (no allocation, no directory streams).
void RemoveTreeAt(int parentFd, const char* name, int depth) {
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct Entry {
            std::uint64_t ino;
            std::int64_t off;
            unsigned short reclen;
            unsigned char type;
            char name[1];
        };
        alignas(8) char buf[4096];
        // Removing entries while reading may hide some from the same pass.
        for (int pass = 0; pass < 4; ++pass) {
            bool removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (long n; (n = ::syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0;) {
                for (long at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const Entry*>(buf + at);
                    at += e->reclen;
                    if (e->name[0] == '.' && (e->name[1] == 0 || (e->name[1] == '.' && e->name[2] == 0))) continue;
                    if (::unlinkat(fd, e->name, 0) == 0) {
                        removed = true;
                    } else if (depth < 8) {
                        RemoveTreeAt(fd, e->name, depth + 1);
                        removed = true;
                    }
                }
            }
            if (!removed) break;
        }
        ::close(fd);
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

// The folder of the run under way, for the signal handler.
char g_runFolder[PATH_MAX];

extern "C" void RemoveRunFolderAndDie(int sig) {
    if (g_runFolder[0]) RemoveTreeAt(AT_FDCWD, g_runFolder, 0);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A folder of its own for the run's settings files, so that a batch run
// neither reads nor changes the user's settings and recent files. It is made
// in the first place that takes it ($TMPDIR, /tmp, /var/tmp, the user's
// runtime and cache folders) and removed when the run ends, also by Ctrl-C
// (SIGINT), SIGTERM or SIGHUP.
class TRunFolder {
public:
    TRunFolder() {
        // The handlers go in before the folder is made, and the folder is
        // made straight into the name the handler reads: a signal at any
        // moment then finds either no folder yet or the whole name of it.
        struct sigaction action {};
        action.sa_handler = RemoveRunFolderAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &old_[i]);
        std::vector<std::string> bases;
        auto add = [&](const char* base, const char* sub = nullptr) {
            if (base && *base) bases.push_back(sub ? std::string(base) + sub : std::string(base));
        };
        add(std::getenv("TMPDIR"));
        add("/tmp");
        add("/var/tmp");
        add(std::getenv("XDG_RUNTIME_DIR"));
        add(std::getenv("XDG_CACHE_HOME"));
        add(std::getenv("HOME"), "/.cache");
        for (const std::string& base : bases) {
            const std::string name = base + "/tazel-cli-macro-XXXXXX";
            if (name.size() >= sizeof g_runFolder) continue;
            std::memcpy(g_runFolder, name.c_str(), name.size() + 1);
            if (::mkdtemp(g_runFolder)) {
                path_ = g_runFolder;
                return;
            }
            g_runFolder[0] = 0;
        }
        RestoreHandlers();
    }
    ~TRunFolder() {
        if (path_.empty()) return;
        RestoreHandlers();
        g_runFolder[0] = 0;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;
    // Empty when no folder could be made.
    std::string Path() const { return path_.empty() ? std::string() : path_ + "/"; }

private:
    void RestoreHandlers() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
    }

    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    std::string path_;
    struct sigaction old_[std::size(kSignals)] {};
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
    if (folder.Path().empty()) {
        err << "tazel-cli macro: no folder for the run's settings could be made (TMPDIR, /tmp, /var/tmp)\n";
        return 2;
    }
    // The run's own settings keep the untitled document in Shift_JIS with
    // CR LF, as this command has always written it: a fresh program folder
    // of the editor starts new documents in UTF-8 now, and scripts read
    // this command's output.
    try {
        TIniFile ini(folder.Path() + "Tazel.ini");
        ini.WriteInteger("Editor", "NewCode", kNewCodeSjis);
        ini.WriteInteger("Editor", "NewReturn", kNewReturnCrLf);
    } catch (const std::exception& e) {
        err << "tazel-cli macro: " << e.what() << '\n';
        return 2;
    }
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
    } catch (const EMacroRunError& e) {
        err << e.Message() << '\n';
        return 1;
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
            if (!OutputWritten(out, err, "macro")) return 2;
        }
    } catch (const std::exception& e) {
        err << "tazel-cli macro: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace tazel::cli
