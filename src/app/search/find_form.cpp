// The Find and Replace dialogs' logic and their settings in "Find.ini".
#include "app/search/find_form.h"

#include "app/search/search_history.h"
#include "platform/ini_file.h"

namespace tazel {

namespace {

// A key missing from the file reads as false, so every box starts unchecked.
void LoadBoxes(const TIniFile& ini, TSearchBoxes& b) {
    b.RegExp = ini.ReadBool(search_ini::Search, "Regexp", false);
    b.Fuzzy = ini.ReadBool(search_ini::Search, "Fuzzy", false);
    b.MatchCase = ini.ReadBool(search_ini::Search, "MatchCase", false);
    b.Word = ini.ReadBool(search_ini::Search, "WholeWord", false);
}

// The keys must match those LoadBoxes reads, or a setting saved here would not come back on the
// next show.
void SaveBoxes(TIniFile& ini, const TSearchBoxes& b) {
    WriteBoolIfChanged(ini, search_ini::Search, "Regexp", b.RegExp);
    WriteBoolIfChanged(ini, search_ini::Search, "Fuzzy", b.Fuzzy);
    WriteBoolIfChanged(ini, search_ini::Search, "MatchCase", b.MatchCase);
    WriteBoolIfChanged(ini, search_ini::Search, "WholeWord", b.Word);
}

// The find list: the selection first, then the history.
std::vector<std::string> FindList(const TIniFile& ini, std::string_view selText) {
    std::vector<std::string> items;
    // The selection goes ahead of all history items, so FormShow's FindText prefers it to the most
    // recent search.
    if (!selText.empty()) items.push_back(EscapeLineBreaks(selText));
    for (std::string& s : ReadHistory(ini, search_ini::Search, "TCount", kSearchHistoryMax))
        items.push_back(std::move(s));
    return items;
}

}  // namespace

// Example: MatchCase and Word set give 1 | 8 = 9.
unsigned TSearchBoxes::OptionBits() const noexcept {
    return (MatchCase ? 1u : 0u) | (RegExp ? 2u : 0u) | (Fuzzy ? 4u : 0u) | (Word ? 8u : 0u);
}

// Any literal "<rn>" is hidden as "<-rn>" first, so it is not taken for a line break. "\r\n" is
// replaced before "\r" and "\n", so a CR LF pair becomes one break, not two. Example: "a\nb"
// becomes "a<rn>b" and then "a\r\nb".
std::string NormalizeLineBreakEscapes(std::string_view text) {
    std::string s(text);
    s = ReplaceAllSjis(s, "<rn>", "<-rn>");
    s = ReplaceAllSjis(s, "\\r\\n", "<rn>");
    s = ReplaceAllSjis(s, "\\r", "<rn>");
    s = ReplaceAllSjis(s, "\\n", "<rn>");
    s = ReplaceAllSjis(s, "<rn>", "\\r\\n");
    s = ReplaceAllSjis(s, "<-rn>", "<rn>");
    return s;
}

// ---- TFindForm1 ----

TFindForm1::TFindForm1(std::string findIni, const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 100), Top(mainBounds.top + 100), findIni_(std::move(findIni)) {}

void TFindForm1::FormShow(std::string_view selText) {
    const TIniFile ini(findIni_);
    LoadBoxes(ini, Boxes);
    // Each show starts searching forward, whatever the last search used.
    Forward = true;
    const int count = ini.ReadInteger(search_ini::Search, "TCount", 0);
    FindItems = FindList(ini, selText);
    FindText = FindItems.empty() ? std::string() : FindItems.front();
    // The clear button follows the stored history count and not the list size, because a selection
    // alone can fill the list.
    findClearEnabled_ = count > 0;
    result_.clear();
}

// An empty FindText still returns mrOk and still saves the boxes and the history, but result_
// stays empty.
TModalResult TFindForm1::FindBtn1Click() {
    result_.clear();
    if (!FindText.empty()) {
        result_ = FindText;
        MoveToTop(FindItems, FindText, kSearchHistoryMax);
    }
    findClearEnabled_ = true;
    TIniFile ini(findIni_);
    SaveBoxes(ini, Boxes);
    WriteHistory(ini, search_ini::Search, "TCount", FindItems);
    return TModalResult::mrOk;
}

void TFindForm1::FindClearBtn1Click() {
    TIniFile ini(findIni_);
    ClearHistory(ini, search_ini::Search, "TCount");
    findClearEnabled_ = false;
    // Emptying a combo box's list empties its edit field as well.
    FindItems.clear();
    FindText.clear();
}

// ---- TReplaceForm1 ----

TReplaceForm1::TReplaceForm1(std::string findIni, const TWindowBounds& mainBounds)
    : Left(mainBounds.left + 100), Top(mainBounds.top + 100), findIni_(std::move(findIni)) {}

void TReplaceForm1::FormShow(std::string_view selText, bool escape) {
    const TIniFile ini(findIni_);
    LoadBoxes(ini, Boxes);
    Forward = true;
    // The escape box comes from the caller, although Accept stores it.
    Escape = escape;
    FindItems = FindList(ini, selText);
    FindText = FindItems.empty() ? std::string() : FindItems.front();
    const int countR = ini.ReadInteger(search_ini::Replace, "TCountR", 0);
    RepItems = ReadHistory(ini, search_ini::Replace, "TCountR", kSearchHistoryMax);
    RepText.clear();
    repClearEnabled_ = countR > 0;
    resultFind_.clear();
    resultReplace_.clear();
    replaceAll_ = false;
}

// Both histories and the settings are written before the results are set.
TModalResult TReplaceForm1::Accept(bool all) {
    MoveToTop(FindItems, FindText, kSearchHistoryMax);
    MoveToTop(RepItems, RepText, kSearchHistoryMax);
    repClearEnabled_ = true;
    replaceAll_ = all;
    TIniFile ini(findIni_);
    SaveBoxes(ini, Boxes);
    WriteHistory(ini, search_ini::Search, "TCount", FindItems);
    WriteBoolIfChanged(ini, search_ini::Replace, "Escape", Escape);
    WriteHistory(ini, search_ini::Replace, "TCountR", RepItems);
    resultFind_ = FindText;
    resultReplace_ = RepText;
    // Only the results are normalized. The histories keep the text as it was typed, so the next
    // show offers the user's own spelling.
    if (Boxes.RegExp) {
        resultFind_ = NormalizeLineBreakEscapes(resultFind_);
        resultReplace_ = NormalizeLineBreakEscapes(resultReplace_);
    }
    return TModalResult::mrOk;
}

void TReplaceForm1::RepClearBtn1Click() {
    TIniFile ini(findIni_);
    // Only the replace history is cleared; the find history is kept.
    ClearHistory(ini, search_ini::Replace, "TCountR");
    repClearEnabled_ = false;
    RepItems.clear();
    RepText.clear();
}

}  // namespace tazel
