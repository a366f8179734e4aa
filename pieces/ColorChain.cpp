/*
 * Finds nearest colours by sorting piece indices by colour, collapsing equal colours into groups
 * and building a k-d tree over those groups. Rank drives it: it builds a chain from the keys,
 * takes piece 0, then alternates Nearest and Take until nothing is in reach. Nearest relies on the
 * state Take maintains: each group's Head marks its first free piece, and each node's Live count
 * lets Search skip exhausted subtrees. The tree's shape is fixed after construction.
 */
#include "pieces/ColorChain.h"

#include <algorithm>
#include <cassert>
#include <numeric>

namespace pzm {

namespace {

constexpr int kLeafGroups = 8;  // groups a leaf holds at most

int Channel(std::int32_t color, int c) { return (color >> (8 * c)) & 255; }

// Squared distance from a colour to the nearest point of a box (0 inside).
std::int32_t BoxDistance(const int rgb[3], const std::uint8_t lo[3], const std::uint8_t hi[3]) {
    std::int32_t d = 0;
    for (int c = 0; c < 3; ++c) {
        // Per channel, only the overshoot counts: with a box of 10 to 20, a value of 25 gives 5, 7
        // gives 3 and 15 gives 0.
        const int e = rgb[c] < lo[c] ? lo[c] - rgb[c] : (rgb[c] > hi[c] ? rgb[c] - hi[c] : 0);
        d += e * e;
    }
    return d;
}

// Distance and index in one ordered key: the smaller key wins.
std::uint64_t Key(std::int32_t distance, int index) {
    // The distance fills the upper 32 bits, so the index decides only between equal distances.
    // Distances are never negative.
    return (static_cast<std::uint64_t>(distance) << 32) | static_cast<std::uint32_t>(index);
}

}  // namespace

TColorChain::TColorChain(const std::vector<std::int32_t>& colors) {
    const int n = static_cast<int>(colors.size());
    FOrder.resize(static_cast<std::size_t>(n));
    std::iota(FOrder.begin(), FOrder.end(), 0);
    // Breaking ties by index puts the lowest index of each colour first in its run, so a group's
    // Head is its lowest free piece.
    std::sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
        return colors[static_cast<std::size_t>(a)] != colors[static_cast<std::size_t>(b)]
                   ? colors[static_cast<std::size_t>(a)] < colors[static_cast<std::size_t>(b)]
                   : a < b;
    });
    FGroupOf.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n;) {
        const std::int32_t color = colors[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(i)])];
        TGroup g{{static_cast<std::uint8_t>(Channel(color, 0)), static_cast<std::uint8_t>(Channel(color, 1)),
                  static_cast<std::uint8_t>(Channel(color, 2))},
                 i,
                 i,
                 -1};
        // FGroups.size() is the number of the group being filled, because g is pushed only after
        // its run ends.
        while (g.End < n && colors[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(g.End)])] == color)
            FGroupOf[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(g.End++)])] =
                static_cast<int>(FGroups.size());
        i = g.End;
        FGroups.push_back(g);
    }
    FGroupOrder.resize(FGroups.size());
    std::iota(FGroupOrder.begin(), FGroupOrder.end(), 0);
    if (!FGroups.empty()) Build(0, static_cast<int>(FGroups.size()), -1);
}

int TColorChain::Build(int first, int last, int parent) {
    const int id = static_cast<int>(FNodes.size());
    // The box starts inverted so that the first colour sets both bounds. Children of -1 mark a
    // leaf until the node is split.
    FNodes.push_back({{255, 255, 255}, {0, 0, 0}, last - first, parent, -1, -1, first, last});
    TNode box = FNodes.back();
    for (int i = first; i < last; ++i)
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t v = FGroups[static_cast<std::size_t>(FGroupOrder[static_cast<std::size_t>(i)])].rgb[c];
            box.lo[c] = std::min(box.lo[c], v);
            box.hi[c] = std::max(box.hi[c], v);
        }
    if (last - first <= kLeafGroups) {
        for (int i = first; i < last; ++i)
            FGroups[static_cast<std::size_t>(FGroupOrder[static_cast<std::size_t>(i)])].Leaf = id;
        FNodes[static_cast<std::size_t>(id)] = box;
        return id;
    }
    // Split the widest channel at its median.
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (box.hi[c] - box.lo[c] > box.hi[axis] - box.lo[axis]) axis = c;
    // Nine groups split into 4 and 5. Only nodes with more than kLeafGroups groups get here, so
    // neither half is empty and the recursion ends.
    const int mid = first + (last - first) / 2;
    std::nth_element(
        FGroupOrder.begin() + first, FGroupOrder.begin() + mid, FGroupOrder.begin() + last, [&](int a, int b) {
            return FGroups[static_cast<std::size_t>(a)].rgb[axis] < FGroups[static_cast<std::size_t>(b)].rgb[axis];
        });
    FNodes[static_cast<std::size_t>(id)] = box;
    const int left = Build(first, mid, id);
    const int right = Build(mid, last, id);
    // The node is looked up by index again because the recursive calls append to FNodes and may
    // move its storage.
    FNodes[static_cast<std::size_t>(id)].Left = left;
    FNodes[static_cast<std::size_t>(id)].Right = right;
    return id;
}

void TColorChain::Search(int node, const int rgb[3], std::uint64_t& best) const {
    const TNode& t = FNodes[static_cast<std::size_t>(node)];
    if (t.Left < 0) {
        for (int i = t.First; i < t.Last; ++i) {
            const TGroup& g = FGroups[static_cast<std::size_t>(FGroupOrder[static_cast<std::size_t>(i)])];
            // Used-up groups stay in their leaf; their Head no longer points at a piece of their
            // own.
            if (g.Head == g.End) continue;
            std::int32_t d = 0;
            for (int c = 0; c < 3; ++c) d += (rgb[c] - g.rgb[c]) * (rgb[c] - g.rgb[c]);
            const std::uint64_t key = Key(d, FOrder[static_cast<std::size_t>(g.Head)]);
            if (key < best) best = key;
        }
        return;
    }
    int a = t.Left, b = t.Right;
    std::int32_t da = BoxDistance(rgb, FNodes[static_cast<std::size_t>(a)].lo, FNodes[static_cast<std::size_t>(a)].hi);
    std::int32_t db = BoxDistance(rgb, FNodes[static_cast<std::size_t>(b)].lo, FNodes[static_cast<std::size_t>(b)].hi);
    // Visiting the nearer child first tends to lower best early, so the second test can prune
    // more.
    if (db < da) {
        std::swap(a, b);
        std::swap(da, db);
    }
    // A box's distance is below every key in it; an equal key of a lower
    // index can still win, so only a strictly larger bound prunes.
    if (FNodes[static_cast<std::size_t>(a)].Live > 0 && Key(da, 0) < best) Search(a, rgb, best);
    if (FNodes[static_cast<std::size_t>(b)].Live > 0 && Key(db, 0) < best) Search(b, rgb, best);
}

int TColorChain::Nearest(std::int32_t color) const {
    if (FNodes.empty() || FNodes[0].Live == 0) return -1;
    const int rgb[3] = {Channel(color, 0), Channel(color, 1), Channel(color, 2)};
    // Starting from the limit with index 0 rejects a distance of exactly 65535 for every index,
    // while 65534 still passes.
    std::uint64_t best = Key(kChainReach, 0);
    Search(0, rgb, best);
    return best < Key(kChainReach, 0) ? static_cast<int>(best & 0xFFFFFFFFu) : -1;
}

void TColorChain::Rank(std::vector<std::int32_t>& keys, const std::function<void(int)>& step) {
    if (keys.empty()) return;
    TColorChain chain(keys);
    int cur = 0, rank = 0;
    chain.Take(cur);
    for (;;) {
        const int next = chain.Nearest(keys[static_cast<std::size_t>(cur)]);
        // The colour must be read by Nearest before this overwrites it. The chain keeps its own
        // copy of the colours, so the change doesn't affect the search. Keys 10, 200, 12 get ranks
        // 0, 2, 1.
        keys[static_cast<std::size_t>(cur)] = kChained + rank;
        if (next < 0) break;
        ++rank;
        chain.Take(next);
        cur = next;
        step(rank);
    }
}

void TColorChain::Take(int k) {
    TGroup& g = FGroups[static_cast<std::size_t>(FGroupOf[static_cast<std::size_t>(k)])];
    assert(g.Head < g.End && FOrder[static_cast<std::size_t>(g.Head)] == k);
    // Live counts groups, not pieces, so the counts up to the root drop only when a group's last
    // free piece goes.
    if (++g.Head < g.End) return;
    for (int node = g.Leaf; node >= 0; node = FNodes[static_cast<std::size_t>(node)].Parent)
        --FNodes[static_cast<std::size_t>(node)].Live;
}

}  // namespace pzm
