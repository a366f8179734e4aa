#pragma once
// A small hand-made puzzle on a TMove (RectPuzzle.h), a recording shell and a
// clock the test drives.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/Move.h"
#include "platform/Shell.h"
#include "tests/board/RectPuzzle.h"

namespace pzm {

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace pzm

namespace pzm::test {

class TRecordingShell : public TShell {
public:
    void SetStatusText(const std::string& text) override { Status.push_back(text); }
    void BeginBusy() override {
        ++BusyDepth;
        ++BusyCount;
    }
    void EndBusy() override { --BusyDepth; }
    void InvalidateBoardRect(const TRect& r) override {
        Invalidated.push_back(r);
        Show(r);
    }
    void FlushBoardRect(const TRect& r) override {
        Flushed.push_back(r);
        Show(r);
    }
    // As a screen that copies: Screen's pixels of copy come from its own,
    // shift before them; the rest of r from the board.
    // With RefuseCopy, as a screen that cannot copy: a plain flush of r.
    void FlushBoardMove(const TRect& r, const std::vector<TRect>& copy, TPoint shift) override {
        Flushed.push_back(r);
        CopyRects = copy;
        if (RefuseCopy) {
            Show(r);
            return;
        }
        if (!Board) return;
        const TColorBitmap before = Screen;
        std::vector<bool> copied(static_cast<std::size_t>(r.Width()) * r.Height());
        for (const TRect& c : copy)
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) {
                    Screen.SetPixel(x, y, before.Pixel(x - shift.x, y - shift.y));
                    copied[static_cast<std::size_t>((y - r.top) * r.Width() + x - r.left)] = true;
                }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!copied[static_cast<std::size_t>((y - r.top) * r.Width() + x - r.left)])
                    Screen.SetPixel(x, y, Board->Pixel(x, y));
        Copies += copy.empty() ? 0 : 1;
    }
    void PaintBoardNow() override {
        ++PaintsNow;
        if (OnPaintNow) OnPaintNow();
    }
    void ProcessPendingEvents() override {
        ++PendingEvents;
        if (OnPendingEvents) OnPendingEvents();
    }
    TAnswer Ask(const std::string&, TAskButtons) override { return TAnswer::No; }
    void EnableCommand(TCommand, bool) override {}
    void PlaySound(TSound s) override { Sounds.push_back(s); }
    void OpenPopup(TPopup which, TPoint p) override {
        Popups.push_back(which);
        if (OnPopup) OnPopup(which, p);
    }
    void SetCursor(TCursorKind kind) override { Cursors.push_back(kind); }
    void ShowBand(const TRect& r) override {
        Band = r;
        ++BandShows;
    }
    void HideBand() override {
        Band.reset();
        ++BandHides;
    }
    int SolveSpeed() override { return Speed; }
    void ShowSolveProgress(int percent) override { Gauge.push_back(percent); }

    std::vector<std::string> Status;
    int BusyDepth = 0, BusyCount = 0, PendingEvents = 0;
    std::vector<TRect> Invalidated, Flushed;
    std::vector<TSound> Sounds;
    std::vector<TPopup> Popups;
    std::function<void(TPopup, TPoint)> OnPopup;
    std::vector<TCursorKind> Cursors;
    std::optional<TRect> Band;
    int BandShows = 0, BandHides = 0;
    int PaintsNow = 0;
    std::function<void()> OnPaintNow, OnPendingEvents;
    int Speed = 1;
    std::vector<int> Gauge;
    // With Board set, Screen follows what the board's flushes and repaints
    // would show (a repaint at once).
    // With Dirty set too, what is shown from the board is settled first, as
    // the window does before it reads the board.
    const TColorBitmap* Board = nullptr;
    TDirty* Dirty = nullptr;
    bool RefuseCopy = false;
    TColorBitmap Screen;
    int Copies = 0;                // frames that took part of themselves from the screen
    std::vector<TRect> CopyRects;  // the last such frame's

private:
    void Show(const TRect& r) {
        if (!Board) return;
        if (Screen.Width() != Board->Width() || Screen.Height() != Board->Height()) Screen = *Board;
        const TRect in = r.Intersect(Board->Bounds());
        if (in.IsEmpty()) return;
        if (Dirty) Dirty->Settle(in);
        Screen.Copy(*Board, in, in.left, in.top);
    }
};

// Time moves only when the test says so, or by Step at every reading.
class TFakeClock : public THRTimer {
public:
    std::int64_t Now() const override {
        const std::int64_t t = T;
        T += Step;
        return t;
    }
    mutable std::int64_t T = 1000;
    std::int64_t Step = 0;
};

class TTestBoard : public TMove {
public:
    TTestBoard(TShell& shell, THRTimer& timer) : TMove(shell, timer) {}
    void FetchNeighbour() override { Cheats.push_back("fetch"); }
    void ShowNeighbour() override { Cheats.push_back("show"); }
    void RightWayUp() override { Cheats.push_back("rightwayup"); }
    std::vector<std::string> Cheats;
};

// A picture with stripes and blocks, so that every piece's pixels differ.
inline TIndexedBitmap PaintPicture(int w, int h) {
    TIndexedBitmap p;
    p.SetSize(w, h);
    p.Palette.resize(256);
    for (unsigned i = 0; i < 256; ++i) p.Palette[i] = Rgb32((i * 37) & 255, (i * 11) & 255, i);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Row(y)[x] = static_cast<std::uint8_t>((x / 3 + y * 7 + ((x / 20) ^ (y / 20)) * 50) & 255);
    return p;
}

// The board (a TMove or a class derived from it) with its shell and clock.
template <class TBoard>
class BoardTestOf : public ::testing::Test {
protected:
    TRecordingShell Shell;
    TFakeClock Clock;
    TBoard Board{Shell, Clock};
    TPuzzleSpec Spec;

    // Builds the puzzle with every piece at its place in the picture shifted
    // by (ox, oy), loose, stamps in Index order, and draws the board.
    void Build(const TPuzzleSpec& spec, int ox = 10, int oy = 10) {
        Spec = spec;
        BuildRectPuzzle(Board, spec, ox, oy);
    }

    bool InNotch(int x, int y) const { return test::InNotch(Spec, x, y); }

    TFormPiece& P(int k) { return *Board.PieceItems[k]; }

    void Put(int k, int x, int y) { Board.SetPosition(P(k), x, y); }
    // Redraws the board after pieces were placed by hand.
    void Redraw() { Board.ResizeBoard(Board.BoardWidth, Board.BoardHeight); }

    // The board as a full redraw of the pieces that are not lifted.
    TColorBitmap Reference() {
        TColorBitmap ref(Board.BoardWidth, Board.BoardHeight);
        Board.FillRectColor(ref, ref.Bounds(), Board.BoardColor);
        Board.DrawPieceList(Board.DrawList, ref);
        return ref;
    }

    // The reference with the lift image composited at LiftRect.
    TColorBitmap Composite() {
        TColorBitmap ref = Reference();
        const TRect& r = Board.LiftRect;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, ref.Height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, ref.Width()); ++x) {
                const TPoint at = Board.LiftPixelAt(x - r.left, y - r.top);
                const TColor32 under = Board.LiftMask.Bit(at.x, at.y) ? ref.Pixel(x, y) : kBlack32;
                ref.SetPixel(x, y, under | Board.LiftImage.Pixel(at.x, at.y));
            }
        return ref;
    }

    // The window's path of a left-button hand move, key state included.
    void LeftDown(int x, int y, TShiftState keys = 0) {
        Board.MouseMove(keys, x, y);
        Board.MouseDown(TMouseButton::Left, keys | ssLeft, x, y);
    }
    void MoveHeld(int x, int y, TShiftState keys = 0) { Board.MouseMove(keys | ssLeft, x, y); }
    void LeftUp(int x, int y, TShiftState keys = 0) { Board.MouseUp(TMouseButton::Left, keys, x, y); }
    void RightClick(int x, int y, TShiftState keys = 0) {
        Board.MouseMove(keys, x, y);
        Board.MouseDown(TMouseButton::Right, keys | ssRight, x, y);
        Board.MouseUp(TMouseButton::Right, keys, x, y);
    }
    // Presses at from, moves in `steps` equal moves to to, releases there.
    void DragMouse(TPoint from, TPoint to, int steps = 4, TShiftState keys = 0) {
        LeftDown(from.x, from.y, keys);
        MoveHeld(from.x, from.y, keys);  // the first move only takes the grab offset
        for (int i = 1; i <= steps; ++i)
            MoveHeld(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, keys);
        LeftUp(to.x, to.y, keys);
    }
    // Drags piece k by its centre so that its top-left lands at (x, y).
    void DragPieceTo(int k, int x, int y) {
        const TFormPiece& p = P(k);
        const TPoint grab{p.PosX + p.Width / 2, p.PosY + p.Height / 2};
        DragMouse(grab, {grab.x + x - p.PosX, grab.y + y - p.PosY});
    }

    // A real cut of a painted picture (tabbed pieces), in play, not placed yet.
    void BuildRealCut(int width, int height, int pieces, std::int32_t seed) {
        Board.Picture = PaintPicture(width, height);
        Board.OverlayPicture = Board.Picture;
        Board.PieceCountWanted = pieces;
        Board.Irregularity = 5;
        Board.CutSeed = seed;
        Board.BuildPieces();
        Board.BoardColor = Rgb32(0x20, 0x40, 0x60);
        Board.Mode = TMove::ModePlaying;
        Board.Ready = true;
    }
};

using BoardTest = BoardTestOf<TTestBoard>;

}  // namespace pzm::test
