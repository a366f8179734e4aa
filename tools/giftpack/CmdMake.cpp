// giftpack make: the player, the picture, the song (if any) and the trailer,
// in that order, in one executable file.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "gift/ColorValue.h"
#include "gift/GiftDate.h"
#include "gift/GiftFile.h"
#include "gift/GiftTrailer.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "tools/giftpack/Cli.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/GiftMake.h"

namespace giftpack {

namespace {

// Defines the options of the make command and, once they are parsed, turns their values into one
// recipe for MakeGift. Validators check each colour, pitch, style and date text while the command
// line is read, and all but the date's rewrite the text as a plain number for CLI11 to convert.
// Many trailer fields are bound straight to their options; the date, the long texts and the back
// colours need a second step, which RunMake does before it copies the trailer into the recipe. One
// TMakeOptions object, shared by the options and the callback, carries everything between the two
// phases.
const char kFieldsFooter[] =
    "Texts are UTF-8 and must have a Windows-1252 form. Multi-line texts hold at most 1024 bytes with\n"
    "CR LF line ends; their files are UTF-8 with LF or CR LF line ends, a trailing newline is dropped.\n"
    "\n"
    "COLOR is a name (clNavy, clBtnFace ...), a decimal number, $00BBGGRR, 0x00BBGGRR or #RRGGBB,\n"
    "0..0x02FFFFFF or a system colour -1..-21.\n"
    "\n"
    "The picture may be a JPEG, PNG, WebP, BMP, GIF (its first frame) or TIFF file; it is turned as its EXIF\n"
    "orientation says and written as a baseline JPEG unless it is a JPEG that needs no change. A picture too\n"
    "large for the player to cut at the piece count is scaled down to the largest size that fits.\n"
    "The song may be a Standard MIDI, Ogg Vorbis, MP3 or FLAC file of at most 64 MiB.\n"
    "Without --player the gift gets the portable player installed beside giftpack.\n";

// Bounds handed to Decimal when the options are declared. Piece count, irregularity and font
// height are held to 16 bits, the seed to 32, pitch and style to one byte. The piece count is
// narrowed further in CheckPieceCount, when the gift is made.
constexpr long kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr long kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr long kByteMax = 255;

// A UTF-8 text file: BOM dropped, CR LF read as LF, one trailing newline dropped.
std::string ReadTextFile(const std::string& path) {
    const auto bytes = pzm::ReadFileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the whole text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::string lines;
    // Only a CR directly before an LF is skipped: "a\r\nb" becomes "a\nb", while a lone CR stays
    // in the text.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    // One newline goes, not all of them: a file ending in two line ends keeps the first, so a
    // blank last line can still be written on purpose.
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines;
}

// A colour given as COLOR passes on as its decimal value.
CLI::Validator ColorText() {
    // Must be attached with transform, because the lambda writes its result back into the text.
    // For example "#FF0000" becomes "255", red being the low byte of a colour value, and CLI11
    // then reads that number into the field.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto v = ParseColorOption(text);
            if (!v) return "'" + text + "' is not a colour (see giftpack make --help)";
            text = std::to_string(*v);
            return {};
        },
        "");
}

// default, variable, fixed or 0..255, passed on as the number.
CLI::Validator PitchText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            static const std::map<std::string, std::string> names = {
                {"default", "0"}, {"variable", "1"}, {"fixed", "2"}};
            if (const auto n = names.find(text); n != names.end()) text = n->second;
            // Names and numbers share this range check: "fixed" has become "2" by now, and any
            // other word reaches Decimal unchanged.
            return Decimal(0, kByteMax)(text);
        },
        "");
}

// bold,italic,underline,strikeout (any of them) or 0..255, passed on as the number.
CLI::Validator StyleText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The first character decides the form. A text starting with a digit must be a number
            // as a whole; anything else, "-1" included, is read as a list of names.
            if (!text.empty() && text[0] >= '0' && text[0] <= '9') return Decimal(0, kByteMax)(text);
            static const std::map<std::string, std::uint8_t> bits = {{"bold", pzm::kFontBold},
                                                                     {"italic", pzm::kFontItalic},
                                                                     {"underline", pzm::kFontUnderline},
                                                                     {"strikeout", pzm::kFontStrikeOut}};
            unsigned style = 0;
            std::size_t at = 0;
            // With "bold,italic" the first word ends at the comma at 4 and the next starts at 5;
            // the second ends at the text's end, 11, and at becomes 12, which stops the loop.
            // Because at may equal the size, a trailing comma yields one more, empty word, which
            // is refused. An empty text skips the loop and gives style 0.
            while (!text.empty() && at <= text.size()) {
                // Without a further comma find returns npos, which min turns into the end of the
                // text.
                const std::size_t comma = std::min(text.find(',', at), text.size());
                const std::string word = text.substr(at, comma - at);
                const auto bit = bits.find(word);
                if (bit == bits.end()) return "unknown font style '" + word + "'";
                // The bits are joined with OR, so naming a style twice changes nothing.
                style |= bit->second;
                at = comma + 1;
            }
            text = std::to_string(style);
            return {};
        },
        "");
}

// YYYY-MM-DD, optionally followed by T (or a blank) and HH:MM or HH:MM:SS;
// nullopt for anything else or a day the calendar does not have.
std::optional<double> ParseIsoDate(const std::string& text) {
    pzm::TDateTimeParts p;
    int used = 0;
    const char* s = text.c_str();
    const bool ok = [&] {
        // %n stores the number of characters read and does not count towards sscanf's result,
        // hence 3 and not 4. "2005-8-16" reads three numbers but stops at 9 characters, so it is
        // refused for its missing zero.
        if (std::sscanf(s, "%4d-%2d-%2d%n", &p.Year, &p.Month, &p.Day, &used) != 3 || used != 10) return false;
        if (text.size() == 10) return true;
        if (text[10] != 'T' && text[10] != ' ') return false;
        int n = 0;
        // The count starts again at s + 11, so the five characters of "08:51" are expected here,
        // not 16.
        if (std::sscanf(s + 11, "%2d:%2d%n", &p.Hour, &p.Minute, &n) != 2 || n != 5) return false;
        if (text.size() == 16) return true;
        int m = 0;
        // The size test refuses anything after the seconds, which sscanf alone would pass over.
        return std::sscanf(s + 16, ":%2d%n", &p.Second, &m) == 1 && m == 3 && text.size() == 19;
    }();
    // The ranges are tested before encoding, so EncodeCreationDate receives only parts within
    // them; for a bad text date is a mere placeholder, which the next test never decodes.
    const bool inRange = ok && p.Year >= 1 && p.Month >= 1 && p.Month <= 12 && p.Day >= 1 && p.Day <= 31 &&
                         p.Hour < 24 && p.Minute < 60 && p.Second < 60 && p.Hour >= 0 && p.Minute >= 0 && p.Second >= 0;
    const double date = inRange ? pzm::EncodeCreationDate(p) : 0;
    // 2005-02-30 passes the ranges above, as they do not know the length of a month. Comparing the
    // decoded parts with the given ones catches a date that does not come back unchanged.
    if (!inRange || pzm::DecodeCreationDate(date) != p) return std::nullopt;
    return date;
}

// Used with check, not transform: the text stays as typed, and RunMake parses it a second time for
// the value.
CLI::Validator IsoDateText() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            return ParseIsoDate(text) ? "" : "must be a date such as 2005-08-16 or 2005-08-16T08:51:21";
        },
        "");
}

// Holds what the options write until RunMake reads it. The options keep references to these
// fields, so the object must neither move nor go away before parsing and the callback are over.
struct TMakeOptions {
    std::string Player, Picture, Music, Out;
    std::string CreationDate;  // empty: now
    std::string Description, DescriptionFile, OpeningMessage, OpeningMessageFile, ClosingMessage, ClosingMessageFile;
    bool NoResize = false, ReplaceUnsupported = false;
    // Starts from the defaults, so an option that is not given leaves its default in place.
    pzm::GiftTrailer Trailer = DefaultTrailer();
};

// The text from --NAME or from --NAME-file; they exclude each other.
void AddText(CLI::App& make, const std::string& name, std::string& text, std::string& file, const std::string& what) {
    CLI::Option* t = make.add_option("--" + name, text, what + " [empty]");
    // An option excluded on one side is excluded on both in CLI11, so this single call is enough.
    make.add_option("--" + name + "-file", file, what + ", read from a file")->excludes(t)->type_name("FILE");
}

// A file name wins if there is one. Only a text from a file has its line ends evened out by
// ReadTextFile; one from the command line passes as it is.
std::string TextOrFile(const std::string& text, const std::string& file) {
    return file.empty() ? text : ReadTextFile(file);
}

// A colour option showing its default the way it is written.
void AddColor(CLI::App& make, const std::string& name, pzm::TColorValue& value, const std::string& shown,
              const std::string& what) {
    // default_str changes only what the help shows. The real default is whatever value already
    // holds, so shown has to be kept in step with DefaultTrailer by hand.
    make.add_option(name, value, what)->transform(ColorText())->type_name("COLOR")->default_str(shown);
}

// The prefix includes its dashes: "--opening-font" gives "--opening-font-color",
// "--opening-font-height" and so on.
void AddFont(CLI::App& make, const std::string& prefix, pzm::GiftFont& font, const std::string& shownColor) {
    AddColor(make, prefix + "-color", font.Color, shownColor, "Font colour");
    make.add_option(prefix + "-height", font.Height, "Pixels; negative: character height")
        ->transform(Decimal(kInt16Min, kInt16Max));
    make.add_option(prefix + "-pitch", font.Pitch, "default, variable, fixed or 0..255")
        ->transform(PitchText())
        ->type_name("PITCH")
        ->default_str("default");
    make.add_option(prefix + "-style", font.Style, "bold,italic,underline,strikeout or 0..255")
        ->transform(StyleText())
        ->type_name("STYLE")
        ->default_str("none");
    make.add_option(prefix + "-name", font.Name, "At most 31 characters");
}

// Runs as the command's callback, after parsing. A text file that cannot be read therefore fails
// here and not as a usage error.
void RunMake(TMakeOptions& o) {
    pzm::GiftTrailer& t = o.Trailer;
    // The dereference relies on IsoDateText having accepted this same text during parsing; without
    // that check a bad date would leave an empty optional here.
    t.CreationDate = o.CreationDate.empty() ? pzm::CreationDateNow() : *ParseIsoDate(o.CreationDate);
    t.Description = TextOrFile(o.Description, o.DescriptionFile);
    t.OpeningMessage = TextOrFile(o.OpeningMessage, o.OpeningMessageFile);
    t.ClosingMessage = TextOrFile(o.ClosingMessage, o.ClosingMessageFile);
    // Rewrites only the #RRGGBB form; the defaults, already written with $, pass through
    // unchanged.
    t.OpeningBackColor = ColorTextOption(t.OpeningBackColor);
    t.ClosingBackColor = ColorTextOption(t.ClosingBackColor);

    TGiftRecipe recipe;
    recipe.Player = o.Player;
    // Needed only without --player: it tells FindDefaultPlayer which program to look beside.
    recipe.Self = pzm::OwnExecutablePath();
    recipe.Picture = o.Picture;
    recipe.Music = o.Music;
    recipe.Out = o.Out;
    // Copies the trailer, so every change to t has to come before this line.
    recipe.Trailer = t;
    recipe.NoResize = o.NoResize;
    recipe.ReplaceUnsupported = o.ReplaceUnsupported;
    const TMadeGift made = MakeGift(recipe);
    // Notes go to standard error and only once the gift is written; if MakeGift throws, none are
    // printed.
    for (const std::string& note : made.Notes) std::cerr << "giftpack make: " << note << "\n";
}

}  // namespace

void AddMakeCommand(CLI::App& app) {
    // Parsing starts after this function has returned, so the options cannot live on its stack.
    // The callback's copy of the pointer at the end keeps them alive for as long as the command
    // exists.
    const auto o = std::make_shared<TMakeOptions>();
    pzm::GiftTrailer& t = o->Trailer;
    CLI::App* make = app.add_subcommand(
        "make", "Write a gift: the player executable, the picture, the song and the trailer with its fields");
    make->footer(kFieldsFooter);
    make->add_option("--player", o->Player, "The player executable [the portable player beside giftpack]")
        ->type_name("EXE");
    make->add_option("--picture", o->Picture, "The picture: JPEG, PNG, WebP, BMP, GIF or TIFF")
        ->required()
        ->type_name("FILE");
    make->add_option("--music", o->Music, "The song, if any: MIDI, Ogg Vorbis, MP3 or FLAC")->type_name("FILE");
    make->add_flag("--no-resize", o->NoResize, "Refuse a picture too large to cut instead of scaling it down");
    make->add_flag("--replace-unsupported", o->ReplaceUnsupported,
                   "Write \"?\" for each character a gift cannot hold instead of refusing the text");
    make->add_option("-o", o->Out, "The gift file to write")->required()->type_name("GIFT");

    make->add_option("--creator-version", t.CreatorVersion, "Authoring version, at most 15 characters");
    make->add_option("--creation-date", o->CreationDate, "YYYY-MM-DD[THH:MM[:SS]] [now, local time]")
        ->check(IsoDateText())
        ->type_name("ISO");
    make->add_option("--title", t.Title, "At most 64 characters");
    make->add_option("--creator", t.Creator, "At most 64 characters");
    AddText(*make, "description", o->Description, o->DescriptionFile, "Description");
    AddText(*make, "opening-message", o->OpeningMessage, o->OpeningMessageFile, "Opening message");
    AddText(*make, "closing-message", o->ClosingMessage, o->ClosingMessageFile, "Closing message");
    AddColor(*make, "--board-color", t.BoardColor, "$00887E6C", "Board colour");
    make->add_option("--pieces", t.PieceCountWanted, "Pieces wanted")->transform(Decimal(kInt16Min, kInt16Max));
    make->add_option("--irregularity", t.Irregularity, "Tens of per cent")->transform(Decimal(kInt16Min, kInt16Max));
    make->add_option("--seed", t.CutSeed, "Cut seed")->transform(Decimal(kInt32Min, kInt32Max));
    AddFont(*make, "--opening-font", t.OpeningFont, "$0000FFFF");
    AddFont(*make, "--closing-font", t.ClosingFont, "$00FF0000");
    // No ColorText here: the trailer holds these two colours as text, and a conversion to a
    // decimal number would replace the spelling the user chose.
    make->add_option("--opening-back-color", t.OpeningBackColor, "Colour text, stored as given (#RRGGBB as $00BBGGRR)");
    make->add_option("--closing-back-color", t.ClosingBackColor, "Colour text, stored as given (#RRGGBB as $00BBGGRR)");
    make->callback([o] { RunMake(*o); });
}

}  // namespace giftpack
