// A Standard MIDI file's header and chunks: every length checked against
// the bytes there are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gift/MidiHeader.h"

using namespace pzm;

namespace {

// Checks the MIDI header and chunk readers on a 26-byte song built in memory, first whole, then
// with lengths, tags and ends spoiled. The header reader tells where the chunks start, the chunk
// reader takes that offset, and both give no value when something does not fit.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The explicit length keeps the zero bytes; without it the string would end after MThd.
const std::string kHeader("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0", 14);  // format 1, two tracks, 480 ticks
const std::string kTrack("MTrk\0\0\0\x04\0\xFF\x2F\0", 12);

}  // namespace

TEST(MidiHeader, ReadsTheHeaderAndFindsTheChunksBehindIt) {
    const auto header = ReadMidiHeader(Bytes(kHeader + kTrack));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Format, 1u);
    EXPECT_EQ(header->Tracks, 2u);
    EXPECT_EQ(header->Division, 480u);
    EXPECT_EQ(header->ChunksAt, 14u);
    const auto track = ReadMidiChunk(Bytes(kHeader + kTrack), header->ChunksAt);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->Type, kMidiTrackChunk);
    // Data starts behind the 8-byte chunk head, 14 + 8 = 22, and its four bytes end at 26.
    EXPECT_EQ(track->Data, 22u);
    EXPECT_EQ(track->End(), 26u);

    // A longer header: its further bytes are skipped.
    std::string longer = kHeader + "??";
    longer[7] = 8;
    EXPECT_EQ(ReadMidiHeader(Bytes(longer)).value_or(TMidiHeader{}).ChunksAt, 16u);
}

TEST(MidiHeader, RefusesWhatDoesNotFit) {
    std::string shortHeader = kHeader.substr(0, 13);
    // All five bytes claimed are there, but the three fields need six.
    shortHeader[7] = 5;
    std::string pastTheEnd = kHeader;
    pastTheEnd[7] = 7;
    const std::string cases[] = {"",
                                 "MThd",
                                 kHeader.substr(0, 13),
                                 shortHeader,
                                 pastTheEnd,
                                 "MTrk" + kHeader.substr(4),
                                 std::string(3, '\xFF') + kHeader};
    for (const std::string& c : cases) EXPECT_FALSE(ReadMidiHeader(Bytes(c))) << testing::PrintToString(c);

    const auto song = Bytes(kHeader + kTrack);
    // Read from 15, the length comes out as 1024; from 19 only seven bytes are left, one short of
    // a chunk head.
    for (const std::size_t at : {std::size_t{15}, song.size() - 7, song.size(), song.size() + 1})
        EXPECT_FALSE(ReadMidiChunk(song, at)) << at;
    auto truncated = song;
    truncated.pop_back();
    EXPECT_FALSE(ReadMidiChunk(truncated, 14));
}
