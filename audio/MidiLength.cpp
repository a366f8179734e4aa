/*
 * Works out a song's length by walking its MIDI bytes without playing them. SongSeconds has
 * ReadTrack go through each track chunk for its end tick, while the tempo changes of all tracks
 * gather in one list. The latest end tick then becomes seconds, by a fixed frame rate or by adding
 * up the stretches between tempo changes. One malformed track makes the whole result none.
 */
#include "audio/MidiLength.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gift/MidiHeader.h"

namespace pzm {

namespace {

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kSetTempo = 0x51;
constexpr double kDefaultTempo = 500000;  // microseconds a quarter note

// A variable-length quantity at pos inside [pos, end); pos moves past it.
std::optional<std::uint32_t> ReadVarLen(std::span<const std::uint8_t> b, std::size_t& pos, std::size_t end) {
    std::uint32_t v = 0;
    // Seven bits a byte, the high bit set on all but the last: 0x81 0x48 gives 1 << 7 | 0x48 =
    // 200. A fourth byte that still asks for more is an error.
    for (int i = 0; i < 4; ++i) {
        if (pos >= end) return std::nullopt;
        const std::uint8_t c = b[pos++];
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80)) return v;
    }
    return std::nullopt;
}

using TTempo = std::pair<std::uint64_t, std::uint32_t>;  // from this tick, microseconds a quarter

// The tick of the end of the track whose events lie in [pos, end); its tempo
// changes are added to tempos.
std::optional<std::uint64_t> ReadTrack(std::span<const std::uint8_t> b, std::size_t pos, std::size_t end,
                                       std::vector<TTempo>& tempos) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (pos < end) {
        const auto delta = ReadVarLen(b, pos, end);
        // An event must follow its delta time; the read of b[pos] below relies on this.
        if (!delta || pos >= end) return std::nullopt;
        tick += *delta;
        std::uint8_t status = b[pos];
        if (status == kMeta) {
            if (end - pos < 2) return std::nullopt;
            const std::uint8_t type = b[pos + 1];
            pos += 2;
            const auto length = ReadVarLen(b, pos, end);
            // Compared with the bytes left, so pos never passes end and the subtraction cannot
            // wrap.
            if (!length || *length > end - pos) return std::nullopt;
            if (type == kEndOfTrack) return tick;
            if (type == kSetTempo && *length == 3)
                tempos.emplace_back(tick, std::uint32_t{b[pos]} << 16 | std::uint32_t{b[pos + 1]} << 8 | b[pos + 2]);
            pos += *length;
            // Running status does not survive a meta or exclusive event: the next channel event
            // must bring its own status byte.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            ++pos;
            const auto length = ReadVarLen(b, pos, end);
            if (!length || *length > end - pos) return std::nullopt;
            pos += *length;
            running = 0;
        } else {
            if (status & 0x80) {
                if (status > 0xEF) return std::nullopt;  // no system messages in a file
                running = status;
                ++pos;
            } else if (running) {
                // This byte is already the first data byte, so pos stays on it.
                status = running;
            } else {
                return std::nullopt;
            }
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (data > end - pos) return std::nullopt;
            pos += data;
        }
    }
    return std::nullopt;  // no end of track
}

}  // namespace

std::optional<double> SongSeconds(std::span<const std::uint8_t> song) {
    const auto header = ReadMidiHeader(song);
    if (!header || header->Division == 0) return std::nullopt;
    const unsigned division = header->Division;
    std::vector<TTempo> tempos;
    std::optional<std::uint64_t> last;
    std::size_t pos = header->ChunksAt;
    for (unsigned t = 0; t < header->Tracks; ++t) {
        const auto chunk = ReadMidiChunk(song, pos);
        if (!chunk) return std::nullopt;
        if (chunk->Type == kMidiTrackChunk) {
            const auto end = ReadTrack(song, chunk->Data, chunk->End(), tempos);
            if (!end) return std::nullopt;
            // Tracks count from the same start, so the longest one sets the length.
            last = std::max(last.value_or(0), *end);
        }
        pos = chunk->End();
    }
    if (!last) return std::nullopt;

    // For example, 0xE728 gives 256 - 231 = 25 frames of 40 ticks, so 1000 ticks a second.
    if (division & 0x8000) {
        // Frames a second (as a negative byte) and ticks a frame: no tempo.
        const int fps = 256 - static_cast<int>(division >> 8);
        const unsigned perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return std::nullopt;
        return static_cast<double>(*last) / (fps * perFrame);
    }
    // Stable, so of several changes at one tick the last gathered wins; those before it add
    // stretches of zero length.
    std::stable_sort(tempos.begin(), tempos.end(), [](const TTempo& a, const TTempo& b) { return a.first < b.first; });
    double seconds = 0;
    std::uint64_t tick = 0;
    double tempo = kDefaultTempo;
    // With 480 ticks a quarter, a change to 250000 at tick 960 and the end at 1920: 1 s at the
    // default tempo, then 0.5 s, 1.5 s in all.
    for (const auto& [at, value] : tempos) {
        if (at >= *last) break;
        seconds += static_cast<double>(at - tick) * tempo / division / 1e6;
        tick = at;
        tempo = value;
    }
    return seconds + static_cast<double>(*last - tick) * tempo / division / 1e6;
}

}  // namespace pzm
