// TFileCommands: the File menu "ファイル(&F)" of the main window and the
// document it works on: new, open, save, save as, the properties, exit,
// the save question, reloading a file changed by another program, the recent
// files and dropped files. It keeps the document's state (path, modified
// flag, read-only mark, the file time seen last, characters replaced on
// opening) and sets up the colouring for the document's file type from the
// table kFileTypes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/document.h"
#include "app/main_settings.h"

namespace tazel {

class TMenuItem;
class TTazelMain;
struct TDeclarationQuestion;

inline constexpr std::string_view kReadOnlySuffix = " [読み取り専用]";

inline constexpr std::string_view kOpenFilter =
    "すべてのファイル (*.*)|*.*|HTMLファイル(*.htm;*html)|*.HTM;*.HTML|CSSファイル(*.css)|*.CSS|"
    "TXTファイル(*.txt)|*.TXT|Delphiユニット(*.pas)|*.PAS|Delphiフォーム(*.dfm)|*.DFM|"
    "Delphiプロジェクト(*.dpr)|*.DPR|マクロファイル(*.p2a)|*.P2A|Rubyファイル(*.rb;*.wrb)|*.RB;*WRB";

// Texts of the message boxes.
inline constexpr std::string_view kAskSaveText = "内容が変更されています。変更を保存しますか？";
inline constexpr std::string_view kReadOnlyText = "読み取り専用ファイルです。";
inline constexpr std::string_view kFileNotFoundText = "ファイルが見つかりません。";
inline constexpr std::string_view kExistsText = "は既に存在します。";
inline constexpr std::string_view kOverwriteText = "上書きしますか?";
inline constexpr std::string_view kChangedOutsideText = "は他のアプリケーションによって内容が変更されています。";
inline constexpr std::string_view kReloadText = "再読み込みしますか？";

inline constexpr int kRecentCount = 10;

// "ファイル" DQ path DQ ... : the reload question.
std::string ReloadQuestion(std::string_view path);
// The last-write time as a day count from 1899-12-30 in local time, with its
// fraction; 0 when the file does not exist.
double FileTimeOf(const std::string& path);

// The colouring of one kind of file: keyword list, bracket regions (their
// colours taken from the settings), line-comment mark and hexadecimal prefix.
struct TFileTypeBracket {
    const char* left;
    const char* right;
    TSettingColor TMainSettings::*color;
};
struct TFileType {
    std::vector<const char*> extensions;  // upper case, with the dot
    const char* keywords;                 // the keyword file, or nullptr
    std::vector<TFileTypeBracket> brackets;
    const char* commenter;  // nullptr: the settings' quotation mark (QuotStr)
    const char* hexPrefix;
    bool commentColor;  // the comment colour is set from ClCom
    bool intColor;      // numbers are coloured with ClEOF
};
// The known file types; a name that matches none (and an untitled document)
// takes the last entry, plain text with quoted lines.
const std::vector<TFileType>& FileTypes();
const TFileType& FileTypeOf(std::string_view path);

class TFileCommands {
public:
    explicit TFileCommands(TTazelMain& main) : main_(main) {}
    TFileCommands(const TFileCommands&) = delete;
    TFileCommands& operator=(const TFileCommands&) = delete;

    // Fills "ファイル(&F)" (File1).
    void BuildMenu(TMenuItem& file1);
    // The start-up step: an untitled document and the recent files.
    void FormCreate();

    // The menu's commands.
    void New1Click();
    void Open1Click();
    void Save1Click();
    // True when the document was written.
    bool SaveAs1Click();
    void Property1Click();
    void Exit1Click();
    void File1Click();
    void RecentFileClick(int index);

    // The application became active: offers to reload a file another
    // program changed.
    void ApplicationEvents1Activate();
    // The reload question for the current document when its file changed.
    void AskReload();
    // Files dropped on the editor: an image becomes an <img> tag, any other
    // file is opened.
    void Editor1DropFiles(const std::vector<std::string>& files);

    // Asks whether to save a modified document; false when the user cancels.
    bool AskSaveChanges();
    // A large file is read, decoded and split into rows in steps that let
    // events through, with its progress in status panel 0; Escape
    // (EscapePressed) stops the load and leaves the document as it was.
    // True when the file was read into the document.
    bool LoadDocument(const std::string& path, int choice);
    // Opens a file the user named (Open, the recent files, the command line,
    // dropped files, grep hits, registered files). In tabs: a file already
    // open is shown, not read twice; otherwise it opens in a new tab, or in
    // the current one when that is untitled, unmodified and empty. Without
    // tabs it replaces the document (the caller asked the save question).
    // True when the file is shown.
    bool OpenFile(const std::string& path, int choice);
    // Whether the current document may be replaced by another file: always
    // in tabs (the file gets its own), else after the save question.
    bool MayOpenFile();
    void EscapePressed() noexcept { stopLoading_ = true; }
    // Files from this size on show their progress while they are read.
    static constexpr std::size_t kLoadProgressFrom = std::size_t{8} << 20;
    // Where the reading and the decoding end on the way to 100%: the rest
    // is the split into rows.
    static constexpr double kReadShare = 0.4;
    static constexpr double kDecodeShare = 0.55;
    // An empty document that is to be saved as `path` (a file that does not
    // exist yet); a warning when its folder does not exist either.
    void NewNamedDocument(const std::string& path);
    // A save reads the document in pieces of this size; the code declaration
    // of an HTML document is looked for in its first bytes.
    static constexpr std::size_t kSavePieceBytes = std::size_t{4} << 20;
    static constexpr std::size_t kDeclarationHeadBytes = 64 * 1024;
    // True when written; false when the user declined to overwrite replaced text.
    bool SaveDocument(const std::string& path, int returnChoice, int codeChoice);
    // The code label a new document starts with ("新規作成時の文字コード").
    std::string_view NewDocumentCodeLabel() const;
    // The line-end label it starts with ("新規作成時の改行コード"; empty: CR LF).
    std::string_view NewDocumentReturnLabel() const;
    // Empties the current document as an untitled one.
    void ResetDocument();
    // The current document is untitled, unmodified and empty.
    bool CurrentIsBlank() const;
    // A document restored from its journal: named `path` (untitled when
    // empty), with these labels, modified.
    void RestoredDocument(const std::string& path, std::string_view codeLabel, std::string_view returnLabel);
    // Sets up the colouring for the file type of `path`.
    void ApplyFileTypeView(std::string_view path);

    void LoadRecentFiles();
    void StoreRecentFiles();
    void AddRecentFile(const std::string& path);

    // The current document's state (kept in its TDocument).
    const std::string& CurrentPath() const noexcept;
    bool Modified() const noexcept;
    void SetModified(bool value) noexcept;
    // The text now is the one on disk (opened, saved, or a new empty one):
    // unmodified, and undoing back to this text makes it unmodified again.
    void MarkSaved();
    const std::string& ReadOnlySuffix() const noexcept;
    double StoredFileTime() const noexcept;
    const std::array<std::string, kRecentCount>& RecentFiles() const noexcept { return recent_; }

private:
    // Puts the saved code's name in place of the declared one.
    void RewriteDeclaration(const TDeclarationQuestion& question);
    void SyncRecentMenu();
    // A new document shows its start, whatever the old one showed.
    void ShowFromTop();
    TDocument& Doc() const;

    TTazelMain& main_;
    std::array<std::string, kRecentCount> recent_;
    bool checkingActivation_ = false;
    bool stopLoading_ = false;
};

}  // namespace tazel
