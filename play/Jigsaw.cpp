/*
 * Carries a game from a loaded gift to its finish and puts its score into words. LoadGift fills
 * the gift's fields and zeroes the score, BeginPlay then starts the pieces and the play mode, and
 * from there ClockTick adds the seconds and looks for the finish. The text methods only read the
 * counters that these steps and the cheats keep.
 */
#include "play/Jigsaw.h"

#include <cstdio>
#include <string>

#include "gift/GiftSource.h"
#include "platform/Progress.h"
#include "platform/Shell.h"

namespace pzm {

namespace {

// The text is cut after 255 characters. The arguments go to a C format, so strings must be passed
// as c_str().
template <class... A>
std::string Format(const char* format, A... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

TJigsaw::TJigsaw(TShell& shell) : TMove(shell, Clock) {}

TJigsaw::TJigsaw(TShell& shell, THRTimer& timer) : TMove(shell, timer) {}

TJigsaw::~TJigsaw() = default;

void TJigsaw::LoadGift(const TGiftSource& source) {
    GiftFileName = source.Path();
    Trailer = source.Trailer();
    PieceCountWanted = Trailer.PieceCountWanted;
    Irregularity = Trailer.Irregularity;
    CutSeed = Trailer.CutSeed;
    PieceScale = 100;
    CreatorVersion = Trailer.CreatorVersion;
    CreationDate = Trailer.CreationDate;
    PictureBits = 24;
    Solved = false;
    SolvedCount = 0;
    ElapsedSeconds = 0;
    CheatCount = 0;
    AutoSolveUsed = false;
}

void TJigsaw::BeginPlay(int w, int h) {
    StartPlay(w, h);
    // SetMode lets pending events run, so Ready is set only after it has returned.
    SetMode(ModePlaying);
    Ready = true;
    // The scatter placed the pieces in picture units: the layout puts them on this board.
    ResizeBoard(w, h);
}

void TJigsaw::ApplyPieceSize(int scale) {
    ChangePieceSize(scale);
    ResizeBoard(BoardWidth, BoardHeight);
}

void TJigsaw::SetMode(int mode) {
    Mode = mode;
    if (mode == ModePlaying) {
        for (TCommand c :
             {TCommand::PieceSize, TCommand::ArrangeAtEdge, TCommand::ArrangeInGrid, TCommand::Disarrange,
              TCommand::ZoomPicture, TCommand::AboutThisJigsaw, TCommand::SolvedPanel, TCommand::TimerPanel})
            FShell.EnableCommand(c, true);
        // Passing the stored switch with store false refreshes the cheat commands and leaves the
        // switch as it is.
        SetCheating(CheatingAllowed, false);
        FShell.ProcessPendingEvents();
    }
}

void TJigsaw::SetCheating(bool allowed, bool store) {
    if (store) CheatingAllowed = allowed;
    if (Playing())
        for (TCommand c : {TCommand::Hint, TCommand::RightWayUp, TCommand::AutoSolve}) FShell.EnableCommand(c, allowed);
}

void TJigsaw::PlaySoundEffect(TSound sound) {
    if (SoundOn) FShell.PlaySound(sound);
}

void TJigsaw::SetSound(bool on) {
    SoundOn = on;
    if (on) PlaySoundEffect(TSound::Join);
}

// Expects one call a second. The full group check runs only when SolveCheckPending asks for it,
// and the request is used up whatever the result, so a finish is reported once and not at every
// later tick.
bool TJigsaw::ClockTick() {
    if (!Playing()) return false;
    if (!Solved) ++ElapsedSeconds;
    if (!SolveCheckPending) return false;
    SolveCheckPending = false;
    Solved = AllOneStamp();
    return Solved;
}

std::string TJigsaw::SolvedPanelText() const { return Format("Solved %d of %d", SolvedCount, PieceCount); }

std::string TJigsaw::TimerPanelText(const std::string& separator) const {
    // Seconds are dropped: 3725 gives h = 1 and m = 125 / 60 = 2, shown as "01:02".
    const int h = ElapsedSeconds / 3600;
    const int m = (ElapsedSeconds % 3600) / 60;
    return Format("%.2d%s%.2d", h, separator.empty() ? ":" : separator.c_str(), m);
}

std::string TJigsaw::CheatSuffix() const {
    // Auto-solve outranks the count: with it used, the number of cheats is not told.
    if (AutoSolveUsed) return ".  You used Auto-solve!";
    if (CheatCount == 0) return " without cheating!";
    if (CheatCount == 1) return " by cheating once!";
    return " by cheating " + Format("%d times!", CheatCount);
}

std::string TJigsaw::CongratsText() const {
    // Minutes are not split into hours: 3725 seconds read as 62 minutes and 5 seconds.
    return Format("You solved all %d pieces in %d minutes and %d seconds", PieceCount, ElapsedSeconds / 60,
                  ElapsedSeconds % 60) +
           CheatSuffix();
}

std::string TJigsaw::PuzzleStatsText() const {
    return Format("%d pieces %dx%d, (%dx%dx%dbit)", PieceCount, Columns, Rows, PictureWidth, PictureHeight,
                  PictureBits);
}

std::string TJigsaw::CreationStatsText(const std::string& date) const {
    return "Created " + date + " by version " + CreatorVersion;
}

std::string TJigsaw::SolvedStatusText() const {
    return Format("You have solved %d out of %d pieces", SolvedCount, PieceCount) + CheatSuffix();
}

}  // namespace pzm
