// The fountain the editor colours with: eleven token colours, a line-comment
// starter, a hexadecimal prefix, an optional quotation character, "#" control
// codes, and recognition of mail addresses and URLs.
#pragma once

#include <memory>
#include <string>

#include "fountain/fountain.h"
#include "fountain/fountain_color.h"
#include "editor/notify_persistent.h"

namespace tazel {

inline constexpr TTokenKind tkQuoted = 26;
inline constexpr TTokenKind tkControlCode = 27;
inline constexpr TTokenKind tkControlCodeHex = 28;

class TEditorColor : public TFountainColor {};

class TEditorColors : public TNotifyPersistent {
public:
    // `reserve` is the fountain's reserve colour, which Reserve reads and writes.
    explicit TEditorColors(TFountainColor& reserve);

    TEditorColor& Ank() noexcept { return FAnk; }
    TEditorColor& Comment() noexcept { return FComment; }
    TEditorColor& DBCS() noexcept { return FDBCS; }
    TEditorColor& Hit() noexcept { return FHit; }
    TEditorColor& Int() noexcept { return FInt; }
    TEditorColor& Mail() noexcept { return FMail; }
    TFountainColor& Reserve() noexcept { return FReserve; }
    TEditorColor& Select() noexcept { return FSelect; }
    TEditorColor& Str() noexcept { return FStr; }
    TEditorColor& Symbol() noexcept { return FSymbol; }
    TEditorColor& Url() noexcept { return FUrl; }

    void SetAnk(const TFountainColor& v) { FAnk.Assign(v); }
    void SetComment(const TFountainColor& v) { FComment.Assign(v); }
    void SetDBCS(const TFountainColor& v) { FDBCS.Assign(v); }
    void SetHit(const TFountainColor& v) { FHit.Assign(v); }
    void SetInt(const TFountainColor& v) { FInt.Assign(v); }
    void SetMail(const TFountainColor& v) { FMail.Assign(v); }
    void SetReserve(const TFountainColor& v) { FReserve.Assign(v); }
    void SetSelect(const TFountainColor& v) { FSelect.Assign(v); }
    void SetStr(const TFountainColor& v) { FStr.Assign(v); }
    void SetSymbol(const TFountainColor& v) { FSymbol.Assign(v); }
    void SetUrl(const TFountainColor& v) { FUrl.Assign(v); }

    // All eleven, reported as one change.
    void Assign(TEditorColors& source);
    // Every colour, the shared reserve colour included.
    void EnumColors(const std::function<void(TFountainColor&)>& visit);

private:
    TEditorColor FAnk, FComment, FDBCS, FHit, FInt, FMail, FSelect, FStr, FSymbol, FUrl;
    TFountainColor& FReserve;
};

class TEditorFountain : public TFountain {
public:
    TEditorFountain();

    TEditorColors& Colors() noexcept { return *FColors; }
    void SetColors(TEditorColors& value) { FColors->Assign(value); }
    const std::string& Commenter() const noexcept { return FCommenter; }
    void SetCommenter(std::string value);
    bool ControlCode() const noexcept { return FControlCode; }
    void SetControlCode(bool value);
    const std::string& HexPrefix() const noexcept { return FHexPrefix; }
    void SetHexPrefix(std::string value);
    bool Mail() const noexcept { return FMail; }
    void SetMail(bool value);
    const std::string& Quotation() const noexcept { return FQuotation; }
    void SetQuotation(std::string value);
    bool Url() const noexcept { return FUrl; }
    void SetUrl(bool value);

    std::unique_ptr<TFountainParser> CreateParser() override;
    void EnumColors(const std::function<void(TFountainColor&)>& visit) override;

protected:
    virtual std::unique_ptr<TEditorColors> CreateEditorColors();

private:
    std::unique_ptr<TEditorColors> FColors;
    std::string FCommenter;
    bool FControlCode = false;
    std::string FHexPrefix;
    bool FMail = true;
    std::string FQuotation;
    bool FUrl = true;
};

class TEditorParser : public TFountainParser {
public:
    explicit TEditorParser(TEditorFountain* fountain);

    const TFountainColor* TokenColor() override;
    TTokenSet ContinuableTokens() const override;

protected:
    void BuildTables() override;
    void DispatchToken() override;

    virtual bool TestQuotation();
    virtual void ScanQuoted();
    virtual bool TestCommenter();
    virtual bool TestHexPrefix();
    virtual bool TestControlCodeHex();
    virtual void ScanControlCodeHex();
    virtual bool TestControlCode();
    virtual void ScanControlCode();

private:
    TEditorFountain* FEditorFountain;
    // For each first byte, whether any test before the character table can
    // apply: most tokens go straight to the table.
    std::array<bool, 256> FMayTest{};
    // Taken from the fountain when the parser is made, as the brackets are.
    std::string FCommenter;
    std::string FHexPrefix;
    int FQuotation = -1;  // the quotation byte, or -1 for none
    bool FControlCode = false;
    bool FMail = false;
    bool FUrl = false;
};

}  // namespace tazel
