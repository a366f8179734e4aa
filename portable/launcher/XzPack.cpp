#include "XzPack.h"

#include <lzma.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "LaunchError.h"

namespace pzm::launch {

namespace {

enum class TKind { Code, Samples, Data };

// A run of bytes of one kind shorter than this part of the block size is
// not worth a block of its own: it goes with the run before it.
constexpr std::size_t kSmallestRunPart = 64;

TKind KindOf(const std::string& bytes) {
    if (bytes.compare(0, 4,
                      "\x7f"
                      "ELF") == 0)
        return TKind::Code;
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "sfbk") == 0)
        return TKind::Samples;
    return TKind::Data;
}

struct TPart {
    std::size_t Offset = 0;
    std::size_t Size = 0;
    TKind Kind = TKind::Data;
};

// Runs of consecutive files of one kind, short runs joined to the one before.
std::vector<TPart> Runs(const std::vector<std::string>& files, std::size_t smallest) {
    std::vector<TPart> runs;
    std::size_t offset = 0;
    for (const std::string& f : files) {
        if (f.empty()) continue;
        const TKind kind = KindOf(f);
        if (runs.empty() || runs.back().Kind != kind)
            runs.push_back({offset, f.size(), kind});
        else
            runs.back().Size += f.size();
        offset += f.size();
    }
    std::vector<TPart> joined;
    for (const TPart& r : runs) {
        if (!joined.empty() && (r.Size < smallest || joined.back().Kind == r.Kind))
            joined.back().Size += r.Size;
        else if (!joined.empty() && joined.back().Size < smallest)
            joined.back() = {joined.back().Offset, joined.back().Size + r.Size, r.Kind};
        else
            joined.push_back(r);
    }
    return joined;
}

// Samples compress little, so their decoding costs by the byte stored, and
// find little in a long dictionary: their blocks are this part of the
// others' size, so that they spread over the decoder's threads too.
constexpr std::size_t kSampleBlockPart = 8;

// Each run cut into blocks of at most blockSize bytes, as even as can be.
std::vector<TPart> Blocks(const std::vector<TPart>& runs, std::size_t largest) {
    std::vector<TPart> blocks;
    for (const TPart& r : runs) {
        const std::size_t blockSize =
            r.Kind == TKind::Samples ? std::max<std::size_t>(largest / kSampleBlockPart, 1) : largest;
        const std::size_t count = (r.Size + blockSize - 1) / blockSize;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t begin = r.Size * i / count, end = r.Size * (i + 1) / count;
            blocks.push_back({r.Offset + begin, end - begin, r.Kind});
        }
    }
    return blocks;
}

struct TEncoded {
    std::string Bytes;
    lzma_vli Unpadded = 0;
    lzma_vli Uncompressed = 0;
};

// The bytes [offset, offset + size) of the files taken as one sequence, into
// out; starts holds each file's offset in it.
void Gather(const std::vector<std::string>& files, const std::vector<std::size_t>& starts, std::size_t offset,
            std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t i =
        static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    for (std::size_t done = 0; done < size; ++i) {
        const std::size_t from = offset + done - starts[i];
        const std::size_t n = std::min(size - done, files[i].size() - from);
        files[i].copy(out.data() + done, n, from);
        done += n;
    }
}

// The block's bytes, data, compressed; scratch is the encoder's room.
TEncoded EncodeBlock(const std::string& data, TKind kind, const TXzOptions& o, std::string& scratch) {
    lzma_options_lzma lzma{};
    if (lzma_lzma_preset(&lzma, o.Level | (o.Extreme ? LZMA_PRESET_EXTREME : 0)))
        throw ELaunch("xz: no preset " + std::to_string(o.Level));
    // A dictionary beyond the block's size finds nothing more and costs the
    // decoder memory.
    lzma.dict_size =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(data.size(), LZMA_DICT_SIZE_MIN, lzma.dict_size));
    lzma_options_delta delta{};
    delta.type = LZMA_DELTA_TYPE_BYTE;
    delta.dist = 2;
    std::vector<lzma_filter> filters;
    if (kind == TKind::Code) filters.push_back({LZMA_FILTER_X86, nullptr});
    if (kind == TKind::Samples) {
        // 16-bit little-endian samples: differences of neighbours, literals
        // predicted by their place in the sample.
        filters.push_back({LZMA_FILTER_DELTA, &delta});
        lzma.lc = 0;
        lzma.lp = 1;
        lzma.pb = 1;
    }
    filters.push_back({LZMA_FILTER_LZMA2, &lzma});
    filters.push_back({LZMA_VLI_UNKNOWN, nullptr});

    lzma_block block{};
    block.version = 0;
    block.check = LZMA_CHECK_CRC64;
    block.filters = filters.data();
    scratch.resize(lzma_block_buffer_bound(data.size()));
    std::size_t pos = 0;
    const lzma_ret r =
        lzma_block_buffer_encode(&block, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                                 reinterpret_cast<std::uint8_t*>(scratch.data()), &pos, scratch.size());
    if (r != LZMA_OK) throw ELaunch("xz: a block could not be compressed (error " + std::to_string(r) + ")");
    // Only the compressed bytes are kept: each block's room is about its raw size.
    TEncoded e;
    e.Bytes.assign(scratch.data(), pos);
    e.Unpadded = lzma_block_unpadded_size(&block);
    e.Uncompressed = block.uncompressed_size;
    return e;
}

}  // namespace

std::string PackXz(const std::vector<std::string>& files, const TXzOptions& o) {
    if (o.BlockSize == 0) throw ELaunch("xz: the block size must not be 0");
    // Each block's bytes are gathered from the files as it is compressed:
    // the files are never copied whole.
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    for (const std::string& f : files) {
        starts.push_back(offset);
        offset += f.size();
    }
    const std::vector<TPart> blocks = Blocks(Runs(files, o.BlockSize / kSmallestRunPart), o.BlockSize);

    // Blocks are compressed on their own, so the thread count changes only
    // which thread makes which.
    std::vector<TEncoded> encoded(blocks.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        std::string data, scratch;
        for (std::size_t i; (i = next++) < blocks.size();) {
            try {
                Gather(files, starts, blocks[i].Offset, blocks[i].Size, data);
                encoded[i] = EncodeBlock(data, blocks[i].Kind, o, scratch);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const unsigned threads = o.Threads > 0 ? o.Threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, blocks.size()); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    lzma_stream_flags flags{};
    flags.version = 0;
    flags.check = LZMA_CHECK_CRC64;
    const std::unique_ptr<lzma_index, void (*)(lzma_index*)> index(lzma_index_init(nullptr),
                                                                   [](lzma_index* i) { lzma_index_end(i, nullptr); });
    if (!index) throw ELaunch("out of memory");
    std::size_t size = 2 * LZMA_STREAM_HEADER_SIZE;  // the header and the footer
    for (const TEncoded& e : encoded) {
        size += e.Bytes.size();
        if (lzma_index_append(index.get(), nullptr, e.Unpadded, e.Uncompressed) != LZMA_OK)
            throw ELaunch("xz: the index could not be made");
    }
    const std::size_t indexSize = static_cast<std::size_t>(lzma_index_size(index.get()));
    // Made in place: the stream is never copied as it grows.
    std::string out(LZMA_STREAM_HEADER_SIZE, '\0');
    out.reserve(size + indexSize);
    if (lzma_stream_header_encode(&flags, reinterpret_cast<std::uint8_t*>(out.data())) != LZMA_OK)
        throw ELaunch("xz: the stream header could not be written");
    for (const TEncoded& e : encoded) out += e.Bytes;
    std::size_t at = out.size();
    out.resize(at + indexSize);
    if (lzma_index_buffer_encode(index.get(), reinterpret_cast<std::uint8_t*>(out.data()), &at, out.size()) != LZMA_OK)
        throw ELaunch("xz: the index could not be written");
    flags.backward_size = indexSize;
    std::uint8_t footer[LZMA_STREAM_HEADER_SIZE];
    if (lzma_stream_footer_encode(&flags, footer) != LZMA_OK)
        throw ELaunch("xz: the stream footer could not be written");
    out.append(reinterpret_cast<const char*>(footer), sizeof footer);
    return out;
}

}  // namespace pzm::launch
