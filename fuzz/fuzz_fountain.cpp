// Fuzz target for the row tokenizer: arbitrary rows (with an optional next
// row appended as for a wrapped row), arbitrary stored states and fountain
// settings. Every scan must end, every token must lie inside the text, and
// the state after a row must be one the line store can keep.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fountain/editor_fountain.h"
#include "fountain/token_parser.h"

namespace {

// std::abort ends the run whatever NDEBUG is set to, so a failed check always registers as a
// crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Scans one row as the editor would, with `next` appended after `row`, and checks each token
// against the combined length: never empty, never starting before the previous one ended, never
// running past the text, and with text as long as its length.
void ScanRow(tazel::TFountainParser& p, std::string_view row, std::string_view next,
             const tazel::TRowAttributeData& state) {
    p.StartRow(row, next, state);
    const std::size_t total = row.size() + next.size();
    std::size_t tokens = 0;
    int lastEnd = 0;
    while (p.ScanToken() != tazel::tkEof) {
        Check(p.TokenLength() > 0);
        Check(p.TokenOffset() >= lastEnd);
        Check(static_cast<std::size_t>(p.TokenOffset() + p.TokenLength()) <= total);
        Check(p.TokenText().size() == static_cast<std::size_t>(p.TokenLength()));
        lastEnd = p.TokenOffset() + p.TokenLength();
        (void)p.TokenColor();
        (void)p.MatchesReserveWord();
        // Tokens are non-empty and never overlap, so more tokens than bytes can only mean the
        // scanner stopped advancing.
        Check(++tokens <= total);
    }
    // Once the end is reached, asking again must keep returning tkEof.
    Check(p.ScanToken() == tazel::tkEof);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const std::uint8_t flags = data[0];
    tazel::TRowAttributeData state;
    state.RowAttribute = data[1] & 3;
    // For example, data[2] = 0 gives -3 and data[2] = 17 gives 14.
    state.BracketIndex = static_cast<int>(data[2] % 18) - 3;  // -3 .. 14: a few out of range
    state.PrevToken = data[3];
    state.Remain = data[4];
    state.ParseState = data[5];
    const std::size_t split = data[6];
    const bool nextWrapped = (data[7] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 8), size - 8);
    // The row holds at most 255 bytes and the rest becomes the appended row; split = 5 over 12
    // bytes gives a row of 5 and a next row of 7.
    std::string_view row = rest.substr(0, split < rest.size() ? split : rest.size());
    std::string_view next = rest.substr(row.size());

    tazel::TEditorFountain f;
    f.SetMail(flags & 1);
    f.SetUrl(flags & 2);
    f.SetControlCode(flags & 4);
    if (flags & 8) f.SetCommenter("//");
    if (flags & 16) f.SetHexPrefix("$");
    if (flags & 32) f.SetQuotation("\"");
    if (flags & 64) {
        // Some pairs have an empty left or right side, so brackets with only one side are
        // exercised.
        const char* pairs[][2] = {{">", "<"}, {"!--", "--"}, {"=\"", "\""}, {"='", "'"},
                                  {"\"", "\""}, {"'", "'"}, {"{", ""}, {"", "}"}};
        for (auto& pr : pairs) {
            tazel::TFountainBracketItem& item = f.Brackets().Add();
            item.SetLeftBracket(pr[0]);
            item.SetRightBracket(pr[1]);
        }
    }
    if (flags & 128) {
        for (const char* w : {"a", "href", "body", "1", "<", "\x82\xa0"}) f.ReserveWordList().Add(w);
    }

    auto parser = f.CreateParser();
    // The same row is scanned once alone and once with the appended text, so a token may cross the
    // join.
    ScanRow(*parser, row, {}, state);
    ScanRow(*parser, row, next, state);

    tazel::TRowAttributeData after = state;
    // With bit 0 set and no appended text, no next row is passed at all, so both the absent and
    // the empty next-row cases are run.
    parser->ParseRow(row, next.empty() && (flags & 1) ? std::nullopt : std::optional<std::string_view>(next),
                     nextWrapped, after);
    // The bracket index after the row must stay within the same -3 .. 14 range as the stored
    // states fed in.
    Check(after.BracketIndex >= -3 && after.BracketIndex <= 14);
    Check(after.Remain >= 0 && static_cast<std::size_t>(after.Remain) <= next.size() + 255);

    // The plain tokenizer goes through the same checks.
    tazel::TTokenParser plain;
    ScanRow(plain, row, next, state);
    return 0;
}
