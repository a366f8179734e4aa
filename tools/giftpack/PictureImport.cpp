/*
 * Turns a picture file into the JPEG bytes a gift carries, in two steps. LoadPicture reads the
 * file, refuses one whose header reports too many pixels before decoding it, and leaves an
 * upright, opaque 32-bit image beside the untouched bytes. PreparePicture takes that result, asks
 * the cutting code for the largest size it accepts, and either passes the original bytes through
 * or encodes the image, scaled if need be. Either way the bytes it returns have first gone through
 * the player's decoder.
 */
#include "tools/giftpack/PictureImport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "pieces/Pieces.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Raster.h"
#include "platform/Shell.h"
#include "tools/giftpack/JpegWrite.h"

namespace giftpack {

namespace {

// Pictures are read whole; larger ones are refused before they are decoded.
constexpr long long kMaxReadPixels = 4 * pzm::kMaxPictureSide * static_cast<long long>(pzm::kMaxPictureSide) / 16;
constexpr int kAllocationLimitMiB = 2048;

// Transparent parts on white, as a page would show them.
QImage Opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < p.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = row[x];
            const int back = 255 - qAlpha(c);
            // In premultiplied form a channel never exceeds alpha, so adding white's share cannot
            // pass 255. Half-transparent red with alpha 128 is stored as (128, 0, 0); back is 127,
            // and the result is (255, 127, 127).
            row[x] = qRgb(qRed(c) + back, qGreen(c) + back, qBlue(c) + back);
        }
    }
    return p.convertToFormat(QImage::Format_RGB32);
}

// Expects 32-bit pixels, as Opaque produces them, because the rows are read as QRgb. The mask
// drops the top byte, which RGB32 fills with 0xFF: 0xFF102030 becomes 0x00102030.
std::vector<std::uint8_t> Encode(const QImage& image) {
    pzm::TColorBitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pzm::TColor32* target = bitmap.Row(y);
        for (int x = 0; x < image.width(); ++x) target[x] = row[x] & 0x00FFFFFF;
    }
    TJpegWriteOptions options;
    options.Quality = kPictureQuality;
    return EncodeJpeg(bitmap, options);
}

// The player's own decode of the bytes; its message when it fails.
std::string PlayerDecodeError(const std::vector<std::uint8_t>& jpeg) {
    try {
        pzm::TIndexedBitmap decoded;
        pzm::DecodePicture(jpeg, decoded, [] {});
        return {};
    } catch (const pzm::EError& e) {
        return e.what();
    }
}

}  // namespace

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

TSourcePicture LoadPicture(const std::string& path) {
    TSourcePicture s;
    s.Path = path;
    s.Bytes = pzm::ReadFileBytes(path);
    // The reader works on the buffer and the buffer on data, so all three have to live until
    // read() is done.
    QByteArray data(reinterpret_cast<const char*>(s.Bytes.data()), static_cast<qsizetype>(s.Bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    s.Format = reader.format().toStdString();
    if (s.Format.empty() || !reader.canRead())
        throw pzm::EError(path + " is not a picture in a format this tool reads (JPEG, PNG, WebP, BMP, GIF or TIFF)");
    // The size is asked for before the pixels are decoded. Some formats do not report one; then
    // only the allocation limit bounds the read. The product is taken in 64 bits because 50000 x
    // 50000 is 2,500,000,000, beyond a 32-bit int.
    const QSize size = reader.size();
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() > kMaxReadPixels)
        throw pzm::EError(path + " is " + SizeText(size.width(), size.height()) +
                          " pixels, too large to read: scale it down first");
    s.Turned = reader.transformation() != QImageIOHandler::TransformationNone;
    const QImage image = reader.read();
    if (image.isNull())
        throw pzm::EError(path + " cannot be read as a " + s.Format +
                          " picture: " + reader.errorString().toStdString());
    s.Image = Opaque(image);
    return s;
}

TGiftPicture PreparePicture(const TSourcePicture& source, const pzm::TCutSettings& settings, bool noResize) {
    const int width = source.Image.width(), height = source.Image.height();
    pzm::TNullShell shell;
    pzm::TPieces cut(shell);
    const auto fit = pzm::LargestCut(settings, width, height, &cut);
    if (!fit) {
        // An empty fit carries no reason, so CheckCut is run at the full size just to get a
        // message.
        const pzm::TCutCheck check = pzm::CheckCut(settings, width, height);
        throw pzm::EError(source.Path + " (" + SizeText(width, height) + ") cannot be cut into " +
                          std::to_string(settings.PieceCountWanted) +
                          " pieces: " + (check.Message.empty() ? "the player refuses it" : check.Message));
    }
    TGiftPicture out;
    out.Width = fit->Width;
    out.Height = fit->Height;
    const std::string grid = " (" + std::to_string(cut.Columns) + " x " + std::to_string(cut.Rows) + " = " +
                             std::to_string(cut.PieceCount) + " pieces)";
    const bool resize = fit->Width != width || fit->Height != height;
    if (resize && noResize)
        throw pzm::EError(source.Path + " is " + SizeText(width, height) +
                          " pixels, too large for the player to cut at " + std::to_string(settings.PieceCountWanted) +
                          " pieces wanted; at most " + SizeText(fit->Width, fit->Height) +
                          " fits (scale it down, or leave out --no-resize)");
    // The file's own bytes are kept only if size, orientation and format need no change and the
    // player can decode them. The last test matters because Qt may read a JPEG that the player's
    // decoder rejects; such a file drops through to be encoded anew, with a note.
    if (!resize && !source.Turned && source.Format == "jpeg") {
        const std::string error = PlayerDecodeError(source.Bytes);
        if (error.empty()) {
            out.Jpeg = source.Bytes;
            out.Kept = true;
            return out;
        }
        out.Notes.push_back(source.Path + ": the player's decoder says \"" + error +
                            "\"; written anew as a baseline JPEG");
    }
    if (source.Turned) out.Notes.push_back(source.Path + ": turned the right way up, as its EXIF orientation says");
    if (resize)
        out.Notes.push_back(source.Path + ": scaled down from " + SizeText(width, height) + " to " +
                            SizeText(fit->Width, fit->Height) + " pixels, the largest the player cuts at " +
                            std::to_string(settings.PieceCountWanted) + " pieces wanted" + grid);
    // The result must have exactly fit's sides, since Width and Height are already set from them,
    // so the aspect ratio is not enforced here.
    const QImage image =
        resize ? source.Image.scaled(fit->Width, fit->Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               : source.Image;
    out.Jpeg = Encode(image);
    // The new JPEG gets the same trial decode as a kept file, but here there is no fallback left.
    const std::string error = PlayerDecodeError(out.Jpeg);
    if (!error.empty()) throw pzm::EError(source.Path + ": the written picture does not decode: " + error);
    return out;
}

}  // namespace giftpack
