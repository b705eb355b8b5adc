// Keys, input method, mouse, popup menu and edit-control answers of the
// editor control: see editor_input.h.
#include "editor/editor_input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sjis.h"

namespace tazel {

namespace {

// Only space and TAB count as blanks, for both PlainTokens and IndentWidth; any other byte is
// token or text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A tokenizer for rows when no fountain is set: runs of non-blank bytes.
void PlainTokens(std::string_view s, std::vector<int>& starts, std::vector<int>& ends) {
    // Appends byte offsets (ends exclusive) without clearing the vectors; TokenStops clears them
    // first. For "  ab\tc" it adds starts {2, 5} and ends {4, 6}.
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i >= s.size()) break;
        starts.push_back(static_cast<int>(i));
        while (i < s.size() && !IsBlank(s[i])) i += CharLengthAt(s, i);
        ends.push_back(static_cast<int>(i));
    }
}

}  // namespace

// Takes the editor from the view it serves; every edit below goes through ed_, and every scroll or
// repaint through view_.
TEditorInput::TEditorInput(TEditorView& view) : ed_(view.Editor()), view_(view) {}

// Measures the leading blanks in display columns, as DisplayWidth gives them, not in bytes, so the
// result can be compared with Col() and TabSpaceCount().
int TEditorInput::IndentWidth(int row) const {
    const std::string s = ed_.Rows(row);
    std::size_t n = 0;
    while (n < s.size() && IsBlank(s[n])) ++n;
    return ed_.DisplayWidth(std::string_view(s).substr(0, n));
}

// Treats the two positions as a stream span even in box mode: box mode is switched off around
// SetSelection, because it would otherwise describe a rectangle. A non-empty `insert` replaces the
// span; an empty one only deletes it. The selection is cleared before box mode is switched back
// on.
void TEditorInput::DeleteSpan(int row1, int col1, int row2, int col2, std::string_view insert) {
    const bool box = ed_.SelectionMode();
    if (box) ed_.SetSelectionMode(false);
    ed_.SetSelection(row1, col1, row2, col2);
    if (!insert.empty()) ed_.SetSelTextBuf(insert);
    else ed_.DeleteSelection();
    ed_.CleanSelection();
    if (box) ed_.SetSelectionMode(true);
}

// ---- typing ----

bool TEditorInput::CharMessage(uint8_t c, std::optional<uint8_t> next, bool shift) {
    // Character messages that echo text ImeResult already inserted are dropped here, one per
    // counted byte, before any other handling.
    if (swallow_ > 0) {
        --swallow_;
        return false;
    }
    // Codes 8, 9 and 13 go to Backspace, Tab and Enter; a TAB is dropped when WantTabs is off.
    switch (c) {
    case 8: Backspace(); return false;
    case 9: if (WantTabs) Tab(); return false;
    case 13: Enter(shift); return false;
    default: break;
    }
    // A lead byte is inserted only together with the next byte, as one pair, and the true result
    // tells TypeText that the next byte was used. A lead byte with no next byte, or with a next
    // byte below 64, is dropped.
    if (IsDBCSLeadByte(c)) {
        if (next && *next >= 64) {
            const char pair[2] = {static_cast<char>(c), static_cast<char>(*next)};
            Change([&] { ed_.InsertText(std::string_view(pair, 2)); });
            view_.ScrollCaret();
            return true;
        }
        return false;
    }
    // Only bytes 32 to 126 and from 160 up are inserted; other bytes that are not lead bytes are
    // ignored.
    if ((c >= 32 && c <= 126) || c >= 160) {
        const char ch = static_cast<char>(c);
        // The typing hook is offered only plain insertions: no selection, no overwrite and a
        // writable control. It may answer a text to insert instead of the character, plus a caret
        // position inside that text.
        if (ed_.OnTypeChar && !ed_.Selected() && !ed_.OverWrite() && !ed_.ReadOnly()) {
            if (const std::optional<TTypedInsertion> typed = ed_.OnTypeChar(ch)) {
                Change([&] {
                    ed_.SetSelTextBuf(typed->Text);
                    // CaretAt is capped at the text's length, and the caret is moved back by the
                    // bytes after it. For Text "()" and CaretAt 1, back is 1, so the selection
                    // start moves one byte back from where SetSelTextBuf left it.
                    const std::size_t back = typed->Text.size() - std::min(typed->CaretAt, typed->Text.size());
                    ed_.SetSelStart(ed_.SelStart() - static_cast<int64_t>(back));
                });
                view_.ScrollCaret();
                view_.Sync();
                return false;
            }
        }
        Change([&] { ed_.InsertText(std::string_view(&ch, 1)); });
        view_.ScrollCaret();
        view_.Sync();
    }
    return false;
}

// Feeds the text to CharMessage byte by byte and gives each byte a look at the next one, so
// double-byte pairs arrive together; when CharMessage answers that it used the next byte, that
// byte is skipped.
void TEditorInput::TypeText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::optional<uint8_t> next;
        if (i + 1 < text.size()) next = static_cast<uint8_t>(text[i + 1]);
        if (CharMessage(static_cast<uint8_t>(text[i]), next)) ++i;
    }
}

// Empty text does nothing and leaves swallow_ as it was.
void TEditorInput::ImeResult(std::string_view text, bool echoed) {
    if (text.empty()) return;
    Change([&] { ed_.InsertText(text); });
    view_.ScrollCaret();
    view_.Sync();
    // The system then sends the same text as character messages: one per
    // single byte, two per double-byte pair.
    swallow_ = echoed ? static_cast<int>(text.size()) : 0;
}

// The cases are tried in this order: a selection is deleted; an empty text only moves the caret;
// column 0 joins the row with the previous one; an indent position unindents; virtual space only
// moves the caret; anything else deletes one character.
void TEditorInput::Backspace() {
    if (ed_.ReadOnly()) return;
    if (ed_.Selected()) {
        Change([&] { ed_.DeleteSelection(); });
        return;
    }
    const int row = ed_.Row(), col = ed_.Col();
    // With no text at all there is nothing to delete, so only the caret column moves left.
    if (ed_.GetTextLen() == 0) {
        Change([&] { ed_.SetCol(col - 1); });
        return;
    }
    // At column 0 the break before this row is removed; row 0 has nothing before it.
    if (col == 0) {
        if (row == 0) return;
        const int prev = row - 1;
        const std::string p = ed_.Rows(prev);
        // A wrapped previous row has no real break to remove, so its last character is deleted
        // instead. The loop walks whole characters to find the byte that character starts at; for
        // "ab" followed by a two-byte character, last is 2.
        if (ed_.RowAttributes(prev) == rowWrapped) {
            if (p.empty()) return;
            std::size_t last = 0;
            for (std::size_t i = 0; i < p.size(); i += CharLengthAt(p, i)) last = i;
            Change([&] { DeleteSpan(prev, ed_.ByteToCol(prev, static_cast<int>(last)), row, 0); });
        } else {
            // Deleting from the end of the previous row to column 0 here removes the line break,
            // so the two rows join.
            Change([&] { DeleteSpan(prev, ed_.DisplayWidth(p), row, 0); });
        }
        view_.ScrollCaret();
        view_.Sync();
        return;
    }
    const std::string s = ed_.Rows(row);
    const int width = ed_.DisplayWidth(s);
    const int indent = IndentWidth(row);
    // blank holds when the row contains only blanks or nothing.
    const bool blank = indent == width;
    // Unindent applies when the caret sits exactly at the end of the indent, or anywhere on a
    // blank row, but never in the virtual space past the row's end.
    if (ed_.Caret().BackSpaceUnIndent() && (col == indent || blank) && col <= width) {
        // Walks up from the row above. Rows of the caret's own line that have no indent are
        // skipped; an empty row stops the walk and leaves target at 0; the first row whose indent
        // is narrower than col gives the target.
        const int lineStart = ed_.Document().LineStartRow(row);
        int target = 0;
        for (int r = row - 1; r >= 0; --r) {
            const std::string t = ed_.Rows(r);
            const int w = IndentWidth(r);
            if (r >= lineStart && w == 0) continue;
            if (t.empty()) break;
            if (w < col) {
                target = w;
                break;
            }
        }
        // The new indentation: the old one cut at `target`, a TAB that
        // straddles it turned into blanks.
        std::string indentText;
        int c = 0;
        std::size_t i = 0;
        // Example with tab width 4, indent "\t\t" (8 columns) and target 6: the first TAB reaches
        // column 4 and is kept; the second would reach 8, which is more than 6, so two spaces are
        // added instead, giving "\t  ".
        while (i < s.size() && IsBlank(s[i]) && c < target) {
            const int next = s[i] == '\t' ? (c / ed_.TabSpaceCount() + 1) * ed_.TabSpaceCount() : c + 1;
            if (next > target) {
                indentText.append(static_cast<std::size_t>(target - c), ' ');
                c = target;
                break;
            }
            indentText += s[i];
            c = next;
            ++i;
        }
        // Tops up with spaces when the old blanks alone do not reach target.
        if (c < target) indentText.append(static_cast<std::size_t>(target - c), ' ');
        Change([&] {
            // Only columns 0 to indent are replaced, and the caret is then put at target, so the
            // text after the indent stays as it is.
            DeleteSpan(row, 0, row, indent, indentText);
            ed_.SetRowCol(row, target);
        });
        return;
    }
    // In the virtual space past the row's end nothing is deleted; the caret only moves one column
    // left.
    if (col > width) {
        Change([&] { ed_.SetCol(col - 1); });
        return;
    }
    // The column map tells what each display column holds. On TAB filler the whole TAB goes: from
    // walks left over the filler and to walks right over it. Otherwise from walks left over filler
    // and double-byte trail columns. For example, with the caret at 4 just after a two-column
    // character at 2..3, from moves from 3 to 2 and columns 2 to 4 go.
    const TColumnMap m = ed_.ColumnMap(row);
    int from = col - 1, to = col;
    if (m.At(col) == TColumnKind::TabFill) {
        // Inside TAB filler: the TAB goes.
        from = col;
        while (from > 0 && m.At(from) == TColumnKind::TabFill) --from;
        to = col;
        while (m.At(to) == TColumnKind::TabFill) ++to;
    } else {
        while (from > 0 && (m.At(from) == TColumnKind::TabFill || m.At(from) == TColumnKind::DoubleTrail)) --from;
    }
    Change([&] { DeleteSpan(row, from, row, to); });
    view_.ScrollCaret();
    view_.Sync();
}

// n is the distance to the next tab stop: with tab width 4 and col 6, n is 2. Under word wrap, n
// is also capped at the distance to the next multiple of WrapByte, and it is never below 1.
void TEditorInput::Tab() {
    if (ed_.ReadOnly()) return;
    const int t = ed_.TabSpaceCount();
    const int col = ed_.Col();
    int n = t - col % t;
    if (ed_.Document().WordWrap()) n = std::min(n, ed_.WrapByte() - col % ed_.WrapByte());
    n = std::max(n, 1);
    // Overwrite mode only moves the caret over n columns; soft tabs insert n spaces; otherwise a
    // single TAB byte is inserted.
    if (ed_.OverWrite()) Change([&] { ed_.SetCol(col + n); });
    else if (ed_.Caret().SoftTab()) Change([&] { ed_.InsertText(std::string(static_cast<std::size_t>(n), ' ')); });
    else Change([&] { ed_.InsertText("\t"); });
    view_.ScrollCaret();
    view_.Sync();
}

// Shift+Enter with a selection does nothing; a plain Enter first deletes the selection.
void TEditorInput::Enter(bool shift) {
    if (ed_.ReadOnly()) return;
    if (ed_.Selected()) {
        if (shift) return;
        Change([&] { ed_.DeleteSelection(); });
    }
    const int row = ed_.Row(), col = ed_.Col();
    const int n = ed_.RowCount();
    // At or past the last row, a break is appended and the caret goes to the start of the new row,
    // with no indent.
    if (row >= n) {
        Change([&] {
            ed_.InsertText("\r\n");
            ed_.SetRowCol(row + 1, 0);
        });
        view_.ScrollCaret();
        view_.Sync();
        return;
    }
    // Overwrite mode never splits a row; Enter only moves the caret to the start of the next row.
    if (ed_.OverWrite()) {
        Change([&] { ed_.SetRowCol(row + 1, 0); });
        view_.ScrollCaret();
        view_.Sync();
        return;
    }
    // e, the new indent in columns, comes from the first row of the caret's document line, not
    // from a wrapped row. When the caret stands inside that indent, only the columns before it are
    // repeated.
    int e = 0;
    const int first = ed_.Document().LineStartRow(row);
    if (ed_.Caret().AutoIndent()) {
        e = IndentWidth(first);
        if (row == first && col < e) e = col;
        // On an empty first row with PrevSpaceIndent, the indent of the nearest earlier non-empty
        // line is used. Setting r to each line's start row makes the loop step line by line
        // instead of row by row.
        if (e == 0 && ed_.Caret().PrevSpaceIndent() && row == first && ed_.Rows(row).empty()) {
            for (int r = first - 1; r >= 0; --r) {
                const int start = ed_.Document().LineStartRow(r);
                r = start;
                if (!ed_.Rows(start).empty()) {
                    e = IndentWidth(start);
                    break;
                }
            }
        }
    }
    std::string indent;
    // TabIndent builds the indent from TABs plus spaces: with tab width 4 and e = 6, one TAB and
    // two spaces.
    if (ed_.Caret().TabIndent()) {
        const int t = ed_.TabSpaceCount();
        indent.assign(static_cast<std::size_t>(e / t), '\t');
        indent.append(static_cast<std::size_t>(e % t), ' ');
    } else {
        indent.assign(static_cast<std::size_t>(e), ' ');
    }
    // Shift+Enter opens a line above the caret's line. It inserts the indent and a break at the
    // line's first row, restores the overwrite setting around the insertion, and puts the caret at
    // the end of the new indent.
    if (shift) {
        Change([&] {
            ed_.CleanSelection();
            ed_.SetRowCol(first, 0);
            const bool ow = ed_.OverWrite();
            ed_.InsertText(indent + "\r\n");
            ed_.SetOverWrite(ow);
            ed_.SetRowCol(first, e);
        });
    } else {
        // A plain Enter splits the row at the caret and repeats the indent on the new row.
        Change([&] { ed_.InsertText("\r\n" + indent); });
    }
    view_.ScrollCaret();
    view_.Sync();
}

// Inside the row's text one character goes, and a double-byte lead takes its trail column along.
// On a TabFill or Delimiter column, the span runs from the first column of the TAB over all its
// filler.
void TEditorInput::Delete() {
    if (ed_.ReadOnly()) return;
    if (ed_.Selected()) {
        Change([&] { ed_.DeleteSelection(); });
        return;
    }
    const int row = ed_.Row(), col = ed_.Col();
    if (row >= ed_.RowCount()) return;
    const TColumnMap m = ed_.ColumnMap(row);
    const int width = m.Width();
    if (col < width) {
        int from = col, to = col + 1;
        if (m.At(col) == TColumnKind::DoubleLead) to = col + 2;
        if (m.At(col) == TColumnKind::TabFill || m.At(col) == TColumnKind::Delimiter) {
            while (from > 0 && m.At(from) == TColumnKind::TabFill) --from;
            to = from + 1;
            while (m.At(to) == TColumnKind::TabFill) ++to;
        }
        Change([&] {
            DeleteSpan(row, from, row, to);
            ed_.SetRowCol(row, from);
        });
        return;
    }
    // At the row's end: after a rowEof row nothing happens; on a wrapped row, the first character
    // of the next row goes; otherwise the break itself is deleted.
    const uint8_t attr = ed_.RowAttributes(row);
    if (attr == rowEof) return;
    if (attr == rowWrapped) {
        const TColumnMap next = ed_.ColumnMap(row + 1);
        if (next.Width() == 0) return;
        Change([&] { DeleteSpan(row + 1, 0, row + 1, next.At(0) == TColumnKind::DoubleLead ? 2 : 1); });
        return;
    }
    if (row + 1 > ed_.RowCount()) return;
    Change([&] {
        // When the caret is past the row's end, spaces fill the gap before the break is removed,
        // so the next line's text lands at the caret column. With row width 3 and caret at 5, two
        // spaces are added.
        const std::string pad(static_cast<std::size_t>(col - width), ' ');
        DeleteSpan(row, width, row + 1, 0, pad);
        ed_.SetRowCol(row, col);
    });
}

// The caret position is recorded only when the queue is empty. ApplyHeldInput compares it later to
// tell whether the caret moved meanwhile.
void TEditorInput::Hold(THeldInput h) {
    if (held_.empty()) {
        heldRow_ = ed_.Row();
        heldCol_ = ed_.Col();
    }
    held_.push_back(std::move(h));
}

// The replace range stays with the commit and is used only if the caret has not moved by the time
// the queue is applied.
void TEditorInput::HoldImeCommit(std::string text, int replaceFrom, int replaceLength) {
    THeldInput h;
    h.Kind = THeldInput::TKind::Commit;
    h.Text = std::move(text);
    h.ReplaceFrom = replaceFrom;
    h.ReplaceLength = replaceLength;
    Hold(std::move(h));
}

// Empty text is not queued, so it neither starts a queue nor records a caret position.
void TEditorInput::HoldText(std::string text) {
    if (text.empty()) return;
    THeldInput h;
    h.Kind = THeldInput::TKind::Text;
    h.Text = std::move(text);
    Hold(std::move(h));
}

void TEditorInput::HoldKey(TEditorKey key, TKeyState state) {
    THeldInput h;
    h.Kind = THeldInput::TKind::Key;
    h.Key = key;
    h.State = state;
    Hold(std::move(h));
}

// The queue is swapped out before replay, so input held during the replay goes into a fresh queue
// rather than into the list being walked.
void TEditorInput::ApplyHeldInput() {
    std::vector<THeldInput> held;
    held.swap(held_);
    // If the caret has moved since the first held input, each commit ignores its replace range and
    // is inserted plainly at the caret.
    const bool moved = ed_.Row() != heldRow_ || ed_.Col() != heldCol_;
    for (const THeldInput& h : held) {
        switch (h.Kind) {
            case THeldInput::TKind::Commit:
                if (moved) ImeCommit(h.Text);
                else ImeCommit(h.Text, h.ReplaceFrom, h.ReplaceLength);
                break;
            case THeldInput::TKind::Text: TypeText(h.Text); break;
            case THeldInput::TKind::Key: KeyDown(h.Key, h.State); break;
        }
    }
}

// Editing keys go straight to their methods and skip the selection handling below. Shift+Tab,
// Ctrl+Tab, or Tab without WantTabs, answer false and leave the key unhandled.
bool TEditorInput::KeyDown(TEditorKey key, TKeyState st) {
    switch (key) {
    case TEditorKey::Backspace: Backspace(); return true;
    case TEditorKey::Tab:
        if (st.Shift || st.Ctrl || !WantTabs) return false;
        Tab();
        return true;
    case TEditorKey::Enter: Enter(st.Shift); return true;
    case TEditorKey::Delete: Delete(); return true;
    default: break;
    }
    // With Shift and no selection yet, the anchor is set at the caret before the move, and the
    // caret is extended after the switch. Without Shift, any selection is dropped first.
    if (st.Shift) {
        if (!ed_.Selected()) ed_.MoveCaret(ed_.Row(), ed_.Col(), true);
    } else {
        ed_.CleanSelection();
    }
    const int row = ed_.Row(), col = ed_.Col();
    const int vis = view_.VisibleRows();
    switch (key) {
    case TEditorKey::PageUp:
    case TEditorKey::PageDown: {
        // Page keys scroll by half a page times the speed range, which has its own value for
        // auto-repeat. With 21 visible rows and range 2, they scroll 20 rows.
        const int range = st.AutoRepeat ? view_.Speed.PageVerticalRangeAc() : view_.Speed.PageVerticalRange();
        const int n = std::max(1, (vis - 1) / 2) * range;
        ed_.ScrollRows(key == TEditorKey::PageUp ? -n : n);
        break;
    }
    case TEditorKey::Home:
        if (st.Ctrl) ed_.SetRowCol(0, 0);
        else ed_.SetCol(0);
        break;
    // Ctrl+End first goes to row RowCount; in both cases End then puts the caret at that row's
    // width.
    case TEditorKey::End:
        if (st.Ctrl) ed_.SetRow(ed_.RowCount());
        ed_.SetCol(RowWidth(ed_.Row()));
        break;
    // Left at column 0 moves to the previous row's end only when NextLine is on or the previous
    // row is wrapped; Ctrl moves by token.
    case TEditorKey::Left:
        if (st.Ctrl) TokenLeft();
        else if (col > 0) ed_.SetCol(col - 1);
        else if (row > 0 && (ed_.Caret().NextLine() || ed_.RowAttributes(row - 1) == rowWrapped))
            ed_.SetRowCol(row - 1, RowWidth(row - 1));
        break;
    case TEditorKey::Right:
        if (st.Ctrl) {
            TokenRight();
        } else {
            // If the column did not grow, the caret wraps to the next row under the same
            // conditions as Left, but never from row RowCount or a rowEof row.
            ed_.SetCol(col + 1);
            if (ed_.Col() <= col && row < ed_.RowCount() && ed_.RowAttributes(row) != rowEof &&
                (ed_.Caret().NextLine() || ed_.RowAttributes(row) == rowWrapped))
                ed_.SetRowCol(row + 1, 0);
        }
        break;
    case TEditorKey::Up:
    case TEditorKey::Down: {
        const bool up = key == TEditorKey::Up;
        // Ctrl+Up/Down scrolls the view by one row, or more on auto-repeat, within 0 to MaxTopRow.
        // It then pulls the caret back inside the visible rows if the caret fell out.
        if (st.Ctrl) {
            const int n = st.AutoRepeat ? view_.Speed.CaretVerticalAc() : 1;
            ed_.SetTopRow(std::clamp(ed_.TopRow() + (up ? -n : n), 0, view_.MaxTopRow()));
            if (ed_.Row() < ed_.TopRow()) ed_.SetRow(ed_.TopRow());
            else if (ed_.Row() >= ed_.TopRow() + vis) ed_.SetRow(ed_.TopRow() + vis - 1);
            break;
        }
        // Down does nothing on a rowEof row below RowCount.
        if (!up && ed_.RowAttributes(row) == rowEof && row < ed_.RowCount()) break;
        int n = 1;
        // Auto-repeat speeds up only when the caret already stands on the top or bottom visible
        // row.
        const bool atEdge = up ? row <= ed_.TopRow() : row >= ed_.TopRow() + vis - 1;
        if (st.AutoRepeat && atEdge) n = view_.Speed.CaretVerticalAc();
        ed_.SetRow(row + (up ? -n : n));
        break;
    }
    default: break;
    }
    if (st.Shift) ed_.MoveCaret(ed_.Row(), ed_.Col(), true);
    // Ctrl+Up/Down and the page keys have moved the view themselves, so scrolling the caret into
    // view is skipped for them.
    if (!(st.Ctrl && (key == TEditorKey::Up || key == TEditorKey::Down)) && key != TEditorKey::PageUp &&
        key != TEditorKey::PageDown)
        view_.ScrollCaret();
    view_.Sync();
    return true;
}

// The row is searched with its TABs expanded, and TokenRight and TokenLeft compare the resulting
// offsets with caret columns.
void TEditorInput::TokenStops(int row, std::vector<int>& starts, std::vector<int>& ends) {
    starts.clear();
    ends.clear();
    const std::string text = ed_.ExpandTabs(ed_.Rows(row));
    // Without a paint source, or a tokenizer from it, runs of non-blank bytes serve as tokens.
    std::unique_ptr<TEditorPaintTokenizer> tok =
        view_.PaintSource() ? view_.PaintSource()->CreatePaintTokenizer() : nullptr;
    if (!tok) {
        PlainTokens(text, starts, ends);
        return;
    }
    tok->StartRow(text, {}, TRowAttributeData::Unscanned());
    // guard allows at most one scan per byte plus one, so a tokenizer that never answers 0 still
    // ends the loop.
    for (std::size_t guard = 0; guard <= text.size(); ++guard) {
        const uint8_t kind = tok->ScanToken();
        if (kind == 0) break;
        const int off = tok->TokenOffset(), len = tok->TokenLength();
        // Tokens with offsets out of range and tokens starting on a blank are skipped, as are
        // kind-1 tokens unless TokenEndStop is on; ends are clipped to the text.
        if (off < 0 || len <= 0 || off >= static_cast<int>(text.size())) continue;
        if (IsBlank(text[static_cast<std::size_t>(off)])) continue;
        if (kind == 1 && !ed_.Caret().TokenEndStop()) continue;
        starts.push_back(off);
        ends.push_back(std::min(off + len, static_cast<int>(text.size())));
    }
}

// At or past the row's end the caret first moves to the start of the next row, except after row
// RowCount or a rowEof row. fromPrevRow then lets a token starting at column 0 count as a stop.
void TEditorInput::TokenRight() {
    int row = ed_.Row(), col = ed_.Col();
    bool fromPrevRow = false;
    if (col >= RowWidth(row)) {
        if (row >= ed_.RowCount() || ed_.RowAttributes(row) == rowEof) return;
        ed_.SetRowCol(row + 1, 0);
        row = ed_.Row();
        col = 0;
        fromPrevRow = true;
    }
    std::vector<int> starts, ends;
    TokenStops(row, starts, ends);
    int best = -1;
    // The first stop right of the caret wins: a token start beyond col, or with TokenEndStop the
    // end of the token the caret is inside. With tokens 0..3 and 5..8 and the caret at 1, it goes
    // to 5, or to 3 with TokenEndStop.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] > col || (fromPrevRow && starts[i] == col)) {
            best = starts[i];
            break;
        }
        if (ed_.Caret().TokenEndStop() && starts[i] <= col && ends[i] > col) {
            best = ends[i];
            break;
        }
    }
    // With no stop, a wrapped row continues at the start of the next row; otherwise the caret goes
    // to the row's end.
    if (best >= 0) {
        ed_.SetCol(best);
    } else if (fromPrevRow) {
        // An empty or blank row: stay at its start.
    } else if (ed_.RowAttributes(row) == rowWrapped) {
        ed_.SetRowCol(row + 1, 0);
    } else {
        ed_.SetCol(RowWidth(row));
    }
}

// At column 0 the caret goes to the previous row's end. If that row ends in a real break
// (rowBreak) the move stops there; otherwise the search goes on in that row.
void TEditorInput::TokenLeft() {
    int row = ed_.Row(), col = ed_.Col();
    if (col == 0) {
        if (row == 0) return;
        ed_.SetRowCol(row - 1, RowWidth(row - 1));
        if (ed_.RowAttributes(row - 1) == rowBreak) return;
        row = ed_.Row();
        col = ed_.Col();
    }
    std::vector<int> starts, ends;
    TokenStops(row, starts, ends);
    int best = -1;
    // The nearest stop left of the caret wins: the greatest token start below col and, with
    // TokenEndStop, the greatest token end below col.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] < col) best = std::max(best, starts[i]);
        if (ed_.Caret().TokenEndStop() && ends[i] < col) best = std::max(best, ends[i]);
    }
    // With no stop, the caret goes to the previous row's end, or to column 0 on the first row.
    if (best >= 0) ed_.SetCol(best);
    else if (row > 0) ed_.SetRowCol(row - 1, RowWidth(row - 1));
    else ed_.SetCol(0);
}

// ---- mouse ----

bool TEditorInput::InSelection(int row, int col) {
    // Only a stream selection counts. (row, col) pairs are compared in order, with the start
    // included and the end excluded.
    if (!ed_.Selected() || ed_.SelectionMode()) return false;
    const TSelRange r = ed_.SelectionRange();
    const auto p = std::pair(row, col);
    return p >= std::pair(r.StartRow, r.StartCol) && p < std::pair(r.EndRow, r.EndCol);
}

// Records the press point and its row and column for MouseMove and MouseUp, then takes one action.
// Shift extends the selection; a press on text inside the selection with SelMove may start a drag;
// a press in the left margin with RowSelect selects rows; otherwise the caret moves.
void TEditorInput::MouseDown(int x, int y, bool shift, bool ctrl) {
    (void)ctrl;
    int row, col;
    view_.PointToRowCol(x, y, true, row, col);
    pressX_ = x;
    pressY_ = y;
    pressRow_ = row;
    pressCol_ = col;
    pressed_ = true;
    selecting_ = false;
    rowSelectMode_ = false;
    if (shift) {
        ed_.MoveCaret(row, col, true);
        selecting_ = true;
    } else if (x >= view_.TextLeft() && y >= view_.TextTop() && ed_.Caret().SelMove() && !ed_.ReadOnly()) {
        int r2, c2;
        view_.PointToRowCol(x, y, false, r2, c2);
        // In automatic drag mode the press only arms a drag. pressed_ is cleared so that MouseMove
        // starts no selection, and the caret waits for MouseUp. In the other modes a press inside
        // the selection changes nothing.
        if (InSelection(r2, c2)) {
            if (ed_.Caret().SelDragMode() == TDragMode::dmAutomatic) {
                drag_ = TDragState::Pending;
                pressed_ = false;
                dropRow_ = row;
                dropCol_ = col;
            }
            view_.Sync();
            return;
        }
        ed_.MoveCaret(row, col, false);
    } else if (x < view_.TextLeft() && y >= view_.TextTop() && ed_.Caret().RowSelect()) {
        ed_.SelectRow(row);
        rowSelectMode_ = true;
        rowSelectAnchor_ = row;
    } else {
        ed_.MoveCaret(row, col, false);
    }
    view_.ScrollCaret();
    view_.Sync();
}

void TEditorInput::MouseMove(int x, int y, bool buttonDown, bool ctrl) {
    (void)ctrl;
    // half is the move threshold: half a character width, at least one pixel. Characters 8 pixels
    // wide need a 4-pixel move.
    const int half = std::max(1, view_.CharWidth() / 2);
    int row, col;
    view_.PointToRowCol(x, y, true, row, col);
    if (drag_ == TDragState::Pending) {
        if (std::abs(x - pressX_) >= half || std::abs(y - pressY_) >= half) drag_ = TDragState::Dragging;
    }
    // While dragging, only the drop point is tracked, with its row clamped to 0..RowCount, and
    // everything is repainted to show it.
    if (drag_ == TDragState::Dragging) {
        dropRow_ = std::clamp(row, 0, ed_.RowCount());
        dropCol_ = col;
        view_.InvalidateAll();
        return;
    }
    if (!buttonDown || !pressed_) return;
    // Above the text, the row becomes the one above the top row, so that the selection and the
    // view follow upward.
    if (y < view_.TextTop()) row = ed_.TopRow() - 1;
    // Row selection spans whole rows from the anchor. Downward it ends at the start of the row
    // after the pointed one, or at the row's end when the row is rowEof; upward it runs from the
    // row after the anchor back to the pointed row's start.
    if (rowSelectMode_) {
        row = std::clamp(row, 0, ed_.RowCount());
        const bool eof = ed_.RowAttributes(std::max(row, rowSelectAnchor_)) == rowEof;
        if (row >= rowSelectAnchor_) {
            if (eof) ed_.SetSelection(rowSelectAnchor_, 0, row, RowWidth(row));
            else ed_.SetSelection(rowSelectAnchor_, 0, row + 1, 0);
        } else {
            ed_.SetSelection(rowSelectAnchor_ + 1, 0, row, 0);
        }
    } else {
        // A plain drag starts selecting only after the pointer has moved half a character from the
        // press point.
        if (!selecting_ && (std::abs(x - pressX_) >= half || std::abs(y - pressY_) >= half)) selecting_ = true;
        if (selecting_) ed_.MoveCaret(row, col, true);
    }
    view_.ScrollCaret();
    view_.Sync();
}

void TEditorInput::MouseUp(int x, int y, bool ctrl) {
    pressed_ = false;
    // A drag that was armed but never moved far enough counts as a click, and the caret goes to
    // the press point.
    if (drag_ == TDragState::Pending) {
        drag_ = TDragState::None;
        ed_.MoveCaret(pressRow_, pressCol_, false);
        view_.Sync();
        return;
    }
    if (drag_ != TDragState::Dragging) return;
    drag_ = TDragState::None;
    int row, col;
    view_.PointToRowCol(x, y, true, row, col);
    // A drop outside the client area, onto the selection itself, or into a read-only control
    // cancels the drag.
    const bool outside = x < 0 || y < 0 || x >= view_.ClientWidth() || y >= view_.ClientHeight();
    if (outside || InSelection(row, col) || ed_.ReadOnly()) {
        view_.InvalidateAll();
        return;
    }
    DropSelection(row, col, ctrl);
    view_.InvalidateAll();
}

// Without a stream selection, or on a drop inside it, the selection is only cleared and the caret
// placed. Otherwise the text is inserted as a copy, or moved by one replacement of the whole
// affected range.
void TEditorInput::DropSelection(int row, int col, bool copy) {
    if (!ed_.Selected() || ed_.SelectionMode() || InSelection(row, col)) {
        // Dropped on itself: the selection goes, the caret stands there.
        ed_.CleanSelection();
        ed_.SetRowCol(row, col);
        view_.Sync();
        return;
    }
    if (ed_.ReadOnly()) return;
    const std::string text = ed_.SelText();
    const int64_t start = ed_.SelStart(), length = ed_.SelLength(), end = start + length;
    ed_.CleanSelection();
    ed_.SetRowCol(row, col);
    // A drop point beyond the row's end is reached with spaces.
    const std::string padding(static_cast<std::size_t>(std::max(0, ed_.Col() - RowWidth(ed_.Row()))), ' ');
    // drop is the byte offset of the drop point, read after SetRowCol has put the caret there.
    const int64_t drop = ed_.SelStart();
    // A copy leaves the source in place and inserts the text at the drop point; the padding
    // computed above is not used for it.
    if (copy) {
        Change([&] { ed_.SetSelTextBuf(text); });  // pads by itself
        view_.ScrollCaret();
        return;
    }
    // One edit from the first to the last byte concerned: the text between
    // the selection and the drop point stays, the selection goes to the
    // other side of it.
    const int64_t lo = std::min(start, drop), hi = std::max(end, drop);
    // between is the text that separates the selection from the drop point, read before anything
    // changes.
    std::string between;
    if (drop >= end) {
        ed_.SetSelStart(end);
        ed_.SetSelLength(drop - end);
        between = ed_.SelText();
    } else {
        ed_.SetSelStart(drop);
        ed_.SetSelLength(start - drop);
        between = ed_.SelText();
    }
    ed_.CleanSelection();
    // Example: "abc" at bytes 10..13 dropped at 20 with no padding gives lo 10 and hi 20, and
    // between covers bytes 13..20. Bytes 10..20 become between + "abc", and the caret lands at 20,
    // just after the moved text.
    const std::string moved = drop >= end ? between + padding + text : padding + text + between;
    const int64_t caret = drop >= end ? lo + static_cast<int64_t>(moved.size()) : drop + static_cast<int64_t>(padding.size() + text.size());
    // Replacing lo..hi inside one Change call makes the move a single edit rather than a delete
    // plus an insert.
    Change([&] {
        ed_.SetSelStart(lo);
        ed_.SetSelLength(hi - lo);
        ed_.SetSelTextBuf(moved);
        ed_.SetSelStart(caret);
    });
    view_.ScrollCaret();
}

// Clears any selection and inserts at the given row and column; empty text or a read-only control
// does nothing.
void TEditorInput::InsertAt(int row, int col, std::string_view text) {
    if (ed_.ReadOnly() || text.empty()) return;
    Change([&] {
        ed_.CleanSelection();
        ed_.SetRowCol(row, col);
        ed_.SetSelTextBuf(text);
    });
    view_.ScrollCaret();
}

// Checked in this order: the drag cursors (the copy cursor with Ctrl), the left margin, the top
// margin, the inside-selection cursor where a drag could start, and then the default cursor.
TEditorCursor TEditorInput::CursorAt(int x, int y, bool ctrl) const {
    const TEditorCursors& c = ed_.Caret().Cursors();
    if (drag_ == TDragState::Dragging) return ctrl ? c.DragSelCopyCursor : c.DragSelCursor;
    if (x < view_.TextLeft()) return c.LeftMarginCursor;
    if (y < view_.TextTop()) return c.TopMarginCursor;
    int row, col;
    view_.PointToRowCol(x, y, false, row, col);
    if (ed_.Caret().SelMove() && !ed_.ReadOnly() && const_cast<TEditorInput*>(this)->InSelection(row, col))
        return c.InSelCursor;
    return c.DefaultCursor;
}

// ---- popup menu ----

std::vector<TEditorMenuItem> TEditorInput::PopupMenu() {
    // Each mark submenu lists marks 0 to 9. A set item is checked when the caret's row carries
    // that mark, and a jump item when the mark is placed in the document. Their ids, kCmdMarkSet +
    // n and kCmdMarkJump + n, are decoded by PopupCommand.
    const bool ro = ed_.ReadOnly();
    const bool sel = ed_.SelLength() > 0;
    // A clipboard with no text, or with empty text, disables both paste items.
    const bool clip = ed_.Clipboard().GetText().has_value() && !ed_.Clipboard().GetText()->empty();
    const TRowMarks marks = ed_.RowMarks(ed_.Row());
    const TRowMarks placed = ed_.Document().PlacedMarks();
    TEditorMenuItem set{"マーク設定", "", 0, true, false, {}};
    TEditorMenuItem jump{"マークジャンプ", "", 0, true, false, {}};
    for (int n = 0; n < 10; ++n) {
        const std::string d(1, static_cast<char>('0' + n));
        set.Items.push_back({d, "Shift+Ctrl+" + d, kCmdMarkSet + n, true, (marks & (1u << n)) != 0, {}});
        jump.Items.push_back({d, "Ctrl+" + d, kCmdMarkJump + n, true, (placed & (1u << n)) != 0, {}});
    }
    const TEditorMenuItem sep{"-", "", 0, true, false, {}};
    return {set,
            jump,
            sep,
            {"元に戻す(&U)", "Ctrl+Z", kCmdUndo, ed_.CanUndo() && !ro, false, {}},
            {"やり直し(&R)", "Ctrl+A", kCmdRedo, ed_.CanRedo() && !ro, false, {}},
            sep,
            {"切り取り(&T)", "Ctrl+X", kCmdCut, sel && !ro, false, {}},
            {"コピー(&C)", "Ctrl+C", kCmdCopy, sel, false, {}},
            {"貼り付け(&P)", "Ctrl+V", kCmdPaste, clip && !ro, false, {}},
            {"Box貼り付け(&B)", "Ctrl+B", kCmdBoxPaste, clip && !ro, false, {}},
            {"削除(&D)", "", kCmdDelete, sel && !ro, false, {}},
            sep,
            {"すべて選択(&A)", "", kCmdSelectAll, ed_.GetTextLen() > 0, false, {}},
            sep,
            {"Box選択モード(&K)", "Ctrl+K", kCmdBoxMode, true, ed_.SelectionMode(), {}}};
}

// A mark-set command toggles that mark on the caret's row and repaints only that row.
void TEditorInput::PopupCommand(int cmd) {
    Change([&] {
        if (cmd >= kCmdMarkSet && cmd < kCmdMarkSet + 10) {
            const int n = cmd - kCmdMarkSet;
            if (ed_.RowMarks(ed_.Row()) & (1u << n)) ed_.DeleteMark(ed_.Row(), n);
            else ed_.PutMark(ed_.Row(), n);
            view_.InvalidateRows(ed_.Row(), ed_.Row());
            return;
        }
        if (cmd >= kCmdMarkJump && cmd < kCmdMarkJump + 10) {
            ed_.GotoMark(cmd - kCmdMarkJump);
            return;
        }
        // Copy, SelectAll, the box-mode toggle and unknown ids return early; the commands that
        // change text fall through to ScrollCaret.
        switch (cmd) {
        case kCmdUndo: ed_.Undo(); break;
        case kCmdRedo: ed_.Redo(); break;
        case kCmdCut: ed_.CutToClipboard(); break;
        case kCmdCopy: ed_.CopyToClipboard(); return;
        case kCmdPaste: ed_.PasteFromClipboard(); break;
        case kCmdBoxPaste: ed_.PasteBoxFromClipboard(); break;
        case kCmdDelete: ed_.DeleteSelection(); break;
        case kCmdSelectAll: ed_.SelectAll(); return;
        case kCmdBoxMode: ed_.SetSelectionMode(!ed_.SelectionMode()); return;
        default: return;
        }
        // An edit (undone or redone far from the view, too) leaves the caret in view.
        view_.ScrollCaret();
    });
}

// ---- edit-control answers ----

void TEditorInput::GetSel(int64_t& start, int64_t& end) {
    // end is exclusive: start plus the selection length.
    start = ed_.SelStart();
    end = start + ed_.SelLength();
}

// (0, -1) selects all, a start of -1 removes the selection, and a reversed range is swapped. (9,
// 4) selects 5 bytes from offset 4.
void TEditorInput::SetSel(int64_t start, int64_t end) {
    Change([&] {
        if (start == 0 && end == -1) {
            ed_.SelectAll();
        } else if (start == -1) {
            ed_.CleanSelection();
        } else {
            if (end < start) std::swap(start, end);
            ed_.SetSelStart(start);
            ed_.SetSelLength(end - start);
        }
    });
}

// Scrolls only an axis on which the caret is out of view, and places the caret a third of the way
// in. With 30 visible rows and the caret on row 100, the top row becomes 90.
void TEditorInput::ScrollCaret() {
    const int vis = view_.VisibleRows(), cols = view_.VisibleCols();
    if (ed_.Row() < ed_.TopRow() || ed_.Row() >= ed_.TopRow() + vis) ed_.SetTopRow(std::max(0, ed_.Row() - vis / 3));
    if (ed_.Col() < ed_.TopCol() || ed_.Col() >= ed_.TopCol() + cols) ed_.SetTopCol(std::max(0, ed_.Col() - cols / 3));
    view_.Sync();
}

// A read-only control ignores changes to the modified flag.
void TEditorInput::SetModify(bool v) {
    if (!ed_.ReadOnly()) ed_.SetModified(v);
}

bool TEditorInput::UndoMessage() {
    if (!CanUndo()) return false;
    Change([&] { ed_.Undo(); });
    return true;
}

void TEditorInput::EmptyUndoBuffer() {
    if (!ed_.ReadOnly()) ed_.Document().UndoObj().ClearLists();
}

// -1 stands for the caret's row; rows outside 0..RowCount-1 answer -1.
int64_t TEditorInput::LineIndex(int row) const {
    if (row == -1) row = ed_.Row();
    if (row < 0 || row >= ed_.RowCount()) return -1;
    return ed_.Offsets().RowStart(row);
}

// -1 means the selection's first row, or the caret's row when nothing is selected.
int TEditorInput::LineFromChar(int64_t offset) const {
    if (offset == -1) return ed_.Selected() ? ed_.SelectionRange().StartRow : ed_.Row();
    return ed_.Offsets().RowOf(offset);
}

// With -1 and a selection, answers the unselected bytes of the rows it touches: those before the
// start on the first row plus those after the end on the last row, where an EndByte below 0 counts
// the whole last row. Start byte 2 and end byte 7 on a 10-byte last row give 2 + 3 = 5.
int TEditorInput::LineLength(int64_t offset) {
    if (offset == -1) {
        if (!ed_.Selected()) return RowWidth(ed_.Row()) == 0 ? 0 : static_cast<int>(ed_.Rows(ed_.Row()).size());
        const TSelRange r = ed_.SelectionRange();
        const int before = r.StartByte;
        const int lastLen = static_cast<int>(ed_.Rows(r.EndRow).size());
        const int after = r.EndByte < 0 ? lastLen : lastLen - std::min(r.EndByte, lastLen);
        return before + after;
    }
    return static_cast<int>(ed_.Rows(LineFromChar(offset)).size());
}

// Copies the row cut to maxBytes; a row out of range or a limit of 0 or less gives an empty
// string.
std::string TEditorInput::GetLine(int row, int maxBytes) const {
    if (row < 0 || row >= ed_.RowCount() || maxBytes <= 0) return {};
    std::string s = ed_.Rows(row);
    if (static_cast<int>(s.size()) > maxBytes) s.resize(static_cast<std::size_t>(maxBytes));
    return s;
}

// A row at or past RowCount maps to the offset RowStart gives it, and col is ignored there.
int64_t TEditorInput::OffsetAt(int row, int col) const {
    const TRowOffsets offsets = ed_.Offsets();
    if (row >= ed_.RowCount()) return offsets.RowStart(row);
    return offsets.OffsetOf(row, ed_.ColToByte(row, col));
}

// The column and row are taken relative to the scrolled top-left corner and scaled by the
// character width and the row height.
TPoint TEditorInput::PosFromChar(int64_t offset) const {
    const TRowByte at = ed_.Offsets().Locate(offset);
    const int col = ed_.ByteToCol(at.Row, at.Byte);
    return {view_.TextLeft() + (col - ed_.TopCol()) * view_.CharWidth(),
            view_.TextTop() + (at.Row - ed_.TopRow()) * view_.RowHeight()};
}

// Outside the client area it answers -1. Otherwise the row is clamped into the document, and the
// low 16 bits of the offset are packed with the row's low 16 bits above them: offset 70000 on row
// 3 gives 4464 | 3 << 16 = 201072.
int64_t TEditorInput::CharFromPos(int x, int y) {
    if (x < 0 || y < 0 || x >= view_.ClientWidth() || y >= view_.ClientHeight()) return -1;
    int row, col;
    view_.PointToRowCol(x, y, false, row, col);
    row = std::clamp(row, 0, std::max(0, ed_.RowCount() - 1));
    const int64_t off = OffsetAt(row, col);
    return (off & 0xFFFF) | (static_cast<int64_t>(row & 0xFFFF) << 16);
}

// With nothing to cut, or a read-only control, the clipboard is still set, to empty text.
void TEditorInput::Cut() {
    if (ed_.ReadOnly() || !ed_.Selected()) {
        ed_.Clipboard().SetText("", false);
        return;
    }
    Change([&] { ed_.CutToClipboard(); });
}

void TEditorInput::Copy() {
    if (!ed_.Selected()) {
        ed_.Clipboard().SetText("", false);
        return;
    }
    ed_.CopyToClipboard();
}

// Replaces the whole text inside one Change call and repaints; a read-only control ignores it.
void TEditorInput::SetText(std::string text) {
    if (ed_.ReadOnly()) return;
    Change([&] { ed_.Lines().SetText(std::move(text)); });
    view_.InvalidateAll();
}

// Arrows and characters are always requested, TAB only with WantTabs, and all keys with
// WantReturns.
int TEditorInput::GetDlgCode() const {
    int code = dlgcWantArrows | dlgcWantChars;
    if (WantTabs) code |= dlgcWantTab;
    if (WantReturns) code |= dlgcWantAllKeys;
    return code;
}

}  // namespace tazel
