// The colour chain's search against the plain scan it replaces: the same
// keys on random colours of every spread and on real cuts.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PiecesFixture.h"
#include "pieces/ColorChain.h"

namespace pzm {
namespace {

// The scan over every piece at each link, first index on ties.
std::vector<std::int32_t> ScanChain(std::vector<std::int32_t> keys) {
    // The keys hold a colour in their low 24 bits until their piece is chained. The flag is first
    // ORed in, which keeps the colour readable for the next search, and only then is the key
    // replaced by flag plus rank.
    constexpr std::int32_t kChained = TColorChain::kChained;
    if (keys.empty()) return keys;
    std::size_t cur = 0;
    keys[cur] |= kChained;
    int rank = 0;
    for (;;) {
        std::int32_t best = TColorChain::kChainReach;
        std::size_t next = keys.size();
        const int r = keys[cur] & 255, g = (keys[cur] >> 8) & 255, b = (keys[cur] >> 16) & 255;
        for (std::size_t q = 0; q < keys.size(); ++q) {
            if (keys[q] & kChained) continue;
            const int dr = r - (keys[q] & 255), dg = g - ((keys[q] >> 8) & 255), db = b - ((keys[q] >> 16) & 255);
            const std::int32_t d = dr * dr + dg * dg + db * db;
            // The strict comparison does two jobs: a distance equal to the reach is already too
            // far, and among equal distances the lowest index wins.
            if (d < best) {
                best = d;
                next = q;
            }
        }
        keys[cur] = kChained + rank;
        // No free piece lies within reach, so the chain ends here and the pieces left over keep
        // their plain colour as key.
        if (next == keys.size()) break;
        ++rank;
        keys[next] |= kChained;
        cur = next;
    }
    return keys;
}

// Runs the searched version on a copy of the keys. The links value is the last rank reported
// through the callback, or 0 if none was.
std::vector<std::int32_t> TreeChain(std::vector<std::int32_t> keys, int* links = nullptr) {
    int n = 0;
    TColorChain::Rank(keys, [&](int rank) { n = rank; });
    if (links) *links = n;
    return keys;
}

struct TSpread {
    const char* name;
    int count;
    int levels;   // colour values per channel: few levels give many ties
    int centres;  // clusters; 0 for uniform colours
    int radius;   // cluster spread
};

TEST(ColorChain, GivesTheScansKeysForEverySpreadOfColours) {
    const TSpread spreads[] = {
        {"one", 1, 256, 0, 0},
        {"two equal", 2, 1, 0, 0},
        {"uniform", 3000, 256, 0, 0},
        {"coarse ties", 3000, 4, 0, 0},
        {"all equal", 500, 1, 0, 0},
        {"tight clusters", 4000, 256, 6, 3},
        {"far clusters", 2000, 256, 3, 1},
        {"wide clusters", 4000, 256, 20, 40},
        {"two levels", 2500, 2, 0, 0},
    };
    // A fixed seed gives the same colours on every run, so a failing round can be repeated.
    std::mt19937 random(20261224);
    for (const TSpread& s : spreads) {
        for (int round = 0; round < 4; ++round) {
            std::vector<std::array<int, 3>> centres;
            for (int c = 0; c < s.centres; ++c)
                centres.push_back({int(random() % 256), int(random() % 256), int(random() % 256)});
            std::vector<std::int32_t> keys;
            for (int k = 0; k < s.count; ++k) {
                int rgb[3];
                for (int c = 0; c < 3; ++c) {
                    // Spreads the levels over 0 to 255: 4 levels give 0, 85, 170 and 255. One
                    // level gives 0 alone, and the max keeps its divisor from being zero.
                    int v = static_cast<int>(random() % static_cast<unsigned>(s.levels)) *
                            (255 / std::max(1, s.levels - 1));
                    if (s.centres > 0)
                        v = std::clamp(centres[random() % centres.size()][c] +
                                           static_cast<int>(random() % (2 * s.radius + 1)) - s.radius,
                                       0, 255);
                    rgb[c] = v;
                }
                keys.push_back(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
            }
            int links = -1;
            EXPECT_EQ(TreeChain(keys, &links), ScanChain(keys)) << s.name << " round " << round;
            // Ranks start at 0, so even a chain through every piece ends at count - 1.
            EXPECT_LE(links, s.count - 1);
        }
    }
}

TEST(ColorChain, FarColoursEndTheChainAndKeepTheirColour) {
    // Black, near-black and white: white lies beyond the reach of both.
    const std::vector<std::int32_t> keys = {0x000000, 0xFFFFFF, 0x000102};
    // Black to near-black is a squared distance of 2 * 2 + 1 * 1 = 5, so index 2 gets rank 1, past
    // the unchained white at index 1.
    const std::vector<std::int32_t> want = {TColorChain::kChained + 0, 0xFFFFFF, TColorChain::kChained + 1};
    EXPECT_EQ(TreeChain(keys), want);
    EXPECT_EQ(ScanChain(keys), want);
}

TEST(ColorChain, RealCutsGetTheScansKeys) {
    struct TCase {
        int w, h, pieces;
    };
    for (const TCase c : {TCase{160, 120, 12}, TCase{640, 480, 300}, TCase{900, 700, 2000}}) {
        test::TBuilt built(c.w, c.h, c.pieces, 8, 777);
        // The scan starts from the average colours, while the other side is whatever key the build
        // left on each piece. Both lists must run in the same piece order.
        const std::vector<std::int32_t> want = ScanChain(built->AverageColors());
        std::vector<std::int32_t> got;
        for (const TFormPiece* p : built->PieceItems) got.push_back(p->ColorKey);
        EXPECT_EQ(got, want) << c.w << "x" << c.h << " / " << c.pieces;
    }
}

}  // namespace
}  // namespace pzm
