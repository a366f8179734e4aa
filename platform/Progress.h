#pragma once
// Status-line progress texts of the long steps ("Generating: 35%").

#include <string>
#include <string_view>
#include <vector>

namespace pzm {

class TShell;

class TProgress {
public:
    explicit TProgress(TShell& shell) : FShell(shell) {}

    // Shows caption + percent when the percent (32-bit, truncating) changed
    // and is a multiple of 5. The last percent seen is shared by all callers
    // and starts at 1, so a first call at 0 % shows "0%".
    void ShowProgress(int position, int total, std::string_view caption);
    // Empties the status line.
    void ClearProgress();

    // The decoder's notification: a counter that is never reset, +10 a call.
    void DecodeStep();

    // From Hold to Release, ShowProgress and ClearProgress are kept instead
    // of shown (DecodeStep still shows at once); Release then shows them in
    // their order, as if they came after what was shown meanwhile. Drop
    // forgets them.
    void Hold();
    void Release();
    void Drop();

private:
    struct THeld {
        int Position, Total;  // Total 0: a ClearProgress
        std::string Caption;
    };
    void Show(int position, int total, std::string_view caption);

    TShell& FShell;
    int FLastPercent = 1;
    int FDecodeCounter = 0;
    bool FHolding = false;
    std::vector<THeld> FHeld;
};

// Clears the progress text on every path out of a long step.
class TProgressScope {
public:
    explicit TProgressScope(TProgress& p) : FProgress(p) {}
    ~TProgressScope() { FProgress.ClearProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    TProgress& FProgress;
};

}  // namespace pzm
