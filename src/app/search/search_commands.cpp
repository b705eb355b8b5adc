// TSearchCommands: the Search menu: find, replace, the comment finder,
// go-to-line and grep.
#include "app/search/search_commands.h"

#include <algorithm>
#include <stdexcept>

#include "app/search/com_find_form.h"
#include "app/editor_ex_main.h"
#include "app/search/find_form.h"
#include "app/search/go_line_form.h"
#include "app/search/grep_form.h"
#include "app/help/help_commands.h"
#include "app/menu_item.h"
#include "app/edit/preview_commands.h"
#include "app/search/search_history.h"
#include "app/tazel_main.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"

namespace tazel {

std::string TSearchCommands::FindIniName() const { return main_.ProgramFolder() + std::string(search_ini::kFileName); }

// Item throws before BuildMenu has run, and also for any name that BuildMenu did not add.
TMenuItem& TSearchCommands::Item(std::string_view name) {
    TMenuItem* item = menu_ ? menu_->Find(name) : nullptr;
    if (!item) throw std::out_of_range("no menu item " + std::string(name));
    return *item;
}

void TSearchCommands::BuildMenu(TMenuItem& find1) {
    menu_ = &find1;
    // The adapter turns a member function into a menu handler and ignores the item that is passed
    // in.
    auto on = [this](void (TSearchCommands::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };
    // Enabled states are recomputed each time the menu opens, not when the find string changes.
    find1.OnPopup = on(&TSearchCommands::Find1Click);
    find1.Add("Find2", "検索(&F)...", "Ctrl+F", "文字列を検索する").OnClick = on(&TSearchCommands::Find2Click);
    find1.Add("FindNext1", "次を検索(&N)", "F3", "次の文字列を検索する").OnClick =
        on(&TSearchCommands::FindNext1Click);
    find1.Add("FindBack1", "前を検索(&B)", "Shift+F3", "前の文字列を検索する").OnClick =
        on(&TSearchCommands::FindBack1Click);
    find1.Add("Replace1", "置換(&R)...", "Ctrl+R", "文字列を置換する").OnClick = on(&TSearchCommands::Replace1Click);
    find1.Add("FindMarkClear1", "検索マーククリア(&O)", "", "検索文字列の強調表示を切り替える").OnClick =
        on(&TSearchCommands::FindMarkClear1Click);
    find1.AddSeparator();
    find1.Add("ComFind1", "コメント検索(&C)...", "", "コメントを一覧から探して移動する").OnClick =
        on(&TSearchCommands::ComFind1Click);
    find1.Add("GoLine1", "行へ移動(&J)...", "", "指定した行へ移動する").OnClick = on(&TSearchCommands::GoLine1Click);
    find1.AddSeparator();
    find1.Add("GrepSearch1", "Grep検索(&G)...", "", "フォルダ内のファイルを検索する").OnClick =
        on(&TSearchCommands::GrepSearch1Click);
    main_.PreviewCommands().BuildSearchItems(find1);
}

void TSearchCommands::DocumentReset() {}

void TSearchCommands::FormCreate() {
    // The direction is forward at start-up; the escape flag is read by each
    // replace command from the settings file.
    forward_ = true;
}

void TSearchCommands::Find1Click() {
    // Find next and find back need the editor's find string; the mark item also needs the MkFind
    // setting.
    const bool any = !main_.Editor1().Control().FindString().empty();
    for (const char* name : {"FindNext1", "FindBack1"}) {
        TMenuItem& item = Item(name);
        item.Enabled = any;
        main_.Host().MenuChanged(item);
    }
    TMenuItem& mark = Item("FindMarkClear1");
    mark.Enabled = any && main_.Settings().MkFind;
    main_.Host().MenuChanged(mark);
    main_.PreviewCommands().Find1Popup();
}

void TSearchCommands::Find2Click() {
    TFindForm1 form(FindIniName(), main_.Host().WindowBounds());
    form.FormShow(main_.Editor1().Control().SelText());
    form.OnHelp = main_.HelpCommands().TopicOpener();
    // A cancelled dialog or an empty text leaves the direction, text and option bits untouched.
    if (main_.Host().ShowModalForm(form) != TModalResult::mrOk || form.Result().empty()) return;
    // The option bits must reach the editor before DoFind sets the string and searches.
    main_.Editor1().Control().SetExSearchOptions(form.Boxes.OptionBits());
    findText_ = form.Result();
    forward_ = form.Forward;
    DoFind(findText_);
}

void TSearchCommands::FindNext1Click() {
    if (main_.Editor1().Control().FindString().empty()) return;
    // The direction chosen here persists, so a later replace or find keeps it.
    forward_ = true;
    DoFind(findText_);
}

void TSearchCommands::FindBack1Click() {
    if (main_.Editor1().Control().FindString().empty()) return;
    forward_ = false;
    DoFind(findText_);
}

void TSearchCommands::EscapePressed() { cancel_ = true; }

// The progress hook pumps events so that EscapePressed can set cancel_, then throws from inside
// the editor's search to unwind it; Reset clears the hook on every exit, including other
// exceptions that pass straight through.
bool TSearchCommands::Cancellable(const std::function<void()>& search) {
    TEditorEx& ed = main_.Editor1().Control();
    MainHost& host = main_.Host();
    // Clearing the flag first keeps an Escape pressed before this search from stopping it.
    cancel_ = false;
    ed.OnSearchProgress = [this, &host] {
        host.ProcessMessages();
        if (cancel_) throw ESearchCancel();
    };
    struct Reset {
        TEditorEx& ed;
        ~Reset() { ed.OnSearchProgress = nullptr; }
    } reset{ed};
    try {
        search();
    } catch (const ESearchCancel&) {
        host.MessageBox({TMsgDlgType::mtInformation, std::string(search_msg::Canceled), mbOK});
        return false;
    }
    return true;
}

bool TSearchCommands::FindOnce() {
    bool found = false;
    // A stopped search is rethrown after its message so that callers break out of their loops;
    // DoFind and Replace1Click catch it silently.
    if (!Cancellable([&] { found = forward_ ? main_.Editor1().Control().FindNext() : main_.Editor1().Control().FindPrev(); }))
        throw ESearchCancel();
    return found;
}

void TSearchCommands::NotFound() {
    MainHost& host = main_.Host();
    host.Beep(TBeepKind::Exclamation);
    const std::string text = std::string(search_msg::NotFoundHead) + Cp932ToUtf8(main_.Editor1().Control().FindString()) +
                             std::string(search_msg::NotFoundTail);
    host.MessageBox({TMsgDlgType::mtInformation, text, mbOK});
}

void TSearchCommands::DoFind(const std::string& s) {
    TEditorEx& ed = main_.Editor1().Control();
    ed.SetFindString(s);
    // Find shows the marks only when MkFind is set, whereas replace always shows them.
    main_.Editor1().View().ExMarks.FindMark.SetVisible(main_.Settings().MkFind);
    try {
        if (!FindOnce()) NotFound();
    } catch (const ESearchCancel&) {
        // Said so already; caret and selection are as they were.
    }
}

void TSearchCommands::Replaced() {
    // The title and the status bar show the document as changed.
    main_.RefreshStatus();
}

void TSearchCommands::Replace1Click() {
    MainHost& host = main_.Host();
    // The saved escape flag is read before the dialog so that the form starts with it.
    escape_ = TIniFile(FindIniName()).ReadBool(search_ini::Replace, "Escape", false);
    TReplaceForm1 form(FindIniName(), host.WindowBounds());
    form.FormShow(main_.Editor1().Control().SelText(), escape_);
    form.OnHelp = main_.HelpCommands().TopicOpener();
    if (host.ShowModalForm(form) != TModalResult::mrOk || form.ResultFind().empty()) return;
    TEditorEx& ed = main_.Editor1().Control();
    ed.SetExSearchOptions(form.Boxes.OptionBits());
    findText_ = form.ResultFind();
    replaceText_ = form.ResultReplace();
    escape_ = form.Escape;
    forward_ = form.Forward;
    replaceAll_ = form.ReplaceAll();

    main_.Editor1().View().ExMarks.FindMark.SetVisible(true);
    // A malformed escape stops the command here, before anything is replaced.
    const std::string replacement = escape_ ? TEditorEx::UnescapeReplacement(replaceText_) : replaceText_;
    ed.SetFindString(findText_);

    if (replaceAll_) {
        int n = 0;
        // A stopped replace-all returns without a count box; the message was already shown.
        if (!Cancellable([&] { n = ed.ReplaceAll(replacement, false); })) return;
        // The status is refreshed only when something changed, but the beep and the count box come
        // even for 0.
        if (n > 0) Replaced();
        host.Beep(TBeepKind::Exclamation);
        host.MessageBox({TMsgDlgType::mtInformation,
                         std::string(search_msg::ReplacedHead) + std::to_string(n) + std::string(search_msg::ReplacedTail),
                         mbOK});
        return;
    }

    const std::string question = std::string(search_msg::AskHead) + Cp932ToUtf8(ed.FindString()) +
                                 std::string(search_msg::AskMiddle) + Cp932ToUtf8(replacement) +
                                 std::string(search_msg::AskTail);
    // The direction is passed to ReplaceSelection as a backward flag.
    const bool backward = !forward_;
    try {
        AskAndReplace(question, replacement, backward);
    } catch (const ESearchCancel&) {
        // Said so already; what was replaced stays replaced.
    }
}

void TSearchCommands::AskAndReplace(const std::string& question, const std::string& replacement, bool backward) {
    MainHost& host = main_.Host();
    TEditorEx& ed = main_.Editor1().Control();
    for (;;) {
        if (!FindOnce()) {
            NotFound();
            return;
        }
        // Yes is the default button, so confirming without a choice replaces this hit.
        TMessageBoxRequest ask{TMsgDlgType::mtConfirmation, question, mbYes | mbNo | mbAll, mbYes};
        switch (host.MessageBox(ask)) {
            case TModalResult::mrYes:
                // Replaced runs only when the editor reports that the selection was replaced.
                if (ed.ReplaceSelection(replacement, backward)) Replaced();
                break;
            case TModalResult::mrNo:
                return;
            case TModalResult::mrAll:
                // This hit and every one after it; the loop then finds
                // nothing and says so.
                do {
                    if (ed.ReplaceSelection(replacement, backward)) Replaced();
                } while (FindOnce());
                break;
            default:
                // The box closed without a button: this hit is skipped.
                break;
        }
    }
}

void TSearchCommands::FindMarkClear1Click() {
    TEditorMark& mark = main_.Editor1().View().ExMarks.FindMark;
    mark.SetVisible(!mark.Visible());
}

void TSearchCommands::ComFind1Click() {
    MainHost& host = main_.Host();
    TComFindForm1 form(main_.Editor1().Control(), FindIniName(), host.WindowBounds());
    form.OnJumped = [this] { main_.ShowCaretPosition(); };
    form.FormShow(main_.CurrentPath());
    host.ShowModalForm(form);
    // FormClose runs whatever the modal result was.
    form.FormClose();
}

void TSearchCommands::GoLine1Click() {
    MainHost& host = main_.Host();
    TGoLineForm1 form(host, main_.Editor1().Control(), main_.Editor1().View().Leftbar.ShowNumberMode(), host.WindowBounds());
    form.FormShow();
    // The modal result is ignored because GoBtn1Click moves the caret itself.
    host.ShowModalForm(form);
}

void TSearchCommands::GrepSearch1Click() {
    main_.Host().ShowGrepWindow(main_.Editor1().Control().SelText());
}

void TSearchCommands::OpenGrepHit(const std::string& fileName, std::int32_t lineNo) {
    main_.RunCommand([&] {
        // The open step runs only after MayOpenFile agrees; a refusal or a failed open leaves the
        // current document and caret as they are.
        if (!main_.FileCommands().MayOpenFile()) return;
        if (!main_.FileCommands().OpenFile(fileName, 0)) return;
        ShowGrepHit(main_.Editor1(), lineNo);
        main_.Host().FocusEditor();
    });
}

}  // namespace tazel
