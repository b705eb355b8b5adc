// Parse trees of patterns: shapes, classes, disjoint leaves and the errors
// of the parser with their positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "search/re_char.h"
#include "search/re_parser.h"
#include "sjis_text.h"

namespace tazel {
namespace {

using test::Sjis;
using Ranges = std::vector<std::pair<unsigned, unsigned>>;

// Sorting makes the comparison independent of the order in which LeafList hands out the leaf ids.
Ranges Leaves(const TREParseTree& t) {
    Ranges r;
    for (int id : t.LeafList()) r.emplace_back(t.Node(id).low, t.Node(id).high);
    std::sort(r.begin(), r.end());
    return r;
}

// The ranges a subtree of unions and leaves stands for, in order.
void Collect(const TREParseTree& t, int n, Ranges& out) {
    // ASSERT_EQ only ends this call, so a node that is neither leaf nor union fails the test and
    // stops descent at that branch while its siblings are still collected.
    const TRENode& node = t.Node(n);
    if (node.kind == nkLeaf) {
        out.emplace_back(node.low, node.high);
    } else {
        ASSERT_EQ(node.kind, nkUnion);
        Collect(t, node.left, out);
        Collect(t, node.right, out);
    }
}

// For patterns that are a single class, whose root is a leaf or a tree of unions over leaves, this
// yields the sorted ranges the class covers.
Ranges ParseClass(const std::string& pattern) {
    TREParser p(pattern);
    p.Run();
    Ranges r;
    Collect(p.ParseTree(), p.ParseTree().Root(), r);
    std::sort(r.begin(), r.end());
    return r;
}

TEST(REParser, ShapesOfSmallPatterns) {
    {
        TREParser p("");
        p.Run();
        EXPECT_EQ(p.ParseTree().Node(p.ParseTree().Root()).kind, nkEmpty);
    }
    {
        TREParser p("a|");
        p.Run();
        const auto& t = p.ParseTree();
        const TRENode& root = t.Node(t.Root());
        EXPECT_EQ(root.kind, nkUnion);
        EXPECT_EQ(t.Node(root.left).kind, nkLeaf);
        EXPECT_EQ(t.Node(root.right).kind, nkEmpty);
    }
    {
        TREParser p("()");
        p.Run();
        EXPECT_EQ(p.ParseTree().Node(p.ParseTree().Root()).kind, nkEmpty);
    }
    {
        // a+ is a followed by a* over the same leaf; a? is a union with empty.
        TREParser p("a+b?");
        p.Run();
        const auto& t = p.ParseTree();
        const TRENode& root = t.Node(t.Root());
        ASSERT_EQ(root.kind, nkConcat);
        const TRENode& plus = t.Node(root.left);
        ASSERT_EQ(plus.kind, nkConcat);
        // The star points back to the very node that forms the first operand rather than to a copy
        // of it.
        EXPECT_EQ(t.Node(plus.right).kind, nkStar);
        EXPECT_EQ(t.Node(plus.right).left, plus.left);
        const TRENode& opt = t.Node(root.right);
        ASSERT_EQ(opt.kind, nkUnion);
        EXPECT_EQ(t.Node(opt.right).kind, nkEmpty);
    }
    {
        // Leaves are shared: one leaf for the three a's.
        TREParser p("aa|a");
        p.Run();
        // Equal ranges reuse one leaf node, so the three occurrences of a share a single entry in
        // LeafList.
        EXPECT_EQ(p.ParseTree().LeafList().size(), 1u);
    }
}

// Dot and negated classes leave out 0x00, LF and CR and stop at 0xFCFC, so [^a] becomes four
// ranges with a gap at 'a'. Overlapping ranges are merged before the complement is taken: b-d and
// a-c together cover a-d, so [^b-da-c] resumes at 'e'.
TEST(REParser, Classes) {
    struct Case {
        std::string pattern;
        Ranges ranges;
    } cases[] = {
        {"[\\]a]", {{']', ']'}, {'a', 'a'}}},
        {"[a-]", {{'-', '-'}, {'a', 'a'}}},
        {"[-a]", {{'-', '-'}, {'a', 'a'}}},
        {"[a-c-e]", {{'-', '-'}, {'a', 'c'}, {'e', 'e'}}},
        {Sjis("[ぁ-ん]"), {{0x829F, 0x82F1}}},
        {".", {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 0xFCFC}}},
        {"[^a]", {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 'a' - 1}, {'a' + 1, 0xFCFC}}},
        {"[^\\n\\r]", {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 0xFCFC}}},
        {"[^\\x01-\\x09\\x0e-\\xffff]", {{0x0B, 0x0C}}},
        {"[^b-da-c]", {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 'a' - 1}, {'e', 0xFCFC}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ParseClass(c.pattern), c.ranges);
    }
}

// Overlapping ranges are split until each leaf lies wholly inside or wholly outside every class.
// For example, [a-c][b-d] yields a, b-c and d.
TEST(REParser, LeavesBecomeDisjoint) {
    struct Case {
        std::string pattern;
        Ranges leaves;
    } cases[] = {
        {"[a-z][a-m]", {{'a', 'm'}, {'n', 'z'}}},
        {"[a-z]b", {{'a', 'a'}, {'b', 'b'}, {'c', 'z'}}},
        {"[a-c][b-d]", {{'a', 'a'}, {'b', 'c'}, {'d', 'd'}}},
        {"[a-c][a-e]", {{'a', 'c'}, {'d', 'e'}}},
        {"[a-e][c-e]", {{'a', 'b'}, {'c', 'e'}}},
        {".a", {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 'a' - 1}, {'a', 'a'}, {'a' + 1, 0xFCFC}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        TREParser p(c.pattern);
        p.Run();
        EXPECT_EQ(Leaves(p.ParseTree()), c.leaves);
    }
    // The first class still stands for all of a-z after the split.
    TREParser p("[a-z][a-m]");
    p.Run();
    const auto& t = p.ParseTree();
    Ranges first;
    // The root's left child is the first class, now a union of the two pieces it was split into.
    Collect(t, t.Node(t.Root()).left, first);
    EXPECT_EQ(first, (Ranges{{'a', 'm'}, {'n', 'z'}}));
}

// Positions come from the parser and can lie past the pattern's end: the two-character "(a"
// reports 3. One more level than kMaxNesting fails, while exactly kMaxNesting parses (see the test
// below).
TEST(REParser, ErrorsCarryMessageAndPosition) {
    struct Case {
        std::string pattern;
        const char* message;
        unsigned pos;
    } cases[] = {
        {"[]a]", re_msg::BadClass, 3},
        {"[^]", re_msg::BadClass, 4},
        {"[^\\x01-\\xffff]", re_msg::BadClass, 15},
        {"(a", re_msg::NeedRPar, 3},
        {"((a)", re_msg::NeedRPar, 5},
        {"a**", re_msg::NeedPrimary, 4},
        {"a+?", re_msg::NeedPrimary, 4},
        {"*a", re_msg::NeedPrimary, 2},
        {"a|]", re_msg::NeedPrimary, 4},
        {")", re_msg::ExtraChars, 2},
        {"a)b", re_msg::ExtraChars, 3},
        {"[z-a]", re_msg::BadRange, 5},
        {"ab\x82", re_msg::BadDBCS, 3},
        {"[a", re_msg::NeedRBracket, 3},
        {std::string(TREParser::kMaxNesting + 1, '(') + "a" + std::string(TREParser::kMaxNesting + 1, ')'),
         re_msg::TooDeep, TREParser::kMaxNesting + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.substr(0, 20));
        try {
            TREParser p(c.pattern);
            p.Run();
            ADD_FAILURE() << "no error";
        } catch (const ERegExpParser& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.ErrorPos, c.pos);
        }
    }
}

TEST(TREParseTree, ConversionWithAMissingPartIsAnInternalError) {
    TREParseTree t;
    int leaf = t.MakeLeaf('a', 'c');
    // A range whose low end exceeds its high end gives no node at all instead of an error.
    EXPECT_EQ(t.MakeLeafIfValid('c', 'a'), TREParseTree::kNoNode);
    // A conversion handed kNoNode as a part throws logic_error rather than building a half-formed
    // union.
    EXPECT_THROW(t.Change2Union(leaf, t.MakeLeaf('a', 'a'), TREParseTree::kNoNode), std::logic_error);
    t.Change2Union(leaf, t.MakeLeaf('a', 'a'), t.MakeLeaf('b', 'c'));
    EXPECT_EQ(t.Node(leaf).kind, nkUnion);
    EXPECT_EQ(Leaves(t), (Ranges{{'a', 'a'}, {'b', 'c'}}));
    // After the conversion, asking for a-c again creates a fresh leaf instead of returning the old
    // id.
    EXPECT_EQ(t.MakeLeaf('a', 'c') == leaf, false);  // the range is no longer a shared leaf
}

TEST(REParser, DeepButAllowedNestingAndLongPatterns) {
    TREParser deep(std::string(TREParser::kMaxNesting, '(') + "a" + std::string(TREParser::kMaxNesting, ')'));
    EXPECT_NO_THROW(deep.Run());
    // A 200000-character chain of plain characters must parse without an error.
    TREParser longConcat(std::string(200000, 'a'));
    EXPECT_NO_THROW(longConcat.Run());
}

}  // namespace
}  // namespace tazel
