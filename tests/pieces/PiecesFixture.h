#pragma once
// Small synthetic pictures and a recording shell for the construction tests.

#include <memory>
#include <string>
#include <vector>

#include "pieces/Pieces.h"
#include "platform/Shell.h"

namespace pzm::test {

// Records status texts and the busy cursor's nesting.
class TRecordingShell : public TNullShell {
public:
    std::vector<std::string> Status;
    int Busy = 0;
    int MaxBusy = 0;
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
    void BeginBusy() override { MaxBusy = std::max(MaxBusy, ++Busy); }
    void EndBusy() override { --Busy; }
};

// A picture of w x h pixels: a 256-entry palette of distinct colours and an
// index pattern with gradients and a few hard edges.
inline TIndexedBitmap TestPicture(int w, int h) {
    TIndexedBitmap p;
    p.SetSize(w, h);
    p.Palette.resize(256);
    for (unsigned i = 0; i < 256; ++i) p.Palette[i] = Rgb32(i, (i * 7) & 255, 255 - i);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Row(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 5 + ((x / 17 + y / 13) & 1) * 90) & 255);
    return p;
}

// A game object with its picture built into pieces.
struct TBuilt {
    TRecordingShell Shell;
    std::unique_ptr<TPieces> Game = std::make_unique<TPieces>(Shell);

    TBuilt(int w, int h, int wanted, int irregularity, std::int32_t seed) {
        Game->Picture = TestPicture(w, h);
        Game->OverlayPicture = Game->Picture;
        Game->PieceCountWanted = wanted;
        Game->Irregularity = irregularity;
        Game->CutSeed = seed;
        Game->BuildPieces();
    }
    TPieces& operator*() { return *Game; }
    TPieces* operator->() { return Game.get(); }
};

}  // namespace pzm::test
