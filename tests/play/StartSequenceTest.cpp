// The start sequence: the package opened once; a build that takes the decode
// over gives the same picture, pieces and status texts as a decode and a cut
// on the spot; its failures are those of the step that failed; the offer of
// saved progress.

#include "play/StartSequence.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftSource.h"
#include "picture/DecodePicture.h"
#include "platform/Progress.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/ProgressKeeper.h"
#include "tests/play/SaveFixture.h"

namespace pzm::test {
namespace {

// The status texts shown, and the answer to the one question.
class TStatusShell : public TNullShell {
public:
    std::vector<std::string> Status;
    std::vector<std::string> Asked;
    TAnswer Answer = TAnswer::No;
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
    TAnswer Ask(const std::string& question, TAskButtons) override {
        Asked.push_back(question);
        return Answer;
    }
};

// Counts the opens of one file, by any process. The kernel merges an open
// into an unread open just before it, so the events are read after every step
// (a step's opens and closes alternate unless one open overlaps another).
class TOpenCounter {
public:
    explicit TOpenCounter(const std::string& path)
        : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          FWatch(inotify_add_watch(FFd, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE)) {}
    ~TOpenCounter() { ::close(FFd); }
    bool Watching() const { return FWatch >= 0; }

    // The opens seen so far.
    int Opens() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(FFd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                FOpens += (e->mask & IN_OPEN) != 0;
                p += sizeof(inotify_event) + e->len;
            }
        return FOpens;
    }
    // Waits up to five seconds for the first open.
    void AwaitOpen() {
        for (int i = 0; i < 500 && Opens() == 0; ++i) ::usleep(10000);
    }

private:
    int FFd;
    int FWatch;
    int FOpens = 0;
};

class StartSequenceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FRoot = std::filesystem::temp_directory_path() / ("pzm-start-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FRoot);
        WriteGift(Path("a"), 20, 4711);
        WriteGift(Path("b"), 30, 99);
        // Gift a with a song block behind the picture (its bytes are not played here).
        {
            std::string a = ReadText(Path("a"));
            GiftTrailer t = ReadGiftTrailer(Path("a"));
            a.resize(a.size() - kGiftTrailerSize);
            t.MusicOffset = static_cast<std::int32_t>(a.size());
            t.MusicSize = 6;
            const TGiftTrailerBytes bytes = EncodeGiftTrailer(t);
            WriteText(Path("song"),
                      a + "MThd!!" + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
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
        WriteText(Path("short"), "not a gift");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(FRoot); }
    static std::string Path(const std::string& name) { return (FRoot / name).string(); }

    struct TGame {
        TStatusShell Shell;
        TJigsaw Game{Shell};
    };

    // The start's load and build of gift.
    static std::unique_ptr<TGame> Build(const std::string& gift, int threads = 0) {
        auto g = std::make_unique<TGame>();
        TStartSequence start(gift);
        start.Load(g->Game);
        start.Build(g->Game, threads);
        return g;
    }

    // The same on the spot, on this thread: the decode, then the cut.
    static std::unique_ptr<TGame> BuildOnTheSpot(const std::string& gift) {
        auto g = std::make_unique<TGame>();
        g->Game.LoadGift(TGiftSource(gift));
        DecodePicture(ReadPictureBytes(gift, g->Game.Trailer), g->Game.Picture, g->Game.Progress());
        g->Game.BuildPieces();
        return g;
    }

    template <class F>
    static std::pair<std::string, std::vector<std::string>> Failure(F build, const std::string& gift) {
        std::unique_ptr<TGame> g;
        std::string error;
        auto shown = std::make_unique<TGame>();
        try {
            build(gift, *shown);
        } catch (const std::exception& e) {
            error = e.what();
        }
        return {error, shown->Shell.Status};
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

TEST_F(StartSequenceTest, TheBuildIsTheSameAsADecodeAndACutOnTheSpot) {
    for (const char* gift : {"a", "b"})
        for (int threads : {0, 1, 3}) {
            SCOPED_TRACE(std::string(gift) + " on " + std::to_string(threads) + " threads");
            const auto spot = BuildOnTheSpot(Path(gift));
            const auto start = Build(Path(gift), threads);
            ExpectSameBuild(*spot, *start);
            // The decoder's ten steps were all shown, in order, before the cut's texts.
            ASSERT_GE(start->Shell.Status.size(), 10U);
            EXPECT_EQ(start->Shell.Status[0], "Decompressing image: 10%");
            EXPECT_EQ(start->Shell.Status[9], "Decompressing image: 100%");
        }
}

// The whole start (load, song, build, play, key, offer) opens the package once.
TEST_F(StartSequenceTest, TheStartOpensThePackageOnce) {
    const std::string key = GiftKey(Path("song"), ReadGiftTrailer(Path("song")));
    TOpenCounter counter(Path("song"));
    ASSERT_TRUE(counter.Watching());
    TStatusShell shell;
    TJigsaw game(shell);
    {
        TStartSequence start(Path("song"));
        // The reader's open, read before any step can open the file again.
        counter.AwaitOpen();
        const std::string song = start.Load(game).ExtractMusic();
        EXPECT_EQ(counter.Opens(), 1) << "load and song";
        EXPECT_EQ(ReadText(song), "MThd!!");
        std::filesystem::remove(song);
        start.Build(game);
        game.BeginPlay(400, 300);
        EXPECT_EQ(counter.Opens(), 1) << "build and play";
        EXPECT_EQ(start.Key(), key);
        start.OfferRestore(game, shell, (FRoot / "progress-once").string(), 400, 300, 0);
        EXPECT_EQ(counter.Opens(), 1) << "key and offer";
    }
    EXPECT_EQ(counter.Opens(), 1);
}

// The decoded picture is held once until a size change stretches it; every
// size then comes from the unscaled one, so a return to 100 % gives it back.
TEST_F(StartSequenceTest, SizeChangesStartFromTheUnscaledPicture) {
    const auto g = Build(Path("a"));
    const TIndexedBitmap unscaled = g->Game.Picture;
    EXPECT_EQ(g->Game.OverlayPicture.Width(), 0);
    g->Game.ChangePieceSize(60);
    EXPECT_TRUE(g->Game.OverlayPicture == unscaled);
    EXPECT_EQ(g->Game.Picture.Width(), unscaled.Width() * 60 / 100);
    g->Game.ChangePieceSize(100);
    EXPECT_TRUE(g->Game.Picture == unscaled);
    EXPECT_TRUE(g->Game.UnscaledPicture() == unscaled);
}

// A damaged picture, and a cut that fails while the decode runs: the same
// error and the same texts as on the spot (the decode's shown, the cut's not).
TEST_F(StartSequenceTest, ABuildFailsAsOnTheSpot) {
    const auto onTheSpot = [](const std::string& gift, TGame& g) {
        g.Game.LoadGift(TGiftSource(gift));
        DecodePicture(ReadPictureBytes(gift, g.Game.Trailer), g.Game.Picture, g.Game.Progress());
        g.Game.BuildPieces();
    };
    const auto started = [](const std::string& gift, TGame& g) {
        TStartSequence start(gift);
        start.Load(g.Game);
        start.Build(g.Game);
    };
    for (const char* gift : {"broken", "narrow"}) {
        SCOPED_TRACE(gift);
        const auto spot = Failure(onTheSpot, Path(gift));
        EXPECT_FALSE(spot.first.empty());
        EXPECT_EQ(Failure(started, Path(gift)), spot);
    }
    EXPECT_NE(Failure(started, Path("narrow")).first.find("too small"), std::string::npos);
}

// What the load raises: the file's error or the trailer's; a start never
// loaded or built still ends cleanly (its reader is joined).
TEST_F(StartSequenceTest, ALoadFailsWithTheFilesOrTheTrailersError) {
    const struct {
        const char* Gift;
        std::string Error;
    } cases[] = {
        {"missing", "Cannot open file " + Path("missing")},
        {"short", EStreamError().what()},
    };
    for (const auto& c : cases) {
        TStatusShell shell;
        TJigsaw game(shell);
        TStartSequence start(Path(c.Gift));
        try {
            start.Load(game);
            ADD_FAILURE() << c.Gift << ": no error";
        } catch (const EError& e) {
            EXPECT_EQ(e.what(), c.Error);
        }
        EXPECT_TRUE(shell.Status.empty());
    }
    const TStartSequence unused(Path("a"));
}

class StartOfferTest : public SaveTest {};

// Saved progress is known before the offer (so that the shell can keep the
// fresh board hidden until the answer); Yes restores it, No deletes it, and
// without any nothing is asked. The keeper starts from the board as it then stands.
TEST_F(StartOfferTest, TheOfferRestoresOnYesAndDeletesOnNo) {
    TJigsaw& played = NewGame(400, 300);
    const TFormPiece& p = *played.PieceItems[0];
    MoveBy(played, *played.PieceItems[0], 31, 17);
    const TPoint at{p.PosX, p.PosY};
    {
        TProgressKeeper keeper(Folder(), Key());
        keeper.Save(played);
        keeper.Flush();
    }
    const struct {
        TAnswer Answer;
        bool Saved, Restored, Kept;
    } cases[] = {
        {TAnswer::Yes, true, true, true},
        {TAnswer::No, true, false, false},
        {TAnswer::Yes, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Answer == TAnswer::Yes ? "Yes" : "No") + (c.Saved ? " to saved progress" : ""));
        TStatusShell shell;
        shell.Answer = c.Answer;
        TJigsaw game(shell);
        TStartSequence start(GiftPath());
        start.Load(game);
        start.Build(game);
        game.BeginPlay(400, 300);
        EXPECT_EQ(start.HasSavedProgress(game, Folder()), c.Saved);
        const auto keeper = start.OfferRestore(game, shell, Folder(), 400, 300, 0);
        ASSERT_TRUE(keeper);
        EXPECT_EQ(shell.Asked, c.Saved ? std::vector<std::string>{"Continue this puzzle where you left off?"}
                                       : std::vector<std::string>{});
        const TFormPiece& q = *game.PieceItems[0];
        EXPECT_EQ(q.PosX == at.x && q.PosY == at.y, c.Restored);
        keeper->Flush();
        // The file itself: a second keeper would find this one's lock.
        EXPECT_EQ(TProgressStore(Folder(), Key()).Read().has_value(), c.Kept);
    }
}

}  // namespace
}  // namespace pzm::test
