// TREParseTree: the tree a pattern parses into. Interior nodes and leaves
// (character ranges) live in one arena addressed by index; leaves are shared,
// so a range occurs once per tree, and can be turned in place into unions of
// smaller ranges so that all leaves end up pairwise disjoint.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tazel {

enum TRENodeKind : std::uint8_t {
    nkLeaf = 0,
    nkLineHead = 1,
    nkLineTail = 2,
    nkConcat = 3,
    nkUnion = 4,
    nkStar = 5,
    nkEmpty = 6,
};

struct TRENode {
    TRENodeKind kind = nkEmpty;
    int left = -1;   // child node index, -1 when none
    int right = -1;
    std::uint16_t low = 0;   // leaf range, or the character of ^ / $
    std::uint16_t high = 0;
};

class TREParseTree {
public:
    static constexpr int kNoNode = -1;

    TREParseTree() = default;
    virtual ~TREParseTree() = default;
    TREParseTree(const TREParseTree&) = delete;
    TREParseTree& operator=(const TREParseTree&) = delete;

    int MakeInternalNode(TRENodeKind kind, int left, int right);
    // The leaf for low..high; an existing leaf with that range is reused.
    int MakeLeaf(std::uint16_t low, std::uint16_t high);
    // kNoNode when high < low.
    int MakeLeafIfValid(std::uint16_t low, std::uint16_t high);
    int MakeLHeadNode(std::uint16_t ch);
    int MakeLTailNode(std::uint16_t ch);
    // `.`: every character but code 0, LF and CR.
    virtual int MakeAnyCharsNode();
    // Turns leaf `leaf` into union(left, right) in place.
    void Change2Union(int leaf, int left, int right);
    // Splits overlapping leaves until all leaf ranges are pairwise disjoint.
    void ForceCharLeavesDisjoint();
    void Clear();

    const TRENode& Node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
    std::size_t NodeCount() const { return nodes_.size(); }
    const std::vector<int>& LeafList() const { return leafList_; }
    int Root() const { return root_; }
    void SetRoot(int r) { root_ = r; }

private:
    static std::uint32_t Key(std::uint16_t low, std::uint16_t high) {
        return (static_cast<std::uint32_t>(low) << 16) | high;
    }
    int NewNode(const TRENode& n);

    std::vector<TRENode> nodes_;
    std::vector<int> leafList_;
    std::unordered_map<std::uint32_t, int> leafIndex_;
    int root_ = kNoNode;
};

}  // namespace tazel
