// wavegen OUT.cpp [WAVE_DIR]: draws the player's two wave sounds, a click and
// a short fanfare, as complete RIFF WAVE files (8-bit mono PCM) and writes
// them as byte arrays into OUT.cpp; with WAVE_DIR also as wave1.wav and
// wave2.wav, to listen to.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 44;  // RIFF, fmt and data chunk headers
constexpr int kSilence = 128;            // 8-bit PCM is unsigned around 128

struct TWaveSpec {
    int Rate;              // samples a second
    std::size_t FileSize;  // the whole RIFF file
};
constexpr TWaveSpec kClick{11025, 1280};
constexpr TWaveSpec kFanfare{22050, 82432};

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Samples in -1..1 as a RIFF WAVE file of 8-bit mono PCM.
std::vector<std::uint8_t> RiffWave(int rate, const std::vector<double>& samples) {
    std::vector<std::uint8_t> out;
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    PutTag(out, "RIFF");
    Put32(out, static_cast<std::uint32_t>(kHeaderSize - 8) + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate));  // bytes a second
    Put16(out, 1);                                 // block align
    Put16(out, 8);                                 // bits a sample
    PutTag(out, "data");
    Put32(out, dataSize);
    for (double s : samples) {
        const long v = std::lround(kSilence + 127.0 * std::clamp(s, -1.0, 1.0));
        out.push_back(static_cast<std::uint8_t>(std::clamp(v, 0L, 255L)));
    }
    return out;
}

std::size_t SampleCount(const TWaveSpec& spec) { return spec.FileSize - kHeaderSize; }

// A wooden click: a damped tone with a noise transient, about 0.09 s long,
// then silence to the end of the file.
std::vector<double> Click() {
    std::vector<double> s(SampleCount(kClick), 0.0);
    const double rate = kClick.Rate;
    constexpr double kTone = 1750.0;  // Hz
    constexpr double kDecay = 0.014;  // seconds to fall by 1/e
    constexpr double kLength = 0.09;  // seconds
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < s.size() && static_cast<double>(i) < kLength * rate; ++i) {
        const double t = static_cast<double>(i) / rate;
        noise = noise * 1103515245u + 12345u;
        const double white = static_cast<double>(noise >> 16 & 0x7FFF) / 16384.0 - 1.0;
        const double env = std::exp(-t / kDecay);
        s[i] = env * (0.75 * std::sin(2 * std::numbers::pi * kTone * t) + 0.25 * white * std::exp(-t / 0.003));
    }
    return s;
}

// A brass-like fanfare: four rising notes and a long final chord.
std::vector<double> Fanfare() {
    std::vector<double> s(SampleCount(kFanfare), 0.0);
    const double rate = kFanfare.Rate;
    struct TNote {
        double Start, Length, Hz;
    };
    constexpr double G4 = 392.00, C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.50;
    const TNote notes[] = {{0.00, 0.22, G4}, {0.24, 0.22, C5}, {0.48, 0.22, E5}, {0.72, 0.50, G5}, {1.26, 0.18, E5},
                           {1.46, 2.20, G5}, {1.46, 2.20, C5}, {1.46, 2.20, E5}, {1.46, 2.20, C6}};
    constexpr double kAttack = 0.015;
    constexpr double kRelease = 0.06;
    for (const TNote& n : notes) {
        const auto first = static_cast<std::size_t>(n.Start * rate);
        const auto count = static_cast<std::size_t>((n.Length + kRelease) * rate);
        for (std::size_t k = 0; k < count && first + k < s.size(); ++k) {
            const double t = static_cast<double>(k) / rate;
            double env = t < kAttack ? t / kAttack : std::exp(-(t - kAttack) * 0.9);
            if (t > n.Length) env *= std::max(0.0, 1.0 - (t - n.Length) / kRelease);
            double v = 0;
            for (int h = 1; h <= 5; ++h) v += std::sin(2 * std::numbers::pi * n.Hz * h * t) / h;
            s[first + k] += 0.22 * env * v;
        }
    }
    return s;
}

void WriteArray(std::ostream& out, const char* name, const std::vector<std::uint8_t>& bytes) {
    out << "extern const std::uint8_t " << name << "[" << bytes.size() << "];\n";
    out << "const std::uint8_t " << name << "[" << bytes.size() << "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out << "\n   ";
        out << ' ' << static_cast<int>(bytes[i]) << ',';
    }
    out << "\n};\n";
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: wavegen OUT.cpp [WAVE_DIR]\n";
        return 2;
    }
    const std::vector<std::uint8_t> wave1 = RiffWave(kClick.Rate, Click());
    const std::vector<std::uint8_t> wave2 = RiffWave(kFanfare.Rate, Fanfare());
    if (wave1.size() != kClick.FileSize || wave2.size() != kFanfare.FileSize) {
        std::cerr << "wavegen: wrong wave size\n";
        return 1;
    }
    {
        std::ofstream out(argv[1]);
        out << "// Made by wavegen: the two wave sounds as complete RIFF WAVE files.\n"
               "#include <cstdint>\n\nnamespace pzm {\n\n";
        WriteArray(out, "kWave1", wave1);
        WriteArray(out, "kWave2", wave2);
        out << "\n}  // namespace pzm\n";
        if (!out) {
            std::cerr << "wavegen: cannot write " << argv[1] << "\n";
            return 1;
        }
    }
    if (argc == 3) {
        const std::string dir = argv[2];
        if (!WriteFile(dir + "/wave1.wav", wave1) || !WriteFile(dir + "/wave2.wav", wave2)) {
            std::cerr << "wavegen: cannot write the wave files into " << dir << "\n";
            return 1;
        }
    }
    return 0;
}
