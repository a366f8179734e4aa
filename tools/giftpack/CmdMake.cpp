// giftpack make: the player, the picture, the song (if any) and the trailer,
// in that order, in one executable file.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>

#include "gift/ColorValue.h"
#include "gift/GiftDate.h"
#include "gift/GiftTrailer.h"
#include "platform/Errors.h"
#include "tools/giftpack/Args.h"
#include "tools/giftpack/Commands.h"

namespace giftpack {

namespace {

const char kMakeHelp[] =
    "usage: giftpack make --player EXE --picture FILE.jpg [--music FILE.mid] -o GIFT [fields...]\n"
    "\n"
    "Trailer fields (defaults in brackets; texts are UTF-8 and must have a Windows-1252 form):\n"
    "  --creator-version TEXT        authoring version, at most 15 characters [v3.2]\n"
    "  --creation-date ISO           YYYY-MM-DD[THH:MM[:SS]] [now, local time]\n"
    "  --title TEXT                  at most 64 characters [empty]\n"
    "  --creator TEXT                at most 64 characters [empty]\n"
    "  --description TEXT | --description-file FILE               [empty]\n"
    "  --opening-message TEXT | --opening-message-file FILE       [empty]\n"
    "  --closing-message TEXT | --closing-message-file FILE       [empty]\n"
    "        multi-line texts, at most 1024 bytes with CR LF line ends; files are\n"
    "        UTF-8 with LF or CR LF line ends, a trailing newline is dropped\n"
    "  --board-color COLOR           [$00887E6C]\n"
    "  --pieces N                    pieces wanted, -32768..32767 [80]\n"
    "  --irregularity N              tens of per cent, -32768..32767 [8]\n"
    "  --seed N                      cut seed, 32-bit [0]\n"
    "  --opening-font-color COLOR    [$0000FFFF]\n"
    "  --closing-font-color COLOR    [$00FF0000]\n"
    "  --opening-font-height N, --closing-font-height N   pixels, negative = character height [-11]\n"
    "  --opening-font-pitch P, --closing-font-pitch P     default|variable|fixed or 0..255 [default]\n"
    "  --opening-font-style S, --closing-font-style S     bold,italic,underline,strikeout or 0..255 [none]\n"
    "  --opening-font-name NAME, --closing-font-name NAME at most 31 characters [Comic Sans MS]\n"
    "  --opening-back-color TEXT     colour text, stored as given [$00C08000]\n"
    "  --closing-back-color TEXT     colour text, stored as given [$0080FFFF]\n"
    "\n"
    "COLOR is a name (clNavy, clBtnFace ...), a decimal number, $00BBGGRR or 0x00BBGGRR,\n"
    "0..0x02FFFFFF or a system colour -1..-21.\n";

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw pzm::EError("Cannot open file " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw pzm::EError("Stream read error");
    return bytes;
}

// A UTF-8 text file: BOM dropped, CR LF read as LF, one trailing newline dropped.
std::string ReadTextFile(const std::string& path) {
    const auto bytes = ReadWhole(path);
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines;
}

std::optional<std::string> TakeText(TArgs& args, const std::string& name) {
    const auto text = TakeOption(args, name);
    const auto file = TakeOption(args, name + "-file");
    if (text && file) throw EUsage(name + " and " + name + "-file exclude each other");
    if (file) return ReadTextFile(*file);
    return text;
}

pzm::TColorValue ParseColorOption(const std::string& option, const std::string& text) {
    std::optional<pzm::TColorValue> v;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        v = pzm::TryParseColorText("$" + text.substr(2));
    else
        v = pzm::TryParseColorText(text);
    if (!v) throw EUsage(option + ": '" + text + "' is not a colour (see giftpack make --help)");
    return *v;
}

std::uint8_t ParsePitch(const std::string& text) {
    if (text == "default") return 0;
    if (text == "variable") return 1;
    if (text == "fixed") return 2;
    return static_cast<std::uint8_t>(ParseInt(text, "the font pitch", 0, 255));
}

std::uint8_t ParseStyle(const std::string& text) {
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return static_cast<std::uint8_t>(ParseInt(text, "the font style", 0, 255));
    std::uint8_t style = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string word = text.substr(at, comma - at);
        if (word == "bold")
            style |= pzm::kFontBold;
        else if (word == "italic")
            style |= pzm::kFontItalic;
        else if (word == "underline")
            style |= pzm::kFontUnderline;
        else if (word == "strikeout")
            style |= pzm::kFontStrikeOut;
        else if (!(word.empty() && text.empty()))
            throw EUsage("unknown font style '" + word + "'");
        at = comma + 1;
    }
    return style;
}

// YYYY-MM-DD, optionally followed by T (or a blank) and HH:MM or HH:MM:SS.
double ParseIsoDate(const std::string& text) {
    pzm::TDateTimeParts p;
    int used = 0;
    const char* s = text.c_str();
    const bool ok = [&] {
        if (std::sscanf(s, "%4d-%2d-%2d%n", &p.Year, &p.Month, &p.Day, &used) != 3 || used != 10) return false;
        if (text.size() == 10) return true;
        if (text[10] != 'T' && text[10] != ' ') return false;
        int n = 0;
        if (std::sscanf(s + 11, "%2d:%2d%n", &p.Hour, &p.Minute, &n) != 2 || n != 5) return false;
        if (text.size() == 16) return true;
        int m = 0;
        return std::sscanf(s + 16, ":%2d%n", &p.Second, &m) == 1 && m == 3 && text.size() == 19;
    }();
    const bool inRange = ok && p.Year >= 1 && p.Month >= 1 && p.Month <= 12 && p.Day >= 1 && p.Day <= 31 &&
                         p.Hour < 24 && p.Minute < 60 && p.Second < 60 && p.Hour >= 0 && p.Minute >= 0 && p.Second >= 0;
    const double date = inRange ? pzm::EncodeCreationDate(p) : 0;
    if (!inRange || pzm::DecodeCreationDate(date) != p)
        throw EUsage("--creation-date must be a date such as 2005-08-16 or 2005-08-16T08:51:21");
    return date;
}

double Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return pzm::EncodeCreationDate(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

void TakeFont(TArgs& args, const std::string& prefix, pzm::GiftFont& font) {
    if (auto v = TakeOption(args, prefix + "-color")) font.Color = ParseColorOption(prefix + "-color", *v);
    if (auto v = TakeOption(args, prefix + "-height"))
        font.Height = static_cast<std::int16_t>(ParseInt(*v, prefix + "-height", -32768, 32767));
    if (auto v = TakeOption(args, prefix + "-pitch")) font.Pitch = ParsePitch(*v);
    if (auto v = TakeOption(args, prefix + "-style")) font.Style = ParseStyle(*v);
    if (auto v = TakeOption(args, prefix + "-name")) font.Name = *v;
}

}  // namespace

int CmdMake(TArgs args) {
    if (TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
        std::cout << kMakeHelp;
        return 0;
    }
    const auto player = TakeOption(args, "--player");
    const auto picturePath = TakeOption(args, "--picture");
    const auto musicPath = TakeOption(args, "--music");
    const auto out = TakeOption(args, "-o");

    pzm::GiftTrailer t;
    t.CreatorVersion = "v3.2";
    t.BoardColor = 0x00887E6C;
    t.PieceCountWanted = 80;
    t.Irregularity = 8;
    t.CutSeed = 0;
    t.OpeningFont.Color = 0x0000FFFF;
    t.ClosingFont.Color = 0x00FF0000;
    t.OpeningBackColor = "$00C08000";
    t.ClosingBackColor = "$0080FFFF";

    if (auto v = TakeOption(args, "--creator-version")) t.CreatorVersion = *v;
    const auto date = TakeOption(args, "--creation-date");
    t.CreationDate = date ? ParseIsoDate(*date) : Now();
    if (auto v = TakeOption(args, "--title")) t.Title = *v;
    if (auto v = TakeOption(args, "--creator")) t.Creator = *v;
    if (auto v = TakeText(args, "--description")) t.Description = *v;
    if (auto v = TakeText(args, "--opening-message")) t.OpeningMessage = *v;
    if (auto v = TakeText(args, "--closing-message")) t.ClosingMessage = *v;
    if (auto v = TakeOption(args, "--board-color")) t.BoardColor = ParseColorOption("--board-color", *v);
    if (auto v = TakeOption(args, "--pieces"))
        t.PieceCountWanted = static_cast<std::int16_t>(ParseInt(*v, "--pieces", -32768, 32767));
    if (auto v = TakeOption(args, "--irregularity"))
        t.Irregularity = static_cast<std::int16_t>(ParseInt(*v, "--irregularity", -32768, 32767));
    if (auto v = TakeOption(args, "--seed"))
        t.CutSeed = static_cast<std::int32_t>(
            ParseInt(*v, "--seed", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    TakeFont(args, "--opening-font", t.OpeningFont);
    TakeFont(args, "--closing-font", t.ClosingFont);
    if (auto v = TakeOption(args, "--opening-back-color")) t.OpeningBackColor = *v;
    if (auto v = TakeOption(args, "--closing-back-color")) t.ClosingBackColor = *v;
    RejectUnknown(args);
    if (!args.empty()) throw EUsage("unexpected argument " + args.front());
    if (!player || !picturePath || !out)
        throw EUsage("--player, --picture and -o are required (see giftpack make --help)");

    const auto playerBytes = ReadWhole(*player);
    const auto picture = ReadWhole(*picturePath);
    const auto music = musicPath ? ReadWhole(*musicPath) : std::vector<std::uint8_t>();
    if (picture.size() < 3 || picture[0] != 0xFF || picture[1] != 0xD8 || picture[2] != 0xFF)
        std::cerr << "giftpack make: warning: " << *picturePath << " does not start like a JPEG file\n";

    const std::uint64_t total = playerBytes.size() + picture.size() + music.size() + pzm::kGiftTrailerSize;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw pzm::EError("the gift would be larger than 2 GB, which its trailer cannot describe");
    t.PictureOffset = static_cast<std::int32_t>(playerBytes.size());
    t.PictureSize = static_cast<std::int32_t>(picture.size());
    t.MusicOffset = static_cast<std::int32_t>(playerBytes.size() + picture.size());
    t.MusicSize = static_cast<std::int32_t>(music.size());
    const pzm::TGiftTrailerBytes trailer = pzm::EncodeGiftTrailer(t);

    {
        std::ofstream file(*out, std::ios::binary | std::ios::trunc);
        if (!file) throw pzm::EError("Cannot create file " + *out);
        for (const auto* block : {&playerBytes, &picture, &music})
            file.write(reinterpret_cast<const char*>(block->data()), static_cast<std::streamsize>(block->size()));
        file.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
        file.close();
        if (!file) throw pzm::EError("Stream write error");
    }
    if (::chmod(out->c_str(), 0755) != 0) throw pzm::EError("Cannot make " + *out + " executable");
    return 0;
}

}  // namespace giftpack
