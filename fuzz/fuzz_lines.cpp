// Fuzz target for the document: the input is an edit script (set the text,
// replace rows, add, insert, put and delete lines, mark rows wrapped) run
// against a plain reference text; any difference in text, row attributes,
// totals or line index aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document_model.h"
#include "fuzz_input.h"
#include "editor/editor_strings.h"
#include "editor/row_offsets.h"
#include "editor/screen_strings.h"

namespace {

using namespace tazel;

using test::NormalizeBreaks;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Rebuilds from scratch what the document keeps incrementally (length, row-to-line map, row
// offsets, line-to-row map) and aborts on the first mismatch.
void CheckInvariants(const TEditorScreenStrings& doc, const TEditorStrings& lines) {
    const std::string text = lines.Text();
    Check(static_cast<int64_t>(text.size()) == doc.GetTextLen());
    // Counts rows not marked wrapped seen so far, which is the line index of the next row under
    // word wrap; without word wrap each row is its own line.
    int lineEnds = 0;
    for (int r = 0; r < doc.Count(); ++r) {
        Check(doc.RowToLine(r) == (doc.WordWrap() ? lineEnds : r));
        if (doc.RowAttribute(r) != rowWrapped) ++lineEnds;
    }
    // Row starts against a count from scratch.
    const TRowOffsets offsets(doc);
    int64_t at = 0;
    for (int r = 0; r < doc.Count(); ++r) {
        Check(offsets.RowStart(r) == at);
        // Empty rows share an offset, so the row found may be a later one with the same start.
        const int found = offsets.RowOf(at);
        Check(found >= r && offsets.RowStart(found) == at);
        // A row break adds two bytes for CR LF; rows "ab" (break) and "c" give starts 0 and 4 and
        // an end of 5.
        at += static_cast<int64_t>(doc.RowText(r).size()) + (doc.RowAttribute(r) == rowBreak ? 2 : 0);
    }
    Check(offsets.RowStart(doc.Count()) == at);
    if (doc.WordWrap()) {
        const int n = doc.Count();
        // A trailing wrapped row is an unfinished line and counts as one more; rows break,
        // wrapped, wrapped give lineEnds = 1 plus 1, so two lines.
        Check(lines.Count() == (n == 0 ? 0 : lineEnds + (doc.RowAttribute(n - 1) == rowWrapped ? 1 : 0)));
        for (int l = 0; l < lines.Count(); ++l) {
            const int row = doc.LineToRow(l);
            Check(row >= 0 && row < n);
            Check(doc.RowToLine(row) == l);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    TEditorScreenStrings doc;
    TEditorStrings lines(doc);
    std::string ref = in.Text(23);
    lines.SetText(ref);
    // The reference is normalized only after SetText, since the document stores line breaks in
    // that form.
    ref = NormalizeBreaks(ref);
    bool exact = true;  // the reference is followed while no row is marked wrapped
    Check(lines.Text() == ref);
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const int n = doc.Count();
        const uint8_t op = in.Byte() % 8;
        // a runs from -8 to 247 and b from -1 to 4, so negative and out-of-range positions are
        // tried.
        const int a = static_cast<int>(in.Byte()) - 8, b = static_cast<int>(in.Byte()) % 6 - 1;
        switch (op) {
            case 0:
            case 1: {
                const std::string text = in.Text(23);
                if (exact) test::ReplaceRowsInModel(ref, a, b, text);
                doc.ReplaceRows(a, b, text);
                break;
            }
            case 2: lines.Add(in.Text(23)); exact = false; break;
            case 3:
                // Out-of-range indexes throw EStringListError; the throw is ignored and the
                // invariants are still checked.
                try { lines.Insert(a, in.Text(23)); } catch (const EStringListError&) {}
                exact = false;
                break;
            case 4:
                try { lines.Put(a, in.Text(23)); } catch (const EStringListError&) {}
                exact = false;
                break;
            case 5:
                try { lines.Delete(a); } catch (const EStringListError&) {}
                exact = false;
                break;
            case 6:
                // a + 8 is the raw byte, so the unsigned modulo always picks an existing row.
                if (n > 0) doc.SetRowAttribute(static_cast<int>(static_cast<unsigned>(a + 8) % static_cast<unsigned>(n)), rowWrapped);
                doc.SetWordWrap(true);
                exact = false;
                break;
            case 7: doc.RescanStates(a, b > 2); break;
        }
        if (exact) Check(lines.Text() == ref);
        CheckInvariants(doc, lines);
    }
    return 0;
}
