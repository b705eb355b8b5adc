// The editor control's logic: see editor.h.
#include "editor/editor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/sjis.h"
#include "platform/text_lines.h"

namespace tazel {

namespace {

// Columns of a row that a position can address.
constexpr int kMaxCol = 1000;

// Nesting guard for compound moves: one caret report at the end.
class Compound {
public:
    // Each guard raises the shared counter, and only the outermost guard's destructor runs done.
    // CaretChanged stays silent while the counter is positive, so a compound edit reports the
    // caret once at the end.
    Compound(int& counter, std::function<void()> done) : counter_(counter), done_(std::move(done)) { ++counter_; }
    ~Compound() {
        if (--counter_ == 0) done_();
    }
    Compound(const Compound&) = delete;
    Compound& operator=(const Compound&) = delete;

private:
    int& counter_;
    std::function<void()> done_;
};

// True when the text holds any CR or LF.
bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// The editor attaches itself to its fresh document and the destructor detaches it again; it starts
// with a memory clipboard and the default delimiter set.
TEditor::TEditor()
    : doc_(CreateScreenStrings()), lines_(*doc_, this), clipboard_(std::make_shared<TMemoryClipboard>()) {
    doc_->AttachEditor(*this);
    InitDelimiters(delimiters_);
}

TEditor::~TEditor() {
    // Detaches only while a document is held.
    if (doc_) doc_->DetachEditor(*this);
}

std::shared_ptr<TEditorScreenStrings> TEditor::CreateScreenStrings() {
    return std::make_shared<TEditorScreenStrings>();
}

// Bytes 0-32, ASCII punctuation other than the underscore, 127, 128, 160-165 and 253-255 are
// delimiters; ColumnMapOf treats every other single byte as a word character.
void TEditor::InitDelimiters(std::bitset<256>& set) {
    set.reset();
    for (int c = 0; c <= 32; ++c) set.set(static_cast<std::size_t>(c));
    for (unsigned char c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~")) set.set(c);
    set.set(127);
    set.set(128);
    for (int c = 160; c <= 165; ++c) set.set(static_cast<std::size_t>(c));
    for (int c = 253; c <= 255; ++c) set.set(static_cast<std::size_t>(c));
}

void TEditor::ShareDocument(TEditor& other) {
    // Does nothing for the same document. Otherwise it clears the selection before the switch,
    // because its rows belong to the old document, then clamps the top row and the caret to the
    // new row count.
    if (other.doc_ == doc_) return;
    CleanSelection();
    doc_->DetachEditor(*this);
    doc_ = other.doc_;
    doc_->AttachEditor(*this);
    lines_.SetDocument(*doc_);
    topRow_ = std::min(topRow_, RowCount());
    SetRowCol(row_, col_);
}

void TEditor::SwitchDocument(std::shared_ptr<TEditorScreenStrings> doc, const TEditorPlace& place) {
    if (!doc) return;
    if (doc != doc_) {
        CleanSelection();
        doc_->DetachEditor(*this);
        doc_ = std::move(doc);
        doc_->AttachEditor(*this);
        lines_.SetDocument(*doc_);
    }
    // A remembered column belongs to the old position, so it is dropped.
    remembered_ = -1;
    readOnly_ = place.ReadOnly;
    // Compared before the field is overwritten, so the mode-change event fires only when the mode
    // really changes.
    const bool box = boxMode_ != place.BoxMode;
    boxMode_ = place.BoxMode;
    topCol_ = std::clamp(place.TopCol, 0, kMaxCol);
    topRow_ = std::clamp(place.TopRow, 0, std::max(RowCount(), 0));
    // Runs after the scroll fields are set and before the caret is placed.
    DocumentSwitched();
    SetRowCol(place.Row, place.Col);
    // Only a real selection (Selected or Hit) is restored; its anchor row is clamped like a caret
    // row.
    if (place.SelState == TSelectionState::sstSelected || place.SelState == TSelectionState::sstHit) {
        anchorRow_ = ClampRow(place.AnchorRow);
        anchorCol_ = std::max(place.AnchorCol, 0);
        selState_ = place.SelState;
        if (OnSelectionChange) OnSelectionChange(*this, true);
    } else {
        selState_ = TSelectionState::sstNone;
    }
    // The scroll position is put back, not changed by the user: no top-row
    // events (the scroll lock would pull the caret into a view of another
    // size); the display has taken the new position in DocumentSwitched.
    if (box && OnSelectionModeChange) OnSelectionModeChange(*this);
}

TEditorPlace TEditor::Place() const {
    TEditorPlace p;
    p.Row = row_;
    p.Col = col_;
    p.TopRow = topRow_;
    p.TopCol = topCol_;
    p.SelState = selState_;
    p.AnchorRow = anchorRow_;
    p.AnchorCol = anchorCol_;
    p.BoxMode = boxMode_;
    p.ReadOnly = readOnly_;
    return p;
}

std::unique_ptr<TRowParser> TEditor::CreateRowParser() {
    // Without a factory there is no parser and the result is null.
    return parserFactory_ ? parserFactory_->CreateRowParser() : nullptr;
}

// ---- rows ----

std::string_view TEditor::RowView(int row) const {
    // A row out of range gives an empty view.
    if (row < 0 || row >= doc_->Count()) return {};
    return doc_->RowText(row);
}

std::string TEditor::Rows(int i) const { return std::string(RowView(i)); }

uint8_t TEditor::RowAttributes(int i) const {
    // A row out of range reports rowEof, as if it were the end of the text.
    if (i < 0 || i >= doc_->Count()) return rowEof;
    return doc_->RowAttribute(i);
}

TRowAttributeData TEditor::RowData(int i) const {
    if (i < 0 || i >= doc_->Count()) return TRowAttributeData::Unscanned();
    return doc_->RowData(i);
}

TRowMarks TEditor::RowMarks(int i) const {
    if (i < 0 || i >= doc_->Count()) return 0;
    return doc_->RowMarks(i);
}

void TEditor::SetRowMarks(int i, TRowMarks marks) {
    if (i < 0 || i >= doc_->Count()) return;
    // The document's placed marks are the union of all rows' marks: new bits join at once, and
    // removed bits leave only when no other row still carries them.
    const TRowMarks old = doc_->RowMarks(i);
    if (old == marks) return;
    doc_->SetRowMarks(i, marks);
    doc_->IncludePlacedMarks(static_cast<TRowMarks>(marks & ~old));
    // A removed mark stays placed while another row still carries it.
    TRowMarks removed = static_cast<TRowMarks>(old & ~marks);
    if (removed) {
        TRowMarks still = 0;
        // Stops scanning once every removed bit has been seen. Example: when mark 3 leaves row 5
        // but row 9 also has it, the bit stays placed.
        for (int r = 0; r < doc_->Count() && (still & removed) != removed; ++r) still |= doc_->RowMarks(r);
        doc_->ExcludePlacedMarks(static_cast<TRowMarks>(removed & ~still));
    }
    InvalidateRow(i);
}

std::string TEditor::LineEnd(int row) const {
    if (row < 0 || row >= doc_->Count()) return {};
    // Only a rowBreak row ends in CRLF; wrapped rows and the rowEof row end with nothing.
    return doc_->RowAttribute(row) == rowBreak ? "\r\n" : "";
}

// ---- columns ----

TColumnMap TEditor::ColumnMapOf(std::string_view s) const {
    // Builds one entry per display column, holding its kind and the byte it belongs to. With word
    // wrap it stops three columns past the wrap width, otherwise at kMaxCol; MappedBytes is how
    // many bytes got columns.
    TColumnMap m;
    const int tab = caret_.TabSpaceCount();
    const bool wrap = doc_->WordWrap();
    const int cap = wrap ? WrapByte() + 3 : kMaxCol;
    const int tabLimit = wrap ? WrapByte() : cap;
    std::size_t i = 0;
    while (i < s.size() && m.Width() < cap) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int at = static_cast<int>(i);
        if (c == '\t') {
            // Example: with a tab width of 4, a TAB at width 5 stops at 8. Under wrap with
            // WrapByte 6 the stop becomes 6, and a TAB already at width 7 takes only its own
            // column.
            int stop = (m.Width() / tab + 1) * tab;
            if (stop > tabLimit) stop = std::max(tabLimit, m.Width() + 1);
            m.Kinds.push_back(TColumnKind::Delimiter);
            m.Bytes.push_back(at);
            while (m.Width() < stop) {
                m.Kinds.push_back(TColumnKind::TabFill);
                m.Bytes.push_back(at);
            }
            ++i;
        } else if (CharLengthAt(s, i) == 2) {
            m.Kinds.push_back(TColumnKind::DoubleLead);
            m.Kinds.push_back(TColumnKind::DoubleTrail);
            m.Bytes.push_back(at);
            m.Bytes.push_back(at + 1);
            i += 2;
        } else {
            m.Kinds.push_back(delimiters_[c] ? TColumnKind::Delimiter : TColumnKind::Word);
            m.Bytes.push_back(at);
            ++i;
        }
    }
    m.MappedBytes = static_cast<int>(i);
    return m;
}

TColumnMap TEditor::ColumnMap(int row) const { return ColumnMapOf(RowView(row)); }

int TEditor::ColToByte(int row, int col) const {
    if (col <= 0) return 0;
    const TColumnMap m = ColumnMap(row);
    // A column inside the map gives its byte (a TAB's fill columns give the TAB's byte). Columns
    // past the map count one byte each, so for the row "ab" column 5 gives byte 5, beyond the row;
    // callers clamp.
    if (col < m.Width()) return m.Bytes[static_cast<std::size_t>(col)];
    return m.MappedBytes + (col - m.Width());
}

int TEditor::ByteToCol(int row, int byte) const {
    const std::string_view s = RowView(row);
    // The byte is clamped to the row, and the result is the width of the row's bytes before it.
    const auto n = static_cast<std::size_t>(std::clamp(byte, 0, static_cast<int>(s.size())));
    return ColumnMapOf(s.substr(0, n)).Width();
}

// Gives the byte where the character at col starts, moving forward when col falls inside a
// double-byte character or a TAB's fill, so a box edge never splits a character. For "aあ", column
// 2 gives 3, the row's end.
int TEditor::CeilByte(const TColumnMap& m, int col) const {
    if (col <= 0) return 0;
    if (col >= m.Width()) return m.MappedBytes;
    // Step over a character that started before `col`.
    int c = col;
    while (c < m.Width() && (m.Kinds[static_cast<std::size_t>(c)] == TColumnKind::DoubleTrail || m.Kinds[static_cast<std::size_t>(c)] == TColumnKind::TabFill)) ++c;
    return c < m.Width() ? m.Bytes[static_cast<std::size_t>(c)] : m.MappedBytes;
}

int TEditor::ColToLineOffset(int row, int col) const {
    // Returns -1 for a row out of range or a negative column; otherwise adds the bytes of the
    // line's earlier rows to the caret's byte, capped at the row's length.
    if (row < 0 || row >= doc_->Count() || col < 0) return -1;
    int offset = 0;
    for (int r = doc_->LineStartRow(row); r < row; ++r) offset += static_cast<int>(doc_->RowText(r).size());
    return offset + std::min(ColToByte(row, col), static_cast<int>(RowView(row).size()));
}

// ---- caret ----

int TEditor::LastCaretRow() const {
    const int n = doc_->Count();
    // When the last row is rowEof the caret stops on it; otherwise one more row, the empty
    // position after the final break, can be reached. An empty document gives 0.
    return n > 0 && doc_->RowAttribute(n - 1) == rowEof ? n - 1 : n;
}

int TEditor::ClampRow(int row) const { return std::clamp(row, 0, LastCaretRow()); }

// Turns a wanted column into one the caret may stand on in row. A vertical move reuses a
// remembered column, so passing through a short row and on to a long one brings the caret back to
// its old column.
int TEditor::Normalize(int row, int col, int dir, bool vertical) {
    col = std::clamp(col, 0, kMaxCol + 1);
    if (!vertical) {
        remembered_ = -1;
    } else if (remembered_ >= 0) {
        col = remembered_;
        remembered_ = -1;
    }
    const int wanted = col;
    auto remember = [&] {
        if (vertical && remembered_ < 0) remembered_ = wanted;
    };
    const TColumnMap m = ColumnMap(row);
    const int b = m.Width();
    const bool keep = caret_.KeepCaret();
    // Without a free caret, a column past the row's end is pulled back to the end, except for
    // vertical moves when free rows are on. With keep caret, the wanted column is remembered for
    // the next vertical move.
    if (!caret_.FreeCaret() && col > b) {
        if (keep && remembered_ < 0) remembered_ = wanted;
        if (!(caret_.FreeRow() && vertical)) {
            col = b;
            if (!keep) remembered_ = -1;
        }
    }
    // Leftward and vertical moves resolve a column inside a character to its left edge; rightward
    // moves go past the character.
    const int step = dir < 0 || vertical ? -1 : 1;
    if (m.At(col) == TColumnKind::DoubleTrail) {
        remember();
        col += step;
    }
    if (!caret_.InTab() && m.At(col) == TColumnKind::TabFill) {
        remember();
        if (step < 0) {
            while (m.At(col) == TColumnKind::TabFill) --col;
        } else {
            while (m.At(col) == TColumnKind::TabFill) ++col;
        }
    }
    // Under word wrap, the end column of a wrapped row belongs to the next row, so the caret stops
    // one column before it. A column at or past the wrap width comes back to WrapByte() - 1, or to
    // the row's end if that is further right.
    if (doc_->WordWrap() && col >= b) {
        remember();
        if (row >= 0 && row < doc_->Count() && doc_->RowAttribute(row) == rowWrapped) col = std::max(b - 1, 0);
        else if (col >= WrapByte()) col = std::max(b, WrapByte() - 1);
        if (m.At(col) == TColumnKind::DoubleTrail) --col;
        if (!caret_.InTab())
            while (m.At(col) == TColumnKind::TabFill) --col;
    }
    if (col > kMaxCol && m.At(kMaxCol) != TColumnKind::DoubleLead) col = kMaxCol;
    // A final check keeps the caret off a trail column after all the adjustments above.
    if (m.At(col) == TColumnKind::DoubleTrail) --col;
    return std::max(col, 0);
}

void TEditor::CaretChanged() {
    // Silent inside compound operations, which report once at the end; outside them it reports
    // only when the position differs from the last one reported.
    if (compound_ > 0) return;
    if (row_ == reportedRow_ && col_ == reportedCol_) return;
    reportedRow_ = row_;
    reportedCol_ = col_;
    if (OnCaretMoved) OnCaretMoved(*this);
}

void TEditor::SetRow(int row) {
    row_ = ClampRow(row);
    // A row change is a vertical move, so the column goes through the remembered-column logic.
    col_ = Normalize(row_, col_, -1, true);
    CaretChanged();
}

void TEditor::SetCol(int col) {
    col_ = Normalize(row_, col, col < col_ ? -1 : 1, false);
    CaretChanged();
}

void TEditor::SetRowCol(int row, int col) {
    const int r = ClampRow(row);
    // Only a move to the right on the same row resolves rightward; every other move resolves to
    // the left edge of a character.
    const int dir = r == row_ && col > col_ ? 1 : -1;
    row_ = r;
    col_ = Normalize(row_, col, dir, false);
    CaretChanged();
}

void TEditor::SetTopRow(int row) {
    // The top row may equal RowCount; a change raises OnTopRowChange.
    row = std::clamp(row, 0, std::max(RowCount(), 0));
    if (row == topRow_) return;
    topRow_ = row;
    if (OnTopRowChange) OnTopRowChange(*this);
}

void TEditor::SetTopCol(int col) {
    col = std::clamp(col, 0, kMaxCol);
    if (col == topCol_) return;
    topCol_ = col;
    if (OnTopColChange) OnTopColChange(*this);
}

void TEditor::ShowCaret() {
    // Each ShowCaret undoes one hide; the count never drops below zero.
    if (hideCaret_ > 0) --hideCaret_;
}

void TEditor::EndLinesUpdate() {
    // Closes one level of the update and reports the caret once no level is left.
    if (compound_ > 0) --compound_;
    CaretChanged();
}

// ---- byte offsets ----

int64_t TEditor::RowStartOffset(int row) const { return Offsets().RowStart(row); }

int64_t TEditor::OffsetOf(int row, int col) const {
    const TRowOffsets offsets = Offsets();
    // Rows past the document map to their row start offset.
    if (row >= doc_->Count()) return offsets.RowStart(row);
    return offsets.OffsetOf(row, ColToByte(row, col));
}

void TEditor::Locate(int64_t offset, int& row, int& rest) const {
    const TRowByte at = Offsets().Locate(offset);
    row = at.Row;
    rest = at.Byte;
}

void TEditor::CaretToOffset(int64_t offset) {
    int r = 0, rest = 0;
    Locate(offset, r, rest);
    SetRowCol(r, ByteToCol(r, rest));
}

// ---- selection ----

TSelRange TEditor::SelectionRange() const {
    TSelRange r;
    int ar = anchorRow_, ac = anchorCol_, cr = row_, cc = col_;
    // Without a selection the range collapses onto the caret.
    if (selState_ == TSelectionState::sstNone) ar = cr, ac = cc;
    // In box mode rows and columns are ordered separately, so any two opposite corners give the
    // same box.
    if (boxMode_) {
        r.StartRow = std::min(ar, cr);
        r.EndRow = std::max(ar, cr);
        r.StartCol = std::min(ac, cc);
        r.EndCol = std::max(ac, cc);
    } else {
        if (std::pair(ar, ac) > std::pair(cr, cc)) std::swap(ar, cr), std::swap(ac, cc);
        r.StartRow = ar;
        r.StartCol = ac;
        r.EndRow = cr;
        r.EndCol = cc;
    }
    r.StartByte = ColToByte(r.StartRow, r.StartCol);
    // An end at column 0 gives -1, which SelText and the editing calls treat as taking nothing
    // from the end row.
    r.EndByte = r.EndCol == 0 ? -1 : ColToByte(r.EndRow, r.EndCol);
    return r;
}

void TEditor::SelectionChanged(TSelectionState oldState, int oldAnchorRow, int oldAnchorCol, int oldRow,
                               int oldCol) {
    // Only Selected and Hit count as a selection. The event fires when one existed before or after
    // and the state, the anchor or the caret changed.
    const bool was = oldState == TSelectionState::sstSelected || oldState == TSelectionState::sstHit;
    const bool is = Selected();
    if (!was && !is) return;
    if (was == is && oldState == selState_ && oldAnchorRow == anchorRow_ && oldAnchorCol == anchorCol_ &&
        oldRow == row_ && oldCol == col_)
        return;
    if (OnSelectionChange) OnSelectionChange(*this, is);
}

void TEditor::SetSelectionMode(bool box) {
    if (box == boxMode_) return;
    boxMode_ = box;
    if (OnSelectionModeChange) OnSelectionModeChange(*this);
    // A selection that is still there is reported again, because its shape changed with the mode.
    if (Selected() && OnSelectionChange) OnSelectionChange(*this, true);
}

void TEditor::CleanSelection() {
    const TSelectionState old = selState_;
    selState_ = TSelectionState::sstNone;
    rowSelecting_ = false;
    if ((old == TSelectionState::sstSelected || old == TSelectionState::sstHit) && OnSelectionChange)
        OnSelectionChange(*this, false);
}

void TEditor::MoveCaret(int row, int col, bool extend) {
    if (!extend) {
        CleanSelection();
        SetRowCol(row, col);
        return;
    }
    const TSelectionState oldState = selState_;
    const int oar = anchorRow_, oac = anchorCol_, orow = row_, ocol = col_;
    // The first extending move plants the anchor at the old caret. The state becomes Selected once
    // caret and anchor differ, and goes back to Started when they meet.
    if (selState_ == TSelectionState::sstNone) {
        anchorRow_ = row_;
        anchorCol_ = col_;
        selState_ = TSelectionState::sstStarted;
    }
    SetRowCol(row, col);
    selState_ = row_ == anchorRow_ && col_ == anchorCol_ ? TSelectionState::sstStarted : TSelectionState::sstSelected;
    SelectionChanged(oldState, oar, oac, orow, ocol);
}

void TEditor::SetSelection(int startRow, int startCol, int endRow, int endCol, bool hit) {
    // Both corners pass through SetRowCol, so the anchor is the clamped and normalised start, not
    // the raw argument; the guard reports the caret once.
    Compound c(compound_, [this] { CaretChanged(); });
    const TSelectionState oldState = selState_;
    const int oar = anchorRow_, oac = anchorCol_, orow = row_, ocol = col_;
    selState_ = TSelectionState::sstNone;
    SetRowCol(startRow, startCol);
    anchorRow_ = row_;
    anchorCol_ = col_;
    SetRowCol(endRow, endCol);
    // Equal corners leave a Started state, which counts as no selection.
    if (row_ == anchorRow_ && col_ == anchorCol_) selState_ = TSelectionState::sstStarted;
    else selState_ = hit ? TSelectionState::sstHit : TSelectionState::sstSelected;
    SelectionChanged(oldState, oar, oac, orow, ocol);
}

void TEditor::SelectAll() {
    Compound c(compound_, [this] { CaretChanged(); });
    // Selects from offset 0 for the whole text length; one caret report at the end.
    SetSelStart(0);
    SetSelLength(GetTextLen());
}

void TEditor::SelectRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    SetSelectionMode(false);
    // On the rowEof row the selection runs to the row's end; on any other row it runs through the
    // break to column 0 of the next row.
    if (doc_->RowAttribute(row) == rowEof) SetSelection(row, 0, row, DisplayWidth(RowView(row)));
    else SetSelection(row, 0, row + 1, 0);
    rowSelecting_ = true;
}

int64_t TEditor::SelStart() {
    if (!Selected()) return OffsetOf(row_, col_);
    const TSelRange r = SelectionRange();
    return OffsetOf(r.StartRow, r.StartCol);
}

void TEditor::SetSelStart(int64_t offset) {
    CleanSelection();
    CaretToOffset(offset);
}

int64_t TEditor::SelLength() {
    if (!Selected()) return 0;
    const TSelRange r = SelectionRange();
    // In box mode the length is that of the box's text, including the CRLF added to each row.
    if (boxMode_) return static_cast<int64_t>(SelText().size());
    return OffsetOf(r.EndRow, r.EndCol) - OffsetOf(r.StartRow, r.StartCol);
}

void TEditor::SetSelLength(int64_t length) {
    Compound c(compound_, [this] { CaretChanged(); });
    // Forces stream mode, starts from the selection's start or the caret, and selects length bytes
    // forward by offset, so the selection can cross rows; a length of zero or less leaves only the
    // caret.
    SetSelectionMode(false);
    int startRow = row_, startCol = col_;
    if (Selected()) {
        const TSelRange r = SelectionRange();
        startRow = r.StartRow;
        startCol = r.StartCol;
    }
    CleanSelection();
    SetRowCol(startRow, startCol);
    if (length <= 0) return;
    const int64_t end = OffsetOf(row_, col_) + length;
    int r = 0, rest = 0;
    Locate(end, r, rest);
    SetSelection(row_, col_, r, ByteToCol(r, rest));
}

std::string TEditor::SelText() {
    if (!Selected()) return {};
    const TSelRange r = SelectionRange();
    std::string out;
    // Box text takes, from each row, the bytes between the CeilByte edges and adds CRLF after
    // every row, the last included.
    if (boxMode_) {
        for (int row = r.StartRow; row <= r.EndRow && row < RowCount(); ++row) {
            const std::string_view s = RowView(row);
            const TColumnMap m = ColumnMapOf(s);
            const int b1 = CeilByte(m, r.StartCol), b2 = CeilByte(m, r.EndCol);
            if (b2 > b1) out += s.substr(static_cast<std::size_t>(b1), static_cast<std::size_t>(b2 - b1));
            out += "\r\n";
        }
        return out;
    }
    const int n = RowCount();
    for (int row = r.StartRow; row <= r.EndRow && row < n; ++row) {
        const std::string_view s = RowView(row);
        const auto len = static_cast<int>(s.size());
        const int from = row == r.StartRow ? std::min(r.StartByte, len) : 0;
        if (row == r.EndRow) {
            // A row that ends the selection at -1 contributes nothing; each earlier row adds its
            // own line end.
            const int to = r.EndByte < 0 ? 0 : std::min(r.EndByte, len);
            if (to > from) out += s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        } else {
            out += s.substr(static_cast<std::size_t>(from));
            out += LineEnd(row);
        }
    }
    return out;
}

// ---- editing ----

void TEditor::Replace(int row, int count, std::string_view text) {
    doc_->ReplaceRows(row, count, text);
}

void TEditor::ReplaceSpan(int row1, int byte1, int row2, int byte2, std::string_view text) {
    // Rebuilds rows row1..row2 as one string (row1's head, the text, row2's tail and row2's line
    // end) and hands it to Replace. At row1 = row2 = RowCount the count is 0, so the text is
    // inserted after the last row.
    const int n = RowCount();
    row1 = std::clamp(row1, 0, n);
    row2 = std::clamp(row2, row1, n);
    const std::string_view first = RowView(row1), last = RowView(row2);
    byte1 = std::clamp(byte1, 0, static_cast<int>(first.size()));
    byte2 = std::clamp(byte2, 0, static_cast<int>(last.size()));
    std::string joined(first.substr(0, static_cast<std::size_t>(byte1)));
    joined += text;
    joined += last.substr(static_cast<std::size_t>(byte2));
    joined += LineEnd(row2);
    const int count = std::min(row2, n - 1) - row1 + 1;
    Replace(row1, std::max(count, 0), joined);
}

void TEditor::DeleteSelection() {
    if (!CanEdit() || !Selected()) return;
    const TSelRange r = SelectionRange();
    Compound c(compound_, [this] { CaretChanged(); });
    // A box delete removes the box's bytes from each row of the box; either way the caret returns
    // to the start corner.
    if (boxMode_) {
        int at = 0;
        const std::string text = RowsWithoutBox(r, at);
        CleanSelection();
        const int last = std::min(r.EndRow, RowCount() - 1);
        if (r.StartRow <= last) Replace(r.StartRow, last - r.StartRow + 1, text);
    } else {
        CleanSelection();
        ReplaceSpan(r.StartRow, r.StartByte, r.EndRow, r.EndByte < 0 ? 0 : r.EndByte, "");
    }
    SetRowCol(r.StartRow, r.StartCol);
}

// insertAt is the byte in the returned text where the box began on the first row, for putting new
// text there. b2 is never below b1, and each row keeps its own line end.
std::string TEditor::RowsWithoutBox(const TSelRange& r, int& insertAt) const {
    std::string text;
    insertAt = 0;
    const int last = std::min(r.EndRow, RowCount() - 1);
    for (int row = r.StartRow; row <= last; ++row) {
        const std::string_view s = RowView(row);
        const TColumnMap m = ColumnMapOf(s);
        const int b1 = CeilByte(m, r.StartCol), b2 = std::max(CeilByte(m, r.EndCol), b1);
        if (row == r.StartRow) insertAt = static_cast<int>(text.size()) + b1;
        text += s.substr(0, static_cast<std::size_t>(b1));
        text += s.substr(static_cast<std::size_t>(b2));
        text += LineEnd(row);
    }
    return text;
}

void TEditor::SetSelTextBuf(std::string_view text) {
    if (!CanEdit()) return;
    // Empty text drops a Hit selection without touching the text, and deletes any other selection.
    if (text.empty()) {
        if (selState_ == TSelectionState::sstHit) CleanSelection();
        else DeleteSelection();
        return;
    }
    Compound c(compound_, [this] { CaretChanged(); });
    if (Selected()) {
        const TSelRange r = SelectionRange();
        if (boxMode_) {
            int at = 0;
            std::string rows = RowsWithoutBox(r, at);
            // The target offset is taken before Replace shifts the rows, so the caret lands right
            // after the inserted text.
            const int64_t target = OffsetOf(r.StartRow, 0) + at + static_cast<int64_t>(text.size());
            CleanSelection();
            const int last = std::min(r.EndRow, RowCount() - 1);
            // This covers a box that starts on the empty position after the final break.
            if (r.StartRow > last) {
                // The box lies on the empty position after the final break.
                Replace(RowCount(), 0, text);
            } else {
                rows.insert(static_cast<std::size_t>(at), text);
                Replace(r.StartRow, last - r.StartRow + 1, rows);
            }
            CaretToOffset(target);
        } else {
            const int64_t target = OffsetOf(r.StartRow, r.StartCol) + static_cast<int64_t>(text.size());
            CleanSelection();
            ReplaceSpan(r.StartRow, r.StartByte, r.EndRow, r.EndByte < 0 ? 0 : r.EndByte, text);
            CaretToOffset(target);
        }
        return;
    }
    CleanSelection();
    const std::string_view s = RowView(row_);
    const int width = DisplayWidth(s);
    std::string insert;
    int byte;
    // A caret past the row's end is padded with spaces: for the row "ab" with the caret at column
    // 5, three spaces are inserted at byte 2.
    if (col_ > width) {
        insert.assign(static_cast<std::size_t>(col_ - width), ' ');
        byte = static_cast<int>(s.size());
    } else {
        byte = ColToByte(row_, col_);
    }
    insert += text;
    const int64_t target = RowStartOffset(row_) + byte + static_cast<int64_t>(insert.size());
    ReplaceSpan(row_, byte, row_, byte, insert);
    CaretToOffset(target);
}

void TEditor::InsertText(std::string_view text) {
    if (!CanEdit() || text.empty()) return;
    // Overwrite applies only to plain single-line text with no selection and the caret inside the
    // row; every other case inserts.
    if (Selected() || !overWrite_ || HasBreak(text)) {
        SetSelTextBuf(text);
        return;
    }
    const std::string_view s = RowView(row_);
    if (col_ >= DisplayWidth(s)) {
        SetSelTextBuf(text);
        return;
    }
    Compound c(compound_, [this] { CaretChanged(); });
    CleanSelection();
    // Replace as many columns as the text has bytes, over the rows of a
    // wrapped line if need be.
    const int row1 = row_;
    const int byte1 = ColToByte(row_, col_);
    int row2 = row1, byte2 = byte1;
    int cols = 0;
    bool halfLeft = false;
    const int want = static_cast<int>(text.size());
    // Takes whole characters until at least as many bytes as the text are covered, going on into
    // the next row only across a wrap. Overwriting "あい" with "x" takes あ and writes "x " so that
    // no half character is left.
    while (cols < want) {
        std::string_view r = RowView(row2);
        if (byte2 >= static_cast<int>(r.size())) {
            if (row2 + 1 < RowCount() && doc_->RowAttribute(row2) == rowWrapped) {
                ++row2;
                byte2 = 0;
                continue;
            }
            break;
        }
        const int len = static_cast<int>(CharLengthAt(r, static_cast<std::size_t>(byte2)));
        cols += len;
        byte2 += len;
        halfLeft = len == 2 && cols == want + 1;
    }
    std::string insert(text);
    if (halfLeft) insert += ' ';
    // The caret goes after the typed text, before any filler space.
    const int64_t target = RowStartOffset(row1) + byte1 + want;
    ReplaceSpan(row1, byte1, row2, byte2, insert);
    CaretToOffset(target);
}

// Pastes line i of the text into row startRow + i at the same column, padding short rows with
// spaces; lines past the document become new rows indented with spaces.
void TEditor::SetSelTextBox(std::string_view text) {
    if (!CanEdit()) return;
    if (text.empty()) {
        DeleteSelection();
        return;
    }
    Compound c(compound_, [this] { CaretChanged(); });
    int startRow = row_, col = col_;
    if (Selected()) {
        const TSelRange r = SelectionRange();
        startRow = r.StartRow;
        col = r.StartCol;
        DeleteSelection();
    }
    CleanSelection();
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) return;
    const int n = RowCount();
    // An empty document has no final break either.
    const bool eofEnd = n == 0 || doc_->RowAttribute(n - 1) == rowEof;
    startRow = std::clamp(startRow, 0, n);
    std::string block;
    int lastPieceCol = col;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = startRow + static_cast<int>(i);
        const bool lastLine = i + 1 == lines.size();
        if (row < n) {
            const std::string_view s = RowView(row);
            const TColumnMap m = ColumnMapOf(s);
            if (col > m.Width()) {
                block += s;
                block.append(static_cast<std::size_t>(col - m.Width()), ' ');
                block += lines[i];
            } else {
                // CeilByte keeps the insertion point off the middle of a character.
                const int b = CeilByte(m, col);
                block += s.substr(0, static_cast<std::size_t>(b));
                block += lines[i];
                block += s.substr(static_cast<std::size_t>(b));
            }
            // Every row inside the block ends a line; the last row keeps its
            // own end.
            block += lastLine ? LineEnd(row) : std::string("\r\n");
        } else {
            // Rows past the end are appended; a document without a final
            // break keeps none.
            block.append(static_cast<std::size_t>(col), ' ');
            block += lines[i];
            if (!lastLine || !eofEnd) block += "\r\n";
        }
        if (lastLine) lastPieceCol = col + DisplayWidth(lines[i]);
    }
    const int lastRow = startRow + static_cast<int>(lines.size()) - 1;
    // The row count is worked out as in ReplaceSpan, so new rows past the end are appended rather
    // than replacing existing ones.
    const int count = std::min(lastRow, n - 1) - startRow + 1;
    Replace(startRow, std::max(count, 0), block);
    SetRowCol(lastRow, lastPieceCol);
}

void TEditor::DeleteRow(int row) {
    if (!CanEdit() || row < 0 || row >= RowCount()) return;
    Compound c(compound_, [this] { CaretChanged(); });
    CleanSelection();
    const bool wasEof = doc_->RowAttribute(row) == rowEof;
    Replace(row, 1, "");
    // Deleting the rowEof row puts the caret at the end of the row above; otherwise it goes to
    // column 0 of the same row.
    if (wasEof && row > 0) SetRowCol(row - 1, DisplayWidth(RowView(row - 1)));
    else SetRowCol(row, 0);
}

// Replaces each TAB with spaces up to its next stop; col counts bytes, which matches columns for
// double-byte characters. A line break resets the count. With a tab width of 4, "ab\t" becomes
// "ab" plus two spaces.
std::string TEditor::ExpandTabs(std::string_view text) const {
    const int tab = caret_.TabSpaceCount();
    std::string out;
    int col = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\t') {
            const int stop = (col / tab + 1) * tab;
            out.append(static_cast<std::size_t>(stop - col), ' ');
            col = stop;
            ++i;
        } else if (c == '\r' || c == '\n') {
            out += c;
            col = 0;
            ++i;
        } else {
            const std::size_t len = CharLengthAt(text, i);
            out += text.substr(i, len);
            col += static_cast<int>(len);
            i += len;
        }
    }
    return out;
}

void TEditor::Indent(TIndentKind kind) {
    if (!CanEdit() || !Selected()) return;
    const TSelRange sel = SelectionRange();
    const int n = RowCount();
    int lastRow = std::min(sel.EndRow, n - 1);
    // A stream selection that ends at column 0 of a later row leaves that row out.
    if (sel.EndRow > sel.StartRow && sel.EndCol == 0 && !boxMode_) lastRow = std::min(sel.EndRow - 1, n - 1);
    if (sel.StartRow > lastRow) return;
    const int tab = caret_.TabSpaceCount();
    const bool wrap = doc_->WordWrap();
    auto isBlank = [](std::string_view s, std::size_t i) {
        // A space, a TAB, or the byte pair 0x81 0x40 counts as a blank.
        return s[i] == ' ' || s[i] == '\t' ||
               (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && static_cast<unsigned char>(s[i + 1]) == 0x40);
    };
    // Byte shift of each changed row at or after a byte: (row, at, delta).
    struct Shift {
        int at = 0, delta = 0;
        bool changed = false;
    };
    std::vector<Shift> shifts(static_cast<std::size_t>(lastRow - sel.StartRow + 1));
    std::string text;
    bool any = false;
    for (int row = sel.StartRow; row <= lastRow; ++row) {
        const std::string_view s = RowView(row);
        std::string out(s);
        Shift& sh = shifts[static_cast<std::size_t>(row - sel.StartRow)];
        bool skip = false;
        // Under word wrap, rows of a wrapped line are left alone, and so are rows that a Tab or
        // Space indent would push to the wrap width.
        if (wrap) {
            if (doc_->RowAttribute(row) == rowWrapped || (row > 0 && doc_->RowAttribute(row - 1) == rowWrapped))
                skip = true;
            if (DisplayWidth(ExpandTabs(s)) + tab >= WrapByte() && (kind == TIndentKind::Tab || kind == TIndentKind::Space))
                skip = true;
        }
        if (!skip) {
            if (!boxMode_) {
                std::size_t blanks = 0;
                while (blanks < s.size() && isBlank(s, blanks)) blanks += static_cast<unsigned char>(s[blanks]) == 0x81 ? 2 : 1;
                const int width = DisplayWidth(s.substr(0, blanks));
                switch (kind) {
                case TIndentKind::Tab:
                    out = "\t" + out;
                    sh = {0, 1, true};
                    break;
                case TIndentKind::TabUn:
                    if (!s.empty() && s[0] == '\t') {
                        out.erase(0, 1);
                        sh = {1, -1, true};
                    }
                    break;
                case TIndentKind::Space:
                    // Replaces the leading blanks with width + 1 spaces. With a tab width of 4,
                    // "\tx" becomes five spaces and "x", and bytes from 1 onward shift by +4.
                    out = std::string(static_cast<std::size_t>(width + 1), ' ') + std::string(s.substr(blanks));
                    sh = {static_cast<int>(blanks), width + 1 - static_cast<int>(blanks), true};
                    break;
                case TIndentKind::SpaceUn:
                    if (blanks > 0) {
                        // Shrinks the leading blanks to width - 1 spaces, or to none.
                        out = std::string(static_cast<std::size_t>(std::max(width - 1, 0)), ' ') + std::string(s.substr(blanks));
                        sh = {static_cast<int>(blanks), std::max(width - 1, 0) - static_cast<int>(blanks), true};
                    }
                    break;
                }
            } else {
                // In box mode the change is made at the selection's start column, and only when a
                // character starts there.
                const TColumnMap m = ColumnMapOf(s);
                const int c = sel.StartCol;
                const bool startsThere = c < m.Width() && m.Kinds[static_cast<std::size_t>(c)] != TColumnKind::TabFill &&
                                         m.Kinds[static_cast<std::size_t>(c)] != TColumnKind::DoubleTrail;
                const int b = startsThere ? m.Bytes[static_cast<std::size_t>(c)] : -1;
                switch (kind) {
                case TIndentKind::Tab:
                case TIndentKind::Space:
                    if (b >= 0) {
                        out.insert(static_cast<std::size_t>(b), kind == TIndentKind::Tab ? "\t" : " ");
                        sh = {b, 1, true};
                    }
                    break;
                case TIndentKind::TabUn:
                    if (b >= 0 && s[static_cast<std::size_t>(b)] == '\t') {
                        out.erase(static_cast<std::size_t>(b), 1);
                        sh = {b + 1, -1, true};
                    }
                    break;
                case TIndentKind::SpaceUn:
                    if (b >= 0 && isBlank(s, static_cast<std::size_t>(b))) {
                        const int len = s[static_cast<std::size_t>(b)] == ' ' || s[static_cast<std::size_t>(b)] == '\t' ? 1 : 2;
                        out.erase(static_cast<std::size_t>(b), static_cast<std::size_t>(len));
                        sh = {b + len, -len, true};
                    }
                    break;
                }
            }
        }
        any = any || sh.changed;
        text += out;
        text += LineEnd(row);
    }
    if (!any) return;
    // Where the selection's ends stand, as bytes, before the change.
    const int ab = ColToByte(anchorRow_, anchorCol_), cb = ColToByte(row_, col_);
    // Box ends and ends at column 0 keep their column. Other ends move with their row's shift:
    // bytes at or after the shift point move by delta, and bytes inside a removed part clamp to
    // its start. For TabUn (at 1, delta -1), byte 3 becomes 2 and byte 0 stays 0.
    auto moved = [&](int row, int col, int byte) {
        if (boxMode_ || col == 0 || row < sel.StartRow || row > lastRow) return col;
        const Shift& sh = shifts[static_cast<std::size_t>(row - sel.StartRow)];
        if (!sh.changed) return col;
        const int nb = byte >= sh.at ? byte + sh.delta : std::min(byte, sh.at + sh.delta);
        return ByteToCol(row, std::max(nb, 0));
    };
    const int ar = anchorRow_, ac = anchorCol_, cr = row_, cc = col_;
    const bool hit = selState_ == TSelectionState::sstHit;
    Compound c(compound_, [this] { CaretChanged(); });
    Replace(sel.StartRow, lastRow - sel.StartRow + 1, text);
    const int nac = moved(ar, ac, ab), ncc = moved(cr, cc, cb);
    // The anchor and the caret come back in their old roles, with a Hit selection staying Hit.
    SetSelection(ar, nac, cr, ncc, hit);
}

// ---- clipboard ----

void TEditor::CopyToClipboard() {
    if (!Selected() || !clipboard_) return;
    // The text goes out with LF line ends and a flag for box mode.
    clipboard_->SetText(WithLfLineEnds(SelText()), boxMode_);
}

void TEditor::CutToClipboard() {
    if (!CanEdit() || !Selected()) return;
    CopyToClipboard();
    DeleteSelection();
}

void TEditor::PasteFromClipboard() {
    if (!CanEdit() || !clipboard_) return;
    const std::optional<std::string> text = clipboard_->GetText();
    if (!text) return;
    // Text marked as a box pastes as a box; anything else pastes as stream text.
    if (clipboard_->HasFormat(kBoxClipboardFormat)) SetSelTextBox(*text);
    else SetSelTextBuf(*text);
}

void TEditor::PasteBoxFromClipboard() {
    if (!CanEdit() || !clipboard_) return;
    if (const std::optional<std::string> text = clipboard_->GetText()) SetSelTextBox(*text);
}

// ---- undo ----

void TEditor::Undo() {
    if (!CanEdit()) return;
    // The selection is cleared even when there is nothing to undo.
    CleanSelection();
    if (!doc_->UndoObj().CanUndo()) return;
    doc_->Undo();
}

void TEditor::Redo() {
    if (!CanEdit()) return;
    CleanSelection();
    if (!doc_->UndoObj().CanRedo()) return;
    doc_->Redo();
}

// ---- the document's broadcast ----

void TEditor::LinesChanged(TEditorScreenStrings& doc) {
    // Only a change the document marks as pending sets modified_ and raises OnChange.
    if (doc.ChangePending) {
        modified_ = true;
        if (OnChange) OnChange(*this);
    }
}

// ---- view ----

void TEditor::ScrollRows(int n) {
    if (n == 0) return;
    // Scrolling up at the top moves the caret to row 0, and scrolling down stops once the top row
    // is the rowEof row. Otherwise the caret moves by as many rows as the view did, keeping its
    // place on the screen.
    if (topRow_ == 0 && n < 0) {
        SetRow(0);
        return;
    }
    if (n > 0 && topRow_ < RowCount() && doc_->RowAttribute(topRow_) == rowEof) return;
    const int old = topRow_;
    SetTopRow(static_cast<int>(std::clamp<int64_t>(int64_t{topRow_} + n, 0, RowCount())));
    const int moved = topRow_ - old;
    if (moved != 0) SetRow(row_ + moved);
}

// ---- marks ----

void TEditor::PutMark(int row, int mark) {
    if (row < 0 || row >= RowCount() || mark < 0 || mark > 15) return;
    const auto bit = static_cast<TRowMarks>(1u << mark);
    // Marks 0-9 stand on one row each, so placing one removes it from any other row; marks 10-15
    // may stand on many rows.
    if (mark < 10 && (doc_->PlacedMarks() & bit)) {
        for (int r = 0; r < RowCount(); ++r)
            if (r != row && (doc_->RowMarks(r) & bit)) SetRowMarks(r, static_cast<TRowMarks>(doc_->RowMarks(r) & ~bit));
    }
    SetRowMarks(row, static_cast<TRowMarks>(doc_->RowMarks(row) | bit));
}

void TEditor::DeleteMark(int row, int mark) {
    if (row < 0 || row >= RowCount() || mark < 0 || mark > 15) return;
    SetRowMarks(row, static_cast<TRowMarks>(doc_->RowMarks(row) & ~(1u << mark)));
}

void TEditor::GotoMark(int mark) {
    if (mark < 0 || mark > 15) return;
    const auto bit = static_cast<TRowMarks>(1u << mark);
    if (!(doc_->PlacedMarks() & bit)) return;
    for (int r = 0; r < RowCount(); ++r) {
        if (!(doc_->RowMarks(r) & bit)) continue;
        // A row outside the view is brought to about its middle before the caret moves there.
        if (r < topRow_ || r >= topRow_ + std::max(visibleRows_, 1)) SetTopRow(r - visibleRows_ / 2);
        SetRow(r);
        return;
    }
}

// ---- tokens ----

TEditorTokenInfo TEditor::TokenAt(int row, int col, bool plain) {
    // Scans the whole logical line from its first row's saved state (from the initial state when
    // plain) and returns the token that covers the column's line offset; with no match, Kind stays
    // 0.
    TEditorTokenInfo info;
    if (!parserFactory_ || row < 0 || row >= RowCount()) return info;
    const int first = doc_->LineStartRow(row);
    const int offset = ColToLineOffset(row, col);
    std::string line;
    for (int r = first; r <= doc_->LineEndRow(row); ++r) line += RowView(r);
    std::unique_ptr<TEditorTokenizer> t = parserFactory_->CreateTokenizer(plain);
    if (!t) return info;
    t->StartRow(line, plain ? TRowAttributeData::Initial() : doc_->RowData(first));
    // Bounded by the line: every token but the end covers at least one byte.
    for (std::size_t guard = 0; guard <= line.size(); ++guard) {
        const uint8_t kind = t->ScanToken();
        if (kind == 0) break;
        const int from = t->TokenOffset(), len = t->TokenLength();
        if (offset >= from && offset < from + len && from >= 0 && from + len <= static_cast<int>(line.size())) {
            info.Text = line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(len));
            info.Kind = kind;
            info.Row = first;
            info.Offset = from;
            return info;
        }
    }
    return info;
}

void TEditor::SelectTokenAt(int row, int col, bool plain) {
    const TEditorTokenInfo t = TokenAt(row, col, plain);
    if (t.Kind == 0) return;
    // Line offsets back to rows of the line.
    auto position = [&](int offset, int& r, int& c) {
        r = t.Row;
        while (r < doc_->LineEndRow(t.Row) && offset > static_cast<int>(RowView(r).size())) {
            offset -= static_cast<int>(RowView(r).size());
            ++r;
        }
        c = ByteToCol(r, offset);
    };
    int r1, c1, r2, c2;
    position(t.Offset, r1, c1);
    position(t.Offset + static_cast<int>(t.Text.size()), r2, c2);
    SetSelectionMode(false);
    SetSelection(r1, c1, r2, c2);
}

}  // namespace tazel
