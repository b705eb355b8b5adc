// Parsers over a fountain for the document and the editor: see
// fountain_parser_factory.h.
#include "fountain/fountain_parser_factory.h"

#include "fountain/token_parser.h"

namespace tazel {

namespace {

// The token queries' view of a fountain parser.
class TFountainTokenizer final : public TEditorTokenizer {
public:
    explicit TFountainTokenizer(std::unique_ptr<TFountainParser> parser) : FParser(std::move(parser)) {}
    void StartRow(std::string_view text, const TRowAttributeData& state) override { FParser->StartRow(text, state); }
    uint8_t ScanToken() override { return FParser->ScanToken(); }
    int TokenOffset() const override { return FParser->TokenOffset(); }
    int TokenLength() const override { return FParser->TokenLength(); }

private:
    std::unique_ptr<TFountainParser> FParser;
};

}  // namespace

std::unique_ptr<TRowParser> TFountainParserFactory::CreateRowParser() { return FFountain->CreateParser(); }

std::unique_ptr<TEditorTokenizer> TFountainParserFactory::CreateTokenizer(bool plain) {
    if (plain) return std::make_unique<TFountainTokenizer>(std::make_unique<TTokenParser>());
    return std::make_unique<TFountainTokenizer>(FFountain->CreateParser());
}

}  // namespace tazel
