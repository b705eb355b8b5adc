// The painter's tokenizer over fountain parsers and the view's built-in
// fountain: see editor_view_info.h.
#include "fountain/editor_view_info.h"

#include "fountain/token_parser.h"

namespace tazel {

namespace {

// Flattens a fountain colour into the painter's background, foreground and style triple. It serves
// token colours as well as the selection and hit colours below.
TPaintColor ToPaint(const TFountainColor& c) { return {c.BkColor(), c.Color(), c.Style()}; }

// Adapts a fountain parser to the painter's tokenizer. Each call forwards to the owned parser, so
// the painter's StartRow-then-ScanToken loop drives the parser's row state directly.
class TFountainPaintTokenizer final : public TEditorPaintTokenizer {
public:
    explicit TFountainPaintTokenizer(std::unique_ptr<TFountainParser> parser) : parser_(std::move(parser)) {}
    void StartRow(std::string_view text, std::string_view appended, const TRowAttributeData& state) override {
        parser_->StartRow(text, appended, state);
    }
    uint8_t ScanToken() override { return parser_->ScanToken(); }
    int TokenOffset() const override { return parser_->TokenOffset(); }
    int TokenLength() const override { return parser_->TokenLength(); }
    // A null colour from the parser becomes an empty optional, which leaves that token to the
    // painter's own colours.
    std::optional<TPaintColor> TokenColor() override {
        const TFountainColor* c = parser_->TokenColor();
        if (!c) return std::nullopt;
        return ToPaint(*c);
    }

private:
    std::unique_ptr<TFountainParser> parser_;
};

// Forwards like the paint tokenizer, but for editor token queries. It passes no appended text and
// gives no colours, only token kinds and spans.
class TFountainEditorTokenizer final : public TEditorTokenizer {
public:
    explicit TFountainEditorTokenizer(std::unique_ptr<TFountainParser> parser) : parser_(std::move(parser)) {}
    void StartRow(std::string_view text, const TRowAttributeData& state) override { parser_->StartRow(text, state); }
    uint8_t ScanToken() override { return parser_->ScanToken(); }
    int TokenOffset() const override { return parser_->TokenOffset(); }
    int TokenLength() const override { return parser_->TokenLength(); }

private:
    std::unique_ptr<TFountainParser> parser_;
};

}  // namespace

// With `plain` set the fountain is bypassed and a TTokenParser cuts the row. Otherwise the
// fountain makes the parser.
std::unique_ptr<TEditorTokenizer> TFountainEditorParserFactory::CreateTokenizer(bool plain) {
    if (plain) return std::make_unique<TFountainEditorTokenizer>(std::make_unique<TTokenParser>());
    return std::make_unique<TFountainEditorTokenizer>(fountain_.CreateParser());
}

TFountainPaintSource::TFountainPaintSource(TFountain& fountain, TEditorColors* colors)
    : fountain_(fountain), colors_(colors) {}

std::unique_ptr<TEditorPaintTokenizer> TFountainPaintSource::CreatePaintTokenizer() {
    return std::make_unique<TFountainPaintTokenizer>(fountain_.CreateParser());
}

// Without a colours object, the base class's selection colour is kept. HitColor below follows the
// same rule.
TPaintColor TFountainPaintSource::SelectColor() {
    return colors_ ? ToPaint(colors_->Select()) : TEditorPaintSource::SelectColor();
}

TPaintColor TFountainPaintSource::HitColor() {
    return colors_ ? ToPaint(colors_->Hit()) : TEditorPaintSource::HitColor();
}

// The built-in fountain is made in the initialiser list because Colors() and the subscription both
// reach through it.
TEditorViewInfo::TEditorViewInfo() : fountain_(std::make_unique<TEditorFountain>()) {
    // The form's selection and hit colours.
    Colors().Select().SetBkColor(clNavy);
    Colors().Select().SetColor(clWhite);
    Colors().Hit().SetBkColor(clYellow);
    Colors().Hit().SetColor(clBlack);
    Colors().Hit().SetStyle({fsBold});
    // The handle is kept so that the destructor can remove this lambda. The lambda captures
    // `this`, so it must not outlive the object.
    handle_ = fountain_->NotifyEventList().Add([this](const void* sender) { ChangedProc(sender); });
}

TEditorViewInfo::~TEditorViewInfo() { fountain_->NotifyEventList().Remove(handle_); }

void AttachFountain(TEditorView& view, TEditorViewInfo& info, TEditorFountain* fountain) {
    // A null `fountain` selects the info's built-in one. The paint source holds only a reference
    // to it, so the chosen fountain must outlive the source.
    TEditorFountain& f = fountain ? *fountain : info.Fountain();
    view.SetPaintSource(std::make_shared<TFountainPaintSource>(f, &f.Colors()));
}

}  // namespace tazel
