// Hostile gifts: each bad input, the message the build (or the load) gives
// for it, and what is left behind.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/Move.h"
#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "pieces/Budget.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Shell.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"
#include "tools/giftpack/ScanBomb.h"

using namespace pzm;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::size_t kFiller = 64;  // stands for the player's own code

// A folder of this run, removed at exit.
struct TScratch {
    fs::path Dir = fs::temp_directory_path() / ("hostile_tests_" + std::to_string(::getpid()));
    TScratch() { fs::create_directories(Dir); }
    ~TScratch() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
};

fs::path Scratch() {
    static const TScratch scratch;
    return scratch.Dir;
}

// Filler, the picture, the song and the trailer; pictureSize < 0 takes the
// picture's own size, a larger size leaves a sparse hole behind the picture.
fs::path WriteGift(const std::string& name, const TBytes& jpeg, const TBytes& song, int pieces, int irregularity,
                   long long pictureSize = -1) {
    const fs::path path = Scratch() / name;
    GiftTrailer t;
    t.PieceCountWanted = static_cast<std::int16_t>(pieces);
    t.Irregularity = static_cast<std::int16_t>(irregularity);
    t.PictureOffset = static_cast<std::int32_t>(kFiller);
    t.PictureSize = static_cast<std::int32_t>(pictureSize < 0 ? static_cast<long long>(jpeg.size()) : pictureSize);
    t.MusicOffset = t.PictureOffset + t.PictureSize;
    t.MusicSize = static_cast<std::int32_t>(song.size());
    std::ofstream out(path, std::ios::binary);
    const std::string filler(kFiller, 'P');
    out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    out.seekp(t.MusicOffset);
    out.write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    const TGiftTrailerBytes record = EncodeGiftTrailer(t);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return path;
}

// The player's build: the trailer, the picture decoded, the construction.
std::string BuildMessage(const fs::path& gift, TMove& game) {
    try {
        const GiftTrailer t = ReadGiftTrailer(gift);
        game.PieceCountWanted = t.PieceCountWanted;
        game.Irregularity = t.Irregularity;
        game.CutSeed = t.CutSeed;
        DecodePicture(ReadPictureBytes(gift, t), game.Picture, game.Progress());
        game.OverlayPicture = game.Picture;
        game.BuildPieces();
    } catch (const EError& e) {
        return e.what();
    }
    return "built";
}

// Runs f in a child process (as an unprivileged user when this is root, so
// that file modes bind) and returns what it returned.
std::string InChild(const std::function<std::string()>& f) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        const std::string r = f();
        if (::write(fds[1], r.data(), r.size()) < 0) std::_Exit(2);
        std::_Exit(0);
    }
    ::close(fds[1]);
    std::string r;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

std::string MusicMessage(const fs::path& gift, const fs::path& tmp) {
    ::setenv("TMPDIR", tmp.c_str(), 1);
    try {
        ExtractMusic(gift, ReadGiftTrailer(gift));
    } catch (const EError& e) {
        return e.what();
    }
    return "extracted";
}

bool Empty(const fs::path& dir) { return fs::is_empty(dir); }

}  // namespace

// The decode and build refusals, each with its message; every one leaves
// the construction without pieces, so the player shows the message in its
// error box and stays open with an empty board.
TEST(HostileGift, RefusedWithAClearMessage) {
    const TColorBitmap scene = giftpack::DrawSampleScene(160, 120);
    const TBytes picture = giftpack::EncodeJpeg(scene);
    struct TCase {
        const char* what;
        std::function<fs::path()> gift;
        std::string message;
    };
    const TCase cases[] = {
        {"scan bomb",
         [&] { return WriteGift("bomb", giftpack::EncodeScanBomb(TColorBitmap(640, 480), 5000), {}, 80, 8); },
         "The picture has more than 100 scans and is refused as damaged"},
        {"oversized sheets: a flat 7000 x 7000 picture, 16 380 pieces, irregularity 50",
         [&] { return WriteGift("sheets", giftpack::EncodeJpeg(TColorBitmap(7000, 7000)), {}, 16380, 50); },
         "The pieces are too large to cut (16129 pieces in slots of 256 x 251 pixels, sheets of 32512 x 31877 need "
         "1783 MB, more than the 1200 MB allowed)"},
        {"sparse 1.5 GB picture block around a small picture",
         [&] { return WriteGift("sparse", picture, {}, 80, 8, 1'500'000'000); },
         "The picture is too large to cut (1500000000 bytes of JPEG data)"},
        {"picture over the pixel cap",
         [&] { return WriteGift("huge", giftpack::EncodeJpeg(TColorBitmap(8000, 8000)), {}, 80, 8); },
         "The picture is too large to cut (8000 x 8000 pixels)"},
        {"the same small picture, for comparison", [&] { return WriteGift("fine", picture, {}, 80, 8); }, "built"},
    };
    for (const TCase& c : cases) {
        TNullShell shell;
        TSteadyClock clock;
        TMove game(shell, clock);
        EXPECT_EQ(BuildMessage(c.gift(), game), c.message) << c.what;
        if (c.message != "built") {
            EXPECT_EQ(game.ImageSheet.Width(), 0) << c.what;
        }
    }
}

// A piece size whose sheets pass the budget is refused before anything of
// the puzzle is replaced: the pieces, the sheets and the drawing stay as
// they were, and a size within the budget still works afterwards.
TEST(HostileGift, RefusedPieceSizeKeepsThePuzzle) {
    TNullShell shell;
    TSteadyClock clock;
    TMove game(shell, clock);
    const fs::path gift = WriteGift("wild", giftpack::EncodeJpeg(TColorBitmap(3000, 3000)), {}, 4000, 50);
    ASSERT_EQ(BuildMessage(gift, game), "built");
    const auto boxes = [&] {
        std::vector<int> b;
        for (const TFormPiece* p : game.PieceItems) b.insert(b.end(), {p->HomeX, p->HomeY, p->Width, p->Height});
        return b;
    };
    const std::vector<int> before = boxes();
    const int slot = game.SlotWidth, sheet = game.SheetWidth, puzzle = game.PuzzleWidth;
    const TBytes image(reinterpret_cast<const std::uint8_t*>(game.ImageSheet.Data()),
                       reinterpret_cast<const std::uint8_t*>(game.ImageSheet.Data() +
                                                             game.ImageSheet.Width() * game.ImageSheet.Height()));
    try {
        game.ChangePieceSize(300);
        FAIL() << "a 9000 x 9000 re-cut at irregularity 50 fits the budget";
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("The pieces are too large to cut (", 0), 0u) << e.what();
    }
    EXPECT_EQ(boxes(), before);
    EXPECT_EQ(game.SlotWidth, slot);
    EXPECT_EQ(game.SheetWidth, sheet);
    EXPECT_EQ(game.PuzzleWidth, puzzle);
    EXPECT_EQ(game.PieceScale, 100);
    EXPECT_EQ(game.CutMapSize, 0u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), reinterpret_cast<const std::uint8_t*>(game.ImageSheet.Data())));
    EXPECT_NO_THROW(game.ChangePieceSize(50));
    EXPECT_EQ(game.PuzzleWidth, 1500);
}

// The budget counts the puzzle before the cut: a picture at three times its
// size is refused before its cut map is allocated.
TEST(HostileGift, PuzzleSizeCheckedBeforeTheCut) {
    TNullShell shell;
    TSteadyClock clock;
    TMove game(shell, clock);
    game.PictureWidth = game.PuzzleWidth = 20000;
    game.PictureHeight = game.PuzzleHeight = 20000;
    EXPECT_GT(BuildBytes(game, 0, 0, 0), kBuildBudgetBytes);
    try {
        CheckBuildBudget(game, 0, 0, 0);
        FAIL();
    } catch (const EError& e) {
        EXPECT_STREQ(
            e.what(),
            "The puzzle is too large to cut (20000 x 20000 pixels need 2337 MB, more than the 1200 MB allowed)");
    }
}

// The temporary song file: a read-only or a full temporary folder ends the
// load with the reason and leaves no file behind.
TEST(HostileGift, TemporaryFolderThatTakesNoSong) {
    const TBytes song(200'000, 0x42);
    const fs::path gift = WriteGift("song", giftpack::EncodeJpeg(TColorBitmap(16, 16)), song, 6, 0);
    fs::permissions(gift, fs::perms::all);
    fs::permissions(Scratch(), fs::perms::all);

    const fs::path readOnly = Scratch() / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string refused = InChild([&] { return MusicMessage(gift, readOnly); });
    EXPECT_EQ(refused.rfind("Cannot create file " + (readOnly / "jig").string(), 0), 0u) << refused;
    EXPECT_NE(refused.find("ermission denied"), std::string::npos) << refused;
    EXPECT_TRUE(Empty(readOnly));

    // A file size limit stands for a full disk: the write fails part-way.
    const fs::path full = Scratch() / "full";
    fs::create_directories(full);
    fs::permissions(full, fs::perms::all);
    const std::string cut = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return MusicMessage(gift, full);
    });
    EXPECT_EQ(cut.rfind("Cannot write file " + full.string() + "/jig", 0), 0u) << cut;
    EXPECT_NE(cut.find("(File too large)"), std::string::npos) << cut;
    EXPECT_TRUE(Empty(full));
}

// The watch learns of the song file while it exists and before a byte is
// written, and of its removal when the extraction fails.
TEST(HostileGift, SongFileWatchedFromItsCreation) {
    const TBytes song(100, 0x42);
    const fs::path gift = WriteGift("short-song", giftpack::EncodeJpeg(TColorBitmap(16, 16)), song, 6, 0);
    ::setenv("TMPDIR", Scratch().c_str(), 1);
    std::vector<std::pair<std::string, bool>> seen;
    const auto watch = [&](const std::string& p) {
        seen.emplace_back(p, !p.empty() && fs::exists(p) && fs::file_size(p) == 0);
    };
    const std::string path = ExtractMusic(gift, ReadGiftTrailer(gift), watch);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(path, true));
    fs::remove(path);

    // A song block reaching past the end of the file.
    GiftTrailer bad = ReadGiftTrailer(gift);
    bad.MusicSize = 1'000'000;
    seen.clear();
    EXPECT_THROW(ExtractMusic(gift, bad, watch), EReadError);
    EXPECT_TRUE(seen.empty());  // refused before the file is made
}

TEST(ScanBomb, RefusedPastTheScanLimitAndDecodedUpToIt) {
    const TColorBitmap scene = giftpack::DrawSampleScene(96, 64);
    const auto message = [](TBytes jpeg) {
        TNullShell shell;
        TProgress progress(shell);
        TIndexedBitmap target;
        try {
            DecodePicture(std::move(jpeg), target, progress);
        } catch (const EJPEGException& e) {
            return std::string(e.what());
        }
        return "decoded " + std::to_string(target.Width()) + "x" + std::to_string(target.Height());
    };
    EXPECT_EQ(message(giftpack::EncodeScanBomb(scene, kMaxPictureScans)), "decoded 96x64");
    EXPECT_EQ(message(giftpack::EncodeScanBomb(scene, kMaxPictureScans + 1)),
              "The picture has more than 100 scans and is refused as damaged");
}
