#include "gift/GiftSource.h"

#include <utility>

#include "gift/ReadFile.h"

namespace pzm {

TGiftSource::TGiftSource(std::string path)
    : FPath(std::move(path)),
      FFile(std::make_unique<TReadFile>(FPath)),
      FTrailerBytes(ReadTrailerBlock(*FFile)),
      FTrailer(DecodeGiftTrailer(FTrailerBytes)) {}

TGiftSource::~TGiftSource() = default;

std::vector<std::uint8_t> TGiftSource::ReadPicture() const { return ReadPictureBlock(*FFile, FTrailer); }

std::string TGiftSource::ExtractMusic(const TTempFileWatch& watch) const {
    return CopyMusicBlock(*FFile, FTrailer, watch);
}

}  // namespace pzm
