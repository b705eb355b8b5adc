// The completion list: what may be typed at the caret of an HTML page or a
// style sheet. After "<" the elements, in a start tag the element's and the
// global attributes not yet written, inside the value of an enumerated
// attribute its values, after "</" the open elements (the innermost first);
// in CSS the property names and the keywords of a property's value. Nothing
// in comments, script text, declarations, or free attribute values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tazel {

enum class TCompletionSyntax { Html, Css };

struct TCompletionItem {
    std::string Label;       // as listed
    std::string Insert;      // what replaces the typed part of the word
    std::size_t CaretAt = 0; // where the caret goes in Insert
    bool Obsolete = false;   // an obsolete element: listed with a mark
};

struct TCompletion {
    std::vector<TCompletionItem> Items;  // the candidates that start with the typed part
    std::size_t WordLength = 0;          // bytes of the typed part before the caret
};

// The completion at the end of `before` (the document up to the caret). No
// value when the place offers none, or when nothing starts with what is
// typed there.
std::optional<TCompletion> CompletionAt(std::string_view before, TCompletionSyntax syntax);

// Whether a typed character may open the list (the characters that start a
// place offering one): "<", "/", a blank, "=", quotes, and in CSS "{", ";"
// and ":".
bool OpensCompletion(char typed);

// The syntax of a document by its file name: ".css" files are style sheets.
TCompletionSyntax CompletionSyntaxOf(std::string_view fileName);

}  // namespace tazel
