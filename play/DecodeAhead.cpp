/*
 * A worker thread reads the trailer and decodes the picture, and publishes each stage under FLock:
 * the trailer first, then the size and the steps, at last the picture or the error together with
 * FDone. Finish and PictureSize run on the caller's thread, check through ForGift that the gift is
 * theirs, and wait on FChanged for the stage they need. PictureSize may come before Finish, which
 * moves the picture out and so can deliver it once.
 */
#include "play/DecodeAhead.h"

#include <utility>

#include "gift/GiftFile.h"
#include "picture/DecodePicture.h"
#include "platform/Progress.h"
#include "platform/SignalFreeThread.h"

namespace pzm {

TDecodeAhead::TDecodeAhead(std::string giftPath)
    : FPath(std::move(giftPath)), FWorker(SignalFreeThread([this] { Run(); })) {}

TDecodeAhead::~TDecodeAhead() = default;

void TDecodeAhead::Run() {
    // A local picture lets the decode run without FLock held; the fields take it over in one step
    // at the end.
    TIndexedBitmap picture;
    std::exception_ptr error;
    try {
        const GiftTrailer trailer = ReadGiftTrailer(FPath);
        {
            const std::lock_guard lock(FLock);
            FTrailer = trailer;
            FTrailerRead = true;
        }
        DecodePicture(
            ReadPictureBytes(FPath, trailer), picture,
            [this] {
                const std::lock_guard lock(FLock);
                ++FSteps;
                FChanged.notify_one();
            },
            [this](int width, int height) {
                const std::lock_guard lock(FLock);
                FWidth = width;
                FHeight = height;
                FSizeKnown = true;
                FChanged.notify_one();
            });
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is carried over to
        // Finish instead.
        error = std::current_exception();
    }
    const std::lock_guard lock(FLock);
    FPicture = std::move(picture);
    FError = error;
    FDone = true;
    FChanged.notify_one();
}

bool TDecodeAhead::Finish(const std::string& path, const GiftTrailer& trailer, TIndexedBitmap& target,
                          TProgress& progress) {
    std::unique_lock lock(FLock);
    if (!ForGift(lock, path, trailer)) return false;
    int shown = 0;
    for (;;) {
        // With 5 steps made and 2 shown, the loop passes on 3 and then looks again.
        FChanged.wait(lock, [&] { return FSteps > shown || FDone; });
        const int steps = FSteps;
        const bool done = FDone;
        // The status line is drawn without the worker waiting on it.
        lock.unlock();
        for (; shown < steps; ++shown) progress.DecodeStep();
        lock.lock();
        // FDone is set after the last step, so a count read together with it is final and no step
        // is lost.
        if (done && shown == FSteps) break;
    }
    // Raised before target is touched, so target keeps its content on a failure.
    if (FError) std::rethrow_exception(FError);
    target = std::move(FPicture);
    return true;
}

bool TDecodeAhead::ForGift(std::unique_lock<std::mutex>& lock, const std::string& path, const GiftTrailer& trailer) {
    // The trailer comes before the size, any step and the end.
    FChanged.wait(lock, [this] { return FTrailerRead || FDone; });
    return FTrailerRead && path == FPath && trailer == FTrailer;
}

bool TDecodeAhead::PictureSize(const std::string& path, const GiftTrailer& trailer, int& width, int& height) {
    std::unique_lock lock(FLock);
    if (!ForGift(lock, path, trailer)) return false;
    FChanged.wait(lock, [this] { return FSizeKnown || FDone; });
    // A decode that fails after its header still gives the size here; its error comes with Finish.
    if (!FSizeKnown) return false;
    width = FWidth;
    height = FHeight;
    return true;
}

}  // namespace pzm
