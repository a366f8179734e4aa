#pragma once
// One gift package opened once: the file, its checked trailer and its
// trailer's bytes; the picture and the song are read through the same open
// file, so that a start reads the package exactly once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"

namespace pzm {

class TReadFile;

class TGiftSource {
public:
    // Opens the package and reads its trailer: EFOpenError for a file that
    // cannot be opened, EStreamError for a short file or a damaged trailer.
    explicit TGiftSource(std::string path);
    ~TGiftSource();
    TGiftSource(const TGiftSource&) = delete;
    TGiftSource& operator=(const TGiftSource&) = delete;

    const std::string& Path() const { return FPath; }
    const GiftTrailer& Trailer() const { return FTrailer; }
    const TGiftTrailerBytes& TrailerBytes() const { return FTrailerBytes; }

    // The picture block (see ReadPictureBytes); may run on any thread.
    std::vector<std::uint8_t> ReadPicture() const;
    // The song into a temporary file (see ExtractMusic); "" without one.
    std::string ExtractMusic(const TTempFileWatch& watch = {}) const;

private:
    std::string FPath;
    std::unique_ptr<TReadFile> FFile;
    TGiftTrailerBytes FTrailerBytes{};
    GiftTrailer FTrailer;
};

}  // namespace pzm
