#pragma once
// TJigsaw: the game object, last class of the chain TPieces -> TMove ->
// TJigsaw. Holds what the gift sets at load, the play mode, the cheating
// switch and the score.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/Move.h"
#include "gift/GiftTrailer.h"
#include "platform/Clock.h"
#include "platform/Shell.h"

namespace pzm {

class TGiftSource;

// What a hint flashed or a step of the auto-solve fetched: the group's piece
// and its partner, by Index (Neighbour -1 when no side qualified).
struct TCheatPair {
    int Piece = -1;
    int Neighbour = -1;
    friend constexpr bool operator==(const TCheatPair&, const TCheatPair&) = default;
};

// Holds the game's millisecond clock ahead of the TMove base that uses it.
struct TJigsawClock {
    TSteadyClock Clock;
};

// TJigsaw's methods, by file (tools/check-file-maps keeps this true):
//   play/Jigsaw.cpp          loading, the start of play, the play mode, the clock and the score texts:
//                            LoadGift, BeginPlay, SetMode, SetCheating, ApplyPieceSize, ClockTick,
//                            SolvedPanelText, TimerPanelText, CongratsText, PuzzleStatsText, PlaySoundEffect
//   play/JigsawRotation.cpp  the rotation switch and Right Way Up!: SetRotation, RightWayUp, RightWayUpAll
//   play/Hints.cpp           Hint!, Show Neighbor!, Fetch Neighbor! and their flashes: GiveHint, ShowNeighbour,
//                            FetchNeighbour, BringPiece, FlashPiece, FlashFor, WaitUntil, AllOneStamp
//   play/AutoSolve.cpp       Auto-Solve!: AutoSolve, MoveToCentre
class TJigsaw : private TJigsawClock, public TMove {
public:
    explicit TJigsaw(TShell& shell);
    // With a clock of the caller's (tests drive time, tools never wait).
    TJigsaw(TShell& shell, THRTimer& timer);
    ~TJigsaw() override;

    // --- set at load --------------------------------------------------------------
    std::string GiftFileName;  // full path of the package: the program's own file
    GiftTrailer Trailer;
    std::string CreatorVersion;
    double CreationDate = 0;

    // --- score (SolvedCount and SolveCheckPending are the board's) ------------
    bool Solved = false;
    std::int32_t ElapsedSeconds = 0;
    int CheatCount = 0;
    bool AutoSolveUsed = false;

    // The package's trailer into the load fields; the score reset. The
    // start (TStartSequence) calls it and builds.
    void LoadGift(const TGiftSource& source);
    // Starts play on a board of w x h pixels: the first scatter, the play
    // mode with its commands, board input on, and the board laid out.
    void BeginPlay(int w, int h);
    // A new piece size in per cent (refused out of PieceSizeInRange), the
    // board laid out again from the pieces' picture-unit places.
    void ApplyPieceSize(int scale);

    // Stores the mode; with ModePlaying, enables the play commands and the panels.
    void SetMode(int mode);
    // With store, CheatingAllowed := allowed; while playing, the cheat
    // commands follow allowed.
    void SetCheating(bool allowed, bool store);

    // The Rotating Pieces switch: may ask the user; returns the resulting state.
    bool SetRotation(bool enable, const std::string& question);
    // Right Way Up! for every piece (one cheat), and for the clicked piece.
    void RightWayUpAll();
    void RightWayUp() override;

    // Plays the sound when SoundOn is set (the join's and the finish's).
    void PlaySoundEffect(TSound sound);
    // The Sound switch; switching on plays the join sound as confirmation.
    void SetSound(bool on);

    // One tick of the play clock; true when this tick found the puzzle
    // finished (the caller plays the finish, congratulates, shows the picture).
    bool ClockTick();

    // --- texts of the status panels and the dialogs -----------------------------
    std::string SolvedPanelText() const;                             // "Solved 3 of 80"
    std::string TimerPanelText(const std::string& separator) const;  // "01:02"
    std::string CheatSuffix() const;
    std::string CongratsText() const;
    std::string PuzzleStatsText() const;
    // The date comes written in the user's short date format.
    std::string CreationStatsText(const std::string& date) const;
    std::string SolvedStatusText() const;

    // --- hints, neighbour cheats and the auto-solve ------------------------------
    static constexpr int kFlashRounds = 8;
    static constexpr int kHintPhaseMs = 50;   // raised, then as long back
    static constexpr int kShowPhaseMs = 100;  // Show Neighbor!'s phases
    static constexpr int kFetchMsPerStep = 1;
    static constexpr int kFetchStepsPerFrame = 1;
    static constexpr int kFirstMoveMsPerStep = 2;  // the solve's first move
    static constexpr int kMaxSolveSpeed = 10;

    // Every piece in one group: the puzzle is finished.
    bool AllOneStamp() const;
    // One flash of Hint!: p raised in place, then back at its depth.
    void FlashPiece(TFormPiece& p);
    // Hint!: nothing (and no cheat) on a finished puzzle; otherwise the pair
    // it flashed.
    std::optional<TCheatPair> GiveHint();
    void ShowNeighbour() override;
    void FetchNeighbour() override;
    // Moves b's group so that b lies in its place next to a, turned like a,
    // animated, and drops it there.
    void BringPiece(TFormPiece& a, TFormPiece& b, int msPerStep, int stepsPerFrame);
    // Auto-Solve!: runs until the puzzle is one group or AutoSolveRunning is
    // cleared between two steps; returns what each step fetched.
    std::vector<TCheatPair> AutoSolve();

private:
    void WaitUntil(std::int64_t t) const;
    // p raised for phaseMs, then back at its depth for phaseMs.
    void FlashFor(TFormPiece& p, int phaseMs);
    // The solve's first move: q's group upright, q where it lies in the
    // puzzle centred on the board (kept reachable).
    void MoveToCentre(TFormPiece& q);
};

}  // namespace pzm
