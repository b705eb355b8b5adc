// The fountain and the table-driven row scanner.
#include "fountain/fountain.h"

#include <cstring>

#include "platform/sjis.h"

namespace tazel {

// ---------------------------------------------------------------- TFountain

TFountain::TFountain() {
    // Edits to the bracket collection are routed to the subscribers' list, so editors repaint and
    // rescan; the reserve-word list below is wired the same way.
    FBrackets = std::make_unique<TFountainBracketCollection>();
    FBrackets->OnChange = [this](const void* sender) { NotifyChanged(sender); };
    FReserveWordList = std::make_unique<TReserveWordList>();
    FReserveWordList->OnChange = [this](const void* sender) { NotifyChanged(sender); };
    // This virtual call, made from the constructor, resolves to TFountain's own
    // CreateFountainColor, not to a subclass override.
    FReserve = CreateFountainColor();
}

TFountain::~TFountain() = default;

std::unique_ptr<TFountainColor> TFountain::CreateFountainColor() {
    auto color = std::make_unique<TFountainColor>();
    color->OnChange = [this](const void* sender) { NotifyChanged(sender); };
    return color;
}

// The reserve colour is visited first, then each bracket pair's colour in collection order.
// HasItalic and CopyColorAttributes see exactly the colours visited here.
void TFountain::EnumColors(const std::function<void(TFountainColor&)>& visit) {
    visit(*FReserve);
    for (int i = 0; i < FBrackets->Count(); ++i) visit(FBrackets->Items(i).ItemColor());
}

// The walk does not stop early; a single italic colour is enough to return true.
bool TFountain::HasItalic() {
    bool italic = false;
    EnumColors([&italic](TFountainColor& c) {
        if (c.Style().Contains(fsItalic)) italic = true;
    });
    return italic;
}

void TFountain::CopyColorAttributes(const TFountainColor& source, bool bkColor, bool color,
                                    bool style) {
    // Copied first: `source` may itself be one of the colours visited.
    const TColor bk = source.BkColor();
    const TColor fg = source.Color();
    const TFontStyles st = source.Style();
    EnumColors([&](TFountainColor& c) {
        if (bkColor) c.SetBkColor(bk);
        if (color) c.SetColor(fg);
        if (style) c.SetStyle(st);
    });
}

// ----------------------------------------------------------- TFountainParser

namespace {

// The classifiers take unsigned char, so bytes above 0x7F compare as 128–255 rather than as
// negative values.
constexpr bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(unsigned char c) noexcept {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool IsAnk(unsigned char c) noexcept {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsKanjiLead(unsigned char c) noexcept {
    return (c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Byte membership tables for mail and URL runs, indexed by an unsigned byte, so each byte costs
// one look-up. The zero byte is in neither set, so a run always stops at the terminator.
struct TByteSets {
    std::array<bool, 256> Mail{};
    std::array<bool, 256> Url{};
    constexpr TByteSets() {
        auto range = [](std::array<bool, 256>& set, int from, int to) {
            for (int c = from; c <= to; ++c) set[static_cast<std::size_t>(c)] = true;
        };
        range(Mail, '!', '!');
        range(Mail, '$', '&');
        range(Mail, '*', '*');
        range(Mail, ',', '9');
        range(Mail, ';', ';');
        range(Mail, '=', '=');
        range(Mail, '?', 'Z');
        range(Mail, '^', '_');
        range(Mail, 'a', 'z');
        range(Mail, '~', '~');
        range(Url, '#', '#');
        range(Url, '%', '&');
        range(Url, '+', '+');
        range(Url, '-', ':');
        range(Url, '=', '=');
        range(Url, '?', '?');
        range(Url, 'A', 'Z');
        range(Url, '_', '_');
        range(Url, 'a', 'z');
        range(Url, '~', '~');
    }
};
// Built at compile time: there is no run-time set-up and no question of initialisation order.
constexpr TByteSets kSets;

}  // namespace

// Snapshots the fountain's bracket pairs and the first bytes of its reserve words, so later edits
// to the fountain are not seen by this parser. FReserveWords still points into the fountain, so
// the fountain must outlive the parser.
TFountainParser::TFountainParser(TFountain* fountain) {
    if (fountain == nullptr) {
        throw EFountainError("TFountainParser.Create need instance of TFountain");
    }
    FFountain = fountain;
    FReserveWords = &fountain->ReserveWordList();
    const TFountainBracketCollection& brackets = fountain->Brackets();
    FBrackets.reserve(static_cast<std::size_t>(brackets.Count()));
    for (int i = 0; i < brackets.Count(); ++i) {
        FBrackets.push_back({brackets[i].LeftBracket(), brackets[i].RightBracket()});
        const TBracketPair& pair = FBrackets.back();
        // Only pairs with both sides record a first byte. This matches TestBracket, which skips
        // pairs lacking either side.
        if (!pair.Left.empty() && !pair.Right.empty()) {
            FBracketFirst[static_cast<unsigned char>(pair.Left[0])] = true;
        }
    }
    std::string key;
    for (int i = 0; i < FReserveWords->Count(); ++i) {
        const std::string& word = (*FReserveWords)[i];
        if (word.empty()) continue;
        // The first byte is taken from the folded key. MatchesReserveWord folds ASCII capitals of
        // a token's first byte before it looks up FReserveFirst.
        TReserveWordList::FoldKey(word, key);
        FReserveFirst[static_cast<unsigned char>(key[0])] = true;
        // The longest word's length lets MatchesReserveWord reject longer tokens before any list
        // look-up.
        if (word.size() > FReserveMaxLength) FReserveMaxLength = word.size();
    }
    BuildTables();
    // Loading empty text leaves a zero-terminated buffer, so token queries made before the first
    // StartRow read only the terminator.
    LoadText({}, {});
}

TFountainParser::TFountainParser(TNoFountain) {
    BuildTables();
    LoadText({}, {});
}

// Fills two dispatch tables: one by the first byte of a fresh token, the other by the kind of a
// token cut at the previous row's end (used by ContinueToken). Any byte or kind not listed scans
// as a one-byte symbol.
void TFountainParser::BuildTables() {
    for (int c = 0; c < 256; ++c) {
        TScanProc p = &TFountainParser::ScanSymbol;
        if (c == 0x00) p = &TFountainParser::ScanEnd;
        else if (c == 0x09) p = &TFountainParser::ScanTab;
        else if (c == 0x0A) p = &TFountainParser::ScanLF;
        else if (c == 0x0D) p = &TFountainParser::ScanCR;
        else if (IsDigit(static_cast<unsigned char>(c))) p = &TFountainParser::ScanNumber;
        else if (IsAnk(static_cast<unsigned char>(c))) p = &TFountainParser::ScanAnk;
        else if (c == 0x81 || (c >= 0x84 && c <= 0x87)) p = &TFountainParser::ScanDbSymbol;
        else if (c == 0x82 || c == 0x83) p = &TFountainParser::ScanDbRun;
        else if (IsKanjiLead(static_cast<unsigned char>(c))) p = &TFountainParser::ScanKanji;
        else if (c >= 0xA1 && c <= 0xA5) p = &TFountainParser::ScanKanaSymbol;
        else if (c >= 0xA6 && c <= 0xDF) p = &TFountainParser::ScanKana;
        FMethodTable[static_cast<std::size_t>(c)] = p;
    }
    for (int k = 0; k < 256; ++k) {
        TScanProc p = &TFountainParser::ScanSymbol;
        switch (k) {
            // The kind tkEof (0) is never looked up, because ContinueToken reaches this table only
            // for a nonzero PrevToken.
            case tkInteger: case tkFloat: p = &TFountainParser::ScanNumber; break;
            case tkBracket: p = &TFountainParser::ScanBracket; break;
            case tkComment: p = &TFountainParser::ScanComment; break;
            case tkReserve: p = &TFountainParser::ScanReserve; break;
            case tkAnk: p = &TFountainParser::ScanAnk; break;
            case tkDbSymbol: p = &TFountainParser::ScanDbSymbol; break;
            case tkDbDigit: case tkDbAlpha: case tkDbHiragana: case tkDbKatakana:
                p = &TFountainParser::ScanDbRun; break;
            case tkDbKanji: p = &TFountainParser::ScanKanji; break;
            case tkKanaSymbol: p = &TFountainParser::ScanKanaSymbol; break;
            case tkKana: p = &TFountainParser::ScanKana; break;
            case tkUrl: p = &TFountainParser::ScanUrl; break;
            case tkMail: p = &TFountainParser::ScanMail; break;
            case tkHex: p = &TFountainParser::ScanHex; break;
            case tkSingleQuoted: p = &TFountainParser::ScanSingleQuoted; break;
            case tkDoubleQuoted: p = &TFountainParser::ScanDoubleQuoted; break;
            default: break;
        }
        FTokenMethodTable[static_cast<std::size_t>(k)] = p;
    }
}

// FLength counts the text plus the appended text. FLimit stops at the first zero byte; for
// "ab\0cd" FLength is 5 and FLimit is 2. The pushed terminator makes At(FLimit) always read zero.
void TFountainParser::LoadText(std::string_view text, std::string_view appended) {
    FBuffer.assign(text);
    FBuffer.append(appended);
    FLength = FBuffer.size();
    FBuffer.push_back('\0');
    FLimit = std::strlen(FBuffer.data());
    FScanPos = FTokenStart = FTokenEnd = 0;
    FToken = tkEof;
    // -2 is the load value; scanning a bracket token overwrites it with the pair's index.
    FDrawBracketIndex = -2;
    FWrapped = false;
    FMailFailFrom = FMailFailTo = 0;
    // No address without an "@": such rows (most of them) skip the test.
    if (std::memchr(FBuffer.data(), '@', FLimit) == nullptr) FMailFailTo = FLimit + 1;
}

// Clears all carried state, so the row begins outside every region with no cut token.
void TFountainParser::StartRow(std::string_view text) {
    LoadText(text, {});
    FRowAttribute = 0;
    FPrevRowAttribute = 0;
    FBracketIndex = -1;
    FParseState = 0;
    FRemain = 0;
    FParseExtra = 0;
    FPrevToken = 0;
    FParseFlag = 0;
    FStateText.clear();
}

bool TFountainParser::MatchesAt(std::size_t pos, std::string_view s) const noexcept {
    // The first test keeps `FLength - pos` from wrapping. The bound is FLength, so a match may run
    // into the appended next row.
    if (pos > FLength || s.size() > FLength - pos) return false;
    // Brackets and prefixes are a few bytes: a loop beats a call to memcmp.
    const char* p = FBuffer.data() + pos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (p[i] != s[i]) return false;
    }
    return true;
}

bool TFountainParser::BracketUsable(int index) const noexcept {
    // The region must name an existing pair whose right bracket is non-empty; otherwise
    // ScanBracket could never close it.
    return index >= 0 && static_cast<std::size_t>(index) < FBrackets.size() &&
           !FBrackets[static_cast<std::size_t>(index)].Right.empty();
}

// Out-of-range indices, -1 included, return a shared empty string, so callers may pass a raw state
// index.
const std::string& TFountainParser::LeftBracketOf(int index) const noexcept {
    static const std::string empty;
    if (index < 0 || static_cast<std::size_t>(index) >= FBrackets.size()) return empty;
    return FBrackets[static_cast<std::size_t>(index)].Left;
}

const std::string& TFountainParser::RightBracketOf(int index) const noexcept {
    static const std::string empty;
    if (index < 0 || static_cast<std::size_t>(index) >= FBrackets.size()) return empty;
    return FBrackets[static_cast<std::size_t>(index)].Right;
}

// Skips bytes 1–8 and 10–32. The zero byte and tab (9) stop the loop, since tab is a token of its
// own.
void TFountainParser::SkipBlanks() {
    for (;;) {
        const unsigned char c = At(FTokenEnd);
        if ((c >= 0x01 && c <= 0x08) || (c >= 0x0A && c <= 0x20)) ++FTokenEnd;
        else break;
    }
}

// Chooses in order: row end, then a token cut at the previous row's end (FPrevToken), then a
// region carried in from the previous row, and otherwise a fresh token.
TTokenKind TFountainParser::ScanToken() {
    SkipBlanks();
    FScanPos = FTokenStart = FTokenEnd;
    // FWrapped is true only for the first token of a row that carries a cut token; ContinueToken
    // clears it again if nothing continues.
    FWrapped = FPrevToken != 0;
    FOpenedBracket = false;
    const unsigned char c = At(FScanPos);
    if (c == 0x00 || c == 0x0A || c == 0x0D) {
        FToken = tkEof;
    } else if (FPrevToken != 0) {
        ContinueToken();
    } else if (FBracketIndex > -1) {
        if (BracketUsable(FBracketIndex)) {
            ScanBracket();
        } else {
            // A stored region whose pair is gone or has no right bracket
            // would hide the rest of the document; scan the row as text.
            FBracketIndex = -1;
            DispatchToken();
        }
    } else {
        DispatchToken();
    }
    // Every token that is not the row's end takes at least one byte, so a
    // caller looping until tkEof always finishes.
    if (FToken != tkEof && FScanPos == FTokenStart) ScanSymbol();
    // The next call resumes here; its SkipBlanks then moves past any blanks.
    FTokenEnd = FScanPos;
    return FToken;
}

void TFountainParser::ContinueToken() {
    // Example: a left bracket cut by the wrap so that 2 of its bytes begin this row. With Remain
    // 2, those bytes are skipped, and then the region is searched for its right bracket.
    if (FPrevToken == tkLeftBracketRest) {
        // The rest of the left bracket belongs to the region; a right
        // bracket must not be found inside it (as "--" in "!--" would).
        for (int n = FRemain; n > 0 && At(FScanPos) != 0; --n) ++FScanPos;
        FToken = tkSymbol;
        if (BracketUsable(FBracketIndex)) ScanBracket();
    } else if (FRemain > 0) {
        // A cut token of known length is finished by skipping Remain bytes under the same kind. A
        // cut bracket token ends its region here, and the next token is scanned outside it.
        FToken = FPrevToken;
        for (int n = FRemain; n > 0 && At(FScanPos) != 0; --n) ++FScanPos;
        if (FPrevToken == tkBracket) {
            FDrawBracketIndex = FBracketIndex;
            FBracketIndex = -1;
        }
    } else {
        (this->*FTokenMethodTable[FPrevToken])();
    }
    // The carried state is spent once, so only the row's first token can continue a cut token.
    FPrevToken = 0;
    FRemain = 0;
    if (FScanPos == FTokenStart) {
        // The row does not go on with the cut token after all (the state
        // came from elsewhere): scan it as a fresh token.
        FWrapped = false;
        if (BracketUsable(FBracketIndex)) {
            ScanBracket();
        } else {
            if (FBracketIndex > -1) FBracketIndex = -1;
            DispatchToken();
        }
    }
}

void TFountainParser::DispatchToken() {
    // A region opens only when none is active. A matched left bracket's bytes are consumed before
    // ScanBracket looks for the right bracket.
    if (FBracketIndex == -1 && TestBracket()) {
        ScanBracket();
    } else {
        (this->*FMethodTable[At(FScanPos)])();
    }
}

// FBracketFirst turns most positions away with one look-up. Pairs are tried in collection order
// and the first matching left bracket wins: with "<" listed before "<!--", the text "<!--" opens
// the "<" pair.
bool TFountainParser::TestBracket() {
    if (!FBracketFirst[At(FScanPos)]) return false;
    for (std::size_t i = 0; i < FBrackets.size(); ++i) {
        const TBracketPair& pair = FBrackets[i];
        // A pair without a right bracket could never close: it opens nothing.
        if (pair.Left.empty() || pair.Right.empty()) continue;
        if (MatchesAt(FScanPos, pair.Left)) {
            FBracketIndex = static_cast<int>(i);
            FOpenedBracket = true;
            FScanPos += pair.Left.size();
            return true;
        }
    }
    return false;
}

// Ends just past the right bracket with FBracketIndex cleared, or at the row end with it still
// set, so the region carries into the next row.
void TFountainParser::ScanBracket() {
    if (!BracketUsable(FBracketIndex)) {
        FToken = tkEof;
        return;
    }
    FToken = tkBracket;
    FDrawBracketIndex = FBracketIndex;
    const std::string& right = FBrackets[static_cast<std::size_t>(FBracketIndex)].Right;
    const unsigned char first = static_cast<unsigned char>(right[0]);
    for (;;) {
        unsigned char c = At(FScanPos);
        if (first < 0x40) {
            // Such a byte is never the second byte of a pair (those are 0x40
            // and above), so the search needs no character walk.
            const void* hit = std::memchr(FBuffer.data() + FScanPos, first, FLimit - FScanPos);
            FScanPos = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - FBuffer.data()) : FLimit;
            c = At(FScanPos);
        }
        if (c == 0) return;  // still open: the next row continues the region
        if (c == first && MatchesAt(FScanPos, right)) {
            FScanPos += right.size();
            FBracketIndex = -1;
            return;
        }
        // Stepping by whole characters keeps a second byte from being taken as the bracket's first
        // byte.
        FScanPos += CharLength(FScanPos);
    }
}

bool TFountainParser::TestMail() {
    const std::size_t start = FScanPos;
    if (start >= FMailFailFrom && start < FMailFailTo) return false;
    unsigned char c = At(start);
    // A token may not start with '@'.
    if (!kSets.Mail[c] || c == '@') return false;
    bool at = false;
    for (std::size_t p = start;; ++p) {
        c = At(p);
        if (!kSets.Mail[c]) {
            // Records [start, p) as failed, so later token starts inside the same run return at
            // once instead of rescanning it.
            FMailFailFrom = start;
            FMailFailTo = p;
            return false;
        }
        if (c == '@') {
            at = true;
        } else if (c == '.' && at) {
            FScanPos = p + 1;
            return true;
        }
    }
}

void TFountainParser::ScanMail() {
    FToken = tkMail;
    while (kSets.Mail[At(FScanPos)]) ++FScanPos;
}

// Chooses prefixes by the first byte and moves FScanPos past a matched prefix. In "https:",
// "http:" fails on the 's', and then "https:" matches.
bool TFountainParser::TestUrl() {
    static constexpr std::string_view kF[] = {"ftp:"};
    static constexpr std::string_view kH[] = {"http:", "https:"};
    static constexpr std::string_view kW[] = {"www."};
    auto test = [this](auto& prefixes) {
        for (std::string_view p : prefixes) {
            if (MatchesAt(FScanPos, p)) {
                FScanPos += p.size();
                return true;
            }
        }
        return false;
    };
    switch (At(FScanPos)) {
        case 'f': return test(kF);
        case 'h': return test(kH);
        case 'w': return test(kW);
        default: return false;
    }
}

void TFountainParser::ScanUrl() {
    FToken = tkUrl;
    while (kSets.Url[At(FScanPos)]) ++FScanPos;
}

// Scans as a fresh token starting at this byte would, then relabels the result as a reserve word.
void TFountainParser::ScanReserve() {
    (this->*FMethodTable[At(FScanPos)])();
    FToken = tkReserve;
}

void TFountainParser::ScanEnd() { FToken = tkEof; }

void TFountainParser::ScanTab() {
    FToken = tkTab;
    if (At(FScanPos) != 0) ++FScanPos;
}

void TFountainParser::ScanLF() {
    // Line ends end the row as tkEof.
    FToken = tkEof;
    if (At(FScanPos) == 0x0A) ++FScanPos;
}

void TFountainParser::ScanCR() {
    FToken = tkEof;
    // A CR followed by LF is consumed as one pair.
    if (At(FScanPos) == 0x0D) {
        ++FScanPos;
        if (At(FScanPos) == 0x0A) ++FScanPos;
    }
}

// A comment takes everything up to the scan limit, including any appended next-row text.
void TFountainParser::ScanComment() {
    FToken = tkComment;
    FScanPos = FLimit;
}

void TFountainParser::ScanHex() {
    FToken = tkHex;
    while (IsHexDigit(At(FScanPos))) ++FScanPos;
}

void TFountainParser::ScanExponent() {
    // Called with FScanPos on the exponent letter.
    ++FScanPos;  // the letter, even when no digit follows
    if (At(FScanPos) == '+' || At(FScanPos) == '-') ++FScanPos;
    while (IsDigit(At(FScanPos))) ++FScanPos;
}

// Example "3.14e+2": "3" is read, '.' is followed by a digit, ".14" is taken, and ScanExponent
// takes "e+2", giving one float token. For "2.e5", the '.' is stepped over and ScanExponent takes
// "e5".
void TFountainParser::ScanNumber() {
    FToken = tkInteger;
    while (IsDigit(At(FScanPos))) ++FScanPos;
    const unsigned char c = At(FScanPos);
    if (c == '.') {
        FToken = tkFloat;
        const unsigned char next = At(FScanPos + 1);
        if (IsDigit(next)) {
            ++FScanPos;
            while (IsDigit(At(FScanPos))) ++FScanPos;
            if (At(FScanPos) == 'E' || At(FScanPos) == 'e') ScanExponent();
        } else if (next == 'E' || next == 'e') {
            ++FScanPos;
            ScanExponent();
        }
        // Otherwise the full stop is left for the next token.
    } else if (c == 'E' || c == 'e') {
        FToken = tkFloat;
        ScanExponent();
    }
}

void TFountainParser::ScanAnk() {
    FToken = tkAnk;
    while (IsAnk(At(FScanPos))) ++FScanPos;
}

void TFountainParser::ScanDbSymbol() {
    FToken = tkDbSymbol;
    const unsigned char c = At(FScanPos);
    if (c == 0) return;
    // A lead byte with no valid trail (or a stray single byte) is taken alone
    // so that the byte after it is scanned in its own right.
    if (!IsDBCSLeadByte(c) || At(FScanPos + 1) < 0x40) {
        ++FScanPos;
        return;
    }
    FScanPos += 2;
}

namespace {

// Whether the pair (lead, trail) continues a run of `kind`.
bool ContinuesRun(TTokenKind kind, unsigned char lead, unsigned char trail) noexcept {
    switch (kind) {
        case tkDbDigit:
            return (lead == 0x82 && trail >= 0x4F && trail <= 0x58) ||
                   (lead == 0x81 && (trail == 0x43 || trail == 0x44));
        case tkDbAlpha:
            return lead == 0x82 && ((trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A));
        case tkDbHiragana:
            return (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) ||
                   (lead == 0x81 && (trail == 0x5B || trail == 0x7C));
        case tkDbKatakana:
            return (lead == 0x83 && trail >= 0x40 && trail <= 0x96) ||
                   (lead == 0x81 && (trail == 0x5B || trail == 0x7C));
        default:
            return false;
    }
}

}  // namespace

// Classifies the first pair by its second byte, then extends while the following pairs fall in the
// same class. A valid pair outside every class is a two-byte tkDbSymbol.
void TFountainParser::ScanDbRun() {
    const unsigned char lead = At(FScanPos);
    if (lead != 0x82 && lead != 0x83) {
        // Reached through the continuation table on some other byte.
        (this->*FMethodTable[lead])();
        return;
    }
    const unsigned char trail = At(FScanPos + 1);
    if (trail < 0x40 || (lead == 0x83 && trail >= 0xF1)) {
        // Invalid pair: only the lead byte is consumed.
        FToken = tkDbSymbol;
        ++FScanPos;
        return;
    }
    TTokenKind kind = tkDbSymbol;
    if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) kind = tkDbDigit;
        else if ((trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A)) kind = tkDbAlpha;
        else if (trail >= 0x9F && trail <= 0xF1) kind = tkDbHiragana;
    } else if (trail <= 0x96) {
        kind = tkDbKatakana;
    }
    FToken = kind;
    FScanPos += 2;
    if (kind == tkDbSymbol) return;
    while (ContinuesRun(kind, At(FScanPos), At(FScanPos) != 0 ? At(FScanPos + 1) : 0)) FScanPos += 2;
}

void TFountainParser::ScanKanji() {
    FToken = tkDbKanji;
    while (IsKanjiLead(At(FScanPos))) FScanPos += At(FScanPos + 1) <= 0x3F ? 1 : 2;
}

void TFountainParser::ScanKanaSymbol() {
    FToken = tkKanaSymbol;
    if (At(FScanPos) != 0) ++FScanPos;
}

void TFountainParser::ScanKana() {
    FToken = tkKana;
    for (unsigned char c = At(FScanPos); c >= 0xA6 && c <= 0xDF; c = At(FScanPos)) ++FScanPos;
}

void TFountainParser::ScanSymbol() {
    FToken = tkSymbol;
    if (At(FScanPos) != 0) ++FScanPos;
}

// A doubled quote stands for one quote inside the string, so 'it''s' scans whole. With no closing
// quote, the scan stops at the row end, and the kind can continue in the next row.
void TFountainParser::ScanQuotedBy(unsigned char quote, TTokenKind kind) {
    FToken = kind;
    // When the row continues a wrapped string, a leading quote closes it instead of opening a new
    // one.
    if (!FWrapped && At(FScanPos) == quote) ++FScanPos;
    for (;;) {
        const unsigned char c = At(FScanPos);
        if (c == 0) return;
        if (c == quote) {
            if (At(FScanPos + 1) == quote) {
                FScanPos += 2;
                continue;
            }
            ++FScanPos;
            return;
        }
        FScanPos += CharLength(FScanPos);
    }
}

void TFountainParser::ScanSingleQuoted() { ScanQuotedBy('\'', tkSingleQuoted); }
void TFountainParser::ScanDoubleQuoted() { ScanQuotedBy('"', tkDoubleQuoted); }

// Only unwrapped tokens of ordinary kinds are tested. The length and first-byte filters skip the
// list look-up for most tokens, and only 'A'–'Z' are folded, to match the first bytes recorded in
// the constructor.
bool TFountainParser::MatchesReserveWord() {
    if (FWrapped || FToken == tkEof || FToken == tkBracket || FToken == tkComment) return false;
    if (FReserveWords == nullptr || FReserveWords->Count() == 0) return false;
    const std::size_t length = FTokenEnd - FTokenStart;
    if (length == 0 || length > FReserveMaxLength) return false;
    unsigned char first = At(FTokenStart);
    if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first + 32);
    if (!FReserveFirst[first]) return false;
    return FReserveWords->Contains(TokenText());
}

void TFountainParser::MarkReserveWord() {
    if (MatchesReserveWord()) FToken = tkReserve;
}

// Each of these kinds has its own scanner in FTokenMethodTable to resume it after a wrap.
TTokenSet TFountainParser::ContinuableTokens() const {
    return {tkComment, tkSingleQuoted, tkDoubleQuoted};
}

TTokenSet TFountainParser::LineRestTokens() const { return {tkComment}; }

}  // namespace tazel
