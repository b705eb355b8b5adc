// TREParser: recursive-descent parser from a pattern to a TREParseTree.
//   regexp  := term { '|' term }
//   term    := empty | factor { factor }
//   factor  := primary [ '*' | '+' | '?' ]
//   primary := char | '(' regexp ')' | '[' class ']' | '[^' class ']' | '.' | '^' | '$'
#pragma once

#include <string_view>

#include "search/re_parse_tree.h"
#include "search/re_scanner.h"

namespace tazel {

class TREParser {
public:
    explicit TREParser(std::string_view pattern) : scanner_(pattern) {}
    virtual ~TREParser() = default;

    // Parses the whole pattern, sets the tree's root and makes its leaves
    // disjoint; raises ERegExpParser on a malformed pattern.
    void Run();

    TREParseTree& ParseTree() { return tree_; }
    const TREParseTree& ParseTree() const { return tree_; }

    // Deeper nesting of groups is refused rather than risking the stack.
    static constexpr int kMaxNesting = 1000;

private:
    int RegExp();
    int Term();
    int Factor();
    int Primary();
    int CharClass(bool negative);
    [[noreturn]] void Fail(const char* message) const;

    TREScanner scanner_;
    TREParseTree tree_;
    int depth_ = 0;
};

}  // namespace tazel
