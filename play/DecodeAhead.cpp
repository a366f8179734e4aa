/*
 * A single worker opens the package, reads the picture and decodes it in Run. Under FLock it
 * stores each result, sets the flag and notifies; callers sleep until their flag or FDone is set.
 * An exception skips the remaining stages and is kept in FError, so a caller woken by FDone
 * without its own flag knows that its result will not come.
 */
#include "play/DecodeAhead.h"

#include <utility>

#include "gift/GiftSource.h"
#include "picture/DecodePicture.h"
#include "platform/Progress.h"
#include "platform/SignalFreeThread.h"

namespace pzm {

TDecodeAhead::TDecodeAhead(std::string giftPath)
    : FPath(std::move(giftPath)), FWorker(SignalFreeThread([this] { Run(); })) {}

// FWorker is declared last and so destroyed first: it joins while the fields that Run uses still
// exist. Run looks at no stop token, so this lasts until the decode has ended.
TDecodeAhead::~TDecodeAhead() = default;

void TDecodeAhead::Run() {
    TIndexedBitmap picture;
    std::exception_ptr error;
    try {
        auto source = std::make_unique<TGiftSource>(FPath);
        // Stays valid after the move below, which hands over the pointer and leaves the object
        // where it is.
        const TGiftSource& s = *source;
        {
            const std::lock_guard lock(FLock);
            FSource = std::move(source);
            FOpened = true;
            FChanged.notify_all();
        }
        // Shared, so that the decode keeps the block even when TakePictureBytes has moved FBytes
        // out.
        const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(s.ReadPicture());
        {
            const std::lock_guard lock(FLock);
            FBytes = bytes;
            FRead = true;
            FChanged.notify_all();
        }
        DecodePicture(
            std::span<const std::uint8_t>(*bytes), picture,
            [this] {
                const std::lock_guard lock(FLock);
                ++FSteps;
                FChanged.notify_all();
            },
            [this](int width, int height) {
                const std::lock_guard lock(FLock);
                FWidth = width;
                FHeight = height;
                FSizeKnown = true;
                FChanged.notify_all();
            });
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard lock(FLock);
    FPicture = std::move(picture);
    FError = error;
    FDone = true;
    FChanged.notify_all();
}

// The flag comes by reference so that each wake-up reads its current value.
void TDecodeAhead::Wait(std::unique_lock<std::mutex>& lock, const bool& what) {
    FChanged.wait(lock, [&] { return what || FDone; });
}

const TGiftSource& TDecodeAhead::Source() {
    std::unique_lock lock(FLock);
    Wait(lock, FOpened);
    if (!FOpened) std::rethrow_exception(FError);
    return *FSource;
}

std::shared_ptr<const std::vector<std::uint8_t>> TDecodeAhead::TakePictureBytes() {
    std::unique_lock lock(FLock);
    Wait(lock, FRead);
    if (!FRead) std::rethrow_exception(FError);
    // Leaves FBytes empty: a second call returns a null pointer.
    return std::move(FBytes);
}

bool TDecodeAhead::PictureSize(int& width, int& height) {
    std::unique_lock lock(FLock);
    Wait(lock, FSizeKnown);
    if (!FSizeKnown) return false;
    width = FWidth;
    height = FHeight;
    return true;
}

void TDecodeAhead::Finish(TIndexedBitmap& target, TProgress& progress) {
    std::unique_lock lock(FLock);
    int shown = 0;
    for (;;) {
        FChanged.wait(lock, [&] { return FSteps > shown || FDone; });
        const int steps = FSteps;
        const bool done = FDone;
        // The status line is drawn without the worker waiting on it.
        lock.unlock();
        for (; shown < steps; ++shown) progress.DecodeStep();
        lock.lock();
        // FDone is set after the last step, so once it was seen and every counted step is shown,
        // none can follow.
        if (done && shown == FSteps) break;
    }
    if (FError) std::rethrow_exception(FError);
    target = std::move(FPicture);
}

}  // namespace pzm
