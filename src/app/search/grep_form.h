// TGrepForm1: the grep window's logic without a toolkit. It holds the values
// of the window's controls, the report rows and the busy state, runs the
// search through TGrep, keeps the histories in "Find.ini", and asks the
// screen (MainHost) for beeps, message boxes, the folder browser and event
// processing. The Qt window shows this state and forwards its events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_host.h"
#include "search/grep.h"

namespace tazel {

class TMainEditor;
class TTazelMain;

struct TGrepRow {
    std::string FileName;  // full name
    std::int32_t LineNo = 0;
    std::string Line;      // code page 932
};

// The line as the hit list shows it: without the blanks (spaces, TABs,
// full-width spaces) that indent it, so that the words found are in view.
// The row keeps the whole line.
std::string_view ShownGrepLine(std::string_view line);

class TGrepForm1 {
public:
    static constexpr std::size_t kPatternHistory = 32;
    static constexpr std::size_t kFolderHistory = 8;
    static constexpr const char* kCaption = "Grep検索";
    static constexpr const char* kDefaultExt = "htm;html;css;txt";
    static constexpr std::string_view kHelpTopic = "HLP000013";

    // `findIni`: the path of "Find.ini"; `mainBounds`: the main window's,
    // for the default position.
    TGrepForm1(MainHost& host, std::string findIni, const TWindowBounds& mainBounds);
    TGrepForm1(const TGrepForm1&) = delete;
    TGrepForm1& operator=(const TGrepForm1&) = delete;

    // Controls. Patterns are code page 932; folders are the file system's bytes.
    std::string GrepText;                  // GrepBox1
    std::vector<std::string> GrepItems;    // its list
    std::string FolderText;                // FolderPathBox1
    std::vector<std::string> FolderItems;  // its list
    bool Fuzzy = true;                     // FuzzyBox1
    bool SubDirOn = true;                  // SubDirOnBox1
    std::string ExtText = kDefaultExt;     // ExtEdit1, file-name bytes
    int Top = 0, Left = 0;

    // The state the window shows.
    bool Busy() const { return busy_; }
    bool InputsEnabled() const { return !busy_; }
    bool StopEnabled() const { return busy_; }
    bool ProgressVisible() const { return busy_; }
    int ProgressMax() const { return progressMax_; }
    int ProgressPosition() const { return progressPos_; }
    const std::string& MatchCountCaption() const { return matchCaption_; }  // UTF-8
    const std::vector<TGrepRow>& Rows() const { return rows_; }
    TGrep& Grep1() { return grep_; }

    // Runs after every change of the state above (rows added, progress, busy).
    std::function<void()> OnStateChange;
    // The double-clicked row: open `fileName` at line `lineNo`.
    std::function<void(const std::string& fileName, std::int32_t lineNo)> OnOpenHit;
    // Opens a help topic.
    std::function<void(std::string_view topic)> OnHelp;

    // Reads the settings; `selText` (the editor's selection, code page 932)
    // goes first in the pattern list with each CR LF written as \r\n. With
    // no folder history the folder field starts with `documentFolder` (the
    // current document's folder; empty for an untitled document).
    void FormShow(std::string_view selText, std::string_view documentFolder = {});
    void OpenPathBtn1Click();
    // Raises ERegExpParser for a malformed pattern, the window staying idle.
    void GrepSearchBtn1Click();
    void StopBtn1Click();
    // "ヘルプ(&H)": the help on grep; the window stays as it is.
    void HelpBtn1Click() const {
        if (OnHelp) OnHelp(kHelpTopic);
    }
    void GrepListView1DblClick(std::size_t row);
    // Whether the window may close now. During a search it may not: the
    // search is stopped and the window closes when it has ended.
    bool FormCloseQuery();
    // Stores the position.
    void FormClose();
    // Runs when a close refused during a search may now happen.
    std::function<void()> OnCloseRequest;

private:
    void Changed() {
        if (OnStateChange) OnStateChange();
    }
    void SaveHistories();
    void Warn(const std::string& text);

    MainHost& host_;
    std::string findIni_;
    TGrep grep_;
    std::vector<TGrepRow> rows_;
    const std::string* currentFile_ = nullptr;
    bool busy_ = false;
    bool closeAfterSearch_ = false;
    int progressMax_ = 0, progressPos_ = 0;
    std::string matchCaption_ = grep_msg::HitCount + std::string("0");
};

// Moves the editor to line `lineNo` (1-based) of its document: the caret to
// the line's last row, that row in the middle of the view.
void ShowGrepHit(TMainEditor& editor, std::int32_t lineNo);
// The double click's action in the main window: opens the file with the
// automatic code choice, shows the line and focuses the editor.
void OpenGrepHit(TTazelMain& main, MainHost& host, const std::string& fileName, std::int32_t lineNo);

}  // namespace tazel
