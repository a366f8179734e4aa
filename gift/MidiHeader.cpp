#include "gift/MidiHeader.h"

namespace pzm {

namespace {

constexpr std::uint32_t kHeaderChunk = 0x4D546864;  // "MThd"
constexpr std::size_t kChunkHead = 8;               // the type and the length
constexpr std::size_t kShortestHeader = 6;

std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

unsigned Big16(std::span<const std::uint8_t> b, std::size_t at) { return unsigned{b[at]} << 8 | b[at + 1]; }

}  // namespace

std::optional<TMidiChunk> ReadMidiChunk(std::span<const std::uint8_t> song, std::size_t pos) {
    if (pos > song.size() || song.size() - pos < kChunkHead) return std::nullopt;
    const std::uint32_t length = Big32(song, pos + 4);
    if (length > song.size() - pos - kChunkHead) return std::nullopt;
    return TMidiChunk{Big32(song, pos), pos + kChunkHead, length};
}

std::optional<TMidiHeader> ReadMidiHeader(std::span<const std::uint8_t> song) {
    const auto chunk = ReadMidiChunk(song, 0);
    if (!chunk || chunk->Type != kHeaderChunk || chunk->Length < kShortestHeader) return std::nullopt;
    return TMidiHeader{Big16(song, chunk->Data), Big16(song, chunk->Data + 2), Big16(song, chunk->Data + 4),
                       chunk->End()};
}

}  // namespace pzm
