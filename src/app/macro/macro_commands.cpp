// Macros as commands of the main window: the menu items, the macro list
// dialog, loading and running macros, and Escape.
#include "app/macro/macro_commands.h"

#include <filesystem>
#include <system_error>

#include "app/macro/macro_bindings.h"
#include "app/help/help_commands.h"
#include "app/macro/macro_form.h"
#include "app/main_host.h"
#include "app/menu_item.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "jcode/width_map.h"
#include "platform/cp932.h"
#include "platform/file_util.h"

namespace tazel {
namespace {

namespace fs = std::filesystem;

enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// A macro's MessageBox(Text, Caption, Flags) on the window's message box:
// the caption in the title bar, the icon and button set of the flags, the
// default button, and the answer as the platform's button code.
int MacroMessageBox(MainHost& host, const std::string& text, const std::string& caption, int flags) {
    TMessageBoxRequest r;
    switch (flags & 0xF0) {
    case 0x10: r.type = TMsgDlgType::mtError; break;
    case 0x20: r.type = TMsgDlgType::mtConfirmation; break;
    case 0x30: r.type = TMsgDlgType::mtWarning; break;
    default: r.type = TMsgDlgType::mtInformation; break;
    }
    r.text = Cp932ToUtf8(text);
    r.caption = Cp932ToUtf8(caption);
    // The button sets 0-5 in their order on the box; the default button
    // (0x100, 0x200) counts in that order.
    static const TMsgDlgBtn kSets[][3] = {
        {mbOK, mbOK, mbOK},          {mbOK, mbCancel, mbCancel},  {mbAbort, mbRetry, mbIgnore},
        {mbYes, mbNo, mbCancel},     {mbYes, mbNo, mbNo},         {mbRetry, mbCancel, mbCancel},
    };
    int set = flags & 0x0F;
    if (set > 5) set = 0;
    r.buttons = 0;
    for (TMsgDlgBtn b : kSets[set]) r.buttons |= b;
    const int def = (flags >> 8) & 0x0F;
    r.defaultButton = kSets[set][def <= 2 ? def : 0];
    switch (host.MessageBox(r)) {
    case TModalResult::mrOk: return IDOK;
    case TModalResult::mrCancel: return IDCANCEL;
    case TModalResult::mrAbort: return IDABORT;
    case TModalResult::mrRetry: return IDRETRY;
    case TModalResult::mrIgnore: return IDIGNORE;
    case TModalResult::mrYes: return IDYES;
    case TModalResult::mrNo: return IDNO;
    case TModalResult::mrNone:
    case TModalResult::mrAll: break;
    }
    // Closed another way: Cancel where there is one, else the default.
    return (r.buttons & mbCancel) ? IDCANCEL : DefaultMessageBoxAnswer(flags);
}

std::string RunningProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tazel") : exe.string();
}

}  // namespace

TMacroCommands::TMacroCommands(TTazelMain& main) : ProgramFile(RunningProgram()), main_(main) { ConnectHost(); }

TMacroCommands::~TMacroCommands() = default;

void TMacroCommands::ConnectHost() {
    // The host is there from the start; only the editor comes later.
    interpreter_.ProcessMessages = [this] { main_.Host().ProcessMessages(); };
    interpreter_.MessageBoxProc = [this](const std::string& text, const std::string& caption, int flags) {
        return MacroMessageBox(main_.Host(), text, caption, flags);
    };
    interpreter_.InputBoxProc = [this](const std::string& caption, const std::string& prompt, const std::string& def) {
        std::optional<std::string> answer =
            main_.Host().InputBox(Cp932ToUtf8(caption), Cp932ToUtf8(prompt), Cp932ToUtf8(def));
        return answer ? Utf8ToCp932(*answer) : def;
    };
}

TMacroBindings& TMacroCommands::Bindings() {
    if (!bindings_) {
        bindings_ = std::make_unique<TMacroBindings>(interpreter_, main_.Editor1().Control(), &main_.Editor1().View(),
                                                     [this] { main_.Host().FocusEditor(); });
        bindings_->HalfToFull = [](std::string_view s) { return ToFullWidth(s); };
        bindings_->FullToHalf = [](std::string_view s) { return ToHalfWidth(s); };
    }
    return *bindings_;
}

void TMacroCommands::AddMenuItems(TMenuItem& option1) {
    option1.Add("MacOpen1", "マクロ読み込み(&L)...", "", "マクロ一覧ダイアログを開く").OnClick =
        [this](TMenuItem&) { MacOpen1Click(); };
    TMenuItem& exe = option1.Add("MacExe1", "マクロ実行(&E)", "", "マクロを実行する");
    exe.Enabled = false;
    exe.OnClick = [this](TMenuItem&) { MacExe1Click(); };
    macExe1_ = &exe;
}

void TMacroCommands::FormCreate() { needDeclare_ = true; }

void TMacroCommands::EscapePressed() {
    if (interpreter_.Running()) interpreter_.Stop();
}

void TMacroCommands::FormClose() {
    if (interpreter_.Running()) interpreter_.Stop();
}

bool TMacroCommands::Running() const { return interpreter_.Running(); }

std::string TMacroCommands::MacroFolder() const { return main_.ProgramFolder() + "MACRO/"; }

std::string TMacroCommands::EditCommandLine(const std::string& macroPath) const {
    return "\"" + ProgramFile + "\" \"" + macroPath + "\"";
}

void TMacroCommands::DeclareHost() {
    Bindings();
    if (!needDeclare_) return;
    bindings_->Declare();
    needDeclare_ = false;
}

void TMacroCommands::MacOpen1Click() {
    const std::string folder = MacroFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        main_.Host().Beep(TBeepKind::Plain);
        TMessageBoxRequest r;
        r.type = TMsgDlgType::mtWarning;
        r.text = std::string(kNoMacroFolderText);
        r.buttons = mbYesNo;
        if (main_.Host().MessageBox(r) != TModalResult::mrYes) return;
        fs::create_directories(folder, ec);
        if (ec) throw EFCreateError(folder + ": " + SystemErrorText(ec.value()));
    }
    DeclareHost();

    TMacroForm1 form(folder);
    form.FormShow();
    main_.Host().ShowModalForm(form);
    switch (form.Action()) {
    case TMacroForm1::TAction::Edit:
        main_.Host().StartProcess(EditCommandLine(form.SelectedPath()));
        break;
    case TMacroForm1::TAction::Run:
        LoadMacro(form.SelectedPath());
        RunMacro();
        break;
    case TMacroForm1::TAction::Ok: LoadMacro(form.SelectedPath()); break;
    case TMacroForm1::TAction::Help: main_.HelpCommands().ShowTopic(TMacroForm1::kHelpTopic); break;
    case TMacroForm1::TAction::None: break;
    }
}

void TMacroCommands::MacExe1Click() {
    if (macExe1_ && !macExe1_->Enabled) return;
    RunMacro();
}

void TMacroCommands::LoadMacro(const std::string& path) {
    interpreter_.SetSourceText(ReadMacroFile(path));
    if (macExe1_ && !macExe1_->Enabled) {
        macExe1_->Enabled = true;
        main_.Host().MenuChanged(*macExe1_);
    }
}

void TMacroCommands::RunMacro() {
    DeclareHost();
    // A run can be long and waits in Pause: the status bar tells what goes on
    // and how to end it, until the run is over however it ends. A second run
    // refused while one goes on leaves the first one's text alone.
    struct RunningStatus {
        TTazelMain& main;
        bool shown;
        RunningStatus(TTazelMain& m, bool show) : main(m), shown(show) {
            if (shown) main.SetPanel(0, kMacroRunningText);
        }
        ~RunningStatus() {
            if (!shown) return;
            try {
                main.SetPanel(0, "");
            } catch (...) {
            }
        }
        RunningStatus(const RunningStatus&) = delete;
        RunningStatus& operator=(const RunningStatus&) = delete;
    } status(main_, !interpreter_.Running());
    try {
        interpreter_.Execute();
    } catch (const EMacroError& e) {
        // A second run refused while one goes on leaves the first one's
        // updates alone.
        if (!interpreter_.Running()) bindings_->FinishRun();
        // Macro messages are code page 932 like the macro's own strings.
        std::string message = Cp932ToUtf8(e.what());
        std::string shown = message;
        if (e.Line() > 0)
            shown += "\r\n(" + std::to_string(e.Line()) + "行目、" + std::to_string(e.Column()) + "桁目)";
        throw EMacroRunError(shown, std::move(message));
    } catch (...) {
        if (!interpreter_.Running()) bindings_->FinishRun();
        throw;
    }
    bindings_->FinishRun();
}

}  // namespace tazel
