// A decode started ahead gives the build the same picture and the same status
// texts as a decode on the spot, and falls back to one for another gift.

#include "play/DecodeAhead.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gift/GiftFile.h"
#include "platform/Progress.h"
#include "play/Jigsaw.h"
#include "tests/play/SaveFixture.h"

namespace pzm::test {
namespace {

// The status texts shown.
class TStatusShell : public TNullShell {
public:
    std::vector<std::string> Status;
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
};

class DecodeAheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FRoot = std::filesystem::temp_directory_path() / ("pzm-ahead-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FRoot);
        WriteGift(Path("a"), 20, 4711);
        WriteGift(Path("b"), 30, 99);
        // The picture block of gift a with its entropy-coded data cut short.
        std::string broken = ReadText(Path("a"));
        const GiftTrailer t = ReadGiftTrailer(Path("a"));
        std::fill_n(broken.begin() + t.PictureOffset + t.PictureSize / 2, t.PictureSize / 2, '\0');
        WriteText(Path("broken"), broken);
        // A picture three pixels wide, too narrow for any grid.
        const std::vector<std::uint8_t> narrow = giftpack::EncodeJpeg(giftpack::DrawSampleScene(3, 100));
        GiftTrailer n;
        n.PictureOffset = 0;
        n.PictureSize = static_cast<std::int32_t>(narrow.size());
        n.PieceCountWanted = 20;
        const TGiftTrailerBytes bytes = EncodeGiftTrailer(n);
        WriteText(Path("narrow"), std::string(narrow.begin(), narrow.end()) +
                                      std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(FRoot); }
    static std::string Path(const std::string& name) { return (FRoot / name).string(); }

    struct TGame {
        TStatusShell Shell;
        TJigsaw Game{Shell};
    };

    // LoadAndBuild of gift, with a decode started ahead for aheadFor (none when empty).
    static std::unique_ptr<TGame> Build(const std::string& gift, const std::string& aheadFor) {
        auto g = std::make_unique<TGame>();
        if (!aheadFor.empty()) g->Game.SetDecodeAhead(std::make_unique<TDecodeAhead>(aheadFor));
        g->Game.LoadAndBuild(gift);
        return g;
    }

    static void ExpectSameBuild(const TGame& a, const TGame& b) {
        EXPECT_EQ(a.Shell.Status, b.Shell.Status);
        EXPECT_TRUE(a.Game.Picture == b.Game.Picture);
        EXPECT_TRUE(a.Game.UnscaledPicture() == b.Game.UnscaledPicture());
        EXPECT_TRUE(a.Game.ImageSheet == b.Game.ImageSheet);
        EXPECT_EQ(a.Game.MaskBlock, b.Game.MaskBlock);
        EXPECT_EQ(a.Game.Random.RandomSeed, b.Game.Random.RandomSeed);
        ASSERT_EQ(a.Game.PieceCount, b.Game.PieceCount);
        for (int i = 0; i < a.Game.PieceCount; ++i) {
            const TFormPiece &p = *a.Game.PieceItems[i], &q = *b.Game.PieceItems[i];
            EXPECT_EQ(std::tie(p.HomeX, p.HomeY, p.Width, p.Height, p.SheetX, p.SheetY, p.ColorKey),
                      std::tie(q.HomeX, q.HomeY, q.Width, q.Height, q.SheetX, q.SheetY, q.ColorKey))
                << "piece " << i;
        }
    }

    static inline std::filesystem::path FRoot;
};

TEST_F(DecodeAheadTest, TheBuildIsTheSameAsWithADecodeOnTheSpot) {
    const auto direct = Build(Path("a"), "");
    const auto ahead = Build(Path("a"), Path("a"));
    ExpectSameBuild(*direct, *ahead);
    // The decoder's ten steps were all shown, in order, before the cut's texts.
    ASSERT_GE(ahead->Shell.Status.size(), 10U);
    EXPECT_EQ(ahead->Shell.Status[0], "Decompressing image: 10%");
    EXPECT_EQ(ahead->Shell.Status[9], "Decompressing image: 100%");
}

// The decoded picture is held once until a size change stretches it; every
// size then comes from the unscaled one, so a return to 100 % gives it back.
TEST_F(DecodeAheadTest, SizeChangesStartFromTheUnscaledPicture) {
    for (const std::string& ahead : {std::string(), Path("a")}) {
        const auto g = Build(Path("a"), ahead);
        const TIndexedBitmap unscaled = g->Game.Picture;
        EXPECT_EQ(g->Game.OverlayPicture.Width(), 0);
        g->Game.ChangePieceSize(60);
        EXPECT_TRUE(g->Game.OverlayPicture == unscaled);
        EXPECT_EQ(g->Game.Picture.Width(), unscaled.Width() * 60 / 100);
        g->Game.ChangePieceSize(100);
        EXPECT_TRUE(g->Game.Picture == unscaled);
        EXPECT_TRUE(g->Game.UnscaledPicture() == unscaled);
    }
}

TEST_F(DecodeAheadTest, ADecodeForAnotherGiftIsLeftAndTheGiftDecodedOnTheSpot) {
    ExpectSameBuild(*Build(Path("b"), ""), *Build(Path("b"), Path("a")));
    ExpectSameBuild(*Build(Path("b"), ""), *Build(Path("b"), Path("missing")));
}

TEST_F(DecodeAheadTest, ADamagedPictureRaisesTheDecodersOwnError) {
    std::string direct;
    try {
        Build(Path("broken"), "");
    } catch (const std::exception& e) {
        direct = e.what();
    }
    ASSERT_FALSE(direct.empty());
    try {
        Build(Path("broken"), Path("broken"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), direct);
    }
}

TEST_F(DecodeAheadTest, ACutThatFailsWhileTheDecodeRunsShowsTheDecodeAndRaisesTheCutsError) {
    const auto build = [](const std::string& aheadFor) {
        auto g = std::make_unique<TGame>();
        if (!aheadFor.empty()) g->Game.SetDecodeAhead(std::make_unique<TDecodeAhead>(aheadFor));
        std::string error;
        try {
            g->Game.LoadAndBuild(Path("narrow"));
        } catch (const std::exception& e) {
            error = e.what();
        }
        return std::make_pair(error, g->Shell.Status);
    };
    const auto direct = build("");
    EXPECT_NE(direct.first.find("too small"), std::string::npos) << direct.first;
    EXPECT_FALSE(direct.second.empty());
    EXPECT_EQ(build(Path("narrow")), direct);
}

TEST_F(DecodeAheadTest, AnUnreadableGiftLeavesTheDecodeToTheCaller) {
    TStatusShell shell;
    TProgress progress(shell);
    TIndexedBitmap picture;
    TDecodeAhead ahead(Path("missing"));
    EXPECT_FALSE(ahead.Finish(Path("missing"), GiftTrailer{}, picture, progress));
    EXPECT_TRUE(shell.Status.empty());
    // Never finished: the worker is joined on destruction.
    TDecodeAhead unused(Path("a"));
}

}  // namespace
}  // namespace pzm::test
