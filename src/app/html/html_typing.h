// The end tags written while typing HTML: the ">" that ends a start tag
// brings its end tag after the caret, and "</" is completed with the
// innermost open element's name and ">".
#pragma once

#include <optional>
#include <string_view>

#include "editor/editor.h"

namespace tazel {

struct THtmlTypingSwitches {
    bool EndTagOnClose = true;  // ">" of a start tag
    bool EndTagOnSlash = true;  // "</"
};

// What to type instead of `typed` at a caret with `before` and `after` it
// (the document's text on either side, code page 932); nothing when the
// character goes in as it is. Not after void elements, "/>" forms,
// inside comments, script or style text, or attribute values, and not when
// the end tag already follows the caret.
std::optional<TTypedInsertion> EndTagForTyped(char typed, std::string_view before, std::string_view after,
                                              const THtmlTypingSwitches& switches);

}  // namespace tazel
