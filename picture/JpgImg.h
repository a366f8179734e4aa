#pragma once
// The JPEG picture component: holds the JPEG bytes, maps its options onto
// the decompression parameters of libjpeg, reports progress and turns every
// library complaint (each error and the first warning) into EJPEGException
// carrying the library's own message.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Raster.h"

struct jpeg_decompress_struct;

namespace pzm {

enum class TNumOfColors { _16, _256, TrueColor };
enum class TDCTMethod { Integ, FastInteg, FloatingPoint };
enum class TDither { None, FS, Ordered };

class EJPEGException : public EError {
public:
    using EError::EError;
};

// Pictures larger than this are refused before anything is allocated: each
// side at most 32767 (16 bits signed), at most 50 000 000 pixels.
constexpr int kMaxPictureSide = 32767;
constexpr long long kMaxPicturePixels = 50'000'000;
// A progressive picture with more scans than this is refused while it is
// read: each scan costs a pass over the whole picture, and real pictures
// have about ten.
constexpr int kMaxPictureScans = 100;

class TJPEGImage {
public:
    TJPEGImage();
    ~TJPEGImage();
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // Setting one of these seven options stores it and decodes the held JPEG
    // bytes again; a picture loaded from a span (no bytes held) stays as it
    // is, and the option applies from the next load.
    TNumOfColors NumOfColors() const { return FNumOfColors; }
    void SetNumOfColors(TNumOfColors v);
    TDCTMethod DCTMethod() const { return FDCTMethod; }
    void SetDCTMethod(TDCTMethod v);
    TDither Dither() const { return FDither; }
    void SetDither(TDither v);
    bool FastProcessing() const { return FFastProcessing; }
    void SetFastProcessing(bool v);
    bool GrayScale() const { return FGrayScale; }
    void SetGrayScale(bool v);
    bool NoSmooth() const { return FNoSmooth; }
    void SetNoSmooth(bool v);
    bool OnePass() const { return FOnePass; }
    void SetOnePass(bool v);

    // Progress is reported when rows done * 100 / height (integer division)
    // reaches a new multiple of ProgressStep (1..100); never at 0 %.
    int ProgressStep() const { return FProgressStep; }
    void SetProgressStep(int step);
    std::function<void(TJPEGImage& sender)> OnProgress;
    // Told the output size once the header is read, before the decode proper.
    std::function<void(int width, int height)> OnHeader;

    // Kept for compression; no effect on decoding.
    int Quality = 75;
    bool Progressive = false;

    // Replaces the JPEG bytes with a copy of data (none or empty: clears
    // them) and decodes. Raises EJPEGException; the picture is then empty.
    void LoadFromStream(const std::vector<std::uint8_t>* data);
    void LoadFromStream(const std::vector<std::uint8_t>& data) { LoadFromStream(&data); }
    // The same, taking the bytes over instead of copying them.
    void LoadFromStream(std::vector<std::uint8_t>&& data);
    // Decodes data where it lies, without holding it (the caller keeps it
    // for the call): the JPEG bytes held before are dropped.
    void LoadFromSpan(std::span<const std::uint8_t> data);
    // Loads the file's bytes ("" clears) and decodes.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& path);

    // The decoded picture. Colour-reduced and grey output: the 8-bit bitmap
    // (palette = the library's colour map, or a grey ramp). True colour
    // output of a colour picture: TrueColorBitmap, Bitmap stays empty.
    bool Empty() const { return FBitmap.Width() == 0 && FTrueColor.Empty(); }
    bool IsTrueColor() const { return !FTrueColor.Empty(); }
    const TIndexedBitmap& Bitmap() const { return FBitmap; }
    TIndexedBitmap TakeBitmap();
    const TColorBitmap& TrueColorBitmap() const { return FTrueColor; }

private:
    // After an option changed: only held bytes can be decoded again.
    void DecodeAgain() {
        if (!FData.empty()) Decode(FData);
    }
    void Decode(std::span<const std::uint8_t> bytes);
    void Clear();
    void ApplyOptions(jpeg_decompress_struct& c) const;
    static void ReadPalette(const jpeg_decompress_struct& c, TIndexedBitmap& bitmap);
    // Into bitmap (8 bits) or, when it is null, into trueColor.
    void ReadRows(jpeg_decompress_struct& c, TIndexedBitmap* bitmap, TColorBitmap* trueColor);
    // The library's two-pass colour reduction done by TColorQuantizer: the
    // same bitmap and palette in less than half the time.
    static bool ReducesColorsHere(const jpeg_decompress_struct& c);
    void ReadReduced(jpeg_decompress_struct& first, std::span<const std::uint8_t> bytes, TIndexedBitmap& bitmap);
    static void ReadScanlines(jpeg_decompress_struct& c, std::uint8_t* rgb, int rows);
    // The source, the header and the options; refuses what cannot be cut.
    void ReadHeader(jpeg_decompress_struct& c, std::span<const std::uint8_t> bytes) const;
    // OnProgress when the rows done reach the next multiple of the step.
    void ReportRows(int done, int height, int& lastPercent);

    std::vector<std::uint8_t> FData;
    std::string FFileName;
    TNumOfColors FNumOfColors = TNumOfColors::_256;
    TDCTMethod FDCTMethod = TDCTMethod::Integ;
    TDither FDither = TDither::FS;
    bool FFastProcessing = false;
    bool FGrayScale = false;
    bool FNoSmooth = false;
    bool FOnePass = false;
    int FProgressStep = 10;
    TIndexedBitmap FBitmap;
    TColorBitmap FTrueColor;
};

// The library's message text for a message code of jerror.h.
std::string JPEGMessageText(int code);

}  // namespace pzm
