// The plain parser: the framework's tokens with no fountain behind them (no
// brackets, no reserve words, no colours), for callers that ask for plain tokens.
#pragma once

#include "fountain/fountain.h"

namespace tazel {

class TTokenParser : public TFountainParser {
public:
    TTokenParser() : TFountainParser(TNoFountain{}) {}
    const TFountainColor* TokenColor() override { return nullptr; }
};

}  // namespace tazel
