// TREParseTree: node arena, shared leaves and the splitting of overlapping
// character ranges.
#include "search/re_parse_tree.h"

#include <algorithm>
#include <stdexcept>

namespace tazel {

int TREParseTree::NewNode(const TRENode& n) {
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size() - 1);
}

int TREParseTree::MakeInternalNode(TRENodeKind kind, int left, int right) {
    TRENode n;
    n.kind = kind;
    n.left = left;
    n.right = right;
    return NewNode(n);
}

int TREParseTree::MakeLeaf(std::uint16_t low, std::uint16_t high) {
    auto it = leafIndex_.find(Key(low, high));
    if (it != leafIndex_.end()) return it->second;
    TRENode n;
    n.kind = nkLeaf;
    n.low = low;
    n.high = high;
    int id = NewNode(n);
    leafList_.push_back(id);
    leafIndex_.emplace(Key(low, high), id);
    return id;
}

int TREParseTree::MakeLeafIfValid(std::uint16_t low, std::uint16_t high) {
    if (high < low) return kNoNode;
    return MakeLeaf(low, high);
}

int TREParseTree::MakeLHeadNode(std::uint16_t ch) {
    TRENode n;
    n.kind = nkLineHead;
    n.low = n.high = ch;
    return NewNode(n);
}

int TREParseTree::MakeLTailNode(std::uint16_t ch) {
    TRENode n;
    n.kind = nkLineTail;
    n.low = n.high = ch;
    return NewNode(n);
}

int TREParseTree::MakeAnyCharsNode() {
    int a = MakeLeaf(0x01, 0x09);
    int b = MakeLeaf(0x0B, 0x0C);
    int c = MakeLeaf(0x0E, 0xFCFC);
    return MakeInternalNode(nkUnion, MakeInternalNode(nkUnion, a, b), c);
}

void TREParseTree::Change2Union(int leaf, int left, int right) {
    if (leaf < 0 || left < 0 || right < 0 || static_cast<std::size_t>(leaf) >= nodes_.size() ||
        nodes_[static_cast<std::size_t>(leaf)].kind != nkLeaf)
        throw std::logic_error("TREParseTree : 致命的エラー");
    TRENode& n = nodes_[static_cast<std::size_t>(leaf)];
    leafIndex_.erase(Key(n.low, n.high));
    leafList_.erase(std::find(leafList_.begin(), leafList_.end(), leaf));
    n.kind = nkUnion;
    n.left = left;
    n.right = right;
}

// Every leaf is cut at every range boundary that falls inside it, and becomes
// the union of its pieces. Afterwards each character belongs to at most one
// leaf, and each original range is the union of the leaves it was cut into.
// (Cutting at all boundaries at once costs n log n instead of the quadratic
// pairwise splitting, and yields the same matching behaviour.)
void TREParseTree::ForceCharLeavesDisjoint() {
    std::vector<std::uint32_t> bounds;
    bounds.reserve(leafList_.size() * 2);
    for (int id : leafList_) {
        const TRENode& n = nodes_[static_cast<std::size_t>(id)];
        bounds.push_back(n.low);
        bounds.push_back(static_cast<std::uint32_t>(n.high) + 1);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

    const std::vector<int> snapshot = leafList_;
    std::vector<int> pieces;
    bool anySplit = false;
    for (int id : snapshot) {
        const std::uint32_t low = nodes_[static_cast<std::size_t>(id)].low;
        const std::uint32_t end = static_cast<std::uint32_t>(nodes_[static_cast<std::size_t>(id)].high) + 1;
        auto it = std::upper_bound(bounds.begin(), bounds.end(), low);
        if (it == bounds.end() || *it >= end) continue;  // nothing falls inside
        // Take the leaf out of the sharing index first: a piece never equals it.
        TRENode& n = nodes_[static_cast<std::size_t>(id)];
        leafIndex_.erase(Key(n.low, n.high));
        n.kind = nkUnion;  // children are filled in below; the leaf list is compacted at the end
        anySplit = true;
        pieces.clear();
        std::uint32_t from = low;
        for (; it != bounds.end() && *it < end; ++it) {
            pieces.push_back(MakeLeaf(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(*it - 1)));
            from = *it;
        }
        pieces.push_back(MakeLeaf(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(end - 1)));
        int acc = pieces[0];
        for (std::size_t k = 1; k + 1 < pieces.size(); ++k) acc = MakeInternalNode(nkUnion, acc, pieces[k]);
        TRENode& m = nodes_[static_cast<std::size_t>(id)];  // the arena may have grown
        m.left = acc;
        m.right = pieces.back();
    }
    if (anySplit)
        std::erase_if(leafList_, [this](int id) { return nodes_[static_cast<std::size_t>(id)].kind != nkLeaf; });
}

void TREParseTree::Clear() {
    nodes_.clear();
    leafList_.clear();
    leafIndex_.clear();
    root_ = kNoNode;
}

}  // namespace tazel
