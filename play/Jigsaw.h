#pragma once
// TJigsaw: the game object, last class of the chain TPieces -> TMove ->
// TJigsaw. Loads the gift, drives the build, holds the play mode, the
// cheating switch and the score.

#include <cstdint>
#include <string>

#include "board/Move.h"
#include "gift/GiftTrailer.h"
#include "platform/Clock.h"

namespace pzm {

// Holds the game's millisecond clock ahead of the TMove base that uses it.
struct TJigsawClock {
    TSteadyClock Clock;
};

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

    // Reads the package's trailer (raises EStreamError on a damaged one, the
    // file layer's errors on an unreadable file) and resets the load fields.
    void LoadGift(const std::string& path);
    // Decodes the picture and runs the construction sequence; raises on any
    // failure of its steps.
    void BuildPuzzle();
    // LoadGift, then BuildPuzzle: the whole start before play.
    void LoadAndBuild(const std::string& path);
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
};

}  // namespace pzm
