#pragma once
// A gift package opened for reading, and the blocks read from it: the
// trailer, the picture and the song. Every offset and size is checked
// against the file's size in 64 bits before anything is allocated.

#include <cstdint>
#include <string>
#include <vector>

#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"

namespace pzm {

// The file stays open for the object's lifetime; reads at offsets do not
// move a shared position, so several threads may read at once.
class TReadFile {
public:
    // EFOpenError when the path is not a readable regular file.
    explicit TReadFile(const std::string& path);
    ~TReadFile();
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    long long Size() const { return FSize; }

    // Checks that [offset, offset + size) lies inside the file (EReadError).
    void CheckRange(long long offset, long long size) const;
    // Exactly size bytes at offset, or EReadError.
    void ReadAt(long long offset, std::uint8_t* to, std::size_t size) const;

private:
    int FFd = -1;
    long long FSize = 0;
};

// The last kGiftTrailerSize bytes as they stand (EStreamError for a shorter file).
TGiftTrailerBytes ReadTrailerBlock(const TReadFile& file);
// The picture block, as ReadPictureBytes describes it.
std::vector<std::uint8_t> ReadPictureBlock(const TReadFile& file, const GiftTrailer& trailer);
// The song block into a new temporary file, as ExtractMusic describes it.
std::string CopyMusicBlock(const TReadFile& file, const GiftTrailer& trailer, const TTempFileWatch& watch);

}  // namespace pzm
