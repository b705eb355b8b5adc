// Preview in a browser, web search, addresses in the text, date and time.
#include "app/edit/preview_commands.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/document.h"
#include "app/edit/date_time_format.h"
#include "app/file/file_commands.h"
#include "app/menu_item.h"
#include "app/path_util.h"
#include "app/tazel_main.h"
#include "editor/editor_ex.h"
#include "fountain/editor_fountain.h"
#include "fountain/fountain.h"
#include "fountain/fountain_parser_factory.h"
#include "platform/cp932.h"
#include "platform/ini_file.h"

namespace tazel {
namespace {

// Reported when starting the browser or opening the address fails.
constexpr std::string_view kNoLink = "接続できませんでした。";
// Reported when the current file cannot be resolved or is not a regular file on disk.
constexpr std::string_view kNotShown = "表示できませんでした。";

// These are never encoded by PercentEncode: letters, digits, "-", ".", "_" and "~".
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool IsAddressToken(std::uint8_t kind) { return kind == tkUrl || kind == tkMail; }

// The address or mail address at (row, col), or no token. The document's
// own colouring finds those standing alone; in HTML the text between two
// tags is one bracket token, so the line is looked at again by a parser
// that knows only addresses.
TEditorTokenInfo AddressAt(TMainEditor& main, TEditorEx& e, int row, int col) {
    // The editor's own token is kept when there is none (kind 0) or when it is already an address.
    TEditorTokenInfo token = e.TokenAt(row, col);
    if (token.Kind == 0 || IsAddressToken(token.Kind)) return token;
    // One address-only fountain is built on first use and shared by every later call; a tokenizer
    // is made from it on each call.
    static TEditorFountain addressesOnly;
    TFountainParserFactory factory(addressesOnly);
    const std::unique_ptr<TEditorTokenizer> t = factory.CreateTokenizer(false);
    // The row is turned into its logical line, so an address wrapped over several screen rows is
    // found whole.
    const std::string line = e.Lines().Get(main.RowToLine(row));
    // The caret's column becomes a byte offset into that line, the unit the tokenizer reports.
    const int offset = main.ColToLineOffset(row, col);
    // The line is scanned from the initial row state, independent of the lines before it.
    t->StartRow(line, TRowAttributeData::Initial());
    // The loop is capped at one more pass than the line has bytes, so a tokenizer that returned
    // tokens without advancing could not keep it going.
    for (std::size_t guard = 0; guard <= line.size(); ++guard) {
        const std::uint8_t kind = t->ScanToken();
        // Kind 0 marks the end of the line.
        if (kind == 0) break;
        const int from = t->TokenOffset(), len = t->TokenLength();
        // Tokens that do not cover the offset are passed over; a token covers [from, from + len).
        if (offset < from || offset >= from + len) continue;
        // The covering token is not an address, or lies outside the line: the editor's own token
        // is returned instead.
        if (!IsAddressToken(kind) || from < 0 || from + len > static_cast<int>(line.size())) break;
        // The result carries the address bytes and kind, the first row of the logical line, and
        // the token's byte offset within that line.
        return {line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(len)), kind, e.Document().LineStartRow(row), from};
    }
    return token;
}

// The pointer's shape is worked out at every move of the mouse; a line
// longer than this is not cut into tokens for it (the editor's own pointer
// stays), so that moving over a huge one-line file stays smooth.
constexpr std::size_t kPointerLineLimit = 64 * 1024;

bool LineLongerThan(TEditorEx& e, int row, std::size_t limit) {
    const TEditorScreenStrings& doc = e.Document();
    std::size_t bytes = 0;
    // A logical line may span several screen rows, from LineStartRow to LineEndRow; their bytes
    // are added up.
    for (int r = doc.LineStartRow(row), last = doc.LineEndRow(row); r <= last; ++r) {
        bytes += doc.RowText(r).size();
        // The sum stops as soon as the limit is passed, so a huge line is not walked to its end.
        if (bytes > limit) return true;
    }
    return false;
}

// The preview reads the main window's one document.
class TMainPreviewDocument : public TPreviewDocument {
public:
    explicit TMainPreviewDocument(TTazelMain& main) : main_(main) {}
    std::string Text() const override { return main_.Editor1().GetText(); }
    std::string Path() const override { return main_.CurrentPath(); }
    std::string DefaultFolder() const override {
        const TMainSettings& s = main_.Settings();
        const char* home = std::getenv("HOME");
        // With HOME unset, an empty home is passed, so the untitled folder falls back to "/"
        // unless the settings' default folder is on and set.
        return PreviewDefaultFolder(s.DftDirOn, s.DftDir, home ? home : "");
    }
    int CaretLine() const override { return main_.Editor1().RowToLine(main_.Editor1().Row()); }
    void MoveCaretTo(std::int64_t offset) override {
        // The caret is moved inside RunCommand, and focus then goes back to the editor from the
        // pane.
        main_.RunCommand([&] { main_.Editor1().SetSelStart(offset); });
        main_.Host().FocusEditor();
    }
    void ShowNote(std::string_view text) override { main_.SetPanel(0, text); }

private:
    TTazelMain& main_;
};

}  // namespace

// live_ keeps a reference to *liveDocument_, so the document object must exist before the live
// preview is built from it.
TPreviewCommands::TPreviewCommands(TTazelMain& main)
    : main_(main),
      liveDocument_(std::make_unique<TMainPreviewDocument>(main)),
      live_(std::make_unique<TLivePreview>(*liveDocument_)) {}

TPreviewCommands::~TPreviewCommands() = default;

std::string PercentEncode(std::string_view bytes, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Unreserved bytes and those in `keep` are copied; every other byte becomes "%" and two
        // upper-case hex digits, so "a b/c" with keep "/" gives "a%20b/c" and a byte 0xE3 gives
        // "%E3".
        if (IsUnreserved(c) || keep.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string FileAddress(std::string_view path) { return "file://" + PercentEncode(path, "/"); }

std::string BrowserName(std::string_view programPath) {
    std::string name = ExtractFileName(programPath);
    const std::string ext = ExtractFileExt(name);
    // The extension is cut only when something is left before it, so "/opt/web/view.bin" gives
    // "view" while a name that is all extension stays whole.
    if (!ext.empty() && ext.size() < name.size()) name.resize(name.size() - ext.size());
    return name;
}

// ---------------------------------------------------------------- menus

void TPreviewCommands::BuildEditItems(TMenuItem& edit1) {
    // on(f) turns a member function into a menu click handler that calls it on this object.
    auto on = [this](void (TPreviewCommands::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };
    edit1.Add("OpenIE1", "IEで表示(&V)", "", "IEを起動してファイルを表示する").OnClick =
        on(&TPreviewCommands::OpenIE1Click);
    edit1.Add("OpenMozilla1", "Mozillaで表示(&M)", "", "Mozillaを起動してファイルを表示する").OnClick =
        on(&TPreviewCommands::OpenMozilla1Click);
    edit1.Add("OpenDefault1", "既定のブラウザで表示(&B)", "", "既定のブラウザでファイルを表示する").OnClick =
        on(&TPreviewCommands::OpenDefault1Click);
    edit1.Add("LivePreview1", "ライブプレビュー(&L)", "F12", "編集中のページを横に表示する").OnClick =
        on(&TPreviewCommands::LivePreview1Click);
    edit1.AddSeparator();
    TMenuItem& time = edit1.Add("TimeInsert1", "日付と時刻(&Y)", "", "日付と時刻の挿入処理");
    time.Add("TimeInsert2", "日付と時刻(&T)", "", "現在の日付と時刻を挿入する").OnClick =
        on(&TPreviewCommands::TimeInsert2Click);
    time.Add("TimeInsertW3C", "W3C-DTF(&W)", "", "現在の日時をW3C-DTF形式で挿入する").OnClick =
        on(&TPreviewCommands::TimeInsertW3CClick);
    // The browser items start disabled; Edit1Popup enables them each time the menu opens.
    for (const char* name : {"OpenIE1", "OpenMozilla1", "OpenDefault1"}) edit1.Find(name)->Enabled = false;
}

void TPreviewCommands::BuildSearchItems(TMenuItem& find1) {
    find1.AddSeparator();
    TMenuItem& search = find1.Add("WebSearch1", "Web検索(&W)", "", "選択文字列をWeb検索する");
    search.OnClick = [this](TMenuItem&) { WebSearch1Click(); };
    // It stays disabled until Find1Popup finds a selection.
    search.Enabled = false;
}

void TPreviewCommands::UpdateBrowserItem(std::string_view name, std::string_view program, std::string_view caption,
                                         std::string_view hint, bool html) {
    TMenuItem& item = main_.MenuItem(name);
    const std::string shown = BrowserName(program);
    // With no program configured the item keeps its default caption and hint.
    if (shown.empty()) {
        item.Caption = std::string(caption);
        item.Hint = std::string(hint);
    } else {
        // Access keys in the program's name are escaped so they are not taken as the item's own;
        // the IE item keeps &V and the other keeps &M.
        item.Caption = EscapeAccessKeys(shown) + (name == "OpenIE1" ? "で表示(&V)" : "で表示(&M)");
        item.Hint = shown + "を起動してファイルを表示する";
    }
    // A browser item is on only for an HTML document with its program configured.
    item.Enabled = html && !program.empty();
    // The host is told so the shown menu reflects the change.
    main_.Host().MenuChanged(item);
}

void TPreviewCommands::Edit1Popup() {
    const TMainSettings& s = main_.Settings();
    const bool html = IsHtmlPath(main_.CurrentPath());
    UpdateBrowserItem("OpenIE1", s.IEPath, "IEで表示(&V)", "IEを起動してファイルを表示する", html);
    UpdateBrowserItem("OpenMozilla1", s.MozPath, "Mozillaで表示(&M)", "Mozillaを起動してファイルを表示する", html);
    TMenuItem& standard = main_.MenuItem("OpenDefault1");
    // The default browser needs no program, only an HTML document.
    standard.Enabled = html;
    main_.Host().MenuChanged(standard);
}

void TPreviewCommands::Find1Popup() {
    TMenuItem& item = main_.MenuItem("WebSearch1");
    // Web search is offered only when text is selected.
    item.Enabled = main_.Editor1().Control().SelLength() > 0;
    main_.Host().MenuChanged(item);
}

// ---------------------------------------------------------------- preview

bool TPreviewCommands::HasFile() {
    // A document with a name is taken to have a file.
    if (main_.CurrentPath() != UntitledName) return true;
    main_.Host().Beep(TBeepKind::Exclamation);
    if (main_.Ask(TMsgDlgType::mtWarning, "ファイル名が付いていません。\n名前を付けてファイルを保存しますか？",
                  mbYesNo) == TModalResult::mrYes)
        main_.FileCommands().SaveAs1Click();
    // False is returned even after saving under a name, so the command has to be run again.
    return false;
}

void TPreviewCommands::Inform(std::string_view text) { main_.Ask(TMsgDlgType::mtInformation, text, mbOK); }

void TPreviewCommands::OpenInBrowser(const std::string& program) {
    if (!HasFile()) return;
    // The file as it was last saved is shown; a file gone from the disk
    // since would only give the browser's own error page.
    std::error_code ec;
    // The current path is made absolute against the working directory.
    const std::filesystem::path file = std::filesystem::absolute(main_.CurrentPath(), ec);
    // A failed resolution, a missing file or a directory all end in the same message.
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        Inform(kNotShown);
        return;
    }
    const std::string address = FileAddress(file.string());
    // An empty program means the desktop's handler for the address; otherwise the program is
    // started with the file address as its only argument.
    const bool started = program.empty() ? main_.Host().OpenAddress(address)
                                         : main_.Host().StartProgram(program, {address});
    if (!started) Inform(kNoLink);
}

void TPreviewCommands::OpenIE1Click() {
    // Nothing configured: there is no program to start (the item is off).
    if (main_.Settings().IEPath.empty()) return;
    OpenInBrowser(main_.Settings().IEPath);
}

void TPreviewCommands::OpenMozilla1Click() {
    // Nothing is started when no program is configured.
    if (main_.Settings().MozPath.empty()) return;
    OpenInBrowser(main_.Settings().MozPath);
}

// The default browser is the empty program.
void TPreviewCommands::OpenDefault1Click() { OpenInBrowser({}); }

// ---------------------------------------------------------------- live preview

void TPreviewCommands::LivePreview1Click() {
    const bool on = !live_->Visible();
    live_->SetVisible(on);
    TMenuItem& item = main_.MenuItem("LivePreview1");
    item.Checked = on;
    main_.Host().MenuChanged(item);
    // The new state is stored and written to the settings file at once, so the next start opens
    // with the pane as it is now.
    main_.Settings().LivePreview = on;
    main_.WriteSettings([&] { TIniFile(main_.MainSettingsFileName()).WriteBool("Win", "LivePreview", on); });
}

void TPreviewCommands::FormCreate() {
    // The pane follows the current document from tab to tab.
    main_.Documents().AddListener([this](TDocumentEvent event, TDocument&) {
        // A tab switch only marks the preview; the pane shows the new document at the next
        // StateChanged.
        if (event == TDocumentEvent::Current) live_->DocumentSwitched();
    });
    if (!main_.Settings().LivePreview) return;
    // With the setting on, the pane is shown at start-up and the menu item ticked to match.
    live_->SetVisible(true);
    TMenuItem& item = main_.MenuItem("LivePreview1");
    item.Checked = true;
    main_.Host().MenuChanged(item);
}

void TPreviewCommands::FormClose() {
    const int paneWidth = live_->PaneWidth();
    // A width of 0 means the pane was never shown; the stored width is then left as it was.
    if (paneWidth <= 0) return;
    main_.Settings().PreviewWidth = paneWidth;
    main_.WriteSettings([&] { TIniFile(main_.MainSettingsFileName()).WriteInteger("Win", "PreviewWidth", paneWidth); });
}

// ---------------------------------------------------------------- web search

void TPreviewCommands::WebSearch1Click() {
    TEditorEx& e = main_.Editor1().Control();
    if (e.SelLength() <= 0) return;
    // An address carries UTF-8, percent-encoded: raw code page 932 bytes
    // would reach the search engine as garbled text.
    const TMainSettings& s = main_.Settings();
    // The settings' words are converted to UTF-8 but not encoded, while the selection is converted
    // and percent-encoded between them: a selection "a b" becomes "a%20b".
    const std::string address =
        Cp932ToUtf8(s.SrhWd1) + PercentEncode(Cp932ToUtf8(e.SelText())) + Cp932ToUtf8(s.SrhWd2);
    // A missing browser is the desktop's to report.
    main_.Host().OpenAddress(address);
}

// ---------------------------------------------------------------- addresses

void TPreviewCommands::Editor1DblClick() {
    TEditorEx& e = main_.Editor1().Control();
    // The address is looked up at the caret, where the double click left it.
    const TEditorTokenInfo token = AddressAt(main_.Editor1(), e, e.Row(), e.Col());
    if (!IsAddressToken(token.Kind)) {
        // Off an address, a double click keeps its usual effect of selecting the token at the
        // caret.
        e.SelectTokenAtCaret();
        return;
    }
    std::string address = Cp932ToUtf8(token.Text);
    // A mail address is opened through a "mailto:" address.
    if (token.Kind == tkMail) address = "mailto:" + address;
    // "www.example.jp" names a web page as the shell reads it.
    else if (address.starts_with("www.")) address = "http://" + address;
    // The address is handed to the desktop, which picks the program that opens it.
    main_.Host().OpenAddress(address);
}

TEditorCursor TPreviewCommands::Editor1MouseMove(int x, int y, TEditorCursor editorChoice) {
    const TEditorCursors& c = main_.Editor1().Control().Caret().Cursors();
    // While a selection is being dragged, the drag pointer is kept.
    if (editorChoice == c.DragSelCursor || editorChoice == c.DragSelCopyCursor) return editorChoice;
    TEditorView& v = main_.Editor1().View();
    TEditorEx& e = main_.Editor1().Control();
    int row = 0, col = 0;
    v.PointToRowCol(x, y, false, row, col);
    // Rows outside the document and lines over the limit keep the editor's own pointer, without
    // being cut into tokens.
    if (row < 0 || row >= e.RowCount() || LineLongerThan(e, row, kPointerLineLimit)) return editorChoice;
    if (v.TokenKindAtPos(x, y) == 0) return editorChoice;  // not over the text
    // The hand pointer appears only over an address or mail address.
    return IsAddressToken(AddressAt(main_.Editor1(), e, row, col).Kind) ? TEditorCursor::crHandPoint : editorChoice;
}

// ---------------------------------------------------------------- date and time

void TPreviewCommands::TimeInsert2Click() {
    const TMainSettings& s = main_.Settings();
    // With DtOnly the date pattern alone is used; otherwise the time pattern follows it after a
    // space.
    const std::string pattern = s.DtOnly ? s.DtStr : s.DtStr + " " + s.TmStr;
    // The formatted time replaces the selection, or is inserted at the caret when nothing is
    // selected.
    main_.Editor1().SetSelTextBuf(FormatDateTime(pattern, main_.Now().Time));
}

// W3cDateTime takes the whole Now() value, where TimeInsert2Click passes only its Time part.
void TPreviewCommands::TimeInsertW3CClick() { main_.Editor1().SetSelTextBuf(W3cDateTime(main_.Now())); }

}  // namespace tazel
