// SHA-256 of a 4 MB buffer (about a large gift's picture, which the player
// hashes for the gift's key while the board is built): ours, and OpenSSL's
// libcrypto beside it when the machine has that library (opened by name, so
// the benchmark needs neither its headers nor a link to it).

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "platform/Sha256.h"

namespace {

constexpr std::size_t kSize = 4 << 20;

const std::vector<std::uint8_t>& Buffer() {
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> b(kSize);
        std::uint32_t x = 12345;
        for (auto& byte : b) {
            x = x * 1103515245 + 12345;
            byte = std::uint8_t(x >> 24);
        }
        return b;
    }();
    return buffer;
}

void Ours(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        pzm::TSha256 sha;
        sha.Update(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(sha.HexDigest());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

// EVP_Digest(data, count, md, size, EVP_sha256(), nullptr) of libcrypto 3.
using TEvpDigest = int (*)(const void*, std::size_t, unsigned char*, unsigned int*, const void*, void*);
using TEvpSha256 = const void* (*)();

void Libcrypto(benchmark::State& state) {
    void* library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    auto digest = library ? reinterpret_cast<TEvpDigest>(dlsym(library, "EVP_Digest")) : nullptr;
    auto sha256 = library ? reinterpret_cast<TEvpSha256>(dlsym(library, "EVP_sha256")) : nullptr;
    if (digest == nullptr || sha256 == nullptr) {
        state.SkipWithError("no libcrypto.so.3 on this machine");
        return;
    }
    const auto& buffer = Buffer();
    unsigned char md[64];
    unsigned int size = 0;
    for (auto _ : state) {
        digest(buffer.data(), buffer.size(), md, &size, sha256(), nullptr);
        benchmark::DoNotOptimize(md);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}
BENCHMARK(Libcrypto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
