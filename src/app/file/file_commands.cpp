// The File menu, the document's state, reloading, recent and dropped files,
// and the colouring set-up of each file type.
#include "app/file/file_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/file/document_codes.h"
#include "app/editor_ex_main.h"
#include "app/edit/edit_commands.h"
#include "app/html/image_size.h"
#include "app/menu_item.h"
#include "app/path_util.h"
#include "app/search/search_commands.h"
#include "app/tazel_main.h"
#include "jcode/file_convert.h"
#include "jcode/file_text.h"
#include "platform/cp932.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

namespace tazel {

namespace fs = std::filesystem;

namespace {

bool IsUntitled(std::string_view path) { return path == UntitledName; }

// The open choice that reads a file saved under `codeChoice` as it was written.
int OpenChoiceOfSaved(int codeChoice) {
    switch (codeChoice) {
        case scSjis: return ocSjis;
        case scJis: return ocJis;
        case scEuc: return ocEuc;
        case scUtf8N: return ocUtf8N;
        case scUnicode: return ocUnicode;
        case scUtf8: return ocUtf8;
        default: return ocAuto;
    }
}

// Raised from the reading's progress hook when Escape stopped it.
struct ELoadStopped {};

std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string PermissionText(mode_t mode) {
    std::string s = "---------";
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (mode & (0400 >> i)) s[static_cast<std::size_t>(i)] = letters[i];
    return s;
}

// The document's text for the file, about `pieceBytes` at a time, cut only
// after a line end, with each line end written as `eol` straight away, so
// that the encoder passes the text on as it is (the editor's own CR LF
// would be rewritten byte by byte). A piece in which a row holds a line
// break character of the other kind goes in the editor's CR LF form, which
// the encoder turns into the same bytes.
void ForEachSavePiece(const TEditorScreenStrings& document, std::string_view eol, std::size_t pieceBytes,
                      const std::function<void(std::string_view)>& piece) {
    const detail::RowStore& rows = document.Rows();
    const auto n = static_cast<std::size_t>(std::max(document.Count(), 0));
    const char other = eol == "\n" ? '\r' : eol == "\r" ? '\n' : 0;
    std::string buffer;
    buffer.reserve(pieceBytes + 4096);
    auto fill = [&](std::size_t from, std::size_t to, std::string_view lineEnd) {
        for (std::size_t r = from; r < to; ++r) {
            buffer += rows.Text(r);
            if ((rows.Attr(r) & 3u) == rowBreak) buffer += lineEnd;
        }
    };
    std::size_t first = 0;
    for (std::size_t r = 0; r < n; ++r) {
        buffer += rows.Text(r);
        const bool lineEnd = (rows.Attr(r) & 3u) == rowBreak;
        if (lineEnd) buffer += eol;
        if (r + 1 < n && !(lineEnd && buffer.size() >= pieceBytes)) continue;
        if (other && std::memchr(buffer.data(), other, buffer.size())) {
            buffer.clear();
            fill(first, r + 1, "\r\n");
        }
        piece(buffer);
        buffer.clear();
        first = r + 1;
    }
}

}  // namespace

std::string ReloadQuestion(std::string_view path) {
    std::string text = "ファイル\"";
    text += path;
    text += "\"\n";
    text += kChangedOutsideText;
    text += "\n";
    text += kReloadText;
    return text;
}

double FileTimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // The full resolution of the file system: a change within the same
    // second or two is still seen.
    std::time_t secs = st.st_mtim.tv_sec;
    std::tm tm{};
    localtime_r(&secs, &tm);
    // Days from 1899-12-30 of the local calendar date.
    auto daysFromCivil = [](int y, unsigned m, unsigned d) {
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<int>(doe) - 719468;
    };
    int days = daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                             static_cast<unsigned>(tm.tm_mday)) -
               daysFromCivil(1899, 12, 30);
    double seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + st.st_mtim.tv_nsec / 1e9;
    double value = days + seconds / 86400.0;
    // A time of exactly 0 means "no file"; a file can hardly carry it, but
    // keep the two apart.
    return value == 0 ? 1e-9 : value;
}

const std::vector<TFileType>& FileTypes() {
    using S = TMainSettings;
    static const std::vector<TFileType> types = {
        {{".HTM", ".HTML"},
         "HTML.KWD",
         {{">", "<", &S::ClFont},
          {"!--", "--", &S::ClCom},
          {"=\"", "\"", &S::ClProp},
          {"='", "'", &S::ClProp},
          {"\"", "\"", &S::ClProp},
          {"'", "'", &S::ClProp}},
         "",
         "",
         false,
         false},
        {{".PAS", ".DFM", ".DPR", ".P2A"},
         "PASCAL.KWD",
         {{"{", "}", &S::ClCom}, {"(*", "*)", &S::ClCom}, {"'", "'", &S::ClProp}},
         "//",
         "$",
         true,
         true},
        {{".RB", ".WRB"}, "RUBY.KWD", {{"\"", "\"", &S::ClProp}, {"'", "'", &S::ClProp}}, "#", "", true, true},
        {{".CSS"},
         "CSS.KWD",
         {{"\"", "\"", &S::ClProp}, {"'", "'", &S::ClProp}, {"/*", "*/", &S::ClCom}},
         "",
         "",
         true,
         true},
        {{".JS"},
         "JS.KWD",
         {{"\"", "\"", &S::ClProp}, {"'", "'", &S::ClProp}, {"/*", "*/", &S::ClCom}},
         "//",
         "",
         true,
         true},
        // Plain text: a line starting with the quotation mark is a quote.
        {{}, nullptr, {}, nullptr, "", true, false},
    };
    return types;
}

const TFileType& FileTypeOf(std::string_view path) {
    const std::vector<TFileType>& types = FileTypes();
    if (!IsUntitled(path)) {
        const std::string ext = UpperAscii(ExtractFileExt(path));
        for (const TFileType& t : types)
            for (const char* e : t.extensions)
                if (ext == e) return t;
    }
    return types.back();
}

void TFileCommands::BuildMenu(TMenuItem& file) {
    auto on = [this](void (TFileCommands::*f)()) { return [this, f](TMenuItem&) { (this->*f)(); }; };
    file.OnPopup = on(&TFileCommands::File1Click);
    file.Add("New1", "新規作成(&N)", "Ctrl+N", "新規ファイルを作成する").OnClick = on(&TFileCommands::New1Click);
    file.Add("Open1", "開く(&O)...", "Ctrl+O", "既存のファイルを開く").OnClick = on(&TFileCommands::Open1Click);
    file.Add("Save1", "上書き保存(&S)", "Ctrl+S", "現在のファイルを上書き保存する").OnClick =
        on(&TFileCommands::Save1Click);
    file.Add("SaveAs1", "名前を付けて保存(&A)...", "", "現在のファイルに名前を付けて保存する").OnClick =
        [this](TMenuItem&) { SaveAs1Click(); };
    file.AddSeparator();
    file.Add("Property1", "プロパティ(&P)", "", "ファイルのプロパティダイアログを開く").OnClick =
        on(&TFileCommands::Property1Click);
    file.AddSeparator();
    TMenuItem& recent = file.Add("RecentFile1", "最近使ったファイル(&F)", "", "最近使用したファイルを開く");
    for (int n = 0; n < kRecentCount; ++n) {
        TMenuItem& item = recent.Add("mnuRecentFile" + std::to_string(n), "");
        item.Visible = false;
        item.Tag = n;
        item.OnClick = [this](TMenuItem& sender) { RecentFileClick(sender.Tag); };
    }
    file.AddSeparator();
    file.Add("Exit1", "終了(&X)", "", "Tazelを終了する").OnClick = on(&TFileCommands::Exit1Click);
}

std::string_view TFileCommands::NewDocumentCodeLabel() const {
    // The empty label is the program's own Shift_JIS, as it always was.
    return main_.Settings().NewCode == kNewCodeUtf8N ? kLabelUtf8N : std::string_view();
}

void TFileCommands::MarkSaved() {
    Doc().Modified = false;
    main_.Editor1().Control().Document().UndoObj().MarkSaved();
}

std::string_view TFileCommands::NewDocumentReturnLabel() const {
    // The empty label saves with CR LF, as it always did.
    switch (main_.Settings().NewReturn) {
        case kNewReturnCr: return kLabelCr;
        case kNewReturnLf: return kLabelLf;
        default: return {};
    }
}

void TFileCommands::FormCreate() {
    Doc().Path = std::string(UntitledName);
    MarkSaved();
    main_.SetPanel(5, NewDocumentCodeLabel());
    main_.SetPanel(6, NewDocumentReturnLabel());
    LoadRecentFiles();
}

// ---------------------------------------------------------------- colouring

void TFileCommands::ApplyFileTypeView(std::string_view path) {
    const TFileType& type = FileTypeOf(path);
    const TMainSettings s = main_.ShownSettings();
    TEditorFountain& f = main_.Editor1().Fountain();

    f.Colors().Reserve().SetColor(s.ClTag);
    TReserveWordList& words = f.ReserveWordList();
    words.Clear();
    if (type.keywords)
        for (const std::string& w : main_.KeywordList(type.keywords))
            if (!w.empty()) words.Add(w);
    TFountainBracketCollection& coll = f.Brackets();
    coll.Clear();
    for (const TFileTypeBracket& b : type.brackets) {
        TFountainBracketItem& item = coll.Add();
        item.SetLeftBracket(b.left);
        item.SetRightBracket(b.right);
        item.ItemColor().SetColor(s.*b.color);
        item.ItemColor().SetBkColor(s.ClBk);
    }
    f.SetCommenter(type.commenter ? std::string(type.commenter) : s.QuotStr);
    f.SetHexPrefix(type.hexPrefix);
    if (type.commentColor) f.Colors().Comment().SetColor(s.ClCom);
    if (type.intColor) f.Colors().Int().SetColor(s.ClEOF);
    // Rows already scanned keep the states of the old set-up (an untitled
    // page saved as .html would go on colouring as plain text).
    main_.Editor1().RescanColours();
}

void TFileCommands::ShowFromTop() {
    TMainEditor& e = main_.Editor1();
    e.SetSelStart(0);
    e.SetTopRow(0);
    e.ScrollCaret();
}

// ---------------------------------------------------------------- documents

bool TFileCommands::AskSaveChanges() {
    if (!Doc().Modified) return true;
    main_.Host().Beep(TBeepKind::Exclamation);
    switch (main_.Ask(TMsgDlgType::mtWarning, kAskSaveText, mbYesNoCancel)) {
        case TModalResult::mrYes:
            // Edits the user asked to keep are not dropped because the save
            // dialog was cancelled: the command stops then.
            return SaveAs1Click();
        case TModalResult::mrNo:
            return true;
        default:
            return false;
    }
}

TDocument& TFileCommands::Doc() const { return main_.CurrentDocument(); }
const std::string& TFileCommands::CurrentPath() const noexcept { return Doc().Path; }
bool TFileCommands::Modified() const noexcept { return Doc().Modified; }
void TFileCommands::SetModified(bool value) noexcept { Doc().Modified = value; }
const std::string& TFileCommands::ReadOnlySuffix() const noexcept { return Doc().ReadOnlySuffix; }
double TFileCommands::StoredFileTime() const noexcept { return Doc().FileTime; }

bool TFileCommands::CurrentIsBlank() const {
    return IsUntitled(Doc().Path) && !Doc().Modified && main_.Editor1().GetTextLen() == 0;
}

bool TFileCommands::MayOpenFile() { return main_.OpenInTabs() || AskSaveChanges(); }

void TFileCommands::New1Click() {
    // In tabs a new document gets a tab of its own.
    if (main_.OpenInTabs())
        main_.NewDocument();
    else if (!AskSaveChanges())
        return;
    ResetDocument();
}

void TFileCommands::ResetDocument() {
    main_.Editor1().Clear();
    ShowFromTop();
    Doc().Path = std::string(UntitledName);
    Doc().ReadOnlySuffix.clear();
    Doc().ReplacedOnOpen = 0;
    main_.SetPanel(5, NewDocumentCodeLabel());
    main_.SetPanel(6, NewDocumentReturnLabel());
    MarkSaved();
    main_.Recovery().DocumentReset(0, false);
    main_.RefreshStatus();
    main_.ShowCaretPosition();
    ApplyFileTypeView(UntitledName);
    main_.EditCommands().DocumentReset();
    main_.SearchCommands().DocumentReset();
}

void TFileCommands::NewNamedDocument(const std::string& path) {
    const std::string folder = ExtractFileDir(path);
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Ask(TMsgDlgType::mtWarning,
                  "フォルダ「" + folder + "」が見つかりません。\n「" + path + "」を作ることができません。", mbOK);
        return;
    }
    if (main_.OpenInTabs() && !CurrentIsBlank())
        main_.NewDocument();
    else if (!main_.OpenInTabs() && !AskSaveChanges())
        return;
    ResetDocument();
    Doc().Path = path;
    main_.Recovery().DocumentReset(0, false);
    ApplyFileTypeView(path);
    main_.RefreshStatus();
}

void TFileCommands::RestoredDocument(const std::string& path, std::string_view codeLabel, std::string_view returnLabel) {
    Doc().Path = path.empty() ? std::string(UntitledName) : path;
    Doc().ReadOnlySuffix =
        !path.empty() && FileExists(path) && IsReadOnlyFile(path) ? std::string(kReadOnlySuffix) : std::string();
    main_.SetPanel(5, codeLabel);
    main_.SetPanel(6, returnLabel);
    ApplyFileTypeView(Doc().Path);
    ShowFromTop();
    Doc().Modified = true;
    main_.RefreshStatus();
}

void TFileCommands::Open1Click() {
    if (!MayOpenFile()) return;
    auto chosen = main_.Host().ExecuteOpenDialogEx({std::string(kOpenFilter), main_.DialogFolder()});
    if (chosen && !chosen->fileName.empty()) OpenFile(chosen->fileName, chosen->CCindex);
}

bool TFileCommands::OpenFile(const std::string& path, int choice) {
    if (!main_.OpenInTabs()) return LoadDocument(path, choice);
    if (TDocument* open = main_.Documents().FindFile(path)) {
        main_.SwitchTo(*open);
        return true;
    }
    if (CurrentIsBlank()) return LoadDocument(path, choice);
    TDocument& previous = Doc();
    TDocument& doc = main_.NewDocument();
    bool loaded = false;
    try {
        loaded = LoadDocument(path, choice);
    } catch (...) {
        // A file that cannot be read leaves no empty tab behind.
        main_.DiscardDocument(doc, previous);
        throw;
    }
    if (!loaded) main_.DiscardDocument(doc, previous);
    return loaded;
}

bool TFileCommands::LoadDocument(const std::string& path, int choice) {
    // The reading, the decoding and the split into rows go in steps that let
    // events through, so that Escape can stop them; the document changes
    // only after the last step, and stays as it was when the load stops or
    // fails. Meanwhile the control keeps input, paint and commands out.
    std::optional<TEditorEx::TLoadingScope> loading(std::in_place, main_.Editor1().Control());
    const std::string panel = main_.Panel(0);
    stopLoading_ = false;
    bool shown = false;
    int shownPercent = -1;
    std::size_t fileSize = 0;
    bool readOnly = false;
    // One percentage over the three stages, each given its share of the
    // time a large file of short lines takes.
    auto progress = [&](double from, double to, std::size_t done, std::size_t total) {
        if (fileSize < kLoadProgressFrom) return;
        const double share = total == 0 ? 1.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
        const int percent = static_cast<int>(100.0 * (from + (to - from) * share));
        // Events are let through as the figure changes, about a hundred times
        // in a load of any size: often enough for Escape to answer at once.
        if (shown && percent == shownPercent) return;
        shown = true;
        shownPercent = percent;
        main_.SetPanel(0, "読み込み中 " + std::to_string(percent) + "% (Escで中止)");
        main_.Host().ProcessMessages();
        if (stopLoading_) throw ELoadStopped{};
    };
    TDecodedText decoded;
    std::size_t zeros = 0;
    try {
        std::string bytes = ReadFileBytes(path, [&](std::size_t done, std::size_t total) {
            fileSize = total;
            progress(0.0, kReadShare, done, total);
        });
        fileSize = bytes.size();
        decoded = DecodeFileText(std::move(bytes), choice, [&](std::size_t done, std::size_t total) {
            progress(kReadShare, kDecodeShare, done, total);
        });
        if (!decoded.Error.empty()) throw EReadError(decoded.Error);
        // A zero byte would end the text for the control and for every
        // string routine after it; as a blank the rest of the file survives
        // a save.
        char* const end = decoded.Text.data() + decoded.Text.size();
        for (char* p = decoded.Text.data(); (p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p))));) {
            *p++ = ' ';
            ++zeros;
        }
        readOnly = IsReadOnlyFile(path);
        main_.Editor1().Control().Lines().SetText(std::move(decoded.Text), [&](std::size_t done, std::size_t total) {
            progress(kDecodeShare, 1.0, done, total);
        });
    } catch (const ELoadStopped&) {
        main_.SetPanel(0, "読み込みを中止しました。");
        return false;
    } catch (...) {
        if (shown) main_.SetPanel(0, panel);
        throw;
    }
    loading.reset();
    if (shown) main_.SetPanel(0, panel);
    main_.SetPanel(6, decoded.ReturnLabel);
    main_.SetPanel(5, decoded.CodeLabel);
    Doc().ReadOnlySuffix = readOnly ? std::string(kReadOnlySuffix) : std::string();
    if (main_.Settings().CTmSp) Doc().FileTime = FileTimeOf(path);
    ApplyFileTypeView(path);
    ShowFromTop();
    Doc().Path = path;
    MarkSaved();
    Doc().ReplacedOnOpen = decoded.Replaced;
    main_.Recovery().DocumentReset(choice, true);
    main_.RefreshStatus();
    main_.Editor1().ClearFindString();
    main_.EditCommands().DocumentReset();
    main_.SearchCommands().DocumentReset();

    // What the user must know about the document comes first, whatever
    // happens to the settings file afterwards.
    if (zeros > 0)
        main_.Ask(TMsgDlgType::mtWarning,
            "ファイルにNUL文字(0x00)が " + std::to_string(zeros) + " 個含まれていたため、空白に置き換えて読み込みました。",
            mbOK);
    for (const std::string& warning : OpenWarnings(decoded)) main_.Ask(TMsgDlgType::mtWarning, warning, mbOK);
    AddRecentFile(path);
    StoreRecentFiles();
    return true;
}

bool TFileCommands::SaveDocument(const std::string& path, int returnChoice, int codeChoice) {
    if (Doc().ReplacedOnOpen > 0 && path == Doc().Path) {
        main_.Host().Beep(TBeepKind::Exclamation);
        std::string text = "このファイルを開いたときに、表せない文字 " + std::to_string(Doc().ReplacedOnOpen) +
                           " 個を「?」に置き換えました。\n上書き保存すると元の文字は失われます。保存しますか？";
        if (main_.Ask(TMsgDlgType::mtWarning, text, mbYesNo, mbNo) != TModalResult::mrYes) return false;
    }
    // The document is read a few megabytes at a time, for the questions and
    // again for the file, so that a save never holds a second copy of it.
    const TEditorScreenStrings& document = main_.Editor1().Control().Lines().Document();
    TUnwritableCount unwritable;
    std::string head;
    document.ForEachTextPiece(kSavePieceBytes, [&](std::string_view piece) {
        if (head.empty()) head = piece.substr(0, kDeclarationHeadBytes);
        if (IsJapaneseCodeChoice(codeChoice)) unwritable.Add(piece);
    });
    bool references = false;
    if (auto question = unwritable.Question(codeChoice, path)) {
        main_.Host().Beep(TBeepKind::Exclamation);
        if (main_.Ask(TMsgDlgType::mtWarning, question->text, mbYesNo, question->defaultButton) != TModalResult::mrYes)
            return false;
        references = question->references;
    }
    // Asked last, when nothing else can stop the save: a Yes changes the
    // document.
    if (auto question = DeclarationQuestion(head, codeChoice, path)) {
        switch (main_.Ask(TMsgDlgType::mtConfirmation, question->text, mbYesNoCancel, mbYes)) {
            case TModalResult::mrYes:
                RewriteDeclaration(*question);
                break;
            case TModalResult::mrNo:
                break;
            default:
                return false;
        }
    }
    // Written beside the target and renamed over it as it is encoded: a
    // failure leaves the old file, and this document's labels, path and flag
    // as they were.
    WriteFileAtomic(path, [&](const std::function<void(std::string_view)>& write) {
        TFileConversion counts;
        TFileEncoder encoder(codeChoice, returnChoice, references, counts, write);
        const std::string_view eol = returnChoice == srLf ? "\n" : returnChoice == srCr ? "\r" : "\r\n";
        ForEachSavePiece(document, eol, kSavePieceBytes, [&](std::string_view piece) { encoder.Add(piece); });
    });
    main_.SetPanel(5, std::string(SavedCodeLabel(codeChoice)));
    main_.SetPanel(6, std::string(SavedReturnLabel(returnChoice)));
    Doc().ReadOnlySuffix = IsReadOnlyFile(path) ? std::string(kReadOnlySuffix) : std::string();
    if (main_.Settings().CTmSp) Doc().FileTime = FileTimeOf(path);
    ApplyFileTypeView(path);
    Doc().Path = path;
    MarkSaved();
    Doc().ReplacedOnOpen = 0;
    main_.Recovery().DocumentReset(OpenChoiceOfSaved(codeChoice), true);
    main_.RefreshStatus();
    AddRecentFile(path);
    StoreRecentFiles();
    return true;
}

void TFileCommands::RewriteDeclaration(const TDeclarationQuestion& question) {
    TEditorExMain& main = main_.Editor1();
    TEditorEx& e = main.Control();
    const bool box = main.SelectionMode();
    const std::int64_t start = e.SelStart(), end = start + e.SelLength();
    const auto from = static_cast<std::int64_t>(question.offset), to = from + static_cast<std::int64_t>(question.length);
    const auto written = static_cast<std::int64_t>(question.name.size());
    // One replacement of the value alone: one undo step. The caret and a
    // selection keep their places in the text around it.
    e.SetSelStart(from);
    e.SetSelLength(to - from);
    e.SetSelTextBuf(question.name);
    auto moved = [&](std::int64_t p) { return p >= to ? p + written - (to - from) : p > from ? from + written : p; };
    e.SetSelStart(moved(start));
    if (!box && moved(end) > moved(start)) e.SetSelLength(moved(end) - moved(start));
    if (box) main.SetSelectionMode(true);
}

void TFileCommands::Save1Click() {
    if (IsUntitled(Doc().Path)) {
        SaveAs1Click();
        return;
    }
    if (FileExists(Doc().Path) && IsReadOnlyFile(Doc().Path)) {
        main_.Host().Beep(TBeepKind::Plain);
        main_.Ask(TMsgDlgType::mtWarning, kReadOnlyText, mbOK);
        return;
    }
    SaveDocument(Doc().Path, ReturnChoiceFromLabel(main_.Panel(6)), CodeChoiceFromLabel(main_.Panel(5)));
}

bool TFileCommands::SaveAs1Click() {
    auto chosen = main_.Host().ExecuteSaveDialogEx(SaveAsRequest(std::string(kOpenFilter), main_.DialogFolder(), Doc().Path,
                                                                 IsUntitled(Doc().Path), main_.Panel(5), main_.Panel(6)));
    if (!chosen || chosen->fileName.empty()) return false;
    // A FIFO or a device is written in place: that too replaces what is
    // there, so it is asked about like a file.
    if (SaveWouldOverwrite(chosen->fileName)) {
        main_.Host().Beep(TBeepKind::Plain);
        std::string text = chosen->fileName + std::string(kExistsText) + "\n" + std::string(kOverwriteText);
        if (main_.Ask(TMsgDlgType::mtWarning, text, mbYesNo, mbNo) != TModalResult::mrYes) return false;
    }
    return SaveDocument(chosen->fileName, chosen->RCindex, chosen->CCindex);
}

void TFileCommands::Property1Click() {
    if (IsUntitled(Doc().Path)) return;
    struct stat st {};
    if (::stat(Doc().Path.c_str(), &st) != 0) {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Ask(TMsgDlgType::mtWarning, kFileNotFoundText, mbOK);
        return;
    }
    TFileProperties p;
    p.name = ExtractFileName(Doc().Path);
    p.folder = ExtractFileDir(Doc().Path);
    p.size = static_cast<std::uintmax_t>(st.st_size);
    p.lastWrite = LocalTimeText(st.st_mtim.tv_sec);
    p.permissions = PermissionText(st.st_mode);
    p.readOnly = IsReadOnlyFile(Doc().Path);
    main_.Host().ShowFileProperties(p);
}

void TFileCommands::Exit1Click() {
    // One question per modified document, in tab order; a Cancel (or a
    // save dialog cancelled) keeps the window.
    if (!main_.AskSaveAll(true)) return;
    main_.Host().CloseWindow();
}

void TFileCommands::File1Click() {
    TMenuItem& item = main_.MenuItem("Property1");
    item.Enabled = !IsUntitled(Doc().Path);
    main_.Host().MenuChanged(item);
}

void TFileCommands::ApplicationEvents1Activate() {
    // The question box itself deactivates and reactivates the application;
    // that must not ask a second time.
    if (checkingActivation_) return;
    if (!main_.Settings().CTmSp) return;
    // Every open document whose file changed, each shown as it is asked about.
    std::vector<TDocument*> changed;
    main_.Documents().ForEach([&](TDocument& d) {
        if (!IsUntitled(d.Path) && FileTimeOf(d.Path) != d.FileTime) changed.push_back(&d);
    });
    if (changed.empty()) return;
    checkingActivation_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{checkingActivation_};
    for (TDocument* d : changed) {
        if (main_.Documents().IndexOf(*d) == main_.Documents().Count()) continue;
        main_.RunCommand([&] { main_.SwitchTo(*d); });
        AskReload();
    }
}

void TFileCommands::AskReload() {
    double t = FileTimeOf(Doc().Path);
    if (t == Doc().FileTime) return;
    main_.RunCommand([&] {
        main_.Host().Beep(TBeepKind::Exclamation);
        switch (main_.Ask(TMsgDlgType::mtWarning, ReloadQuestion(Doc().Path), mbYesNo)) {
            case TModalResult::mrYes:
                LoadDocument(Doc().Path, 0);
                Doc().FileTime = t;
                break;
            case TModalResult::mrNo:
                break;
            default:
                Doc().FileTime = t;
                break;
        }
    });
}

void TFileCommands::SyncRecentMenu() {
    TMenuItem& recent = main_.MenuItem("RecentFile1");
    for (int n = 0; n < kRecentCount; ++n) {
        TMenuItem& item = recent.Items(n);
        const std::string& p = recent_[static_cast<std::size_t>(n)];
        item.Caption = p.empty() ? std::string() : "&" + std::to_string(n) + " " + p;
        item.Visible = !p.empty();
    }
    main_.Host().MenuChanged(recent);
}

void TFileCommands::LoadRecentFiles() {
    try {
        TIniFile ini(main_.MainSettingsFileName());
        for (int n = 0; n < kRecentCount; ++n) {
            std::string v = ini.ReadString("File", "Rct" + std::to_string(n), "");
            if (!v.empty()) recent_[static_cast<std::size_t>(n)] = v;
        }
    } catch (const std::exception&) {
        // An unreadable settings file gives an empty list.
    }
    SyncRecentMenu();
}

void TFileCommands::StoreRecentFiles() {
    main_.WriteSettings([this] {
        TIniFile ini(main_.MainSettingsFileName());
        for (int n = 0; n < kRecentCount; ++n) {
            const std::string& p = recent_[static_cast<std::size_t>(n)];
            // A name with a line break cannot live in a settings file.
            if (p.empty() || p.find_first_of("\r\n") != std::string::npos) continue;
            ini.WriteString("File", "Rct" + std::to_string(n), p);
        }
    });
}

void TFileCommands::AddRecentFile(const std::string& path) {
    int k = kRecentCount - 1;
    for (int i = 0; i < kRecentCount; ++i)
        if (recent_[static_cast<std::size_t>(i)] == path) {
            k = i;
            break;
        }
    for (int i = k - 1; i >= 0; --i)
        if (!recent_[static_cast<std::size_t>(i)].empty())
            recent_[static_cast<std::size_t>(i + 1)] = recent_[static_cast<std::size_t>(i)];
    recent_[0] = path;
    SyncRecentMenu();
}

void TFileCommands::RecentFileClick(int index) {
    if (index < 0 || index >= kRecentCount) return;
    std::string path = recent_[static_cast<std::size_t>(index)];
    if (path.empty()) return;
    if (!MayOpenFile()) return;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        OpenFile(path, 0);
        AddRecentFile(path);
    } else {
        main_.Host().Beep(TBeepKind::Exclamation);
        main_.Ask(TMsgDlgType::mtWarning, kFileNotFoundText, mbOK);
    }
}

void TFileCommands::Editor1DropFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    const std::string& file = files.front();
    std::string link = IsUntitled(Doc().Path) ? ExtractFileName(file) : RelativeLink(Doc().Path, file);
    const std::optional<TImageSize> size = ReadImageSizeByExtension(file);
    if (size) {
        main_.Editor1().SetSelTextBuf(Utf8ToCp932(ImageTag(link, *size)));
    } else if (main_.OpenInTabs()) {
        // Every file dropped opens in a tab of its own; an image further
        // down the list is no text to edit and stays out.
        for (const std::string& f : files)
            if (&f == &file || !ReadImageSizeByExtension(f)) OpenFile(f, 0);
    } else if (AskSaveChanges()) {
        // A stray drop must not throw away unsaved edits unasked.
        LoadDocument(file, 0);
    }
    main_.RefreshStatus();
}

}  // namespace tazel
