// The Gift Maker on a phone-sized photo (4032 x 3024): the time from a change
// of the piece count to the updated preview (the cut the player makes, drawn
// over the picture at the window's size), and the time to save the gift from
// a JPEG (kept as it is) and from a PNG (written anew). And the search for the
// default player at the start, on the window's thread: an installed tree
// whose first candidate is a large file that is no player and whose second
// is a portable player of 24 MiB, read from the page cache or from the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "maker/GiftModel.h"
#include "tools/giftpack/GiftMake.h"
#include "tools/giftpack/JpegWrite.h"
#include "tools/giftpack/PlayerCheck.h"
#include "tools/giftpack/SampleScene.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4032, kHeight = 3024;

// A folder of its own under the temporary directory, removed with what it
// holds when the run ends: the photo and the player tree are tens of MiB.
struct TBenchDir {
    fs::path Path;
    explicit TBenchDir(const char* name) {
        std::string pattern = (fs::temp_directory_path() / (std::string(name) + ".XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        Path = pattern;
    }
    ~TBenchDir() {
        std::error_code e;
        fs::remove_all(Path, e);
    }
    TBenchDir(const TBenchDir&) = delete;
    TBenchDir& operator=(const TBenchDir&) = delete;
};

struct TPhoto {
    TBenchDir Own{"pzm-maker-bench"};
    fs::path Dir = Own.Path;
    pzm::TColorBitmap Scene = giftpack::DrawSampleScene(kWidth, kHeight);
    QImage Image;
    QImage Base;  // at the preview's size
    TPhoto() {
        Image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000 | Scene.Pixel(x, y);
        }
        Base = Image.scaled(640, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const auto jpeg = giftpack::EncodeJpeg(Scene);
        std::ofstream(Dir / "photo.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        Image.save(QString::fromStdString((Dir / "photo.png").string()), "PNG");
    }
};

TPhoto& Photo() {
    static TPhoto photo;
    return photo;
}

void BM_PreviewAfterPieceCountChange(benchmark::State& state) {
    TPhoto& photo = Photo();
    const pzm::TCutSettings settings{static_cast<int>(state.range(0)), 8, 0};
    for (auto _ : state) {
        pzm::TCutPreview preview = pzm::BuildCutPreview(photo.Base, kWidth, kHeight, settings);
        benchmark::DoNotOptimize(preview.Image.bits());
    }
}
BENCHMARK(BM_PreviewAfterPieceCountChange)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The gift stands behind the build's stripped player.
void BM_SaveGift(benchmark::State& state, const char* picture) {
    TPhoto& photo = Photo();
    giftpack::TGiftRecipe recipe;
    recipe.Player = PZM_BENCH_PLAYER;
    recipe.Picture = (photo.Dir / picture).string();
    recipe.Out = (photo.Dir / "gift").string();
    recipe.Trailer = giftpack::DefaultTrailer();
    recipe.Trailer.PieceCountWanted = static_cast<std::int16_t>(state.range(0));
    const giftpack::TSourcePicture source = giftpack::LoadPicture(recipe.Picture);
    for (auto _ : state) giftpack::MakeGift(recipe, source);
}
BENCHMARK_CAPTURE(BM_SaveGift, jpeg, "photo.jpg")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveGift, png, "photo.png")->Arg(1000)->Unit(benchmark::kMillisecond);

// An installed tree: usr/lib/pazzelmoor-gift/ with a damaged portable
// player for MIDI songs (24 MiB of zeros), then the plain player beside the
// maker, as large as a portable one (the stripped player with 24 MiB behind
// it, as the launcher carries its runtime). The search reads both.
struct TPlayerTree {
    TBenchDir Own{"pzm-maker-bench-tree"};
    fs::path Dir = Own.Path;
    fs::path Self = Dir / "usr/bin/pazzelmoor-gift-maker";
    std::vector<fs::path> Candidates{Dir / "usr/lib/pazzelmoor-gift/pazzelmoor-gift-portable",
                                     Dir / "usr/bin/pazzelmoor-gift"};
    TPlayerTree() {
        fs::create_directories(Self.parent_path());
        fs::create_directories(Candidates[0].parent_path());
        const std::string runtime(24 << 20, '\0');
        std::ofstream(Candidates[0], std::ios::binary) << runtime;
        fs::copy_file(PZM_BENCH_PLAYER, Candidates[1], fs::copy_options::overwrite_existing);
        std::ofstream(Candidates[1], std::ios::binary | std::ios::app) << runtime;
    }
    // Out of the page cache: the next read comes from the disk. False when
    // a candidate cannot be opened.
    bool Evict() const {
        for (const fs::path& p : Candidates) {
            const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        return true;
    }
};

void BM_FindDefaultPlayer(benchmark::State& state) {
    static const TPlayerTree tree;
    const bool fromDisk = state.range(0) != 0;
    for (auto _ : state) {
        if (fromDisk) {
            state.PauseTiming();
            const bool evicted = tree.Evict();
            state.ResumeTiming();
            if (!evicted) {
                state.SkipWithError("cannot open a candidate to evict it");
                break;
            }
        }
        const giftpack::TDefaultPlayer found = giftpack::FindDefaultPlayer(tree.Self.string(), true);
        if (found.Path != tree.Candidates[1].lexically_normal().string()) state.SkipWithError("another player");
    }
}
BENCHMARK(BM_FindDefaultPlayer)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
