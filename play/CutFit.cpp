/*
 * Tests a picture size against the player's limits and searches for a size that passes. Check goes
 * from cheap tests to the costly one: wanted count, picture limits, grid, then either the memory
 * budget or the real cut. Its verdict steers LargestCut, which shrinks the picture after TooLarge
 * and gives up after PieceCount. LargestCut shrinks on the cheap tests alone at first and builds
 * cuts only from the first size that passes them.
 */
#include "play/CutFit.h"

#include <algorithm>
#include <cmath>

#include "picture/JpgImg.h"
#include "pieces/Budget.h"
#include "pieces/Pieces.h"
#include "platform/Errors.h"
#include "platform/Shell.h"

namespace pzm {

int MaxPiecesWanted() { return kMaxPieces; }

namespace {

// The grid stays 0 x 0 for a refusal that comes before one is chosen.
TCutCheck Refused(TCutVerdict verdict, std::string message, int columns = 0, int rows = 0) {
    return {verdict, std::move(message), columns, rows};
}

// Each step shrinks a picture that does not fit by this factor.
constexpr double kShrink = 0.98;

TCutCheck Check(const TCutSettings& s, int width, int height, TPieces& p, bool withCut) {
    if (s.PieceCountWanted < kMinPiecesWanted || s.PieceCountWanted > MaxPiecesWanted())
        return Refused(TCutVerdict::PieceCount, "The piece count must be from " + std::to_string(kMinPiecesWanted) +
                                                    " to " + std::to_string(MaxPiecesWanted()));
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<long long>(width) * height > kMaxPicturePixels)
        return Refused(TCutVerdict::TooLarge, "The picture is too large to cut (" + std::to_string(width) + " x " +
                                                  std::to_string(height) + " pixels, at most " +
                                                  std::to_string(kMaxPicturePixels) + " pixels)");
    p.PieceCountWanted = s.PieceCountWanted;
    p.Irregularity = s.Irregularity;
    p.CutSeed = s.CutSeed;
    try {
        p.PieceCount = p.ChooseGrid(s.PieceCountWanted, width, height);
    } catch (const EError& e) {
        // Reported as a matter of the count, so LargestCut stops here instead of trying smaller
        // pictures.
        return Refused(TCutVerdict::PieceCount, e.what());
    }
    // The wanted count has passed its own test, but the grid's real count can differ from it and
    // is held to the limit separately.
    if (p.PieceCount > kMaxPieces)
        return Refused(TCutVerdict::PieceCount,
                       "The grid " + std::to_string(p.Columns) + " x " + std::to_string(p.Rows) + " has more than " +
                           std::to_string(kMaxPieces) + " pieces",
                       p.Columns, p.Rows);
    try {
        if (withCut)
            p.BuildCut(width, height, p.WorkerThreads);
        else
            CheckBuildBudget(p, 0, 0, DrawingCopyBytes(p));
    } catch (const EError& e) {
        // An error of the budget and one of the cut both become TooLarge, which sends LargestCut
        // on to a smaller size.
        return Refused(TCutVerdict::TooLarge, e.what(), p.Columns, p.Rows);
    }
    return {TCutVerdict::Fits, "", p.Columns, p.Rows};
}

}  // namespace

TCutCheck CheckCut(const TCutSettings& s, int width, int height, TPieces* cut) {
    if (cut) return Check(s, width, height, *cut, true);
    TNullShell shell;
    TPieces p(shell);
    return Check(s, width, height, p, false);
}

std::optional<TPictureSize> LargestCut(const TCutSettings& s, int width, int height, TPieces* cut) {
    // Also keeps zero out of the divisions below.
    if (width <= 0 || height <= 0) return std::nullopt;
    TNullShell shell;
    TPieces own(shell);
    TPieces& target = cut ? *cut : own;
    // The limits on sides and pixels give the first candidate at once.
    double scale =
        std::min({1.0, static_cast<double>(kMaxPictureSide) / width, static_cast<double>(kMaxPictureSide) / height,
                  std::sqrt(static_cast<double>(kMaxPicturePixels) / (static_cast<double>(width) * height))});
    // Rounding down keeps the sides within the limits that gave the scale, and a thin picture
    // keeps at least one pixel: 1000 x 3 at 0.25 gives 250 x 1.
    const auto sized = [&](double f) {
        return TPictureSize{std::max(1, static_cast<int>(std::floor(width * f))),
                            std::max(1, static_cast<int>(std::floor(height * f)))};
    };
    // The checks before the cut are cheap; the cut itself runs once they pass.
    bool cheapPassed = false;
    for (TPictureSize size = sized(scale);; size = sized(scale *= kShrink)) {
        // The cheap phase works on a throwaway TPieces, so the caller's cut is untouched until a
        // size has passed it.
        const TCutCheck check =
            cheapPassed ? Check(s, size.Width, size.Height, target, true) : CheckCut(s, size.Width, size.Height);
        if (check.Fits()) {
            if (cheapPassed) return size;
            cheapPassed = true;
            scale /= kShrink;  // the same size again, with its cut
            continue;
        }
        // 1 x 1 cannot shrink further, so a refusal there ends the search.
        if (check.Verdict != TCutVerdict::TooLarge || (size.Width == 1 && size.Height == 1)) return std::nullopt;
    }
}

}  // namespace pzm
