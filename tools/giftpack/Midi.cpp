/*
 * Composes a short song in code and returns it as the bytes of a Standard MIDI File. SampleSong
 * places notes at absolute ticks in four TTrack objects: one for tempo and signatures, then
 * melody, chords and bass. AppendTo later sorts a track's events and turns the ticks into the
 * delta times the format stores. Events may therefore be added in any order, as long as all are in
 * before AppendTo runs.
 */
#include "tools/giftpack/Midi.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace giftpack {

namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kTempo = 500000;  // microseconds a beat: 120 beats a minute

struct TNote {
    int Key;       // MIDI key, 60 = middle C
    double Beats;  // length
};

// One track's events as (tick, bytes), written sorted by tick.
class TTrack {
public:
    // The tick is absolute, counted from the start of the song, and the bytes begin with the
    // status byte, which IsOff examines.
    void Event(long tick, std::vector<std::uint8_t> bytes) {
        FEvents.push_back({tick, FEvents.size(), std::move(bytes)});
    }
    void Note(int channel, long tick, long length, int key, int velocity) {
        const auto ch = static_cast<std::uint8_t>(channel);
        Event(tick, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(key),
                     static_cast<std::uint8_t>(velocity)});
        // The release is a separate event at the end of the note, with the middle velocity 64.
        Event(tick + length, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(key), 64});
    }
    void Name(std::string_view name) {
        // The length is written as a single byte, which holds for names of up to 127 characters.
        std::vector<std::uint8_t> b = {0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
        b.insert(b.end(), name.begin(), name.end());
        Event(0, std::move(b));
    }

    // The "MTrk" chunk with delta times and the end-of-track event.
    void AppendTo(std::vector<std::uint8_t>& out) {
        // Note-offs before note-ons at the same tick, otherwise in order.
        std::stable_sort(FEvents.begin(), FEvents.end(), [](const TEvent& a, const TEvent& b) {
            if (a.Tick != b.Tick) return a.Tick < b.Tick;
            // If a key is struck again at the tick where it ends, the release has to come first,
            // or it would silence the new note.
            return IsOff(a) && !IsOff(b);
        });
        std::vector<std::uint8_t> body;
        long last = 0;
        for (const auto& e : FEvents) {
            Delta(body, e.Tick - last);
            last = e.Tick;
            body.insert(body.end(), e.Bytes.begin(), e.Bytes.end());
        }
        // The end-of-track event comes one beat after the last event.
        Delta(body, kTicksPerBeat);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The chunk length counts the body alone, without the eight bytes of tag and length, so
        // the body is built first.
        Big(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }

    static void Big(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
        // Highest byte first, as MIDI files require: 480 in two bytes is 01 E0.
        for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }

private:
    struct TEvent {
        long Tick;
        std::size_t Order;
        std::vector<std::uint8_t> Bytes;
    };
    static bool IsOff(const TEvent& e) { return (e.Bytes[0] & 0xF0) == 0x80; }
    static void Delta(std::vector<std::uint8_t>& out, long v) {
        std::array<std::uint8_t, 5> groups{};
        int n = 0;
        // Cuts the number into 7-bit groups, lowest first, and the loop after it writes them in
        // reverse with the top bit set on all but the last. 480 is 3 * 128 + 96 and becomes 83 60.
        // Zero still gives one byte, which is why the test comes at the end. Negative values don't
        // occur because the events are sorted.
        do {
            groups[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v > 0);
        while (n-- > 0)
            out.push_back(static_cast<std::uint8_t>(groups[static_cast<std::size_t>(n)] | (n > 0 ? 0x80 : 0)));
    }
    std::vector<TEvent> FEvents;
};

// The fraction is cut off: 0.92 beats are 441.6 ticks and become 441.
long Ticks(double beats) { return static_cast<long>(beats * kTicksPerBeat); }

// The theme, sixteen bars of four beats.
std::vector<TNote> Melody() {
    constexpr int C = 60, D = 62, E = 64, F = 65, G = 67, G3 = 55;
    const std::vector<TNote> a = {{E, 1}, {E, 1}, {F, 1}, {G, 1}, {G, 1}, {F, 1},
                                  {E, 1}, {D, 1}, {C, 1}, {C, 1}, {D, 1}, {E, 1}};
    const std::vector<TNote> endOpen = {{E, 1.5}, {D, 0.5}, {D, 2}};
    const std::vector<TNote> endClosed = {{D, 1.5}, {C, 0.5}, {C, 2}};
    const std::vector<TNote> middle = {{D, 1}, {D, 1},   {E, 1},   {C, 1}, {D, 1}, {E, 0.5}, {F, 0.5}, {E, 1}, {C, 1},
                                       {D, 1}, {E, 0.5}, {F, 0.5}, {E, 1}, {D, 1}, {C, 1},   {D, 1},   {G3, 2}};
    std::vector<TNote> m;
    // The opening phrase is 12 beats and each ending 4, so every line has 16 beats like the middle
    // part, 64 in all.
    for (const auto* part : {&a, &endOpen, &a, &endClosed, &middle, &a, &endClosed})
        m.insert(m.end(), part->begin(), part->end());
    return m;
}

// Chord roots, one a half bar: 'C' or 'G'.
constexpr std::string_view kHarmony = "CCGGCCCGCCGGCCGCGCGCGGCGCCGGCCGC";

}  // namespace

std::vector<std::uint8_t> SampleSong() {
    constexpr int kMelody = 0, kChords = 1, kBass = 2;
    TTrack conductor;
    conductor.Name("Ode to Joy");
    // The tempo event holds three bytes, highest first: 500000 is 07 A1 20.
    conductor.Event(0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(kTempo >> 16),
                        static_cast<std::uint8_t>(kTempo >> 8), static_cast<std::uint8_t>(kTempo)});
    // The lower number of the time signature is stored as a power of two, so 2 stands for quarter
    // notes.
    conductor.Event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
    conductor.Event(0, {0xFF, 0x59, 0x02, 0, 0});         // C major

    TTrack melody, chords, bass;
    melody.Name("Melody");
    melody.Event(0, {0xC0 | kMelody, 73});  // flute
    chords.Name("Chords");
    chords.Event(0, {0xC0 | kChords, 48});  // string ensemble
    bass.Name("Bass");
    bass.Event(0, {0xC0 | kBass, 32});  // acoustic bass

    double beat = 0;
    for (const TNote& n : Melody()) {
        // Sounding for 92 per cent of the written length leaves a small gap, so repeated notes are
        // heard apart. The beat still advances by the full length.
        melody.Note(kMelody, Ticks(beat), Ticks(n.Beats * 0.92), n.Key, 100);
        beat += n.Beats;
    }
    // The 32 letters at two beats each cover the same 64 beats as the melody; a change to either
    // must keep them equal.
    for (std::size_t half = 0; half < kHarmony.size(); ++half) {
        const bool tonic = kHarmony[half] == 'C';
        const long at = Ticks(half * 2.0);
        // The G chord is laid out as B, D, G, close to the C chord, so the voices move little and
        // G stays in place.
        for (int key : tonic ? std::array<int, 3>{48, 52, 55} : std::array<int, 3>{47, 50, 55})
            chords.Note(kChords, at, Ticks(1.9), key, 58);
        // The bass plays the root on the first beat and the fifth on the second: C and G, or G and
        // D.
        bass.Note(kBass, at, Ticks(0.9), tonic ? 36 : 43, 85);
        bass.Note(kBass, at + Ticks(1), Ticks(0.9), tonic ? 43 : 38, 70);
    }
    // The last chord rings for a bar.
    const long end = Ticks(beat);
    for (int key : {48, 52, 55, 60}) chords.Note(kChords, end, Ticks(3.5), key, 58);
    bass.Note(kBass, end, Ticks(3.5), 36, 85);
    melody.Note(kMelody, end, Ticks(3.5), 60, 90);

    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    TTrack::Big(out, 1, 2);  // format 1
    // This count must match the number of tracks appended below. In format 1 the first track
    // carries the tempo, so the conductor goes first.
    TTrack::Big(out, 4, 2);  // tracks
    TTrack::Big(out, kTicksPerBeat, 2);
    for (TTrack* t : {&conductor, &melody, &chords, &bass}) t->AppendTo(out);
    return out;
}

}  // namespace giftpack
