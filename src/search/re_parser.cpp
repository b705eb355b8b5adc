// TREParser: grammar of the pattern language, classes and negated classes.
#include "search/re_parser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/extension_chars.h"
#include "search/re_char.h"

namespace tazel {

void TREParser::Fail(const char* message) const {
    throw ERegExpParser(message, scanner_.Position());
}

// Resets the tree and the nesting depth, then reads the first token, because every parse function
// starts from the current token. Leaves are made disjoint last and are split in place into unions,
// so the root index set just before stays valid.
void TREParser::Run() {
    tree_.Clear();
    depth_ = 0;
    scanner_.GetToken();
    int root = RegExp();
    // RegExp stops at the first token it cannot take, so anything but the end here is left-over
    // input, such as an unmatched ')'.
    if (scanner_.Token() != reEnd) Fail(re_msg::ExtraChars);
    tree_.SetRoot(root);
    tree_.ForceCharLeavesDisjoint();
}

int TREParser::RegExp() {
    int left = Term();
    // Unions build to the left: a|b|c becomes union(union(a,b),c).
    while (scanner_.Token() == reUnion) {
        scanner_.GetToken();
        left = tree_.MakeInternalNode(nkUnion, left, Term());
    }
    return left;
}

int TREParser::Term() {
    auto endsTerm = [](TREToken t) { return t == reUnion || t == reRPar || t == reEnd; };
    // A term that starts at '|', ')' or the end is the empty string, so patterns like "a|" and
    // "()" parse.
    if (endsTerm(scanner_.Token())) return tree_.MakeInternalNode(nkEmpty, -1, -1);
    int left = Factor();
    while (!endsTerm(scanner_.Token())) left = tree_.MakeInternalNode(nkConcat, left, Factor());
    return left;
}

int TREParser::Factor() {
    int primary = Primary();
    switch (scanner_.Token()) {
        case reStar:
            scanner_.GetToken();
            return tree_.MakeInternalNode(nkStar, primary, -1);
        case rePlus:
            scanner_.GetToken();
            // Both children use the same `primary` index, and the NFA builder relies on that to
            // recognise x+ and build it as one loop instead of two copies.
            return tree_.MakeInternalNode(nkConcat, primary, tree_.MakeInternalNode(nkStar, primary, -1));
        case reQuestion:
            scanner_.GetToken();
            return tree_.MakeInternalNode(nkUnion, primary, tree_.MakeInternalNode(nkEmpty, -1, -1));
        default:
            return primary;
    }
}

int TREParser::Primary() {
    int node;
    switch (scanner_.Token()) {
        case reChar:
            node = tree_.MakeLeaf(scanner_.Symbol(), scanner_.Symbol());
            scanner_.GetToken();
            return node;
        case reLPar:
            // The depth is decremented only after the matching ')'. After a Fail, the next Run
            // resets it.
            if (++depth_ > kMaxNesting) Fail(re_msg::TooDeep);
            scanner_.GetToken();
            node = RegExp();
            if (scanner_.Token() != reRPar) Fail(re_msg::NeedRPar);
            --depth_;
            scanner_.GetToken();
            return node;
        case reLBracket:
        case reNegLBracket: {
            bool negative = scanner_.Token() == reNegLBracket;
            scanner_.GetToken();
            node = CharClass(negative);
            // CharClass returns with ']' as the current token, so this step moves past it.
            scanner_.GetToken();  // past ']'
            return node;
        }
        case reDot:
            scanner_.GetToken();
            return tree_.MakeAnyCharsNode();
        case reLineHead:
            node = tree_.MakeLHeadNode(scanner_.Symbol());
            scanner_.GetToken();
            return node;
        case reLineTail:
            node = tree_.MakeLTailNode(scanner_.Symbol());
            scanner_.GetToken();
            return node;
        default:
            Fail(re_msg::NeedPrimary);
    }
}

namespace {

bool IsExtensionCharCode(std::uint16_t code) {
    // The code is split into a lead byte and a trail byte. A negative index means the code is not
    // user-defined.
    const int index = UserDefinedIndex(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF));
    return index >= 0 && IsExtensionCode(index);
}

}  // namespace

// Called with the first class token read; returns with ']' as the current token.
int TREParser::CharClass(bool negative) {
    // An empty class "[]" is refused.
    if (scanner_.Token() == reRBracket) Fail(re_msg::BadClass);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    int node = TREParseTree::kNoNode;
    for (;;) {
        std::uint16_t low, high;
        switch (scanner_.Token()) {
            case reChar: low = high = scanner_.Symbol(); break;
            case reCharRange:
                low = scanner_.FromSymbol();
                high = scanner_.ToSymbol();
                // Extension characters get their codes in the order the
                // program met them, so a range between them would stand
                // for an arbitrary set: refused rather than guessed.
                if (IsExtensionCharCode(low) || IsExtensionCharCode(high)) Fail(re_msg::ExtensionRange);
                break;
            case reRBracket: goto done;
            default: Fail(re_msg::NeedRBracket);  // the scanner yields nothing else inside a class
        }
        // A positive class becomes a union of leaves right away, and overlapping members are fine
        // because Run later splits the leaves. A negated class first collects its ranges so that
        // their complement can be taken.
        if (negative) {
            ranges.emplace_back(low, high);
        } else {
            int leaf = tree_.MakeLeaf(low, high);
            node = node == TREParseTree::kNoNode ? leaf : tree_.MakeInternalNode(nkUnion, node, leaf);
        }
        scanner_.GetToken();
    }
done:
    if (!negative) return node;

    // The complement, within the characters `.` stands for, of the members.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rest;
    const std::pair<std::uint32_t, std::uint32_t> any[] = {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, RE_MaxCharCode}};
    for (auto [lo, hi] : any) {
        std::uint32_t from = lo;
        // The sort by low bound lets one forward pass advance `from`. For example, [^a-c] against
        // 0x0E..max adds 0x0E..0x60, sets `from` to 0x64, and then adds 0x64..max.
        for (auto [a, b] : ranges) {
            if (b < from) continue;
            if (a > hi) break;
            if (a > from) rest.emplace_back(from, a - 1);
            // The pairs are 32-bit, so b+1 does not wrap when b is 0xFFFF. Taking the max keeps
            // `from` from moving back when ranges overlap.
            from = std::max(from, b + 1);
            if (from > hi) break;
        }
        if (from <= hi) rest.emplace_back(from, hi);
    }
    // A class that excludes every character could never match anything.
    if (rest.empty()) Fail(re_msg::BadClass);
    // The remaining pieces are joined left to right into one union of leaves.
    for (auto [lo, hi] : rest) {
        int leaf = tree_.MakeLeaf(static_cast<std::uint16_t>(lo), static_cast<std::uint16_t>(hi));
        node = node == TREParseTree::kNoNode ? leaf : tree_.MakeInternalNode(nkUnion, node, leaf);
    }
    return node;
}

}  // namespace tazel
