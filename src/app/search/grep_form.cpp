// TGrepForm1: the grep window's commands, state and settings.
#include "app/search/grep_form.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/main_editor.h"
#include "app/search/search_history.h"
#include "app/tazel_main.h"
#include "platform/ini_file.h"
#include "search/file_list_up.h"

namespace tazel {

TGrepForm1::TGrepForm1(MainHost& host, std::string findIni, const TWindowBounds& mainBounds)
    : host_(host), findIni_(std::move(findIni)) {
    Top = mainBounds.top + 100;
    Left = mainBounds.left + 100;
    // Letting events through during the search keeps the window live, so Stop, close and a second
    // click can arrive while files are being read.
    grep_.ProcessMessages = [this] { host_.ProcessMessages(); };
    // Each match becomes a row tagged with the file being searched; currentFile_ must point at
    // that file before any match, which the per-file callback in GrepSearchBtn1Click ensures.
    grep_.OnMatch = [this](TGrep&, RE_LineInfo_t& info) {
        rows_.push_back({*currentFile_, info.LineNo, info.Line});
        Changed();
    };
}

std::string_view ShownGrepLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line.compare(i, 2, "\x81\x40") == 0) {
            i += 2;  // the full-width space of code page 932
        } else {
            break;
        }
    }
    return line.substr(i);
}

void TGrepForm1::FormShow(std::string_view selText, std::string_view documentFolder) {
    TIniFile ini(findIni_);
    // The position set in the constructor is only the fallback; a saved position wins.
    Top = ini.ReadInteger("Win", "GTop", Top);
    Left = ini.ReadInteger("Win", "GLeft", Left);
    Fuzzy = ini.ReadBool("Grep", "Fuzzy", true);
    SubDirOn = ini.ReadBool("Grep", "SubDirOn", true);
    ExtText = ini.ReadString("Grep", "ExtStr", kDefaultExt);
    GrepItems.clear();
    if (!selText.empty()) GrepItems.push_back(EscapeLineBreaks(selText));
    for (std::string& item : ReadHistory(ini, search_ini::Search, "TCount", kPatternHistory))
        GrepItems.push_back(std::move(item));
    FolderItems = ReadHistory(ini, "Grep", "DCount", kFolderHistory, "Dir");
    GrepText = GrepItems.empty() ? std::string() : GrepItems.front();
    // The latest folder from the history comes first; the document's folder is used only when
    // there is no history.
    FolderText = FolderItems.empty() ? std::string(documentFolder) : FolderItems.front();
    Changed();
}

void TGrepForm1::OpenPathBtn1Click() {
    if (auto folder = host_.BrowseForFolder("フォルダの選択", FolderText)) {
        FolderText = *folder;
        Changed();
    }
}

void TGrepForm1::Warn(const std::string& text) {
    host_.Beep(TBeepKind::Exclamation);
    host_.MessageBox({TMsgDlgType::mtWarning, text, mbOK});
}

void TGrepForm1::GrepSearchBtn1Click() {
    // The guard stops a second search from starting while one is running, since events are
    // processed mid-search.
    if (busy_) return;
    if (FolderText.empty()) {
        Warn(grep_msg::NoFolder);
        return;
    }
    struct stat st {};
    if (stat(FolderText.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Warn(grep_msg::FolderNotFound(FolderText));
        return;
    }
    grep_.SetUseFuzzyCharDic(Fuzzy);
    // A malformed pattern throws here, before busy_ is set and the rows are cleared, so the window
    // stays idle and the previous report remains.
    grep_.SetRegExp(GrepText);

    std::vector<std::string> listed, unreadable;
    FileListUp(FolderText, listed, SubDirOn, true, "*", &unreadable);
    busy_ = true;
    rows_.clear();
    progressPos_ = 0;
    const std::vector<std::string> files = SelectGrepFiles(listed, ExtText);
    // The maximum is the index of the last file: with 5 files the position runs from 0 to 4,
    // advancing once for every file after the first.
    progressMax_ = files.empty() ? 0 : static_cast<int>(files.size()) - 1;
    Changed();

    bool canceled = false;
    // This cleanup runs on every exit path; clearing currentFile_ matters because it points into
    // the local files vector, which is about to go away.
    auto leave = [&] {
        busy_ = false;
        currentFile_ = nullptr;
        matchCaption_ = grep_msg::HitCount + std::to_string(rows_.size());
        SaveHistories();
        Changed();
    };
    try {
        GrepFiles(grep_, files, unreadable, [&](std::size_t i) {
            if (i > 0) {
                ++progressPos_;
                Changed();
            }
            currentFile_ = &files[i];
        });
    } catch (const EGrepCancel&) {
        canceled = true;
    } catch (...) {
        // Any other error still leaves the window idle and saves the histories before it
        // propagates.
        leave();
        throw;
    }
    leave();
    if (canceled) host_.MessageBox({TMsgDlgType::mtInformation, grep_msg::Canceled, mbOK});
    if (!unreadable.empty()) Warn(grep_msg::Unreadable(unreadable));
    // A close refused by FormCloseQuery during the search is carried out now.
    if (closeAfterSearch_) {
        closeAfterSearch_ = false;
        if (OnCloseRequest) OnCloseRequest();
    }
}

void TGrepForm1::StopBtn1Click() {
    grep_.Cancel = true;
}

void TGrepForm1::GrepListView1DblClick(std::size_t row) {
    if (row >= rows_.size() || !OnOpenHit) return;
    const TGrepRow hit = rows_[row];  // opening may run events that change the rows
    OnOpenHit(hit.FileName, hit.LineNo);
}

bool TGrepForm1::FormCloseQuery() {
    if (!busy_) return true;
    // Cancel only asks the running search to stop; closeAfterSearch_ makes GrepSearchBtn1Click
    // request the close once the search unwinds.
    grep_.Cancel = true;
    closeAfterSearch_ = true;
    return false;
}

void TGrepForm1::FormClose() {
    TIniFile ini(findIni_);
    ini.WriteInteger("Win", "GTop", Top);
    ini.WriteInteger("Win", "GLeft", Left);
}

void TGrepForm1::SaveHistories() {
    // The texts used move to the top of their lists, trimmed to 32 patterns and 8 folders.
    MoveToTop(GrepItems, GrepText, kPatternHistory);
    MoveToTop(FolderItems, FolderText, kFolderHistory);
    TIniFile ini(findIni_);
    WriteBoolIfChanged(ini, "Grep", "Fuzzy", Fuzzy);
    WriteBoolIfChanged(ini, "Grep", "SubDirOn", SubDirOn);
    WriteIfChanged(ini, "Grep", "ExtStr", ExtText);
    WriteHistory(ini, search_ini::Search, "TCount", GrepItems);
    // Folders are written without quotes, as the other programs reading
    // this file expect.
    WriteHistory(ini, "Grep", "DCount", FolderItems, "Dir", false);
}

void ShowGrepHit(TMainEditor& editor, std::int32_t lineNo) {
    // The last row of line lineNo: rows map to lines in order, so search
    // for the first row of the next line.
    const int target = lineNo;  // 0-based index of the next line
    int lo = 0, hi = editor.RowCount();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (editor.RowToLine(mid) < target) lo = mid + 1;
        else hi = mid;
    }
    const int row = std::max(0, lo - 1);
    editor.SetRowCol(row, 0);
    editor.SetTopRow(std::max(0, row - editor.VisibleRows() / 2));
}

void OpenGrepHit(TTazelMain& main, MainHost& host, const std::string& fileName, std::int32_t lineNo) {
    main.RunCommand([&] {
        // The 0 selects the automatic code choice; if the file does not open, the editor is left
        // as it is.
        if (!main.FileCommands().OpenFile(fileName, 0)) return;
        ShowGrepHit(main.Editor1(), lineNo);
        host.FocusEditor();
    });
}

}  // namespace tazel
