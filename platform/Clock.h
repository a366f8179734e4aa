#pragma once
// The millisecond clock behind animations and flashes, behind an interface
// so that tests can drive time.

#include <chrono>
#include <cstdint>

namespace pzm {

class THRTimer {
public:
    virtual ~THRTimer() = default;
    // Milliseconds since an arbitrary start; never runs backwards.
    virtual std::int64_t Now() const = 0;
};

class TSteadyClock : public THRTimer {
public:
    std::int64_t Now() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// A clock for headless runs: every reading is a second later than the last,
// so busy waits end at once and slides draw no frames between their ends.
class TSkippingClock : public THRTimer {
public:
    static constexpr std::int64_t kStepMs = 1000;
    std::int64_t Now() const override { return FNow += kStepMs; }

private:
    mutable std::int64_t FNow = 0;
};

}  // namespace pzm
