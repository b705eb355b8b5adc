// Loading a row's stored state into the parser, and computing the state
// after a row, with tokens cut by a word wrap carried into the next row.
#include "fountain/fountain.h"

namespace tazel {

void TFountainParser::StartRow(std::string_view text, const TRowAttributeData& state) {
    StartRow(text, {}, state);
}

void TFountainParser::StartRow(std::string_view text, std::string_view appended,
                               const TRowAttributeData& state) {
    LoadText(text, appended);
    FRowAttribute = state.RowAttribute;
    FPrevRowAttribute = state.PrevRowAttribute;
    FBracketIndex = state.BracketIndex;
    FParseState = state.ParseState;
    FRemain = state.Remain;
    FParseExtra = state.ParseExtra;
    FPrevToken = state.PrevToken;
    FParseFlag = state.ParseFlag;
    FStateText = state.StateText;
}

void TFountainParser::ParseRow(int row, TRowAttributeStringList& rows, TRowAttributeData& state) {
    if (row < 0 || row >= rows.Count()) return;
    std::optional<std::string_view> next;
    bool nextWrapped = false;
    if (row + 1 < rows.Count()) {
        next = rows.RowText(row + 1);
        nextWrapped = rows.RowAttribute(row + 1) == rowWrapped;
    }
    ParseRow(rows.RowText(row), next, nextWrapped, state);
}

void TFountainParser::ParseRow(std::string_view row, std::optional<std::string_view> next,
                               bool nextWrapped, TRowAttributeData& state) {
    const bool wrapped = state.RowAttribute == rowWrapped;
    // A comment covers the rest of the logical line: its rows need no scan.
    if (LineRestTokens().Contains(state.PrevToken)) {
        state.Remain = 0;
        if (!wrapped) state.PrevToken = 0;
        return;
    }
    const std::size_t L = row.size();
    if (row.find_first_not_of(' ') == std::string_view::npos) {
        // Nothing to scan, but a token carried into a blank row that ends
        // its line ends with the line, as it would on any other row.
        if (!wrapped) {
            state.PrevToken = 0;
            state.Remain = 0;
        }
        return;
    }

    const bool appended = wrapped && next.has_value();
    int lastBracket = state.BracketIndex;
    int lastParse = state.ParseState;
    StartRow(row, appended ? *next : std::string_view{}, state);
    while (ScanToken() != tkEof) {
        state.BracketIndex = FBracketIndex;
        if (FToken == tkBracket) lastBracket = FDrawBracketIndex;
        lastParse = FParseState;
        if (FTokenEnd > L) break;  // cut by the row's end
        state.ParseState = FParseState;
        state.ParseFlag = FParseFlag;
    }
    state.Remain = 0;
    state.PrevToken = 0;
    if (FToken == tkEof) return;
    if (FTokenStart >= L) {
        // The token that stopped the loop lies wholly in the next row, which
        // therefore starts at a token boundary outside every region.
        state.BracketIndex = -1;
        return;
    }
    // FTokenStart < L < FTokenEnd: the token is cut by the wrap.
    state.ParseState = lastParse;
    const int overhang = static_cast<int>(FTokenEnd - L);
    if (FToken == tkBracket) {
        const std::size_t leftEnd = FTokenStart + LeftBracketOf(FDrawBracketIndex).size();
        if (FOpenedBracket && leftEnd > L) {
            // The wrap cuts the left bracket itself: the next row skips its
            // rest before looking for the right bracket.
            state.BracketIndex = FDrawBracketIndex;
            state.PrevToken = tkLeftBracketRest;
            state.Remain = static_cast<int>(leftEnd - L);
            return;
        }
        if (state.BracketIndex != -1) return;  // still open: the next row starts inside
        state.BracketIndex = lastBracket;
        // The right bracket straddles the wrap: its tail is handed on as a
        // token of its own, since the next row alone could not find it.
        if (overhang < static_cast<int>(RightBracketOf(lastBracket).size())) {
            state.PrevToken = tkBracket;
            state.Remain = overhang;
        }
        return;
    }
    MarkReserveWord();
    state.PrevToken = FToken;
    if (ContinuableTokens().Contains(FToken)) return;
    if (FTokenEnd == FLength && nextWrapped) return;  // goes on beyond the next row
    // A row keeps Remain in eight bits; a longer overhang (rows are far
    // shorter than that) is left to the token's own procedure to rescan.
    if (overhang > 255) return;
    state.Remain = overhang;
}

}  // namespace tazel
