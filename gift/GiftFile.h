#pragma once
// Reading the gift out of the package file (the player's own executable).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gift/GiftTrailer.h"
#include "platform/Errors.h"

namespace pzm {

// "Cannot open file <path>".
class EFOpenError : public EError {
public:
    explicit EFOpenError(const std::string& path) : EError("Cannot open file " + path) {}
};

// "Stream read error": a block reaching past the end of the file. A negative
// offset or a negative size is treated the same way (the block cannot be read).
class EReadError : public EError {
public:
    EReadError() : EError("Stream read error") {}
};

// The last 3407 bytes of the file, as they stand (EStreamError for a file
// shorter than the record).
TGiftTrailerBytes ReadGiftTrailerBytes(const std::string& path);

// The last 3407 bytes of the file, checked (EStreamError, also for a file
// shorter than the record).
GiftTrailer ReadGiftTrailer(const std::string& path);

// The largest picture block read: far beyond any real picture, and small
// enough that the block and its decode fit in the player's memory.
constexpr long long kMaxPictureBytes = 256LL << 20;

// Exactly PictureSize bytes from PictureOffset. A size of 0 gives an empty
// buffer (the decoder refuses it). The range is checked against the file
// size before anything is allocated; a block over kMaxPictureBytes is refused
// ("The picture is too large to cut (N bytes of JPEG data)").
std::vector<std::uint8_t> ReadPictureBytes(const std::string& path, const GiftTrailer& trailer);

// Told the temporary file's path the moment the file exists (signals are held
// off from its creation until this returns), and "" when it is removed again.
using TTempFileWatch = std::function<void(const std::string& path)>;

// The largest song block played: far beyond any real song, so that a gift
// cannot fill the temporary folder (often memory) with its song.
constexpr long long kMaxMusicBytes = 64LL << 20;

// "the song is too large to play (N bytes)": a song block over
// kMaxMusicBytes, which the gift plays without.
class ESongTooLarge : public EError {
public:
    explicit ESongTooLarge(long long size)
        : EError("the song is too large to play (" + std::to_string(size) + " bytes)") {}
};

// With MusicSize > 0: a new file "jigXXXXXX" in $TMPDIR (or /tmp), created
// exclusively, holding exactly the music block; returns its full path and the
// caller deletes it. Runs of zero bytes become holes, so the file takes no
// more room than the block's data. Returns "" without music. A block outside
// the file raises EReadError, a block over kMaxMusicBytes ESongTooLarge. On
// failure no file is left.
std::string ExtractMusic(const std::string& path, const GiftTrailer& trailer, const TTempFileWatch& watch = {});

// The gift package: the descriptor the launcher handed over (through
// /proc/self/fd, which reaches the file also when it was renamed or moved),
// else the running program's file, through /proc/self/exe.
std::string OwnExecutablePath();

}  // namespace pzm
