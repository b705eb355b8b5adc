// Fuzz target for the editor control: the input is a script of caret moves,
// selections, typing, pastes, deletions, indentation, undo and redo, word
// wrap on and off, with arbitrary bytes as text and arbitrary positions.
// After every step the text
// length, the caret's byte offset (recounted from row 0) and the selection's
// length must agree with the text; at the end undoing everything must give
// the starting text back and redoing everything the final text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "editor/editor.h"
#include "platform/cp932.h"

namespace {

using namespace tazel;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Up to eight characters of the kinds that become extension characters
// (emoji, beyond the BMP, one-way, Latin, user-defined), with kana between.
std::string ExtensionMix(TFuzzInput& in) {
    std::u32string chars;
    for (int k = in.Byte() % 9; k > 0; --k) {
        const unsigned v = in.Byte();
        static const char32_t base[] = {0x1F600, 0x20000, 0x301C, 0x00C0, 0xE000, 0x3041};
        chars += base[v % 6] + v / 6;
    }
    std::u16string utf16;
    for (char32_t c : chars) {
        if (c >= 0x10000) {
            utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            utf16 += static_cast<char16_t>(c);
        }
    }
    const std::string sjis = Utf16ToCp932(utf16);
    Check(Cp932ToUtf16(sjis) == utf16);
    return sjis;
}

// The caret's offset counted from row 0, without the editor's shortcuts.
int64_t Recount(const TEditor& ed) {
    const TEditorScreenStrings& doc = ed.Document();
    int64_t off = 0;
    for (int r = 0; r < ed.Row() && r < doc.Count(); ++r)
        off += static_cast<int64_t>(doc.RowText(r).size()) + (doc.RowAttribute(r) == rowBreak ? 2 : 0);
    if (ed.Row() < doc.Count())
        off += std::min<int64_t>(ed.ColToByte(ed.Row(), ed.Col()), static_cast<int64_t>(doc.RowText(ed.Row()).size()));
    return off;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    ClearExtensionCharsForTesting();
    TEditor ed;
    ed.SetUndoListMax(1 << 20);
    ed.Caret().SetTabSpaceCount(in.Byte() % 9);
    const uint8_t flags = in.Byte();
    ed.Caret().SetFreeCaret(flags & 1);
    ed.Caret().SetInTab(flags & 2);
    ed.Caret().SetKeepCaret(flags & 4);
    ed.Caret().SetFreeRow(flags & 8);
    ed.SetVisibleRows(in.Byte() % 8);
    ed.Lines().SetText(in.Text(15) + in.Text(15));
    ed.Document().WrapOption().SetWrapByte(20);
    // Switching word wrap empties the history: undoing everything then
    // goes back to the text of that moment.
    std::string start = ed.Lines().Text();

    for (int steps = 0; !in.empty() && steps < 200; ++steps) {
        const int n = ed.RowCount();
        switch (in.Byte() % 23) {
        case 0: ed.MoveCaret(in.Int(n + 3) - 1, in.Int(1100) - 10, false); break;
        case 1: ed.MoveCaret(in.Int(n + 3) - 1, in.Int(1100) - 10, true); break;
        case 2: ed.SetRow(in.Int(n + 3) - 1); break;
        case 3: ed.SetCol(in.Int(1100) - 10); break;
        case 4: ed.SetSelectionMode(in.Byte() & 1); break;
        case 5: ed.SetOverWrite(in.Byte() & 1); ed.InsertText(in.Text(15)); break;
        case 6: ed.SetSelTextBuf(in.Text(15)); break;
        case 7: ed.SetSelTextBox(in.Text(15) + "\r\n" + in.Text(15)); break;
        case 8: ed.DeleteSelection(); break;
        case 9: ed.TabIndent(); break;
        case 10: ed.TabUnIndent(); break;
        case 11: ed.SpaceIndent(); break;
        case 12: ed.SpaceUnIndent(); break;
        case 13: ed.Undo(); break;
        case 14: ed.Redo(); break;
        case 15: ed.SetSelStart(in.Int(4000) - 5); break;
        case 16: ed.SetSelLength(in.Int(200) - 5); break;
        case 17: ed.SelectRow(in.Int(n + 2) - 1); break;
        case 18: ed.DeleteRow(in.Int(n + 2) - 1); break;
        // Pasting a copy of everything doubles the text: keep it small.
        case 19:
            ed.CutToClipboard();
            if (ed.GetTextLen() < 4096) ed.PasteFromClipboard();
            if (ed.GetTextLen() < 4096) ed.PasteFromClipboard();
            break;
        case 20:
            ed.CopyToClipboard();
            ed.MoveCaret(in.Int(n + 2), in.Int(40), false);
            if (ed.GetTextLen() < 4096) ed.PasteFromClipboard();
            break;
        case 21:
            ed.Document().SetWordWrap(!ed.Document().WordWrap());
            start = ed.Lines().Text();
            break;
        case 22: ed.SetSelTextBuf(ExtensionMix(in)); break;
        }
        const std::string text = ed.Lines().Text();
        Check(ed.GetTextLen() == static_cast<int64_t>(text.size()));
        Check(ed.Row() >= 0 && ed.Row() <= ed.RowCount());
        Check(ed.Col() >= 0 && ed.Col() <= 1001);
        if (ed.Selected()) {
            Check(ed.SelLength() == static_cast<int64_t>(ed.SelText().size()));
        } else {
            Check(ed.SelStart() == Recount(ed));
        }
    }
    while (ed.CanRedo()) ed.Redo();
    const std::string final = ed.Lines().Text();
    while (ed.CanUndo()) ed.Undo();
    Check(ed.Lines().Text() == start);
    while (ed.CanRedo()) ed.Redo();
    Check(ed.Lines().Text() == final);
    return 0;
}
