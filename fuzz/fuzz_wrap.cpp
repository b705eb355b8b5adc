// Fuzz target for word wrap. The input chooses the options (width, rules,
// TAB width, sometimes its own character sets) and gives a text and a few
// edits. Every line cut must give back its bytes, never split a double-byte
// character, never leave an empty row inside a line and never run wider
// than the width plus the hanging columns; a wrapped document edited row by
// row must hold the rows of the same text wrapped afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "editor/editor_strings.h"
#include "editor/screen_strings.h"
#include "editor/word_wrap.h"
#include "platform/sjis.h"

namespace {

using namespace tazel;

void Check(bool ok) {
    if (!ok) std::abort();
}

void Configure(TEditorWrapOption& o, unsigned flags, int width, const std::string& sets) {
    o.BeginUpdate();
    o.SetWrapByte(width);
    o.SetFollowRetMark(flags & 1);
    o.SetFollowPunctuation(flags & 2);
    o.SetLeading(flags & 4);
    o.SetWordBreak(flags & 8);
    if (flags & 16) {
        const std::size_t third = sets.size() / 3;
        o.SetFollowStr(sets.substr(0, third));
        o.SetLeadStr(sets.substr(third, third));
        o.SetPunctuationStr(sets.substr(2 * third));
    }
    o.EndUpdate();
}

void CheckLine(const TWordWrapper& w, std::string_view line, int tab, int width) {
    std::string joined;
    int rows = 0;
    bool last = false;
    TColumnCursor cursor(tab, width, DefaultWordDelimiters());
    w.CutLine(line, [&](std::string_view row, bool wrapped) {
        Check(!last);
        last = !wrapped;
        if (wrapped) Check(!row.empty());
        // The cut never falls inside a double-byte character of the rest.
        std::size_t p = joined.size();
        joined += row;
        std::size_t q = p;
        while (q < joined.size()) q += CharLengthAt(line, q);
        Check(q == joined.size() || !wrapped);
        cursor.Reset(row, 600);
        Check(cursor.Width() <= width + 3);
        ++rows;
    });
    Check(last);
    Check(joined == line);
    Check(rows == w.RowCount(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    const unsigned flags = in.Byte();
    const int width = 20 + in.Byte() % 40;
    const int tab = 1 + in.Byte() % 8;
    const std::string sets = in.Text(24);
    const std::string text = in.Text(255) + in.Text(255);

    TEditorWrapOption option;
    Configure(option, flags, width, sets);
    TWordWrapper wrapper(option, tab);
    std::size_t p = 0;
    while (p <= text.size()) {
        std::size_t e = text.find_first_of("\r\n", p);
        if (e == std::string::npos) e = text.size();
        CheckLine(wrapper, std::string_view(text).substr(p, e - p), tab, option.WrapByte());
        p = e + 1;
    }

    // The same text in a wrapped document, edited row by row.
    TTabOnlyEditor ed(tab);
    TEditorScreenStrings doc;
    doc.AttachEditor(ed);
    Configure(doc.WrapOption(), flags, width, sets);
    doc.SetWordWrap(true);
    TEditorStrings lines(doc, &ed);
    lines.SetText(text);
    for (int step = 0; step < 8 && !in.empty(); ++step) {
        const int n = doc.Count();
        const int row = n > 0 ? in.Byte() % (n + 1) : 0;
        const int count = row < n ? in.Byte() % 3 : 0;
        const std::string t = in.Text(16);
        if (in.Byte() % 5 == 0 && n > 0) doc.Undo();
        else doc.ReplaceRows(row, count, t);
    }
    TTabOnlyEditor fed(tab);
    TEditorScreenStrings fresh;
    fresh.AttachEditor(fed);
    Configure(fresh.WrapOption(), flags, width, sets);
    fresh.SetWordWrap(true);
    TEditorStrings freshLines(fresh, &fed);
    freshLines.SetText(doc.GetText());
    Check(fresh.Count() == doc.Count());
    for (int r = 0; r < doc.Count(); ++r) {
        Check(fresh.RowText(r) == doc.RowText(r));
        Check(fresh.RowAttribute(r) == doc.RowAttribute(r));
    }
    doc.DetachEditor(ed);
    fresh.DetachEditor(fed);
    return 0;
}
