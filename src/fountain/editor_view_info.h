// The painter's view of a fountain: token colours for each row, the editor's
// selection and hit colours, and `TEditorViewInfo` (`View`), whose properties
// read and write a built-in TEditorFountain used while no other is assigned.
#pragma once

#include <memory>
#include <string>

#include "editor/editor_parser_factory.h"
#include "editor/editor_view.h"
#include "fountain/editor_fountain.h"

namespace tazel {

// Paints with `fountain`'s parsers; selection and hit colours come from
// `colors` when given (the editor fountain's TEditorColors).
class TFountainPaintSource : public TEditorPaintSource {
public:
    TFountainPaintSource(TFountain& fountain, TEditorColors* colors);
    std::unique_ptr<TEditorPaintTokenizer> CreatePaintTokenizer() override;
    bool HasItalic() override { return fountain_.HasItalic(); }
    TPaintColor SelectColor() override;
    TPaintColor HitColor() override;

private:
    TFountain& fountain_;
    TEditorColors* colors_;
};

class TEditorViewInfo : public TNotifyPersistent {
public:
    TEditorViewInfo();
    ~TEditorViewInfo() override;

    TEditorFountain& Fountain() noexcept { return *fountain_; }
    TFountainBracketCollection& Brackets() { return fountain_->Brackets(); }
    void SetBrackets(const TFountainBracketCollection& v) { fountain_->SetBrackets(v); }
    TEditorColors& Colors() { return fountain_->Colors(); }
    void SetColors(TEditorColors& v) { fountain_->SetColors(v); }
    const std::string& Commenter() const { return fountain_->Commenter(); }
    void SetCommenter(std::string v) { fountain_->SetCommenter(std::move(v)); }
    bool ControlCode() const { return fountain_->ControlCode(); }
    void SetControlCode(bool v) { fountain_->SetControlCode(v); }
    const std::string& HexPrefix() const { return fountain_->HexPrefix(); }
    void SetHexPrefix(std::string v) { fountain_->SetHexPrefix(std::move(v)); }
    bool Mail() const { return fountain_->Mail(); }
    void SetMail(bool v) { fountain_->SetMail(v); }
    const std::string& Quotation() const { return fountain_->Quotation(); }
    void SetQuotation(std::string v) { fountain_->SetQuotation(std::move(v)); }
    bool Url() const { return fountain_->Url(); }
    void SetUrl(bool v) { fountain_->SetUrl(v); }

private:
    std::unique_ptr<TEditorFountain> fountain_;
    TNotifyEventList::THandle handle_ = 0;
};

// Row states and token queries of an editor from a fountain (plain tokens
// from a parser without one).
class TFountainEditorParserFactory : public TEditorParserFactory {
public:
    explicit TFountainEditorParserFactory(TFountain& fountain) : fountain_(fountain) {}
    std::unique_ptr<TRowParser> CreateRowParser() override { return fountain_.CreateParser(); }
    std::unique_ptr<TEditorTokenizer> CreateTokenizer(bool plain) override;

private:
    TFountain& fountain_;
};

// The active fountain for a view: `fountain` when given, else the view
// info's built-in one. Keeps the view's paint source and repaints on change.
void AttachFountain(TEditorView& view, TEditorViewInfo& info, TEditorFountain* fountain);

}  // namespace tazel
