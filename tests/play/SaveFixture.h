#pragma once
// Real games from a small gift written here (the sample scene at 160 x 120
// cut into about 20 pieces), a fresh folder for progress files in every
// test, and hand moves through the board's own lift, drag and drop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "platform/Shell.h"
#include "play/GiftKey.h"
#include "play/Jigsaw.h"
#include "play/StartSequence.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"

namespace pzm::test {

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) ADD_FAILURE() << "cannot write " << path;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A gift file: filler for the player, the picture, the trailer.
inline void WriteGift(const std::string& path, int pieces, std::int32_t seed) {
    const std::vector<std::uint8_t> jpeg = giftpack::EncodeJpeg(giftpack::DrawSampleScene(160, 120));
    const std::string filler(32, 'P');
    GiftTrailer t;
    t.PictureOffset = static_cast<std::int32_t>(filler.size());
    t.PictureSize = static_cast<std::int32_t>(jpeg.size());
    t.PieceCountWanted = static_cast<std::int16_t>(pieces);
    t.Irregularity = 5;
    t.CutSeed = seed;
    const TGiftTrailerBytes bytes = EncodeGiftTrailer(t);
    WriteText(path, filler + std::string(jpeg.begin(), jpeg.end()) +
                        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

class SaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FRoot = std::filesystem::temp_directory_path() / ("pzm-play-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FRoot);
        FGift = (FRoot / "gift").string();
        WriteGift(FGift, 20, 4711);
        FKey = GiftKey(FGift, ReadGiftTrailer(FGift));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(FRoot); }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '.';
        FFolder = (FRoot / name).string();
        std::filesystem::remove_all(FFolder);
    }

    static const std::string& GiftPath() { return FGift; }
    static const std::string& Key() { return FKey; }
    // This test's own progress folder; not created yet.
    const std::string& Folder() const { return FFolder; }

    // A game built from the gift and in play on a w x h board.
    TJigsaw& NewGame(int w, int h) {
        FGames.push_back(std::make_unique<TJigsaw>(FShell));
        TJigsaw& g = *FGames.back();
        TStartSequence start(FGift);
        start.Load(g);
        start.Build(g);
        g.BeginPlay(w, h);
        return g;
    }

    // A point of the piece where it is the top-most piece.
    static TPoint GrabPoint(const TJigsaw& g, const TFormPiece& p) {
        for (int y = p.PosY; y < p.PosY + p.Height; ++y)
            for (int x = p.PosX; x < p.PosX + p.Width; ++x)
                if (g.PieceAt(x, y, true) == &p) return {x, y};
        ADD_FAILURE() << "piece " << p.Index << " is covered";
        return {};
    }

    // Lifts the piece's group, drags it by (dx, dy) and drops it.
    static void MoveBy(TJigsaw& g, TFormPiece& p, int dx, int dy) {
        g.LiftGroup(p);
        const TPoint o = g.LiftTopLeft();
        g.DragTo(o.x, o.y, false);
        g.DragTo(o.x + dx, o.y + dy, false);
        g.Drop();
    }

    // Brings n's group to the middle of the board, turns p's group like it and
    // drops p onto its place beside n.
    static void JoinTo(TJigsaw& g, TFormPiece& p, TFormPiece& n) {
        if (n.Stamp != p.Stamp) MoveBy(g, n, g.BoardWidth / 2 - n.PosX, g.BoardHeight / 2 - n.PosY);
        if (p.Rotation != n.Rotation) {
            g.RotateGroup(p, (n.Rotation - p.Rotation + 4) % 4, false);
            g.SortList(g.DrawList, SortDrawing);
        }
        const TPoint place = TMove::PlaceRelative(n, p);
        MoveBy(g, p, place.x - p.PosX, place.y - p.PosY);
        EXPECT_EQ(p.Stamp, n.Stamp) << "piece " << p.Index << " did not join " << n.Index;
    }

private:
    static inline std::filesystem::path FRoot;
    static inline std::string FGift;
    static inline std::string FKey;
    std::string FFolder;
    TNullShell FShell;
    std::vector<std::unique_ptr<TJigsaw>> FGames;
};

}  // namespace pzm::test
