// The document: see screen_strings.h.
#include "editor/screen_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/file_util.h"

namespace tazel {

namespace {

// Runs `f` inside BeginUpdate/EndUpdate of `list`, ending the update also
// when `f` throws.
template <class F>
void InUpdate(TheStringList& list, F&& f) {
    list.BeginUpdate();
    try {
        f();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

// Runs a whole rebuild of the rows inside one update, with the list's own
// OnChange held back (the attached editors hear of it through the update),
// and gives it back also when the rebuild throws.
template <class F>
void RebuildRows(TheStringList& list, F&& f) {
    TheStringList::TNotifyEvent broadcast = std::move(list.OnChange);
    list.OnChange = nullptr;
    try {
        InUpdate(list, f);
    } catch (...) {
        list.OnChange = std::move(broadcast);
        throw;
    }
    list.OnChange = std::move(broadcast);
}

bool EndsWithBreak(std::string_view s) { return !s.empty() && (s.back() == '\n' || s.back() == '\r'); }

// The bytes of rows [first, last] as one view when they lie end to end in a
// block of the store, so that the line can be cut where it lies. Bytes that a
// row owns go with the row, so a line with any of those is not one.
std::optional<std::string_view> KeptRows(const detail::RowStore& rows, std::size_t first, std::size_t last) {
    const char* begin = nullptr;
    const char* end = nullptr;
    for (std::size_t i = first; i <= last; ++i) {
        const std::string_view t = rows.Text(i);
        if (t.empty()) continue;
        if (rows.OwnsText(i) || (begin && t.data() != end)) return std::nullopt;
        if (!begin) begin = t.data();
        end = t.data() + t.size();
    }
    if (!begin) return std::string_view();
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// The same, answered here for a line of one row (most lines are).
inline std::optional<std::string_view> KeptLine(const detail::RowStore& rows, std::size_t first, std::size_t last) {
    if (first != last) return KeptRows(rows, first, last);
    const std::string_view t = rows.Text(first);
    if (t.empty()) return std::string_view();
    if (rows.OwnsText(first)) return std::nullopt;
    return t;
}

// The document lines (rows of a wrapped line together), each as one view that
// stays valid while the rows are rebuilt: a line whose rows lie end to end in
// a kept block is seen where it lies, the others are joined up front into one
// new block, which the rebuild then keeps. So a rewrap of a loaded file copies
// no text, and one after edits copies only the edited lines.
class LineViews {
public:
    // Walks the lines once, calling first(line) for each in order (a line
    // to be joined is joined in a scratch string for it), and then joins the
    // lines that need it into the block: a rewrap cuts the lines in this
    // walk, so that a loaded file's rows are walked twice in all, not three
    // times.
    template <class F>
    LineViews(const TEditorScreenStrings& doc, F&& first) : doc_(doc) {
        std::size_t bytes = 0;
        std::string scratch;
        Walk([&](int from, int to, const std::optional<std::string_view>& kept) {
            ++lines_;
            if (kept) {
                first(*kept);
                return;
            }
            scratch.clear();
            for (int i = from; i <= to; ++i) scratch.append(Text(i));
            bytes += scratch.size();
            first(std::string_view(scratch));
        });
        if (bytes == 0) return;
        block_ = std::make_unique<std::string>();
        block_->reserve(bytes);
        Walk([&](int first, int last, const std::optional<std::string_view>& kept) {
            if (!kept)
                for (int i = first; i <= last; ++i) block_->append(Text(i));
        });
        base_ = block_->data();
    }

    std::size_t Lines() const noexcept { return lines_; }
    // The block of joined lines for the rebuild to keep (null when every
    // line is kept where it lies); the views stay valid after it moves.
    std::unique_ptr<std::string> TakeBlock() noexcept { return std::move(block_); }

    // Calls f(line, firstRow, lastRow) for every line, in order.
    template <class F>
    void Each(F&& f) const {
        std::size_t at = 0;
        Walk([&](int first, int last, const std::optional<std::string_view>& kept) {
            if (kept) {
                f(*kept, first, last);
            } else {
                const std::size_t n = LineBytes(first, last);
                f(std::string_view(base_ + at, n), first, last);
                at += n;
            }
        });
    }

private:
    std::string_view Text(int i) const { return doc_.Rows().Text(static_cast<std::size_t>(i)); }
    std::size_t LineBytes(int first, int last) const {
        std::size_t n = 0;
        for (int i = first; i <= last; ++i) n += Text(i).size();
        return n;
    }
    // Three walks go over every row of the document: the row store is read
    // straight.
    template <class F>
    void Walk(F&& f) const {
        const detail::RowStore& rows = doc_.Rows();
        const std::size_t n = rows.size();
        for (std::size_t r = 0; r < n;) {
            std::size_t end = r;
            while (end + 1 < n && (rows.Attr(end) & detail::RowStore::kAttrMask) == rowWrapped) ++end;
            f(static_cast<int>(r), static_cast<int>(end), KeptLine(rows, r, end));
            r = end + 1;
        }
    }

    const TEditorScreenStrings& doc_;
    std::size_t lines_ = 0;
    std::unique_ptr<std::string> block_;
    const char* base_ = nullptr;
};

// The rows that cutting the lines gave, kept in one pass so that each line is
// cut once: the rows are counted before the row array is made, and then
// replayed over the same lines. A deque grows without moving what it holds,
// so its peak is what it keeps (4 bytes a row).
class RowCuts {
public:
    void Cut(const TWordWrapper& wrapper, std::string_view line) { Cut(wrapper, line, !wrapper.FitsOneRow(line)); }
    // The same for a line known to be cut or not (`mayCut` false: it stays
    // one row).
    void Cut(const TWordWrapper& wrapper, std::string_view line, bool mayCut) {
        if (!mayCut) {
            ++rows_;
            PushWhole(true);
            return;
        }
        const std::size_t first = cuts_.size();
        wrapper.CutLine(line, [this](std::string_view row, bool wrapped) {
            if (row.size() > kLength) throw std::length_error("行が長すぎます。");
            cuts_.push_back(static_cast<uint32_t>(row.size()) | (wrapped ? kWrapped : 0u));
        });
        const std::size_t added = cuts_.size() - first;
        rows_ += added;
        // Most lines stay one row: a bit says so, and their cut is not kept
        // (a file of millions of short lines would otherwise hold a number
        // for each beside the new rows).
        const bool whole = added == 1 && cuts_.back() == static_cast<uint32_t>(line.size());
        if (whole) cuts_.pop_back();
        PushWhole(whole);
    }
    std::size_t Rows() const noexcept { return rows_; }

    // Calls f(row, wrapped) for the rows of `line`, the next line cut, in
    // order; the rows are views into `line`.
    template <class F>
    void Replay(std::string_view line, F&& f) {
        if (line_ >= lines_) throw std::logic_error("RowCuts: more lines than cut");
        const bool whole = (whole_[line_ >> 6] >> (line_ & 63)) & 1u;
        ++line_;
        if (whole) {
            f(line, false);
            return;
        }
        std::size_t at = 0;
        for (bool wrapped = true; wrapped;) {
            if (next_ >= cuts_.size()) throw std::logic_error("RowCuts: more lines than cut");
            const uint32_t c = cuts_[next_++];
            const std::size_t n = c & kLength;
            wrapped = (c & kWrapped) != 0;
            if (n > line.size() - at) throw std::logic_error("RowCuts: a row beyond its line");
            f(line.substr(at, n), wrapped);
            at += n;
        }
    }

private:
    static constexpr uint32_t kWrapped = 0x80000000u;
    static constexpr uint32_t kLength = 0x7FFFFFFFu;
    // A bit per line, set when the line stays one row (kept as plain words:
    // it is pushed and read once for each of millions of lines).
    void PushWhole(bool whole) {
        if ((lines_ & 63) == 0) whole_.push_back(0);
        if (whole) whole_.back() |= uint64_t{1} << (lines_ & 63);
        ++lines_;
    }

    std::deque<uint32_t> cuts_;
    std::vector<uint64_t> whole_;
    std::size_t lines_ = 0;
    std::size_t rows_ = 0;
    std::size_t next_ = 0;
    std::size_t line_ = 0;
};

// The masks of LFs, CRs and TABs of `blocks` whole blocks of 64 bytes at `p`.
void BreakAndTabMasks(const char* p, std::size_t blocks, uint64_t* lf, uint64_t* cr, uint64_t* tab) noexcept {
    for (std::size_t k = 0; k < blocks; ++k, p += kMaskBlock) {
        lf[k] = MaskOf(p, '\n');
        cr[k] = MaskOf(p, '\r');
        tab[k] = MaskOf(p, '\t');
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 32 bytes compared at a time.
__attribute__((target("avx2"))) void BreakAndTabMasksAvx2(const char* p, std::size_t blocks, uint64_t* lf,
                                                          uint64_t* cr, uint64_t* tab) noexcept {
    const __m256i lfs = _mm256_set1_epi8('\n'), crs = _mm256_set1_epi8('\r'), tabs = _mm256_set1_epi8('\t');
    for (std::size_t k = 0; k < blocks; ++k, p += kMaskBlock) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        lf[k] = EqualMask64(a, b, lfs);
        cr[k] = EqualMask64(a, b, crs);
        tab[k] = EqualMask64(a, b, tabs);
    }
}
#endif

using MasksFn = void (*)(const char*, std::size_t, uint64_t*, uint64_t*, uint64_t*) noexcept;

MasksFn ChooseMasks() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return BreakAndTabMasksAvx2;
#endif
    return BreakAndTabMasks;
}

// The first look at a whole text being opened: how many lines it has, and
// which of them a wrap at `wrapByte` may cut (as long as that or longer, or
// holding a TAB), handed to mayCut(line) in order. Works on 64-byte masks of
// the CRs, LFs and TABs, without a step per line: a line that both starts
// and ends inside one block is shorter than 64 bytes, so with a width of 64
// or more only the line ending at a block's first break (or running to the
// end) can be too long, and the lines of a block are looked at one by one
// only when it holds a TAB. step(position) runs about every
// TEditorScreenStrings::kTextStepBytes.
template <class MayCut, class Step>
std::size_t ScanLinesToCut(std::string_view text, std::size_t wrapByte, MayCut&& mayCut, Step&& step) {
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t lines = 0;
    std::size_t start = 0;      // where the current line starts
    bool tabInLine = false;     // a TAB between start and the block
    uint64_t crBefore = 0;      // the byte before the block is a CR
    std::size_t nextStep = TEditorScreenStrings::kTextStepBytes;
    // Where the line after a break at `e` starts.
    auto after = [&](std::size_t e) { return e + ((s[e] == '\r' && e + 1 < n && s[e + 1] == '\n') ? 2 : 1); };
    auto line = [&](std::size_t from, std::size_t to) { return std::string_view(s + from, to - from); };
    static const MasksFn masks = ChooseMasks();
    // The masks of a run of blocks at a time, then a look at each block.
    constexpr std::size_t kRun = 64;
    uint64_t lfs[kRun], crs[kRun], tabs[kRun];
    std::size_t run = 0, have = 0;
    for (std::size_t block = 0; block < n; block += kMaskBlock) {
        if (run == have) {
            run = 0;
            have = std::min(kRun, (n - block) / kMaskBlock);
            if (have > 0) {
                masks(s + block, have, lfs, crs, tabs);
            } else {
                const PaddedBlock last(s + block, n - block);
                BreakAndTabMasks(last.bytes, 1, lfs, crs, tabs);
                have = 1;
            }
        }
        const uint64_t lf = lfs[run], cr = crs[run], tab = tabs[run];
        ++run;
        uint64_t ends = cr | (lf & ~((cr << 1) | crBefore));
        crBefore = cr >> 63;
        if (ends == 0) {
            tabInLine = tabInLine || tab != 0;
        } else {
            const int first = LowestBit(ends);
            const std::size_t e = block + static_cast<std::size_t>(first);
            // The TABs before the first break belong to the line it ends.
            const uint64_t below = first == 0 ? 0 : tab & ((uint64_t{1} << first) - 1);
            if (e - start >= wrapByte || tabInLine || below != 0) mayCut(line(start, e));
            start = after(e);
            ends &= ends - 1;
            lines += 1 + static_cast<std::size_t>(CountBits(ends));
            const int lastBit = ends == 0 ? first : 63 - __builtin_clzll(ends);
            if ((tab & ~below) != 0 && ends != 0) {
                // A TAB after the first break: the block's other lines one
                // by one.
                for (; ends != 0; ends &= ends - 1) {
                    const std::size_t end = block + static_cast<std::size_t>(LowestBit(ends));
                    if (std::memchr(s + start, '\t', end - start) != nullptr) mayCut(line(start, end));
                    start = after(end);
                }
            } else if (ends != 0) {
                start = after(block + static_cast<std::size_t>(lastBit));
            }
            // A TAB after the last break, in the line that goes on.
            tabInLine = lastBit < 63 && (tab >> (lastBit + 1)) != 0;
        }
        if (block + kMaskBlock >= nextStep) {
            step(std::min(n, block + kMaskBlock));
            nextStep = block + kMaskBlock + TEditorScreenStrings::kTextStepBytes;
        }
    }
    if (start < n) {
        ++lines;
        if (n - start >= wrapByte || tabInLine) mayCut(line(start, n));
    }
    return lines;
}

}  // namespace

TEditorScreenStrings::TEditorScreenStrings() {
    OnChange = [this](TheStringList&) { Broadcast(); };
}

TEditorScreenStrings::~TEditorScreenStrings() {
    OnChange = nullptr;
    OnChanging = nullptr;
    editors_.clear();
}

void TEditorScreenStrings::AttachEditor(TAttachedEditor& editor) {
    if (std::find(editors_.begin(), editors_.end(), &editor) == editors_.end()) editors_.push_back(&editor);
}

void TEditorScreenStrings::DetachEditor(TAttachedEditor& editor) {
    editors_.erase(std::remove(editors_.begin(), editors_.end(), &editor), editors_.end());
}

TAttachedEditor* TEditorScreenStrings::ActiveEditor() const noexcept {
    for (TAttachedEditor* e : editors_)
        if (e->Focused()) return e;
    return OwnerEditor();
}

TEditorUndoObj& TEditorScreenStrings::UndoObj() {
    if (!undo_) undo_ = CreateUndoObj();
    return *undo_;
}

std::unique_ptr<TEditorUndoObj> TEditorScreenStrings::CreateUndoObj() {
    return std::make_unique<TEditorUndoObj>(*this);
}

void TEditorScreenStrings::Broadcast() {
    // A copy: an editor may detach itself while it handles the change.
    const std::vector<TAttachedEditor*> editors = editors_;
    for (TAttachedEditor* e : editors) e->LinesChanged(*this);
}

void TEditorScreenStrings::TellTextChange(int firstRow, std::string_view oldText, int putCount) {
    if (!OnTextChange) return;
    std::string put;
    uint8_t attribute = rowNone;
    int taken = 0;
    if (putCount > 0) GetRowsText(firstRow, putCount, attribute, taken, put);
    TTextChange change;
    change.Offset = Rows().RowStart(static_cast<std::size_t>(firstRow));
    change.OldText = oldText;
    change.NewText = put;
    OnTextChange(change);
}

void TEditorScreenStrings::SetChange(int row, int oldCount, int newCount, int rescan) {
    ChangeRow = row;
    ChangeOldCount = oldCount;
    ChangeNewCount = newCount;
    ChangeRescanCount = rescan;
    ChangePending = true;
}

void TEditorScreenStrings::ResetChange() {
    ChangeRow = ChangeOldCount = ChangeNewCount = ChangeRescanCount = 0;
    ChangePending = false;
}

void TEditorScreenStrings::SetUpdateState(bool updating) {
    TEditorStringList::SetUpdateState(updating);
    if (!updating) {
        ResetChange();
        ClampEditors();
    }
}

void TEditorScreenStrings::ClampEditors() {
    const int n = Count();
    int maxRow = n;
    if (n > 0 && RowAttribute(n - 1) == rowEof) maxRow = n - 1;
    for (TAttachedEditor* e : editors_) {
        if (e->Row() > maxRow) e->SetRow(maxRow);
        if (e->TopRow() > maxRow) e->SetTopRow(maxRow);
    }
}

// ---- rows and lines ----

int TEditorScreenStrings::LineStartRow(int row) const {
    const int n = Count();
    while (row > 0 && row - 1 < n && RowAttribute(row - 1) == rowWrapped) --row;
    return row;
}

int TEditorScreenStrings::LineEndRow(int row) const {
    const int n = Count();
    if (row < 0) return row;
    while (row < n - 1 && RowAttribute(row) == rowWrapped) ++row;
    return row;
}

void TEditorScreenStrings::AppendRowText(int row, std::string& out) const {
    const auto r = static_cast<std::size_t>(row);
    out += Rows().Text(r);
    if ((Rows().Attr(r) & 3u) == rowBreak) out += "\r\n";
}

void TEditorScreenStrings::GetRowsText(int row, int count, uint8_t& lastAttribute, int& rowCount,
                                       std::string& text) const {
    text.clear();
    rowCount = 0;
    lastAttribute = rowNone;
    const int n = Count();
    if (row < 0 || row >= n) return;
    int end = count < 0 ? LineEndRow(row) : std::min(n - 1, row + count - 1);
    for (int r = row; r <= end; ++r) AppendRowText(r, text);
    if (end >= row) {
        rowCount = end - row + 1;
        lastAttribute = RowAttribute(end);
    }
}

TRowMarks TEditorScreenStrings::DeleteRows(int row, int count) {
    const int n = Count();
    if (row < 0 || row >= n || count <= 0) return 0;
    count = std::min(count, n - row);
    TRowMarks marks = 0;
    for (int r = row; r < row + count; ++r) marks = static_cast<TRowMarks>(marks | RowMarks(r));
    Changing();
    MutableRows().Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    Changed();
    return marks;
}

void TEditorScreenStrings::ReplaceRowsByList(int row, int count, const TEditorStringList& list) {
    const int n = count, k = list.Count();
    CheckIndex(row, Count() + 1);
    if (n < 0 || static_cast<int64_t>(row) + n > Count()) throw EStringListError(kListIndexError);
    Changing();
    std::vector<TRowMarks> marks(static_cast<std::size_t>(k), 0);
    if (k < n) {
        TRowMarks collected = 0;
        for (int r = row; r < row + n - k; ++r) collected = static_cast<TRowMarks>(collected | RowMarks(r));
        MutableRows().Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(n - k));
        for (int i = 0; i < k; ++i) marks[static_cast<std::size_t>(i)] = RowMarks(row + i);
        if (k > 0) marks[0] = static_cast<TRowMarks>(marks[0] | collected);
        else ExcludePlacedMarks(collected);
    } else if (k > n) {
        if (n > 0) {
            // The rows after the first keep their marks at the end of the new
            // rows; the first row's marks follow its text: a break typed at
            // column 0 pushes the old text (and its marks) down to row k - n.
            for (int j = 0; j < n - 1; ++j) marks[static_cast<std::size_t>(k - (n - 1) + j)] = RowMarks(row + 1 + j);
            const TAttachedEditor* active = ActiveEditor();
            const int col = active ? active->Col() : 0;
            auto& target = marks[static_cast<std::size_t>(col != 0 ? 0 : k - n)];
            target = static_cast<TRowMarks>(target | RowMarks(row));
        }
        MutableRows().Insert(static_cast<std::size_t>(row + n), static_cast<std::size_t>(k - n));
    } else {
        for (int i = 0; i < k; ++i) marks[static_cast<std::size_t>(i)] = RowMarks(row + i);
    }
    for (int i = 0; i < k; ++i) {
        const auto r = static_cast<std::size_t>(row + i);
        MutableRows().CopyItem(r, list.Rows()[static_cast<std::size_t>(i)]);
        MutableRows().SetExtra(r, (Rows().Extra(r) & 0xFFFFu) | (static_cast<uint32_t>(marks[static_cast<std::size_t>(i)]) << 16));
    }
    Changed();
}

void TEditorScreenStrings::ReplaceRows(int row, int count, std::string_view text) {
    const int n = Count();
    const int lastRow = n - 1;
    if (row < 0 || count < 0 || static_cast<int64_t>(row) + count - 1 > lastRow || (count == 0 && text.empty()))
        return;
    // Nothing may follow a rowEof row: such an insertion would leave a
    // break-less row inside the document.
    if (count == 0 && row == n && n > 0 && RowAttribute(lastRow) == rowEof) return;

    // The row before is rewrapped too when it belongs to the same line (it
    // may take back text); with word break, a few more may be.
    const int first = wordWrap_ ? RewrapStartRow(row) : row;
    const int last = row + count - 1;
    int lastEnd = last >= 0 ? LineEndRow(last) : last;

    InUpdate(*this, [&] {
        if (first == row && lastEnd == last && text.empty() && count > 0) {
            TUndoItem& undo = UndoObj().NewUndoItem();
            int taken = 0;
            undo.FirstRow = first;
            GetRowsText(row, count, undo.LastAttribute, taken, undo.OldText);
            undo.PutCount = 0;
            const TRowMarks marks = DeleteRows(row, count);
            if (Count() > 0) {
                const int target = std::min(row, Count() - 1);
                SetRowMarks(target, static_cast<TRowMarks>(RowMarks(target) | marks));
            } else {
                ExcludePlacedMarks(marks);
            }
            const int rescan = RescanStates(row, true);
            SetChange(first, count, 0, rescan);
            TellTextChange(first, undo.OldText, 0);
            return;
        }

        uint8_t lastAttribute;
        if (last < lastEnd) {
            lastAttribute = RowAttribute(lastEnd);
        } else if (lastEnd != lastRow) {
            // The new text may end without a break and join the next line.
            lastEnd = LineEndRow(lastEnd + 1);
            lastAttribute = RowAttribute(lastEnd);
        } else {
            // A final CR is a break as much as a final LF is.
            lastAttribute = EndsWithBreak(text) ? rowBreak : rowEof;
        }

        const int oldCount = lastEnd - first + 1;
        TUndoItem& undo = UndoObj().NewUndoItem();
        int taken = 0;
        undo.FirstRow = first;
        GetRowsText(first, oldCount, undo.LastAttribute, taken, undo.OldText);

        std::string joined;
        for (int r = first; r < row; ++r) AppendRowText(r, joined);
        joined += text;
        for (int r = last + 1; r <= lastEnd; ++r) AppendRowText(r, joined);

        // With word wrap, a last line exactly as wide as a row ends in an
        // empty rowEof row, which adds nothing to `joined`. Then the new text
        // itself decides how the document ends: a final break stays a break
        // (a rowEof row would drop it), and nothing at all leaves no row.
        TEditorStringList list;
        if (lastAttribute == rowEof && EndsWithBreak(joined)) lastAttribute = rowBreak;
        if (!(lastAttribute == rowEof && joined.empty())) {
            WrapText(joined, list);
            list.SetRowAttribute(list.Count() - 1, lastAttribute);
        }
        undo.PutCount = list.Count();
        ReplaceRowsByList(first, oldCount, list);
        const int rescan = RescanStates(first, true);
        SetChange(first, oldCount, list.Count(), rescan);
        TellTextChange(first, undo.OldText, list.Count());
    });
}

// ---- word wrap ----

TEditorWrapOption& TEditorScreenStrings::WrapOption() {
    if (!wrapOption_) {
        wrapOption_ = CreateWrapOption();
        wrapOption_->OnChange = [this](const void*) { WrapOptionChanged(); };
    }
    return *wrapOption_;
}

std::unique_ptr<TEditorWrapOption> TEditorScreenStrings::CreateWrapOption() {
    return std::make_unique<TEditorWrapOption>();
}

const TWordWrapper& TEditorScreenStrings::Wrapper() {
    const TAttachedEditor* owner = OwnerEditor();
    const int tab = owner ? owner->TabSpaceCount() : 8;
    if (!wrapper_ || wrapperTab_ != tab) {
        wrapper_ = std::make_unique<TWordWrapper>(WrapOption(), tab);
        wrapperTab_ = tab;
    }
    return *wrapper_;
}

void TEditorScreenStrings::WrapText(std::string_view text, TEditorStringList& rows) {
    rows.Clear();
    if (text.empty()) {
        rows.Add("");
        return;
    }
    if (!wordWrap_) {
        rows.SetTextStr(text);
        return;
    }
    const TWordWrapper& wrapper = Wrapper();
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n) {
        std::size_t e = p;
        while (e < n && text[e] != '\r' && text[e] != '\n') ++e;
        wrapper.CutLine(text.substr(p, e - p), [&rows](std::string_view row, bool wrapped) {
            const int i = rows.Add(row);
            if (wrapped) rows.SetRowAttribute(i, rowWrapped);
        });
        p = e;
        if (p < n) p += (text[p] == '\r' && p + 1 < n && text[p + 1] == '\n') ? 2 : 1;
    }
}

void TEditorScreenStrings::CutLine(std::string_view line,
                                   const std::function<void(std::string_view, bool)>& onRow) {
    if (!wordWrap_) {
        onRow(line, false);
        return;
    }
    Wrapper().CutLine(line, onRow);
}

int TEditorScreenStrings::WrappedRowCount(std::string_view line) {
    if (!wordWrap_) return 1;
    return Wrapper().RowCount(line);
}

int TEditorScreenStrings::RewrapStartRow(int row) {
    if (row <= 0 || row > Count() || RowAttribute(row - 1) != rowWrapped) return row;
    // A row's cut looks at most this many columns from its start (the width,
    // the hanging punctuation and the character after it); a column holds
    // at least one byte, so rows further back than that many bytes from the
    // change are cut as before. The row just before is always rewrapped, as
    // it may take back text after a deletion.
    const std::size_t reach = static_cast<std::size_t>(WrapOption().WrapByte()) + 8;
    int first = row - 1;
    std::size_t bytes = RowText(first).size();
    while (first > 0 && RowAttribute(first - 1) == rowWrapped && bytes < reach) {
        --first;
        bytes += RowText(first).size();
    }
    return first;
}

void TEditorScreenStrings::WrapAll() {
    const int n = Count();
    TAttachedEditor* owner = OwnerEditor();
    if (n == 0 || (owner && owner->Loading())) return;
    for (TAttachedEditor* e : editors_) e->CancelSelection();
    RebuildRows(*this, [&] {
        const TWordWrapper& wrapper = Wrapper();
        // Most documents have no line wider than the wrap width, and then
        // nothing is cut and nothing needs rebuilding.
        bool unchanged = true;
        for (int r = 0; r < n && unchanged;) {
            const int end = LineEndRow(r);
            unchanged = end == r && wrapper.RowCount(RowText(r)) == 1;
            r = end + 1;
        }
        if (unchanged) return;
        const uint8_t lastAttribute = RowAttribute(n - 1);
        // The new row array is made at its final size: cut first. The cut
        // changes nothing, so the progress hook may stop it.
        RowCuts cuts;
        const uint64_t total = Rows().TextBytes();
        uint64_t done = 0, reported = 0;
        if (OnWrapProgress) OnWrapProgress(0, total);
        LineViews lines(*this, [&](std::string_view line) {
            cuts.Cut(wrapper, line);
            done += line.size();
            if (OnWrapProgress && done - reported >= kWrapProgressBytes) {
                reported = done;
                OnWrapProgress(done, total);
            }
        });
        if (OnWrapProgress && total > 0) OnWrapProgress(total, total);
        // The marks half of a row's second word, read straight from the store.
        const detail::RowStore& rows = Rows();
        auto marksOf = [&rows](int row) { return rows.Extra(static_cast<std::size_t>(row)) >> 16; };
        Changing();
        MutableRows().Rebuild(cuts.Rows(), lines.Lines(), lines.TakeBlock(), [&](detail::RowFiller& filler) {
            lines.Each([&](std::string_view line, int first, int last) {
                int made = 0;
                cuts.Replay(line, [&](std::string_view row, bool wrapped) {
                    // Marks stay where they were on the line: new row i
                    // takes old row i's, the last new row (the one not
                    // wrapped) takes what is left over.
                    const int old = first + made++;
                    uint32_t marks = 0;
                    if (wrapped) {
                        if (old <= last) marks = marksOf(old);
                    } else {
                        for (int i = old; i <= last; ++i) marks |= marksOf(i);
                    }
                    uint32_t attr = wrapped ? uint32_t{rowWrapped} : uint32_t{rowBreak};
                    if (!wrapped && last == n - 1) attr = lastAttribute;
                    filler.Add(row, attr, marks << 16);
                });
            });
        });
        Changed();
    });
}

void TEditorScreenStrings::UnwrapAll() {
    const int n = Count();
    TAttachedEditor* owner = OwnerEditor();
    if (n == 0 || (owner && owner->Loading())) return;
    for (TAttachedEditor* e : editors_) e->CancelSelection();
    RebuildRows(*this, [&] {
        const uint8_t oldLast = RowAttribute(n - 1);
        const uint32_t lastAttribute = oldLast == rowWrapped ? uint32_t{rowEof} : uint32_t{oldLast};
        LineViews lines(*this, [](std::string_view) {});
        Changing();
        MutableRows().Rebuild(lines.Lines(), lines.Lines(), lines.TakeBlock(), [&](detail::RowFiller& filler) {
            lines.Each([&](std::string_view line, int first, int last) {
                uint32_t marks = 0;
                for (int i = first; i <= last; ++i) marks |= RowMarks(i);
                filler.Add(line, last == n - 1 ? lastAttribute : uint32_t{rowBreak}, marks << 16);
            });
        });
        Changed();
    });
}

void TEditorScreenStrings::Rewrap() {
    // The rows first: a rewrap stopped by its progress hook leaves the undo
    // lists, which still fit the rows, as they were.
    if (wordWrap_) WrapAll();
    else UnwrapAll();
    UndoObj().ClearLists();
    InitStates();
    for (TAttachedEditor* e : editors_) e->RefreshScrollRanges();
    ClampEditors();
    for (TAttachedEditor* e : editors_) e->SetRowCol(e->Row(), 0);
}

void TEditorScreenStrings::WrapOptionChanged() {
    // The cutting rules are rebuilt from the options at the next cut.
    wrapper_.reset();
    TAttachedEditor* owner = OwnerEditor();
    if (!wordWrap_ || (owner && owner->Loading())) return;
    Rewrap();
}

// ---- parser factory ----

void TEditorScreenStrings::SetParserFactory(std::shared_ptr<TEditorParserFactory> factory) {
    parserFactory_ = std::move(factory);
    InitStates();
}

// ---- parser states ----

std::unique_ptr<TRowParser> TEditorScreenStrings::MakeParser() {
    std::unique_ptr<TRowParser> p;
    if (parserFactory_) p = parserFactory_->CreateRowParser();
    if (!p)
        if (TAttachedEditor* owner = OwnerEditor()) p = owner->CreateRowParser();
    if (!p) p = std::make_unique<TPlainRowParser>();
    return p;
}

void TEditorScreenStrings::InitStates() {
    TAttachedEditor* owner = OwnerEditor();
    if (owner && (owner->Loading() || owner->Destroying())) return;
    const int n = Count();
    MutableRows().LowerScannedBound(-1);
    if (n == 0) return;
    int limit = n - 1;
    if (!(owner && owner->InitBracketsFull())) {
        const int64_t screens = owner ? 2LL * owner->VisibleRows() + owner->TopRow() : 0;
        limit = static_cast<int>(std::min<int64_t>(limit, std::max<int64_t>(screens, 0)));
    }
    auto parser = MakeParser();
    TRowAttributeData rec = TRowAttributeData::Initial();
    for (int r = 0; r <= limit; ++r) {
        rec.RowAttribute = RowAttribute(r);
        StoreState(r, rec);
        parser->ParseRow(r, *this, rec);
        rec.PrevRowAttribute = RowAttribute(r);
    }
}

int TEditorScreenStrings::RescanStates(int row, bool notify) {
    const int n = Count();
    if (n == 0) return 0;
    row = std::clamp(row, 0, n - 1);
    TAttachedEditor* owner = OwnerEditor();
    const int64_t ahead = owner ? 2LL * std::max(owner->VisibleRows(), 0) : 0;
    const int limit = static_cast<int>(std::min<int64_t>(row + ahead, n - 1));

    auto parser = MakeParser();
    TRowAttributeData rec = TRowAttributeData::Initial();
    int start = 0;
    int r = static_cast<int>(std::min<int64_t>(row - 1, Rows().MaxScannedRow()));
    while (r >= 0 && BracketIndex(r) == -2) --r;
    if (row - (r + 1) >= kEditScanGap) {
        // Far below the known states: every row from the first unknown one
        // on is unscanned (states are known for a run from the top), and
        // the painter scans toward the rows it shows in bounded steps.
        MutableRows().LowerScannedBound(r);
        return 0;
    }
    if (r >= 0) {
        rec = RowData(r);
        parser->ParseRow(r, *this, rec);
        rec.PrevRowAttribute = RowAttribute(r);
        start = r + 1;
    }
    int changed = 0;
    for (int i = start; i <= limit; ++i) {
        rec.RowAttribute = RowAttribute(i);
        if (StateEquals(i, rec)) return changed;
        StoreState(i, rec);
        if (notify) {
            ++changed;
            for (TAttachedEditor* e : editors_) e->InvalidateRow(i);
        }
        parser->ParseRow(i, *this, rec);
        rec.PrevRowAttribute = RowAttribute(i);
    }
    // The states after the limit may no longer follow from the rows above:
    // they are left to the painter's and the idle steps' scans. Only the
    // bound moves, however many rows lie past it.
    MutableRows().LowerScannedBound(limit);
    return changed;
}

bool TEditorScreenStrings::ScanStatesToward(int row, int& budget) {
    const int n = Count();
    if (row < 0 || row >= n || BracketIndex(row) != -2) return true;
    if (budget <= 0) return false;
    int r = static_cast<int>(std::min<int64_t>(row - 1, Rows().MaxScannedRow()));
    while (r >= 0 && BracketIndex(r) == -2) --r;
    auto parser = MakeParser();
    TRowAttributeData rec = TRowAttributeData::Initial();
    if (r >= 0) {
        rec = RowData(r);
        parser->ParseRow(r, *this, rec);
        rec.PrevRowAttribute = RowAttribute(r);
    }
    int i = r + 1;
    for (; i <= row && budget > 0; ++i, --budget) {
        rec.RowAttribute = RowAttribute(i);
        StoreState(i, rec);
        parser->ParseRow(i, *this, rec);
        rec.PrevRowAttribute = RowAttribute(i);
    }
    return i > row;
}

// ---- whole-document operations ----

void TEditorScreenStrings::Clear() {
    for (TAttachedEditor* e : editors_) e->CancelSelection();
    UndoObj().ClearForNewText();
    SetChange(0, Count(), 0, 0);
    TEditorStringList::Clear();
    ResetChange();
    for (TAttachedEditor* e : editors_) e->SetRowCol(0, 0);
    placedMarks_ = 0;
    if (OnTextChange) {
        TTextChange change;
        change.Whole = true;
        OnTextChange(change);
    }
}

void TEditorScreenStrings::SetWordWrap(bool flag) {
    if (flag == wordWrap_) return;
    wordWrap_ = flag;
    TAttachedEditor* owner = OwnerEditor();
    if (owner && owner->Loading()) return;
    try {
        Rewrap();
    } catch (...) {
        // Stopped (or failed) before any row changed: the mode goes back.
        wordWrap_ = !flag;
        throw;
    }
}

void TEditorScreenStrings::Undo() { UndoObj().Undo(); }
void TEditorScreenStrings::Redo() { UndoObj().Redo(); }

int TEditorScreenStrings::LineCount() const {
    const int n = Count();
    if (!wordWrap_ || n == 0) return n;
    return static_cast<int>(Rows().LineEnds()) + (RowAttribute(n - 1) == rowWrapped ? 1 : 0);
}

int TEditorScreenStrings::LineToRow(int line) const {
    const int n = Count();
    if (line <= 0) return 0;
    if (!wordWrap_) return std::min(line, n);
    const auto k = static_cast<std::size_t>(line - 1);
    if (k < Rows().LineEnds()) return static_cast<int>(std::min<std::size_t>(Rows().LineEndAt(k), n));
    return n;
}

int TEditorScreenStrings::RowToLine(int row) const {
    if (row <= 0) return 0;
    if (!wordWrap_) return row;
    const int n = Count();
    return static_cast<int>(Rows().LineEndsBefore(static_cast<std::size_t>(std::min(row, n))));
}

int64_t TEditorScreenStrings::GetTextLen() const {
    return static_cast<int64_t>(Rows().TextBytes() + 2 * Rows().BreakRows());
}

std::string TEditorScreenStrings::GetText() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(GetTextLen()));
    for (int r = 0; r < Count(); ++r) AppendRowText(r, out);
    return out;
}

void TEditorScreenStrings::ForEachTextPiece(std::size_t pieceBytes,
                                            const std::function<void(std::string_view)>& piece) const {
    std::string buffer;
    buffer.reserve(pieceBytes + 4096);
    const int n = Count();
    for (int r = 0; r < n; ++r) {
        AppendRowText(r, buffer);
        // Only after a line end: the rows of a wrapped line stay together,
        // and no double-byte character is cut.
        if (buffer.size() >= pieceBytes && (Rows().Attr(static_cast<std::size_t>(r)) & 3u) == rowBreak) {
            piece(buffer);
            buffer.clear();
        }
    }
    if (!buffer.empty()) piece(buffer);
}

void TEditorScreenStrings::TakeText(std::unique_ptr<std::string> block) {
    const bool noFinalBreak = !block->empty() && !EndsWithBreak(*block);
    const TAttachedEditor* owner = OwnerEditor();
    if (wordWrap_ && !block->empty() && !(owner && owner->Loading())) {
        // Cut at once, so that the unwrapped rows never exist beside the
        // wrapped ones (a large file on opening).
        TakeWrappedText(std::move(block), noFinalBreak ? rowEof : rowBreak);
    } else {
        Changing();
        const std::size_t rows = MutableRows().Build(std::move(block));
        if (noFinalBreak && rows > 0) SetRowAttribute(static_cast<int>(rows) - 1, rowEof);
        Changed();
    }
    InitStates();
}

void TEditorScreenStrings::TakeWrappedText(std::unique_ptr<std::string> block, uint8_t lastAttribute) {
    for (TAttachedEditor* e : editors_) e->CancelSelection();
    RebuildRows(*this, [&] {
        const TWordWrapper& wrapper = Wrapper();
        const std::string_view text = *block;
        RowCuts cuts;
        std::size_t lines = 0;
        TTabFinder tabs(text);
        detail::ForEachBlockLine(text, [&](std::string_view line) {
            cuts.Cut(wrapper, line, !wrapper.FitsOneRow(line, tabs.In(line)));
            ++lines;
        });
        Changing();
        MutableRows().Rebuild(cuts.Rows(), lines, std::move(block), [&](detail::RowFiller& filler) {
            std::size_t left = lines;
            detail::ForEachBlockLine(text, [&](std::string_view line) {
                const bool lastLine = --left == 0;
                cuts.Replay(line, [&](std::string_view row, bool wrapped) {
                    uint32_t attr = wrapped ? uint32_t{rowWrapped} : uint32_t{rowBreak};
                    if (!wrapped && lastLine) attr = lastAttribute;
                    filler.Add(row, attr, 0);
                });
            });
        });
        Changed();
    });
}

TEditorScreenStrings::TTextShape TEditorScreenStrings::MeasureUnwrappedText(std::string_view text) {
    const detail::BlockShape block = detail::MeasureBlock(text);
    TTextShape shape;
    if (block.rows == 0) return shape;
    const bool noFinalBreak = !EndsWithBreak(text);
    const std::size_t breakRows = block.rows - (noFinalBreak ? 1 : 0);
    shape.Rows = static_cast<int>(block.rows);
    shape.TextLen = static_cast<int64_t>(block.textBytes + 2 * breakRows);
    shape.LastAttribute = noFinalBreak ? rowEof : rowBreak;
    return shape;
}

void TEditorScreenStrings::SetTextRows(std::string text) {
    Clear();
    TakeText(std::make_unique<std::string>(std::move(text)));
}

void TEditorScreenStrings::SetTextRows(std::string text, const TTextStep& step) {
    if (!step || text.empty()) {
        if (step) step(0, 0);
        SetTextRows(std::move(text));
        return;
    }
    auto block = std::make_unique<std::string>(std::move(text));
    const std::string_view view = *block;
    const std::size_t total = 2 * view.size();
    const uint32_t lastAttribute = EndsWithBreak(view) ? uint32_t{rowBreak} : uint32_t{rowEof};
    const TAttachedEditor* owner = OwnerEditor();
    // As TakeText: a loading control wraps the rows once it is done.
    const TWordWrapper* wrapper = wordWrap_ && !(owner && owner->Loading()) ? &Wrapper() : nullptr;
    // f(line) for each line, and a step about every kTextStepBytes; `base`
    // is the work of the pass before.
    auto eachLine = [&](std::size_t base, auto&& f) {
        detail::LineScanner lines(view);
        std::string_view line;
        std::size_t next = kTextStepBytes;
        while (lines.Next(line)) {
            f(line);
            if (lines.Position() >= next) {
                step(base + lines.Position(), total);
                next = lines.Position() + kTextStepBytes;
            }
        }
    };
    step(0, total);
    RowCuts cuts;
    std::size_t lines = 0;
    // The lines a wrap may cut, by where they start (most lines of a large
    // file fit one row and are passed over without a look of their own).
    std::vector<std::size_t> cutStarts;
    std::size_t extraRows = 0;
    if (!wrapper || static_cast<std::size_t>(wrapper->WrapByte()) >= kMaskBlock) {
        const std::size_t wrapByte = wrapper ? static_cast<std::size_t>(wrapper->WrapByte()) : SIZE_MAX;
        lines = ScanLinesToCut(
            view, wrapByte,
            [&](std::string_view line) {
                if (!wrapper) return;
                const std::size_t before = cuts.Rows();
                cuts.Cut(*wrapper, line, !wrapper->FitsOneRow(line, false) || std::memchr(line.data(), '\t', line.size()));
                extraRows += cuts.Rows() - before - 1;
                cutStarts.push_back(static_cast<std::size_t>(line.data() - view.data()));
            },
            [&](std::size_t done) { step(done, total); });
    } else {
        // Rows narrower than a block: every line looked at.
        TTabFinder tabs(view);
        eachLine(0, [&](std::string_view line) {
            ++lines;
            if (wrapper->FitsOneRow(line, tabs.In(line))) return;
            const std::size_t before = cuts.Rows();
            cuts.Cut(*wrapper, line, true);
            extraRows += cuts.Rows() - before - 1;
            cutStarts.push_back(static_cast<std::size_t>(line.data() - view.data()));
        });
    }
    step(view.size(), total);
    const std::size_t rows = lines + extraRows;
    RebuildRows(*this, [&] {
        MutableRows().Rebuild(rows, lines, std::move(block), [&](detail::RowFiller& filler) {
            std::size_t left = lines;
            std::size_t nextCut = 0;
            eachLine(view.size(), [&](std::string_view line) {
                const bool lastLine = --left == 0;
                if (nextCut == cutStarts.size() ||
                    static_cast<std::size_t>(line.data() - view.data()) != cutStarts[nextCut]) {
                    filler.Add(line, lastLine ? lastAttribute : uint32_t{rowBreak}, 0);
                    return;
                }
                ++nextCut;
                cuts.Replay(line, [&](std::string_view row, bool wrapped) {
                    uint32_t attr = wrapped ? uint32_t{rowWrapped} : uint32_t{rowBreak};
                    if (!wrapped && lastLine) attr = lastAttribute;
                    filler.Add(row, attr, 0);
                });
            });
            step(total, total);
            // Nothing raises from here on: the old document goes, and the
            // store takes the new rows.
            Clear();
            Changing();
        });
        Changed();
    });
    InitStates();
}

void TEditorScreenStrings::LoadRowsFromFile(const std::string& fileName) {
    Clear();
    auto block = std::make_unique<std::string>(ReadFileBytes(fileName));
    // Byte 26 ends the text; what follows it is ignored.
    const std::size_t eof = block->find('\x1a');
    if (eof != std::string::npos) {
        block->resize(eof);
        if (block->capacity() / 2 > eof) block->shrink_to_fit();
    }
    TakeText(std::move(block));
    for (TAttachedEditor* e : editors_) e->RefreshScrollRanges();
}

}  // namespace tazel
