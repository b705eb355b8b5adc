// The editor's fountain, its colours and its parser.
#include "fountain/editor_fountain.h"

#include "platform/sjis.h"

namespace tazel {

// ------------------------------------------------------------ TEditorColors

TEditorColors::TEditorColors(TFountainColor& reserve) : FReserve(reserve) {
    // Only the ten owned colours get this hook; FReserve belongs to the fountain and is not hooked
    // here.
    for (TEditorColor* c : {&FAnk, &FComment, &FDBCS, &FHit, &FInt, &FMail, &FSelect, &FStr,
                            &FSymbol, &FUrl}) {
        c->OnChange = [this](const void* sender) { ChangedProc(sender); };
    }
    // The selection defaults to white on navy, the two sets bracketed by BeginUpdate and EndUpdate
    // as Assign brackets its copies.
    FSelect.BeginUpdate();
    FSelect.SetBkColor(clNavy);
    FSelect.SetColor(clWhite);
    FSelect.EndUpdate();
}

// Copying FReserve writes into this fountain's own reserve colour, which other users of that
// colour then see too.
void TEditorColors::Assign(TEditorColors& source) {
    if (&source == this) return;
    BeginUpdate();
    FAnk.Assign(source.FAnk);
    FComment.Assign(source.FComment);
    FDBCS.Assign(source.FDBCS);
    FHit.Assign(source.FHit);
    FInt.Assign(source.FInt);
    FMail.Assign(source.FMail);
    FReserve.Assign(source.FReserve);
    FSelect.Assign(source.FSelect);
    FStr.Assign(source.FStr);
    FSymbol.Assign(source.FSymbol);
    FUrl.Assign(source.FUrl);
    EndUpdate();
}

// The reserve colour is visited through its reference, in alphabetical place between Mail and
// Select.
void TEditorColors::EnumColors(const std::function<void(TFountainColor&)>& visit) {
    visit(FAnk);
    visit(FComment);
    visit(FDBCS);
    visit(FHit);
    visit(FInt);
    visit(FMail);
    visit(FReserve);
    visit(FSelect);
    visit(FStr);
    visit(FSymbol);
    visit(FUrl);
}

// ---------------------------------------------------------- TEditorFountain

TEditorFountain::TEditorFountain() { FColors = CreateEditorColors(); }

// Runs from TEditorFountain's constructor, where a virtual call resolves to this version and not
// to a subclass's; the colours hold a reference to the fountain's reserve colour, so they must not
// outlive the fountain that owns them.
std::unique_ptr<TEditorColors> TEditorFountain::CreateEditorColors() {
    auto colors = std::make_unique<TEditorColors>(Reserve());
    colors->OnChange = [this](const void* sender) { NotifyChanged(sender); };
    return colors;
}

// Each setter reports only an actual change; a parser copies these settings when it is made, so a
// change reaches parsing only through a newly created parser.
void TEditorFountain::SetCommenter(std::string value) {
    if (FCommenter == value) return;
    FCommenter = std::move(value);
    NotifyChanged(this);
}

void TEditorFountain::SetControlCode(bool value) {
    if (FControlCode == value) return;
    FControlCode = value;
    NotifyChanged(this);
}

void TEditorFountain::SetHexPrefix(std::string value) {
    if (FHexPrefix == value) return;
    FHexPrefix = std::move(value);
    NotifyChanged(this);
}

void TEditorFountain::SetMail(bool value) {
    if (FMail == value) return;
    FMail = value;
    NotifyChanged(this);
}

void TEditorFountain::SetQuotation(std::string value) {
    if (FQuotation == value) return;
    FQuotation = std::move(value);
    NotifyChanged(this);
}

void TEditorFountain::SetUrl(bool value) {
    if (FUrl == value) return;
    FUrl = value;
    NotifyChanged(this);
}

// The parser keeps a pointer to this fountain, which must outlive it.
std::unique_ptr<TFountainParser> TEditorFountain::CreateParser() {
    return std::make_unique<TEditorParser>(this);
}

// The base fountain's colours are visited first, then the editor colours.
void TEditorFountain::EnumColors(const std::function<void(TFountainColor&)>& visit) {
    TFountain::EnumColors(visit);
    FColors->EnumColors(visit);
}

// ------------------------------------------------------------ TEditorParser

TEditorParser::TEditorParser(TEditorFountain* fountain)
    : TFountainParser(fountain), FEditorFountain(fountain) {
    // Only the first byte of Quotation is used: a Quotation of "'x" quotes with the apostrophe
    // alone, and an empty one leaves FQuotation at -1.
    FCommenter = fountain->Commenter();
    FHexPrefix = fountain->HexPrefix();
    if (!fountain->Quotation().empty()) {
        FQuotation = static_cast<unsigned char>(fountain->Quotation()[0]);
    }
    FControlCode = fountain->ControlCode();
    FMail = fountain->Mail();
    FUrl = fountain->Url();
    // The base constructor could only fill the base tables.
    BuildTables();
    // Byte 0 is left false, so the row's end marker always goes straight to the character table.
    for (int c = 1; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        // Folds ASCII capitals only, as TestHexPrefix does.
        auto lower = [](unsigned char x) {
            return static_cast<unsigned char>(x >= 'A' && x <= 'Z' ? x + 32 : x);
        };
        bool may = MayOpenBracket(b);
        // The mail test needs a byte of the mail set: ASCII other than blanks.
        may = may || (FMail && b > 0x20 && b < 0x7F && b != '@');
        // Only lowercase f, h and w can begin the URL test.
        may = may || (FUrl && (b == 'f' || b == 'h' || b == 'w'));
        // Only the commenter's first byte is flagged; TestCommenter checks the rest.
        may = may || (!FCommenter.empty() && b == static_cast<unsigned char>(FCommenter[0]));
        may = may || (FQuotation >= 0 && b == FQuotation);
        may = may || (FControlCode && b == '#');
        // The prefix's first byte is flagged in either case, so a prefix of "0x" flags '0' and a
        // prefix of "&H" flags '&'.
        may = may || (!FHexPrefix.empty() && lower(b) == lower(static_cast<unsigned char>(FHexPrefix[0])));
        FMayTest[b] = may;
    }
}

// Base tables come first so the three entries set here replace whatever the base put for these
// token kinds.
void TEditorParser::BuildTables() {
    TFountainParser::BuildTables();
    FTokenMethodTable[tkQuoted] = static_cast<TScanProc>(&TEditorParser::ScanQuoted);
    FTokenMethodTable[tkControlCode] = static_cast<TScanProc>(&TEditorParser::ScanControlCode);
    FTokenMethodTable[tkControlCodeHex] = static_cast<TScanProc>(&TEditorParser::ScanControlCodeHex);
}

// A quotation still open at the end of a row continues on the next row as tkQuoted.
TTokenSet TEditorParser::ContinuableTokens() const {
    TTokenSet set = TFountainParser::ContinuableTokens();
    set.Include(tkQuoted);
    return set;
}

// Unflagged bytes skip every test; flagged ones try the tests in this fixed priority, each
// successful test having already advanced FScanPos past its opener. The "#$" test comes before the
// plain "#" one, so "#$1F" becomes a hex control code rather than "#" with no digits.
void TEditorParser::DispatchToken() {
    if (!FMayTest[At(FScanPos)]) (this->*FMethodTable[At(FScanPos)])();
    else if (FBracketIndex >= -1 && TestBracket()) ScanBracket();
    else if (FMail && TestMail()) ScanMail();
    else if (FUrl && TestUrl()) ScanUrl();
    else if (TestCommenter()) ScanComment();
    else if (TestQuotation()) ScanQuoted();
    else if (TestControlCodeHex()) ScanControlCodeHex();
    else if (TestControlCode()) ScanControlCode();
    else if (TestHexPrefix()) ScanHex();
    else (this->*FMethodTable[At(FScanPos)])();
}

// Consumes the opening quotation byte on a match.
bool TEditorParser::TestQuotation() {
    if (FQuotation < 0 || At(FScanPos) != FQuotation) return false;
    ++FScanPos;
    return true;
}

void TEditorParser::ScanQuoted() {
    FToken = tkQuoted;
    // Continued from a row scanned while a quotation character was set: with
    // none now, nothing is taken and the row is scanned afresh.
    if (FQuotation < 0) return;
    // Stops at a 0 byte (end of row) or a single closing quote; a doubled quote is taken as part
    // of the text, so with an apostrophe as quotation 'it''s' is one token.
    for (;;) {
        const unsigned char c = At(FScanPos);
        if (c == 0) return;
        if (c == FQuotation) {
            if (At(FScanPos + 1) == FQuotation) {
                FScanPos += 2;
                continue;
            }
            ++FScanPos;
            return;
        }
        // Steps by whole characters so a double-byte character's second byte that equals the
        // quotation byte cannot close it.
        FScanPos += CharLength(FScanPos);
    }
}

bool TEditorParser::TestCommenter() {
    // On a match the whole commenter is consumed.
    if (FCommenter.empty() || !MatchesAt(FScanPos, FCommenter)) return false;
    FScanPos += FCommenter.size();
    return true;
}

bool TEditorParser::TestHexPrefix() {
    // The length check keeps the comparison within the row; letters compare without case, so a
    // prefix of "0x" matches "0X1F".
    if (FHexPrefix.empty() || FHexPrefix.size() > RowEnd() - FScanPos) return false;
    for (std::size_t i = 0; i < FHexPrefix.size(); ++i) {
        unsigned char a = At(FScanPos + i);
        unsigned char b = static_cast<unsigned char>(FHexPrefix[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (a != b) return false;
    }
    FScanPos += FHexPrefix.size();
    return true;
}

// Needs control codes on; consumes "#$", after which "#$" with no hex digits still makes a
// two-byte token.
bool TEditorParser::TestControlCodeHex() {
    if (!FControlCode || At(FScanPos) != '#' || At(FScanPos + 1) != '$') return false;
    FScanPos += 2;
    return true;
}

void TEditorParser::ScanControlCodeHex() {
    FToken = tkControlCodeHex;
    for (;;) {
        const unsigned char c = At(FScanPos);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) ++FScanPos;
        else break;
    }
}

// Reached only when "#$" did not match, so "#13" takes the "#" here and the digits in
// ScanControlCode.
bool TEditorParser::TestControlCode() {
    if (!FControlCode || At(FScanPos) != '#') return false;
    ++FScanPos;
    return true;
}

void TEditorParser::ScanControlCode() {
    FToken = tkControlCode;
    while (At(FScanPos) >= '0' && At(FScanPos) <= '9') ++FScanPos;
}

// A reserve-word match overrides every token kind; a bracket's colour comes from the fountain's
// bracket collection by FDrawBracketIndex, null when out of range, and quoted text and both
// control-code forms share the Str colour.
const TFountainColor* TEditorParser::TokenColor() {
    TEditorColors& colors = FEditorFountain->Colors();
    if (MatchesReserveWord()) return &colors.Reserve();
    switch (FToken) {
        case tkSymbol: return &colors.Symbol();
        case tkInteger: case tkFloat: case tkHex: return &colors.Int();
        case tkBracket: {
            TFountainBracketCollection& brackets = FEditorFountain->Brackets();
            if (FDrawBracketIndex < 0 || FDrawBracketIndex >= brackets.Count()) return nullptr;
            return &brackets[FDrawBracketIndex].ItemColor();
        }
        case tkComment: return &colors.Comment();
        case tkReserve: return &colors.Reserve();
        case tkAnk: return &colors.Ank();
        case tkDbSymbol: case tkDbDigit: case tkDbAlpha: case tkDbHiragana: case tkDbKatakana:
        case tkDbKanji: case tkKanaSymbol: case tkKana:
            return &colors.DBCS();
        case tkUrl: return &colors.Url();
        case tkMail: return &colors.Mail();
        case tkQuoted: case tkControlCode: case tkControlCodeHex: return &colors.Str();
        default: return nullptr;
    }
}

}  // namespace tazel
