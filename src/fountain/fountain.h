// The colouring framework: token kinds, the fountain (bracket regions, reserve
// words, their colours and a change list editors subscribe to) and the parser
// that cuts one row into tokens and carries the parser state from row to row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/row_parser.h"
#include "editor/string_list.h"
#include "fountain/fountain_color.h"
#include "editor/notify_persistent.h"
#include "fountain/reserve_word_list.h"
#include "platform/sjis.h"

namespace tazel {

using TTokenKind = std::uint8_t;

inline constexpr TTokenKind tkEof = 0;
inline constexpr TTokenKind tkSymbol = 1;
inline constexpr TTokenKind tkInteger = 3;
inline constexpr TTokenKind tkFloat = 4;
inline constexpr TTokenKind tkBracket = 6;
inline constexpr TTokenKind tkComment = 7;
inline constexpr TTokenKind tkReserve = 8;
inline constexpr TTokenKind tkTab = 9;
inline constexpr TTokenKind tkAnk = 11;
inline constexpr TTokenKind tkDbSymbol = 12;
inline constexpr TTokenKind tkDbDigit = 14;
inline constexpr TTokenKind tkDbAlpha = 15;
inline constexpr TTokenKind tkDbHiragana = 16;
inline constexpr TTokenKind tkDbKatakana = 17;
inline constexpr TTokenKind tkDbKanji = 18;
inline constexpr TTokenKind tkKanaSymbol = 19;
inline constexpr TTokenKind tkKana = 20;
inline constexpr TTokenKind tkUrl = 21;
inline constexpr TTokenKind tkMail = 22;
inline constexpr TTokenKind tkHex = 23;
inline constexpr TTokenKind tkSingleQuoted = 24;
inline constexpr TTokenKind tkDoubleQuoted = 25;
// Never a token: as a row's PrevToken it says that the row starts with the
// last Remain bytes of a left bracket cut by the wrap, inside its region.
inline constexpr TTokenKind tkLeftBracketRest = 2;

// A set of token kinds.
class TTokenSet {
public:
    constexpr TTokenSet() noexcept = default;
    constexpr TTokenSet(std::initializer_list<TTokenKind> kinds) noexcept {
        for (TTokenKind k : kinds) Include(k);
    }
    constexpr void Include(TTokenKind k) noexcept { FBits[k >> 6] |= std::uint64_t{1} << (k & 63); }
    constexpr bool Contains(TTokenKind k) const noexcept {
        return (FBits[k >> 6] >> (k & 63)) & 1u;
    }

private:
    std::array<std::uint64_t, 4> FBits{};
};

class TFountainParser;

class TFountain {
public:
    TFountain();
    TFountain(const TFountain&) = delete;
    TFountain& operator=(const TFountain&) = delete;
    virtual ~TFountain();

    TFountainBracketCollection& Brackets() noexcept { return *FBrackets; }
    const TFountainBracketCollection& Brackets() const noexcept { return *FBrackets; }
    void SetBrackets(const TFountainBracketCollection& value) { FBrackets->Assign(value); }
    TFountainColor& Reserve() noexcept { return *FReserve; }
    const TFountainColor& Reserve() const noexcept { return *FReserve; }
    void SetReserve(const TFountainColor& value) { FReserve->Assign(value); }
    TReserveWordList& ReserveWordList() noexcept { return *FReserveWordList; }
    const TReserveWordList& ReserveWordList() const noexcept { return *FReserveWordList; }
    void SetReserveWordList(const TReserveWordList& value) { FReserveWordList->Assign(value); }

    // Editors subscribe here to repaint and rescan when anything changes.
    TNotifyEventList& NotifyEventList() noexcept { return FNotifyEventList; }

    // A new colour whose changes reach the notification list.
    virtual std::unique_ptr<TFountainColor> CreateFountainColor();
    virtual std::unique_ptr<TFountainParser> CreateParser() = 0;

    // Visits every colour of the fountain (the reserve colour, each bracket
    // pair's colour and whatever a subclass adds).
    virtual void EnumColors(const std::function<void(TFountainColor&)>& visit);
    // Whether any colour is italic: the painter then draws italic text.
    bool HasItalic();
    // Copies the chosen parts of `source` into every colour.
    void CopyColorAttributes(const TFountainColor& source, bool bkColor, bool color, bool style);

protected:
    // Lets a subclass report its own changes to the same subscribers.
    void NotifyChanged(const void* sender) { FNotifyEventList.ChangedProc(sender); }

private:
    TNotifyEventList FNotifyEventList;
    std::unique_ptr<TFountainBracketCollection> FBrackets;
    std::unique_ptr<TReserveWordList> FReserveWordList;
    std::unique_ptr<TFountainColor> FReserve;
};

// Cuts one row at a time into tokens. A parser lives for one painting pass,
// one state scan or one token query; it takes a snapshot of the fountain's
// bracket pairs when it is made. The document drives it row by row through
// the TRowParser seam to keep the stored row states current.
class TFountainParser : public TRowParser {
public:
    // Raises EFountainError when `fountain` is null.
    explicit TFountainParser(TFountain* fountain);
    TFountainParser(const TFountainParser&) = delete;
    TFountainParser& operator=(const TFountainParser&) = delete;
    ~TFountainParser() override = default;

    TFountain* Fountain() const noexcept { return FFountain; }

    // Starts a row from the initial state (outside every region).
    void StartRow(std::string_view text);
    // Starts a row from a stored state; `appended` is the next row's text
    // when the row is wrapped, so that a token cut by the wrap is seen whole.
    void StartRow(std::string_view text, const TRowAttributeData& state);
    void StartRow(std::string_view text, std::string_view appended, const TRowAttributeData& state);

    // The next token's kind; tkEof ends the row and repeats.
    virtual TTokenKind ScanToken();
    // The colour of the current token, or null for the editor's defaults.
    virtual const TFountainColor* TokenColor() = 0;

    // Turns the state at the start of a row into the state at its end.
    // `next` is the following row's text (absent for the last row) and
    // `nextWrapped` whether that row is itself wrapped.
    virtual void ParseRow(std::string_view row, std::optional<std::string_view> next,
                          bool nextWrapped, TRowAttributeData& state);
    // The same over the document's rows: the row after `row` is appended
    // when `state` says the row is wrapped.
    void ParseRow(int row, TRowAttributeStringList& rows, TRowAttributeData& state) override;

    TTokenKind Token() const noexcept { return FToken; }
    std::string_view TokenText() const noexcept {
        return std::string_view(FBuffer).substr(FTokenStart, FTokenEnd - FTokenStart);
    }
    int TokenOffset() const noexcept { return static_cast<int>(FTokenStart); }
    int TokenLength() const noexcept { return static_cast<int>(FTokenEnd - FTokenStart); }
    int BracketIndex() const noexcept { return FBracketIndex; }
    int DrawBracketIndex() const noexcept { return FDrawBracketIndex; }
    bool Wrapped() const noexcept { return FWrapped; }
    std::uint8_t RowAttribute() const noexcept { return FRowAttribute; }
    std::uint8_t PrevRowAttribute() const noexcept { return FPrevRowAttribute; }
    int ParseState() const noexcept { return FParseState; }
    int Remain() const noexcept { return FRemain; }
    int ParseExtra() const noexcept { return FParseExtra; }
    std::uint8_t PrevToken() const noexcept { return FPrevToken; }
    std::uint8_t ParseFlag() const noexcept { return FParseFlag; }
    const std::string& StateText() const noexcept { return FStateText; }

    // True when the current token's whole text is a reserve word.
    virtual bool MatchesReserveWord();
    virtual void MarkReserveWord();
    // Kinds that, cut at the end of a wrapped row, go on scanning in the next.
    virtual TTokenSet ContinuableTokens() const;
    // Kinds that cover the rest of the logical line.
    virtual TTokenSet LineRestTokens() const;

protected:
    // Parsers without a fountain (TTokenParser) have no brackets and no words.
    struct TNoFountain {};
    explicit TFountainParser(TNoFountain);

    using TScanProc = void (TFountainParser::*)();

    unsigned char At(std::size_t pos) const noexcept {
        return static_cast<unsigned char>(FBuffer[pos]);
    }
    // Bytes of the character at `pos`: two for a lead byte followed by a
    // valid second byte (0x40 and above), else one, as the scanners of
    // double-byte runs count an invalid pair.
    std::size_t CharLength(std::size_t pos) const noexcept {
        return IsDBCSLeadByte(At(pos)) && At(pos + 1) >= 0x40 ? 2 : 1;
    }
    // Whether `s` stands at `pos` (never looks past the row).
    bool MatchesAt(std::size_t pos, std::string_view s) const noexcept;
    std::size_t RowEnd() const noexcept { return FLength; }
    // Where scanning stops: the first zero byte (the terminator, or one
    // inside the text, which ends the row as well).
    std::size_t ScanLimit() const noexcept { return FLimit; }
    // Whether `c` can start one of the fountain's left brackets.
    bool MayOpenBracket(unsigned char c) const noexcept { return FBracketFirst[c]; }
    // Whether a row that starts in region `index` can be scanned in it.
    bool BracketUsable(int index) const noexcept;
    const std::string& LeftBracketOf(int index) const noexcept;
    const std::string& RightBracketOf(int index) const noexcept;

    virtual void BuildTables();
    virtual void SkipBlanks();
    virtual bool TestBracket();
    virtual void ScanBracket();
    virtual bool TestMail();
    virtual void ScanMail();
    virtual bool TestUrl();
    virtual void ScanUrl();
    virtual void ScanReserve();
    virtual void ScanEnd();
    virtual void ScanTab();
    virtual void ScanLF();
    virtual void ScanCR();
    virtual void ScanComment();
    virtual void ScanHex();
    virtual void ScanNumber();
    virtual void ScanAnk();
    virtual void ScanDbSymbol();
    virtual void ScanDbRun();
    virtual void ScanKanji();
    virtual void ScanKanaSymbol();
    virtual void ScanKana();
    virtual void ScanSymbol();
    virtual void ScanSingleQuoted();
    virtual void ScanDoubleQuoted();
    virtual void ContinueToken();
    virtual void DispatchToken();

    // Scanning procedure per first byte, and continuation per token kind.
    std::array<TScanProc, 256> FMethodTable{};
    std::array<TScanProc, 256> FTokenMethodTable{};

    std::size_t FScanPos = 0;
    std::size_t FTokenStart = 0;
    std::size_t FTokenEnd = 0;
    TTokenKind FToken = tkEof;
    int FBracketIndex = -1;
    int FDrawBracketIndex = -2;
    bool FWrapped = false;
    // The current token began with a left bracket (rather than continuing a
    // region from the row's start).
    bool FOpenedBracket = false;
    std::uint8_t FRowAttribute = 0;
    std::uint8_t FPrevRowAttribute = 0;
    int FParseState = 0;
    int FRemain = 0;
    int FParseExtra = 0;
    std::uint8_t FPrevToken = 0;
    std::uint8_t FParseFlag = 0;
    std::string FStateText;

private:
    struct TBracketPair {
        std::string Left;
        std::string Right;
    };
    void LoadText(std::string_view text, std::string_view appended);
    void ScanQuotedBy(unsigned char quote, TTokenKind kind);
    void ScanExponent();

    TFountain* FFountain = nullptr;
    const TReserveWordList* FReserveWords = nullptr;
    std::vector<TBracketPair> FBrackets;
    // First bytes of the usable left brackets, and (ASCII letters folded)
    // of the reserve words: most token starts are turned away by one look-up.
    std::array<bool, 256> FBracketFirst{};
    std::array<bool, 256> FReserveFirst{};
    std::size_t FReserveMaxLength = 0;
    // The row (and the appended next row) followed by a zero byte.
    std::string FBuffer;
    std::size_t FLength = 0;
    std::size_t FLimit = 0;
    // A run of mail-set bytes already found to hold no address: every token
    // that starts inside it fails too, which keeps long runs linear.
    std::size_t FMailFailFrom = 0;
    std::size_t FMailFailTo = 0;
};

}  // namespace tazel
