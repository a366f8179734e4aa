#include "platform/Progress.h"

#include <string>

#include "platform/Shell.h"

namespace pzm {

void TProgress::ShowProgress(int position, int total, std::string_view caption) {
    if (total == 0) return;
    const int percent = static_cast<int>(static_cast<long long>(position) * 100 / total);
    if (percent == FLastPercent) return;
    if (percent % 5 == 0) FShell.SetStatusText(std::string(caption) + std::to_string(percent) + "%");
    FLastPercent = percent;
}

void TProgress::ClearProgress() { FShell.SetStatusText(std::string()); }

void TProgress::DecodeStep() {
    FDecodeCounter += 10;
    ShowProgress(FDecodeCounter, 100, "Decompressing image: ");
}

}  // namespace pzm
