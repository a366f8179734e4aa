#pragma once
// The gift opened, read and its picture decoded on a worker thread from the
// start of the program, so that the reading and the decode overlap the start
// of the windows. The package is opened once, by the worker; the start takes
// the open source (trailer, song) from it, the build takes the picture over
// with Finish, which hands the decoder's progress steps on, on the caller's
// thread and in their order, as they come: the status line shows the same
// texts as for a decode on the spot.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Raster.h"

namespace pzm {

class TGiftSource;
class TProgress;

class TDecodeAhead {
public:
    // Starts at once; every failure (of the file, the trailer, the picture)
    // is kept for the call that needs what failed.
    explicit TDecodeAhead(std::string giftPath);
    // Waits for the worker.
    ~TDecodeAhead();
    TDecodeAhead(const TDecodeAhead&) = delete;
    TDecodeAhead& operator=(const TDecodeAhead&) = delete;

    // The opened package; waits for the open and raises its error (a file
    // that cannot be opened, a damaged trailer).
    const TGiftSource& Source();

    // The picture's size as soon as its header is read; false when the
    // decode ended before it knew the size (its error is Finish's).
    bool PictureSize(int& width, int& height);

    // Waits for the decode, passing each progress step to progress.DecodeStep
    // as it comes, then moves the picture into target or raises the error of
    // the read or the decode, as DecodePicture would. Once.
    void Finish(TIndexedBitmap& target, TProgress& progress);

    // The picture's bytes as read (kept for the saved-progress key), once;
    // waits for the read and raises its error. The decode reads the same
    // block: it goes when both are done with it.
    std::shared_ptr<const std::vector<std::uint8_t>> TakePictureBytes();

private:
    void Run();
    void Wait(std::unique_lock<std::mutex>& lock, const bool& what);

    const std::string FPath;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Guarded by FLock; each flag set once, in this order.
    bool FOpened = false;
    bool FRead = false;
    bool FSizeKnown = false;
    bool FDone = false;
    std::unique_ptr<TGiftSource> FSource;
    std::shared_ptr<const std::vector<std::uint8_t>> FBytes;
    int FWidth = 0, FHeight = 0;
    int FSteps = 0;
    std::exception_ptr FError;
    TIndexedBitmap FPicture;
    // Last, so that it starts after the fields above exist.
    std::jthread FWorker;
};

}  // namespace pzm
