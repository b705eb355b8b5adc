// The search of the editor control: see editor_ex.h.
#include "editor/editor_ex.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/sjis.h"

namespace tazel {

namespace {

// Without word wrap the caret cannot go past this column, and a hit that
// starts beyond this byte of a row is out of reach.
constexpr int kMaxHitStart = 1000;

// Line breaks in a text, CR LF counting once.
int CountBreaks(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') ++n;
        else if (s[i] == '\r') {
            ++n;
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        }
    }
    return n;
}

// Position after the last CR or LF of a text, or npos.
std::size_t AfterLastBreak(std::string_view s) {
    for (std::size_t i = s.size(); i > 0; --i)
        if (s[i - 1] == '\r' || s[i - 1] == '\n') return i;
    return std::string_view::npos;
}

}  // namespace

TEditorEx::TEditorEx() : awk_(std::make_unique<TAWKStrEx>()) {}

TEditorEx::TSearchScope::TSearchScope(TEditorEx& e) : ed(e) {
    ed.searching_ = true;
    ed.progressBytes_ = 0;
    ed.awk_->OnLongScan = ed.OnSearchProgress;
}

TEditorEx::TSearchScope::~TSearchScope() {
    ed.searching_ = false;
    ed.awk_->OnLongScan = nullptr;
}

void TEditorEx::Progress(std::size_t bytes) {
    progressBytes_ += bytes + 2;
    if (progressBytes_ < (std::size_t{1} << 20)) return;
    progressBytes_ = 0;
    if (OnSearchProgress) OnSearchProgress();
}

TEditorEx::~TEditorEx() = default;

// ---- the current search ----

void TEditorEx::SetFindString(std::string_view value) {
    if (value == findString_) return;
    findString_.assign(value);
    patternValid_ = false;
    analyzedDfa_ = nullptr;
    RepaintFindMarks();
}

void TEditorEx::SetExSearchOptions(TExSearchOptions value) {
    if (value == searchOptions_) return;
    TExSearchOptions stored = value & soMatchCase;
    if (value & soRegexp) {
        awk_->SetUseFuzzyCharDic((value & soFuzzy) != 0);
        stored |= soRegexp | (value & soFuzzy);
    } else {
        stored |= value & soWholeWord;
    }
    searchOptions_ = stored;
    patternValid_ = false;
    analyzedDfa_ = nullptr;
    RepaintFindMarks();
}

const std::string& TEditorEx::SearchPattern() {
    if (!patternValid_) {
        if (searchOptions_ & soMatchCase) pattern_ = findString_;
        else if (searchOptions_ & soRegexp) pattern_ = SearchLowerCasePattern(findString_);
        else pattern_ = SearchLowerCase(findString_);
        // Without letters in the pattern, or with match case, a line is
        // searched as it is; an ASCII pattern is compared without regard to
        // ASCII case in the line itself (at a character start ASCII bytes
        // are single characters); only other patterns need the folded line.
        plainMode_ = TLineMode::Raw;
        if (!(searchOptions_ & soMatchCase) && HasCaseLetters(pattern_))
            plainMode_ = IsAsciiText(pattern_) ? TLineMode::Ascii : TLineMode::Folded;
        patternValid_ = true;
    }
    return pattern_;
}

void TEditorEx::PrepareRegExp() {
    const std::string& p = SearchPattern();
    const bool fuzzy = (searchOptions_ & soFuzzy) != 0;
    // The component keeps its compiled patterns; asking it again for the
    // same one would still expand the pattern on every line.
    if (p.empty() || awk_->RegExp() != p || awk_->UseFuzzyCharDic() != fuzzy) {
        analyzedDfa_ = nullptr;
        if (awk_->UseFuzzyCharDic() != fuzzy) awk_->SetUseFuzzyCharDic(fuzzy);
        awk_->SetRegExp(p);
    }
    if (analyzedDfa_ == &awk_->DFA()) return;
    const bool matchCase = (searchOptions_ & soMatchCase) != 0;
    regexFold_ = !matchCase && !awk_->IgnoresCase();
    // Every match starts with the pattern's literal prefix, if it has one.
    const std::string& prefix = awk_->DFA().LiteralPrefix();
    prefixMode_.reset();
    if (!prefix.empty() && prefix.find_first_of("\r\n") == std::string::npos) {
        if (matchCase || !HasCaseLetters(prefix)) prefixMode_ = TLineMode::Raw;
        else if (IsAsciiText(prefix)) prefixMode_ = TLineMode::Ascii;
    }
    analyzedDfa_ = &awk_->DFA();
}

void TEditorEx::LineHits(int firstRow, int lastRow, TSearchInfoList& hits, std::string_view& line) {
    hits.clear();
    ++lineSearches_;
    const TEditorScreenStrings& doc = Document();
    if (firstRow == lastRow) {
        line = doc.RowText(firstRow);
    } else {
        line_.clear();
        for (int r = firstRow; r <= lastRow; ++r) line_ += doc.RowText(r);
        line = line_;
    }
    if (findString_.empty()) return;
    if (searchOptions_ & soRegexp) {
        PrepareRegExp();
        // A line without the literal prefix needs neither folding nor
        // matching.
        if (prefixMode_) {
            const std::string& prefix = awk_->DFA().LiteralPrefix();
            const bool may = line.size() >= prefix.size() &&
                             (*prefixMode_ == TLineMode::Raw
                                  ? memmem(line.data(), line.size(), prefix.data(), prefix.size()) != nullptr
                                  : FindAsciiNoCase(line, prefix, 0) != std::string_view::npos);
            if (!may) return;
        }
        if (regexFold_) SearchLowerCase(line, target_);
        else target_.assign(line);
        // So that $ and \r\n can match at the line's end.
        if (doc.RowAttribute(lastRow) != rowEof) target_ += "\r\n";
        awk_->FindAll(line, target_, hits);
        return;
    }
    const std::string& p = SearchPattern();
    const TLineMode mode = plainMode_;
    std::string_view t = line;
    if (mode == TLineMode::Folded) {
        SearchLowerCase(line, target_);
        t = target_;
    }
    TAsciiNoCaseFinder ascii(t, p);
    auto find = [&](std::size_t from) -> std::size_t {
        if (mode == TLineMode::Ascii) return ascii.Find(from);
        const void* f = memmem(t.data() + from, t.size() - from, p.data(), p.size());
        return f ? static_cast<std::size_t>(static_cast<const char*>(f) - t.data()) : std::string_view::npos;
    };
    const bool wholeWord = (searchOptions_ & soWholeWord) != 0;
    const std::size_t m = p.size();
    std::size_t from = 0;     // next search position, a character boundary
    std::size_t boundary = 0;  // a known character boundary at or before `from`
    while (from + m <= t.size()) {
        const std::size_t at = find(from);
        if (at == std::string_view::npos) break;
        // Walk back over lead-byte values to a known boundary: an odd run
        // means `at` is a trail byte. The hit's end must be a boundary too.
        std::size_t r = at;
        while (r > boundary && IsDBCSLeadByte(static_cast<unsigned char>(t[r - 1]))) --r;
        if ((at - r) & 1) {
            from = boundary = at + 1;
            continue;
        }
        std::size_t e = at;
        while (e < at + m) e += CharLengthAt(t, e);
        if (e != at + m || (wholeWord && !IsWholeWordAt(t, at, m))) {
            from = boundary = at + CharLengthAt(t, at);
            continue;
        }
        hits.push_back({static_cast<std::int32_t>(at + 1), static_cast<std::int32_t>(m), std::string(line.substr(at, m))});
        from = boundary = at + m;
    }
}

int TEditorEx::GetLineHits(int row) {
    hits_.clear();
    if (findString_.empty() || row < 0 || row >= RowCount()) return 0;
    const TEditorScreenStrings& doc = Document();
    const int first = doc.WordWrap() ? doc.LineStartRow(row) : row;
    const int last = doc.WordWrap() ? doc.LineEndRow(row) : row;
    std::string_view line;
    LineHits(first, last, hits_, line);
    lineView_ = line;
    return static_cast<int>(hits_.size());
}

// ---- find next / previous ----

void TEditorEx::LinePosition(int lineStartRow, int offset, int& row, int& byte) const {
    const TEditorScreenStrings& doc = Document();
    row = lineStartRow;
    int k = offset;
    // A wrapped row's end is the next row's start: take the next row.
    while (row + 1 < doc.Count() && doc.RowAttribute(row) == rowWrapped) {
        const int len = static_cast<int>(doc.RowText(row).size());
        if (k < len) break;
        k -= len;
        ++row;
    }
    byte = std::clamp(k, 0, static_cast<int>(doc.RowText(row).size()));
}

bool TEditorEx::Reachable(int lineStartRow, const TSearchInfo& hit) {
    // The caret cannot stand between CR and LF: a hit that starts at the LF
    // or ends at it could not be shown, and the next search would find it
    // again.
    const int len = static_cast<int>(lineView_.size());
    const int start = hit.Start - 1, end = hit.Start - 1 + hit.Length;
    if (start > len || end == len + 1) return false;
    // Nor can it stand inside a character.
    if (IsTrailByteAt(lineView_, static_cast<std::size_t>(start)) ||
        (end < len && IsTrailByteAt(lineView_, static_cast<std::size_t>(end))))
        return false;
    if (Document().WordWrap()) return true;
    if (hit.Start > kMaxHitStart) return false;
    // TABs and double-byte characters widen the row: the caret must still
    // be able to stand on the hit's first byte.
    const int byte = hit.Start - 1;
    return ColToByte(lineStartRow, ByteToCol(lineStartRow, byte)) == byte;
}

const TSearchInfo* TEditorEx::NextHitInLine(int row, int after) {
    GetLineHits(row);
    const int start = Document().WordWrap() ? Document().LineStartRow(row) : row;
    for (const TSearchInfo& h : hits_)
        if (h.Start > after) return Reachable(start, h) ? &h : nullptr;
    return nullptr;
}

const TSearchInfo* TEditorEx::PrevHitInLine(int row, int upTo) {
    GetLineHits(row);
    const int start = Document().WordWrap() ? Document().LineStartRow(row) : row;
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->Start <= upTo && Reachable(start, *it)) return &*it;
    return nullptr;
}

void TEditorEx::ShowHit(int lineStartRow, const TSearchInfo& hit, bool backward) {
    int row = 0, byte = 0;
    LinePosition(lineStartRow, hit.Start - 1, row, byte);
    CleanSelection();
    SetRowCol(row, ByteToCol(row, byte));
    SelectHit(hit.Length);
    // Searching backward the caret stays at the hit's start, so that the
    // next search backward begins before it.
    if (backward && Selected() && !SelectionMode()) {
        const TSelRange s = SelectionRange();
        if (Row() != s.StartRow || Col() != s.StartCol)
            SetSelection(s.EndRow, s.EndCol, s.StartRow, s.StartCol, SelectionState() == TSelectionState::sstHit);
    }
}

bool TEditorEx::FindNext() {
    if (findString_.empty()) return false;
    TSearchScope scope(*this);
    const int n = RowCount();
    int r = Row(), col = Col();
    // From the end of the hit or selection shown (the caret may stand at
    // its start).
    if (Selected() && !SelectionMode()) {
        const TSelRange s = SelectionRange();
        r = s.EndRow;
        col = s.EndCol;
    }
    int b = r < n ? std::max(ColToLineOffset(r, col), 0) : 0;
    while (r < n) {
        if (const TSearchInfo* h = NextHitInLine(r, b)) {
            const TSearchInfo hit = *h;
            ShowHit(Document().WordWrap() ? Document().LineStartRow(r) : r, hit, false);
            return true;
        }
        Progress(lineView_.size());
        r = (Document().WordWrap() ? Document().LineEndRow(r) : r) + 1;
        b = 0;
    }
    return false;
}

bool TEditorEx::FindPrev() {
    if (findString_.empty()) return false;
    TSearchScope scope(*this);
    const int n = RowCount();
    if (n == 0) return false;
    int r = Row(), col = Col();
    if (Selected() && !SelectionMode()) {
        const TSelRange s = SelectionRange();
        r = s.StartRow;
        col = s.StartCol;
    }
    int b;
    if (r >= n) {
        // The empty line after the final break: any hit of the line before.
        r = n - 1;
        b = INT_MAX;
    } else {
        b = std::max(ColToLineOffset(r, col), 0);
        if (!Document().WordWrap()) b = std::min(b, kMaxHitStart);
    }
    for (;;) {
        if (const TSearchInfo* h = PrevHitInLine(r, b)) {
            const TSearchInfo hit = *h;
            ShowHit(Document().WordWrap() ? Document().LineStartRow(r) : r, hit, true);
            return true;
        }
        Progress(lineView_.size());
        r = (Document().WordWrap() ? Document().LineStartRow(r) : r) - 1;
        if (r < 0) return false;
        b = INT_MAX;
    }
}

// ---- showing hits ----

void TEditorEx::SelectHit(int n) {
    hitLength_ = n;
    if (display_) {
        display_->DisplayHit(n);
    } else if (n > 0) {
        SetSelLength(n);
    }
}

void TEditorEx::HitToSelection() {
    if (SelectionState() != TSelectionState::sstHit) return;
    const TSelRange s = SelectionRange();
    SetSelection(s.StartRow, s.StartCol, s.EndRow, s.EndCol, false);
}

// ---- replace ----

bool TEditorEx::ReplaceSelection(std::string_view text, bool backward) {
    if (ReadOnly()) return false;
    HitToSelection();
    if (!Selected()) return false;
    const int64_t start = backward ? SelStart() : 0;
    SetSelTextBuf(text);
    if (backward) SetSelStart(start);
    return true;
}

std::string TEditorEx::UnescapeReplacement(std::string_view text) { return TAWKStr::UnescapeText(text); }

int TEditorEx::ReplaceAll(std::string_view text, bool inUpdate) {
    struct UpdateGuard {
        TEditorStrings* lines;
        ~UpdateGuard() {
            if (lines) lines->EndUpdate();
        }
    } guard{nullptr};
    if (!inUpdate) {
        Lines().BeginUpdate();
        guard.lines = &Lines();
    }
    if (findString_.empty() || ReadOnly()) {
        CleanSelection();
        SetRowCol(0, 0);
        return 0;
    }
    TSearchScope scope(*this);

    // The new text of the rows from the first to the last line with a hit,
    // built in one pass over the document as it is: the inserted texts are
    // never searched again, and one change replaces the rows.
    TEditorScreenStrings& doc = Document();
    const bool wrap = doc.WordWrap();
    const int n = doc.Count();
    const std::size_t breakAfter = AfterLastBreak(text);
    std::string out;
    int firstRow = -1, lastRow = -1;
    std::size_t keep = 0;          // out's size up to the end of the last changed line
    std::size_t caretAt = 0;       // out's size after the last replacement
    std::size_t lineStartOut = 0;  // where the current new line starts in out
    int count = 0;
    // Lines in the range, for carrying marks over: old line -> line delta.
    struct LineMove {
        int Row;      // first old row of the line
        int NewLine;  // its line index in the new text, from the range's first line
    };
    std::vector<LineMove> moves;
    int newLines = 0;  // breaks in out so far
    TSearchInfoList hits;
    std::string full;
    for (int r = 0; r < n;) {
        const int last = wrap ? doc.LineEndRow(r) : r;
        std::string_view line;
        LineHits(r, last, hits, line);
        Progress(line.size());
        const bool hasBreak = doc.RowAttribute(last) == rowBreak;
        if (firstRow < 0 && hits.empty()) {
            r = last + 1;
            continue;
        }
        if (firstRow < 0) {
            firstRow = r;
            lineStartOut = 0;
        }
        moves.push_back({r, newLines});
        full.assign(line);
        if (hasBreak) full += "\r\n";
        const std::size_t lineOut0 = out.size();
        std::size_t copied = 0;
        bool changed = false;
        for (const TSearchInfo& h : hits) {
            const auto at = static_cast<std::size_t>(h.Start - 1);
            const auto len = static_cast<std::size_t>(h.Length);
            if (at < copied || at + len > full.size()) break;
            // Without word wrap a hit beyond byte 1000 of its (new) line is
            // out of the find commands' reach: the rest of the line stays.
            const std::size_t newStart = out.size() + (at - copied) - lineStartOut + 1;
            if (!wrap && newStart > static_cast<std::size_t>(kMaxHitStart)) break;
            out.append(full, copied, at - copied);
            out += text;
            if (breakAfter != std::string_view::npos) lineStartOut = out.size() - text.size() + breakAfter;
            caretAt = out.size();
            copied = at + len;
            changed = true;
            ++count;
        }
        out.append(full, copied, std::string::npos);
        if (const std::size_t a = AfterLastBreak(std::string_view(out).substr(lineOut0)); a != std::string_view::npos)
            lineStartOut = lineOut0 + a;
        newLines += changed ? CountBreaks(std::string_view(out).substr(lineOut0)) : (hasBreak ? 1 : 0);
        if (changed) {
            keep = out.size();
            lastRow = last;
        }
        r = last + 1;
    }
    CleanSelection();
    SetRowCol(0, 0);
    if (count == 0) return 0;
    out.resize(keep);
    while (!moves.empty() && moves.back().Row > lastRow) moves.pop_back();

    // Marks stay on their lines (the list would pile them on the range's
    // first rows when the row count changes).
    struct SavedMark {
        int NewLine, RowInLine;
        TRowMarks Marks;
    };
    std::vector<SavedMark> saved;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int end = i + 1 < moves.size() ? moves[i + 1].Row : lastRow + 1;
        for (int row = moves[i].Row; row < end; ++row)
            if (const TRowMarks m = RowMarks(row)) saved.push_back({moves[i].NewLine, row - moves[i].Row, m});
    }

    SetRowCol(firstRow, 0);
    const int64_t rangeStart = SelStart();
    const int firstLine = doc.RowToLine(firstRow);
    const int oldRows = lastRow - firstRow + 1;
    const int rowsAfter = n - lastRow - 1;
    doc.ReplaceRows(firstRow, oldRows, out);
    if (!saved.empty()) {
        const int newLastRow = doc.Count() - rowsAfter - 1;
        if (newLastRow - firstRow + 1 != oldRows || wrap) {
            // The same marks go back, so the set of placed marks stays.
            for (int row = firstRow; row <= newLastRow && row < doc.Count(); ++row)
                if (doc.RowMarks(row)) doc.SetRowMarks(row, 0);
            for (const SavedMark& m : saved) {
                const int lineRow = doc.LineToRow(firstLine + m.NewLine);
                if (lineRow >= doc.Count()) continue;
                const int row = std::min(lineRow + m.RowInLine, doc.LineEndRow(lineRow));
                doc.SetRowMarks(row, static_cast<TRowMarks>(doc.RowMarks(row) | m.Marks));
            }
        }
    }
    SetSelStart(rangeStart + static_cast<int64_t>(caretAt));
    return count;
}

}  // namespace tazel
