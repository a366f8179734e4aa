/*
 * Turns positions into percent texts on the status line, or queues them between Hold and Release.
 * Direct and replayed calls both pass through Show, which drops repeats by the last percent seen.
 */
#include "platform/Progress.h"

#include <string>

#include "platform/Shell.h"

namespace pzm {

void TProgress::ShowProgress(int position, int total, std::string_view caption) {
    if (total == 0) return;
    if (FHolding) {
        // A call that repeats the percent of the one before it shows nothing,
        // whatever came before: only the changes are kept.
        const auto percent = [](int p, int t) { return static_cast<long long>(p) * 100 / t; };
        if (!FHeld.empty() && FHeld.back().Total != 0 &&
            percent(FHeld.back().Position, FHeld.back().Total) == percent(position, total))
            return;
        FHeld.push_back({position, total, std::string(caption)});
        return;
    }
    Show(position, total, caption);
}

void TProgress::Show(int position, int total, std::string_view caption) {
    // Multiplied in 64 bits: a position above about 21 million times 100 would overflow an int.
    const int percent = static_cast<int>(static_cast<long long>(position) * 100 / total);
    if (percent == FLastPercent) return;
    if (percent % 5 == 0) FShell.SetStatusText(std::string(caption) + std::to_string(percent) + "%");
    // Remembered even when not shown, so after 35 and 36 a return to 35 is written again.
    FLastPercent = percent;
}

void TProgress::ClearProgress() {
    if (FHolding)
        FHeld.push_back({0, 0, {}});
    else
        FShell.SetStatusText(std::string());
}

void TProgress::DecodeStep() {
    FDecodeCounter += 10;
    Show(FDecodeCounter, 100, "Decompressing image: ");
}

void TProgress::Hold() { FHolding = true; }

void TProgress::Release() {
    // Holding ends first; otherwise ClearProgress below would queue its entry again instead of
    // emptying the status line.
    FHolding = false;
    std::vector<THeld> held;
    held.swap(FHeld);
    for (const THeld& h : held)
        if (h.Total == 0)
            ClearProgress();
        else
            Show(h.Position, h.Total, h.Caption);
}

void TProgress::Drop() {
    FHolding = false;
    FHeld.clear();
}

}  // namespace pzm
