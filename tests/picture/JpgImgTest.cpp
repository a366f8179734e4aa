/*
 * Holds the JPEG decoder to the output of the djpeg program, palette entry by palette entry and
 * pixel by pixel, and checks its options, progress reports, error messages and behaviour on
 * damaged bytes. The shared input pictures are encoded once, on first use, and never changed; the
 * tests damage copies of them. Comparisons with djpeg go through files in a scratch folder named
 * after the process. Where no djpeg is configured, these comparisons are left out and the other
 * checks still run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture/DecodePicture.h"
#include "picture/JpgImg.h"
#include "platform/Progress.h"
#include "platform/Shell.h"
#include "tools/giftpack/Bmp.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/SampleScene.h"

using namespace pzm;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// A picture with noise in every channel, so that the quantiser has work.
TColorBitmap Noise(int w, int h) {
    TColorBitmap b(w, h);
    // The fixed start value gives the same picture in each run, so a failure can be repeated. The
    // unsigned product wraps around, which is well defined.
    std::uint32_t s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1103515245u + 12345u;
            // Red is a ramp from left to right plus noise, cut back to 8 bits. Green is a ramp
            // from top to bottom with noise in its lower six bits; y * 255 / h stays below 255, so
            // the exclusive or cannot leave the byte. Blue is noise alone.
            b.SetPixel(x, y,
                       Rgb32((x * 255 / w + (s >> 24)) & 0xFF, (y * 255 / h) ^ ((s >> 16) & 0x3F), (s >> 8) & 0xFF));
        }
    return b;
}

// One picture for each kind of input: a large colour one, one whose sides, 37 and 23, are no
// multiples of the 8-pixel JPEG block, a single-component grey one and a progressive one.
struct TPictures {
    TBytes Sample = giftpack::EncodeJpeg(giftpack::DrawSampleScene());
    TBytes Odd = giftpack::EncodeJpeg(Noise(37, 23), {.Quality = 75});
    TBytes Gray = giftpack::EncodeJpeg(giftpack::DrawSampleScene(300, 200), {.Gray = true});
    TBytes Progressive = giftpack::EncodeJpeg(giftpack::DrawSampleScene(401, 257), {.Progressive = true});
};

const TPictures& Pictures() {
    // Encoded at the first call and kept to the end of the run, so references into it stay valid
    // across tests.
    static const TPictures p;
    return p;
}

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("picture_tests_" + std::to_string(::getpid()));
    // Creating the folder at each call lets a test run after the folder has been removed by
    // another.
    fs::create_directories(dir);
    return dir / name;
}

void WriteBytes(const fs::path& p, const TBytes& b) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before another program opens it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// djpeg's 8-bit BMP of the bytes with the given switches.
TIndexedBitmap Djpeg(const TBytes& jpeg, const std::string& switches) {
    // Both names are reused by each call; that works because the result is read into memory before
    // the function returns.
    const fs::path in = Scratch("in.jpg");
    const fs::path out = Scratch("out.bmp");
    WriteBytes(in, jpeg);
    const std::string cmd =
        std::string(PZM_DJPEG) + " " + switches + " -bmp -outfile '" + out.string() + "' '" + in.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return giftpack::ReadBmp8(out.string());
}

// djpeg pads its palette to 256 entries with black.
void ExpectSameAsDjpeg(const TIndexedBitmap& ours, const TIndexedBitmap& djpeg, const std::string& what) {
    // The sizes must agree before the loops below, which use our width and height to index both
    // pictures. A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_EQ(ours.Width(), djpeg.Width()) << what;
    ASSERT_EQ(ours.Height(), djpeg.Height()) << what;
    ASSERT_LE(ours.Palette.size(), djpeg.Palette.size()) << what;
    // With 16 colours, for example, our entries 0 to 15 are compared as they are, and djpeg's
    // entries 16 to 255 must be black.
    for (std::size_t i = 0; i < djpeg.Palette.size(); ++i)
        ASSERT_EQ(i < ours.Palette.size() ? ours.Palette[i] : kBlack32, djpeg.Palette[i]) << what << " palette " << i;
    // Differences are counted first, so that a wrong picture gives one failure and not one for
    // each pixel.
    int differing = 0;
    for (int y = 0; y < ours.Height(); ++y)
        for (int x = 0; x < ours.Width(); ++x) differing += ours.Index(x, y) != djpeg.Index(x, y);
    EXPECT_EQ(differing, 0) << what;
}

// Keeps each status text in the order it was set, so that a test can check the whole sequence.
struct TStatusShell : TNullShell {
    std::vector<std::string> texts;
    void SetStatusText(const std::string& t) override { texts.push_back(t); }
};

// Returns the message of the decoder's exception, or "no error". Other exception types are not
// caught and make the test fail.
std::string DecodeError(const TBytes& jpeg) {
    TStatusShell shell;
    TProgress progress(shell);
    TIndexedBitmap target;
    try {
        DecodePicture(jpeg, target, progress);
    } catch (const EJPEGException& e) {
        // A failed decode must leave the target empty, not partly filled.
        EXPECT_EQ(target.Width(), 0);
        return e.what();
    }
    return "no error";
}

// Offset of the first SOFn marker's height field.
std::size_t SofDimensions(const TBytes& jpeg) {
    // The search starts behind the two bytes of SOI. After a marker come two length bytes and one
    // for the precision, so the height begins at i + 5 and the width at i + 7. Only baseline (C0)
    // and progressive (C2) frames are looked for. Callers subtract 5 to get back to the marker.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
    ADD_FAILURE() << "no SOF marker";
    return 0;
}

TBytes WithSize(TBytes jpeg, int w, int h) {
    const std::size_t at = SofDimensions(jpeg);
    // JPEG stores these numbers with the high byte first: 60000 is 0xEA60 and becomes EA 60. Only
    // the header changes; the scan data still belongs to the old size.
    jpeg[at] = static_cast<std::uint8_t>(h >> 8);
    jpeg[at + 1] = static_cast<std::uint8_t>(h);
    jpeg[at + 2] = static_cast<std::uint8_t>(w >> 8);
    jpeg[at + 3] = static_cast<std::uint8_t>(w);
    return jpeg;
}

// Takes the picture by value, so the caller's bytes stay as they are; the new bytes go in front of
// the one at position AT.
TBytes Inserted(TBytes jpeg, std::size_t at, const TBytes& bytes) {
    jpeg.insert(jpeg.begin() + static_cast<long>(at), bytes.begin(), bytes.end());
    return jpeg;
}

}  // namespace

TEST(DecodePicture, EqualsDjpegWithThePlayersSettings) {
    if (std::string(PZM_DJPEG).empty()) GTEST_SKIP() << "djpeg not installed";
    const TPictures& p = Pictures();
    const std::pair<const char*, const TBytes*> cases[] = {
        {"sample 944x719", &p.Sample}, {"noise 37x23", &p.Odd}, {"grey", &p.Gray}, {"progressive", &p.Progressive}};
    for (const auto& [what, jpeg] : cases) {
        TNullShell shell;
        TProgress progress(shell);
        TIndexedBitmap ours;
        DecodePicture(*jpeg, ours, progress);
        // The switches spell out what DecodePicture does without being told: 256 colours,
        // Floyd-Steinberg dithering and the accurate integer DCT.
        ExpectSameAsDjpeg(ours, Djpeg(*jpeg, "-colors 256 -dither fs -dct int"), what);
    }
}

TEST(JpgImg, OptionsMapLikeDjpegSwitches) {
    if (std::string(PZM_DJPEG).empty()) GTEST_SKIP() << "djpeg not installed";
    struct TCase {
        const char* switches;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*set)(TJPEGImage&);
    };
    const TCase cases[] = {
        {"-colors 16", [](TJPEGImage& j) { j.SetNumOfColors(TNumOfColors::_16); }},
        {"-colors 256 -dct fast", [](TJPEGImage& j) { j.SetDCTMethod(TDCTMethod::FastInteg); }},
        {"-colors 256 -dct float", [](TJPEGImage& j) { j.SetDCTMethod(TDCTMethod::FloatingPoint); }},
        {"-colors 256 -dither none", [](TJPEGImage& j) { j.SetDither(TDither::None); }},
        {"-colors 256 -dither ordered", [](TJPEGImage& j) { j.SetDither(TDither::Ordered); }},
        {"-colors 256 -fast", [](TJPEGImage& j) { j.SetFastProcessing(true); }},
        {"-colors 256 -grayscale", [](TJPEGImage& j) { j.SetGrayScale(true); }},
        {"-colors 256 -nosmooth", [](TJPEGImage& j) { j.SetNoSmooth(true); }},
        {"-colors 256 -onepass", [](TJPEGImage& j) { j.SetOnePass(true); }},
        {"-colors 256 -onepass -dither none -nosmooth",
         [](TJPEGImage& j) {
             j.SetOnePass(true);
             j.SetDither(TDither::None);
             j.SetNoSmooth(true);
         }},
    };
    const TBytes& jpeg = Pictures().Progressive;
    for (const auto& c : cases) {
        // A new image for each case, or the options of the earlier cases would add up.
        TJPEGImage image;
        image.LoadFromStream(jpeg);
        c.set(image);  // each setter decodes again
        ExpectSameAsDjpeg(image.Bitmap(), Djpeg(jpeg, c.switches), c.switches);
    }
}

TEST(JpgImg, TrueColorAndGreyOutput) {
    TJPEGImage image;
    image.SetNumOfColors(TNumOfColors::TrueColor);
    image.LoadFromStream(Pictures().Odd);
    ASSERT_TRUE(image.IsTrueColor());
    // In true colour the result is in TrueColorBitmap, and the 8-bit bitmap stays empty.
    EXPECT_EQ(image.Bitmap().Width(), 0);
    if (!std::string(PZM_DJPEG).empty()) {
        // The same RGB as djpeg's unreduced output (binary PPM, header "P6\n37 23\n255\n").
        const fs::path in = Scratch("tc.jpg");
        const fs::path out = Scratch("tc.ppm");
        WriteBytes(in, Pictures().Odd);
        const std::string cmd =
            std::string(PZM_DJPEG) + " -dct int -outfile '" + out.string() + "' '" + in.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream ppm(out, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
        const std::string header = "P6\n37 23\n255\n";
        ASSERT_EQ(data.substr(0, header.size()), header);
        // The pixels take 37 * 23 * 3 = 2553 bytes; checking this first keeps the reads below
        // within the data.
        ASSERT_EQ(data.size(), header.size() + 37 * 23 * 3);
        const TColorBitmap& tc = image.TrueColorBitmap();
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // Rows follow one another without padding, so pixel (1, 1) starts at (37 + 1) * 3
                // = 114 behind the header. The cast to unsigned keeps values above 127 from
                // turning negative.
                const auto* px = reinterpret_cast<const unsigned char*>(data.data() + header.size() + (y * 37 + x) * 3);
                ASSERT_EQ(tc.Pixel(x, y), Rgb32(px[0], px[1], px[2])) << x << "," << y;
            }
    }

    // A grey picture without reduction: 8 bits through a grey ramp.
    image.LoadFromStream(Pictures().Gray);
    // The image is still set to true colour, but a grey source gives an 8-bit picture all the
    // same, with entry i of the palette being grey level i.
    ASSERT_FALSE(image.IsTrueColor());
    ASSERT_EQ(image.Bitmap().Palette.size(), 256u);
    EXPECT_EQ(image.Bitmap().Palette[200], Rgb32(200, 200, 200));
    // A grey picture reduced: a one-component map, so a grey palette.
    TJPEGImage reduced;
    reduced.LoadFromStream(Pictures().Gray);
    for (TColor32 c : reduced.Bitmap().Palette) EXPECT_TRUE(Red32(c) == Green32(c) && Green32(c) == Blue32(c));
}

TEST(JpgImg, ProgressAtEachMultipleOfTheStep) {
    struct TCase {
        int height, step, calls;
    };
    // 7 rows: 14 %, 28 % ... only 100 % is a multiple of 10.
    const TCase cases[] = {{719, 10, 10}, {100, 10, 10}, {250, 1, 100}, {7, 10, 1}, {719, 25, 4}, {3, 50, 1}};
    // With 719 rows, rows 180 to 186 all come to 25 %, yet step 25 gives just 4 calls, so each
    // multiple is reported once. With 250 rows and step 1 the first two rows are still at 0 %,
    // which is not reported: 100 calls, not 101.
    for (const auto& c : cases) {
        const TBytes jpeg = giftpack::EncodeJpeg(Noise(16, c.height));
        TJPEGImage image;
        // The step has to be set before loading, because the calls come during the load.
        image.SetProgressStep(c.step);
        int calls = 0;
        image.OnProgress = [&](TJPEGImage& sender) {
            EXPECT_EQ(&sender, &image);
            ++calls;
        };
        image.LoadFromStream(jpeg);
        EXPECT_EQ(calls, c.calls) << c.height << " rows, step " << c.step;
    }
}

TEST(DecodePicture, ShowsDecompressingTenToHundred) {
    TStatusShell shell;
    TProgress progress(shell);
    TIndexedBitmap target;
    DecodePicture(Pictures().Sample, target, progress);
    EXPECT_EQ(target.Width(), 944);
    EXPECT_EQ(target.Height(), 719);
    EXPECT_LE(target.Palette.size(), 256u);
    // Ten texts mean one for each 10 %, without one for 0 %. The ASSERT protects the indexing
    // below.
    ASSERT_EQ(shell.texts.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(shell.texts[static_cast<std::size_t>(i)],
                  "Decompressing image: " + std::to_string((i + 1) * 10) + "%");
}

TEST(JpgImg, CommentsAreSkipped) {
    const TBytes& plain = Pictures().Odd;
    TJPEGImage a;
    a.LoadFromStream(plain);
    // A comment behind SOI and another one, empty, later on.
    TBytes withComments = Inserted(plain, 2, {0xFF, 0xFE, 0x00, 0x07, 'h', 'e', 'l', 'l', 'o'});
    // The length field counts its own two bytes, so 7 stands for five letters and 2 for an empty
    // comment. The position is looked up again because the first comment has moved the frame
    // marker by 9 bytes.
    withComments = Inserted(withComments, SofDimensions(withComments) - 5, {0xFF, 0xFE, 0x00, 0x02});
    TJPEGImage b;
    b.LoadFromStream(withComments);
    EXPECT_TRUE(a.Bitmap() == b.Bitmap());
}

TEST(JpgImg, EmptyDataClearsThePicture) {
    TJPEGImage image;
    image.LoadFromStream(Pictures().Odd);
    EXPECT_FALSE(image.Empty());
    // Loading no data clears the image without an error, whereas DecodePicture refuses empty input
    // with a message.
    image.LoadFromStream(nullptr);
    EXPECT_TRUE(image.Empty());
    image.SetNumOfColors(TNumOfColors::_16);  // nothing to decode
    EXPECT_TRUE(image.Empty());
}

// Decoded where it lay, the picture has no bytes to decode again: an option
// set afterwards keeps it and applies from the next load.
TEST(JpgImg, AnOptionSetAfterASpanLoadKeepsThePicture) {
    const TBytes& jpeg = Pictures().Odd;
    TJPEGImage held;
    held.LoadFromStream(jpeg);
    TJPEGImage image;
    image.LoadFromSpan(jpeg);
    ASSERT_TRUE(image.Bitmap() == held.Bitmap());
    image.SetGrayScale(true);
    EXPECT_TRUE(image.Bitmap() == held.Bitmap()) << "kept as it was decoded";
    held.SetGrayScale(true);  // held bytes: decoded again at once
    // Now both images have the grey option, one by decoding its held bytes again and the other by
    // a new load, and the results must be equal.
    image.LoadFromSpan(jpeg);
    EXPECT_TRUE(image.Bitmap() == held.Bitmap()) << "the option applies to the next load";
    for (TColor32 c : image.Bitmap().Palette) EXPECT_TRUE(Red32(c) == Green32(c) && Green32(c) == Blue32(c));
}

TEST(DecodePicture, LibraryComplaintsBecomeExceptions) {
    const TBytes& good = Pictures().Sample;
    const TBytes cutShort(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    TBytes garbled = good;
    // The last of the 64 FF bytes and the D9 behind them form the end-of-image marker, in the
    // middle of the scan.
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) garbled[i] = 0xFF;
    garbled[good.size() / 2 + 64] = 0xD9;  // ... and an early end of image
    // Junk between two markers: only a warning, which is enough.
    const TBytes junk = Inserted(good, SofDimensions(good) - 5, {1, 2, 3});
    const TBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};

    struct TCase {
        const char* what;
        TBytes jpeg;
        std::string message;
    };
    const TCase cases[] = {
        {"empty", {}, "Empty input file"},
        {"not a JPEG", png, "Not a JPEG file: starts with 0x89 0x50"},
        {"cut short", cutShort, "Premature end of JPEG file"},
        {"only SOI", {0xFF, 0xD8}, "Premature end of JPEG file"},
        {"junk before a marker", junk, "Corrupt JPEG data: 3 extraneous bytes before marker 0xc0"},
        {"60000 x 60000", WithSize(good, 60000, 60000), "The picture is too large to cut (60000 x 60000 pixels)"},
        {"side over 32767", WithSize(good, 32768, 10), "The picture is too large to cut (32768 x 10 pixels)"},
        {"over 50 million pixels", WithSize(good, 10000, 5001),
         "The picture is too large to cut (10000 x 5001 pixels)"},
    };
    // The size cases sit just past the limits: 32768 is one more than a side may have, and 10000 *
    // 5001 is 50,010,000 pixels. Their scan data does not fit the size either, so the message
    // shows that the header is checked first.
    for (const auto& c : cases) EXPECT_EQ(DecodeError(c.jpeg), c.message) << c.what;
    // A four-component picture has no 8-bit or RGB form: refused, as the BMP
    // writer refuses it, with that writer's own message code outside the
    // library's table; also without colour reduction.
    const TBytes cmyk = giftpack::EncodeJpeg(Noise(37, 23), {.Cmyk = true});
    EXPECT_EQ(DecodeError(cmyk), "Bogus message code 1005");
    TJPEGImage trueColor;
    trueColor.SetNumOfColors(TNumOfColors::TrueColor);
    EXPECT_THROW(trueColor.LoadFromStream(cmyk), EJPEGException);
    // After the refusal the image must hold no picture, not even a part of one.
    EXPECT_TRUE(trueColor.Empty());
    // Scan data overwritten: the library notices (the first warning it gives).
    EXPECT_NE(DecodeError(garbled), "no error");
    // At the limits the size check passes (the data then runs out).
    EXPECT_EQ(DecodeError(WithSize(good, 10000, 5000)), "Corrupt JPEG data: premature end of data segment");
}

TEST(JpgImg, FileName) {
    const fs::path p = Scratch("file.jpg");
    WriteBytes(p, Pictures().Odd);
    TJPEGImage image;
    // Setting the name loads the file at once; there is no separate call.
    image.SetFileName(p.string());
    EXPECT_EQ(image.Bitmap().Width(), 37);
    image.SetFileName("");
    EXPECT_TRUE(image.Empty());
    EXPECT_THROW(image.SetFileName((fs::path(p).parent_path() / "missing.jpg").string()), EError);
    // This removes the whole scratch folder with the files of earlier tests; Scratch creates it
    // again when it is next asked for a name.
    fs::remove_all(p.parent_path());
}

TEST(DecodePicture, DamagedBytesNeverCrash) {
    // Deterministic damage to a small picture: single bytes overwritten, in
    // the headers and in the scan. Each decode loads or raises, nothing else.
    const TBytes good = giftpack::EncodeJpeg(giftpack::DrawSampleScene(64, 48), {.Quality = 80});
    std::uint32_t s = 99;
    int refused = 0;
    for (int round = 0; round < 800; ++round) {
        TBytes bad = good;
        // One, two or three bytes are overwritten, depending on the round.
        for (int k = 0; k < 1 + round % 3; ++k) {
            s = s * 1664525u + 1013904223u;
            // The first 400 rounds aim at the first 700 bytes, where the headers are, and the
            // others at the whole file. The picture must therefore encode to at least 700 bytes,
            // as the index is not checked.
            const std::size_t at = round < 400 ? (s >> 8) % 700 : (s >> 8) % bad.size();
            bad[at] = static_cast<std::uint8_t>(s >> 24);
        }
        TNullShell shell;
        TProgress progress(shell);
        TIndexedBitmap target;
        try {
            DecodePicture(bad, target, progress);
            // A decode that returns without an exception must have produced a picture; an empty
            // result without an error would be a failure.
            EXPECT_GT(target.Width(), 0);
        } catch (const EJPEGException& e) {
            EXPECT_NE(std::string(e.what()), "");
            ++refused;
        }
    }
    // Guards the test itself: if hardly a round were refused, the damage would not be reaching
    // anything that matters.
    EXPECT_GT(refused, 50);
}
