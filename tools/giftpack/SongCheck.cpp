/*
 * Tells what kind of song a block of bytes is by its leading bytes and rejects what a gift cannot
 * carry. CheckSong asks Kind, which tries the formats in turn; if none fits, Describe only words
 * the error. The tests look at headers alone, so a file that passes may still be broken further
 * in.
 */
#include "tools/giftpack/SongCheck.h"

#include <cstring>
#include <optional>

#include "gift/MidiHeader.h"
#include "platform/Errors.h"

namespace giftpack {

namespace {

using TBytes = std::vector<std::uint8_t>;

bool Has(const TBytes& b, std::size_t at, const char* magic, std::size_t n) {
    return at <= b.size() && b.size() - at >= n && std::memcmp(b.data() + at, magic, n) == 0;
}

// A Standard MIDI file: its header, format 0..2, then a track.
bool IsMidi(const TBytes& b) {
    const auto header = pzm::ReadMidiHeader(b);
    return header && header->Format <= 2 && Has(b, header->ChunksAt, "MTrk", 4);
}

// The first page of an Ogg stream holds the codec's identification packet.
bool IsOggVorbis(const TBytes& b) {
    if (!Has(b, 0, "OggS", 4) || b.size() < 27) return false;
    // Byte 26 counts the entries, one byte each, of the segment table that follows the 27-byte
    // page header. With one segment the packet starts at byte 28.
    const std::size_t segments = b[26];
    return Has(b, 27 + segments, "\x01vorbis", 7);
}

// Behind an ID3v2 tag (ten bytes and a syncsafe size), if any.
std::size_t AfterId3(const TBytes& b) {
    if (!Has(b, 0, "ID3", 3) || b.size() < 10) return 0;
    // Each size byte carries seven bits: 0, 0, 2, 1 gives 2 * 128 + 1 = 257, so the audio starts
    // at 267, or at 277 if the flag 0x10 announces a ten-byte footer.
    const std::size_t size = (std::size_t{b[6]} << 21) | (std::size_t{b[7]} << 14) | (std::size_t{b[8]} << 7) | b[9];
    return 10 + size + ((b[5] & 0x10) ? 10 : 0);
}

// An MPEG audio frame header of layer III with a valid bit rate and rate.
bool IsMp3Frame(const TBytes& b, std::size_t at) {
    if (at > b.size() || b.size() - at < 4) return false;
    const std::uint8_t h1 = b[at + 1], h2 = b[at + 2];
    // The bytes FF FB 90 pass: version bits 3, layer bits 1, bit rate index 9, sample rate index
    // 0.
    const bool sync = b[at] == 0xFF && (h1 & 0xE0) == 0xE0;
    const bool version = ((h1 >> 3) & 3) != 1;  // 1 is reserved
    const bool layer3 = ((h1 >> 1) & 3) == 1;
    const bool bitrate = (h2 >> 4) != 0 && (h2 >> 4) != 15;
    const bool rate = ((h2 >> 2) & 3) != 3;
    return sync && version && layer3 && bitrate && rate;
}

std::optional<TSongKind> Kind(const TBytes& b) {
    if (IsMidi(b)) return TSongKind::Midi;
    if (IsOggVorbis(b)) return TSongKind::OggVorbis;
    // FLAC and MP3 are both looked for behind a tag. A tag size that points past the end makes
    // both tests fail, as each checks its bounds.
    const std::size_t audio = AfterId3(b);
    if (Has(b, audio, "fLaC", 4)) return TSongKind::Flac;
    if (IsMp3Frame(b, audio)) return TSongKind::Mp3;
    return std::nullopt;
}

// Called only after Kind has found nothing, which is what makes "not Vorbis" and "damaged" hold.
std::string Describe(const TBytes& b) {
    if (Has(b, 0, "RIFF", 4) && Has(b, 8, "WAVE", 4)) return "a WAVE recording";
    if (Has(b, 0, "OggS", 4)) return "an Ogg file that is not Vorbis";
    if (Has(b, 0, "MThd", 4)) return "a damaged MIDI file";
    if (Has(b, 0, "\xFF\xD8\xFF", 3)) return "a JPEG picture";
    if (b.empty()) return "empty";
    return "not a song the player knows";
}

}  // namespace

std::string SongKindName(TSongKind kind) {
    switch (kind) {
        case TSongKind::Midi:
            return "a Standard MIDI file";
        case TSongKind::OggVorbis:
            return "an Ogg Vorbis song";
        case TSongKind::Mp3:
            return "an MP3 song";
        case TSongKind::Flac:
            return "a FLAC song";
    }
    return {};
}

TSongKind CheckSong(const TBytes& b, const std::string& path) {
    const auto kind = Kind(b);
    if (!kind)
        throw pzm::EError(path + " is " + Describe(b) +
                          ": a gift's song is a Standard MIDI, Ogg Vorbis, MP3 or FLAC file");
    if (b.size() > kMaxSongBytes)
        throw pzm::EError(path + " is " + std::to_string(b.size() >> 20) + " MiB, more than the " +
                          std::to_string(kMaxSongBytes >> 20) + " MiB a gift's song may have: choose a shorter song");
    return *kind;
}

}  // namespace giftpack
