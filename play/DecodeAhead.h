#pragma once
// The gift's picture read and decoded on a worker thread from the start of
// the program, so that the decode overlaps the start of the windows and the
// wait for the first tick. The build then takes the picture over with
// Finish, which hands the decoder's progress steps on, on the caller's
// thread and in their order, as they come: the status line shows the same
// texts as for a decode on the spot.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "gift/GiftTrailer.h"
#include "platform/Raster.h"

namespace pzm {

class TProgress;

class TDecodeAhead {
public:
    // Starts at once; every failure (of the file, the trailer, the picture)
    // is kept for Finish.
    explicit TDecodeAhead(std::string giftPath);
    // Waits for the worker when Finish was never called.
    ~TDecodeAhead();
    TDecodeAhead(const TDecodeAhead&) = delete;
    TDecodeAhead& operator=(const TDecodeAhead&) = delete;

    // For the gift at path with this trailer (as the worker read it):
    // waits for the decode, passing each progress step to progress.DecodeStep
    // as it comes, then moves the picture into target or raises the error of
    // the read or the decode, as DecodePicture would. False, with nothing
    // done, for another gift or when the worker could not read the trailer:
    // the caller decodes itself.
    bool Finish(const std::string& path, const GiftTrailer& trailer, TIndexedBitmap& target, TProgress& progress);

    // The picture's size as soon as its header is read, for the same gift as
    // Finish; false (width and height left) for another gift or when the
    // decode ended before it knew the size. Does not wait for the decode.
    bool PictureSize(const std::string& path, const GiftTrailer& trailer, int& width, int& height);

private:
    void Run();
    // Whether the worker read this gift's trailer; waits for the worker to
    // have read it or to have ended.
    bool ForGift(std::unique_lock<std::mutex>& lock, const std::string& path, const GiftTrailer& trailer);

    const std::string FPath;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Guarded by FLock.
    bool FTrailerRead = false;
    GiftTrailer FTrailer;
    bool FSizeKnown = false;
    int FWidth = 0, FHeight = 0;
    int FSteps = 0;
    bool FDone = false;
    std::exception_ptr FError;
    TIndexedBitmap FPicture;
    // Last, so that it starts after the fields above exist.
    std::jthread FWorker;
};

}  // namespace pzm
