#pragma once
// The search behind the colour sort: from a colour, the nearest colour (squared
// RGB distance) among the pieces not taken yet, ties going to the lower index,
// and only when nearer than kChainReach. A k-d tree over the distinct colours
// with live counts per node, so that one step costs about a logarithm of the
// piece count instead of a scan of every piece.

#include <cstdint>
#include <functional>
#include <vector>

namespace pzm {

class TColorChain {
public:
    // A colour further than this (squared distance) is never chosen.
    static constexpr std::int32_t kChainReach = 65535;
    // Bit 30 of a colour key: the chain has reached the piece.
    static constexpr std::int32_t kChained = 0x40000000;

    // The chain from piece 0, always on to the nearest free colour: every
    // piece it reaches gets kChained + its rank, the rest keep their colour.
    // step(rank) follows each link.
    static void Rank(std::vector<std::int32_t>& keys, const std::function<void(int)>& step);

    // colors[k]: the colour of piece k, red in the low byte; every piece is
    // free at first.
    explicit TColorChain(const std::vector<std::int32_t>& colors);

    // The free piece nearest to color (ties: the lower index), or -1 when
    // none is nearer than kChainReach.
    int Nearest(std::int32_t color) const;
    // Takes piece k out of the search; k must be the lowest free index of
    // its colour (the one Nearest would give for that colour).
    void Take(int k);

private:
    struct TGroup {  // the pieces of one colour, free ones from Head on
        std::uint8_t rgb[3];
        int Head, End;  // into FOrder
        int Leaf;       // the node that holds the group
    };
    struct TNode {
        std::uint8_t lo[3], hi[3];  // box of the node's colours
        int Live;                   // groups with free pieces under the node
        int Parent;
        int Left, Right;  // children; -1 on a leaf
        int First, Last;  // a leaf's groups: FGroupOrder[First, Last)
    };

    int Build(int first, int last, int parent);
    void Search(int node, const int rgb[3], std::uint64_t& best) const;

    std::vector<int> FOrder;  // piece indices by colour, then index
    std::vector<TGroup> FGroups;
    std::vector<int> FGroupOrder;  // group numbers, arranged by the tree
    std::vector<int> FGroupOf;     // piece -> group
    std::vector<TNode> FNodes;
};

}  // namespace pzm
