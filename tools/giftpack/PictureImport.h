#pragma once
// A gift's picture from a file in any common format (JPEG, PNG, WebP, BMP,
// GIF's first frame, TIFF), read through Qt's image readers without a
// display, turned as its EXIF orientation says, and made into the JPEG the
// player cuts: the file itself when it needs no change, otherwise a
// baseline JPEG of high quality, scaled down when the player could not cut
// it at the gift's piece count.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "play/CutFit.h"

namespace giftpack {

// The JPEG quality of a written picture.
constexpr int kPictureQuality = 92;

struct TSourcePicture {
    std::string Path;
    std::vector<std::uint8_t> Bytes;  // the file as it is
    std::string Format;               // Qt's name: "jpeg", "png", "webp" ...
    bool Turned = false;              // its EXIF orientation was applied
    QImage Image;                     // the right way up, full size, RGB32
};

// Raises EError with one line when the file cannot be read as a picture.
TSourcePicture LoadPicture(const std::string& path);

struct TGiftPicture {
    std::vector<std::uint8_t> Jpeg;
    int Width = 0, Height = 0;
    bool Kept = false;  // the file's own bytes
    std::vector<std::string> Notes;
};

// The picture as the gift carries it. Too large for the player to cut with
// these settings: scaled down to the largest size that fits, with a note,
// or, with noResize, refused. Raises EError (one line) for a piece count the
// player refuses for this picture.
TGiftPicture PreparePicture(const TSourcePicture& source, const pzm::TCutSettings& settings, bool noResize);

// "4032 x 3024"
std::string SizeText(int width, int height);

}  // namespace giftpack
