/*
 * Checks a recipe and writes the gift as one file: player, picture, song, trailer. Both MakeGift
 * forms go through CheckRecipe, which works on a copy of the trailer and loads the song, and then
 * MakeChecked, which finds the player, prepares the picture, fills in the offsets and writes. The
 * order matters: texts are replaced before their lengths are tested, and the trailer gets its
 * final encoding only when all block sizes are known. Refusals are thrown as exceptions, while
 * remarks that do not stop the work gather in the notes. The colour helpers also serve the command
 * line.
 */
#include "tools/giftpack/GiftMake.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include "gift/Cp1252.h"
#include "gift/GiftFile.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "tools/giftpack/PlayerCheck.h"

namespace giftpack {

namespace {

using TBytes = std::vector<std::uint8_t>;

// At least four hexadecimal digits, as code points are usually written: the euro sign gives
// "U+20AC", and larger values simply take more digits.
std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Changes the text only when replace is set, and then adds one note per field, however many
// characters were replaced. Otherwise it throws at the first bad character.
void CheckText(std::string& text, const char* field, bool replace, const std::string& hint,
               std::vector<std::string>& notes) {
    const auto bad = pzm::FirstUnsupported(text);
    if (!bad) return;
    // Comes before the test of Valid, so with replace set even malformed UTF-8 is handed to
    // ReplaceUnsupported and not refused.
    if (replace) {
        text = pzm::ReplaceUnsupported(text);
        notes.push_back(std::string(field) + ": characters a gift cannot hold written as \"?\"");
        return;
    }
    const std::string where = " at character " + std::to_string(bad->Position);
    if (!bad->Valid)
        throw pzm::EError(std::string(field) + " is not UTF-8 text" + where + ": write it anew, or " + hint);
    throw pzm::EError(std::string(field) + " has \"" + bad->Utf8 + "\" (" + CodePoint(bad->Code) + ")" + where +
                      ", which a gift cannot hold (it keeps Windows-1252 characters only): write it without, or " +
                      hint);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// #RRGGBB as 0x00BBGGRR.
std::optional<pzm::TColorValue> HtmlColorValue(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int v[6];
    // Hex gives -1 for anything but a hexadecimal digit, so one wrong character rejects the whole
    // text.
    for (int k = 0; k < 6; ++k)
        if ((v[k] = Hex(text[static_cast<std::size_t>(k) + 1])) < 0) return std::nullopt;
    // Red is written first but stored lowest. "#0080C0" gives the pairs 0, 128 and 192, and so 192
    // << 16 | 128 << 8 | 0, which is 0x00C08000.
    return (v[4] * 16 + v[5]) << 16 | (v[2] * 16 + v[3]) << 8 | (v[0] * 16 + v[1]);
}

void CheckPieceCount(int wanted) {
    if (wanted < pzm::kMinPiecesWanted || wanted > pzm::MaxPiecesWanted())
        throw pzm::EError("a gift has from " + std::to_string(pzm::kMinPiecesWanted) + " to " +
                          std::to_string(pzm::MaxPiecesWanted()) + " pieces, not " + std::to_string(wanted));
}

// An empty std::function throws when called, and the progress argument of MakeGift is empty by
// default, hence the test.
void Tell(const TMakeProgress& progress, int percent, const std::string& step) {
    if (progress) progress(percent, step);
}

}  // namespace

// The help of giftpack make repeats the board and font colours as text, so a change here needs the
// same change there.
pzm::GiftTrailer DefaultTrailer() {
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
    return t;
}

void CheckTexts(pzm::GiftTrailer& t, bool replace, const std::string& hint, std::vector<std::string>& notes) {
    // Pointers into the trailer, so replacements land in it directly. The order is also the order
    // of complaint: a refused title is reported before the creator is looked at.
    const std::pair<std::string*, const char*> fields[] = {
        {&t.Title, "the title"},
        {&t.Creator, "the creator"},
        {&t.Description, "the description"},
        {&t.OpeningMessage, "the opening message"},
        {&t.ClosingMessage, "the closing message"},
        {&t.CreatorVersion, "the creator version"},
        {&t.OpeningFont.Name, "the opening font's name"},
        {&t.ClosingFont.Name, "the closing font's name"},
        {&t.OpeningBackColor, "the opening back colour"},
        {&t.ClosingBackColor, "the closing back colour"},
    };
    for (const auto& [text, field] : fields) CheckText(*text, field, replace, hint, notes);
}

std::optional<pzm::TColorValue> ParseColorOption(const std::string& text) {
    if (const auto html = HtmlColorValue(text)) return html;
    // The 0x form is rewritten with $, so "0x00FF0000" is parsed as "$00FF0000". A bare "0x" is
    // too short for this and goes on unchanged.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return pzm::TryParseColorText("$" + text.substr(2));
    return pzm::TryParseColorText(text);
}

std::string ColorTextOption(const std::string& text) {
    const auto html = HtmlColorValue(text);
    if (!html) return text;
    char out[16];
    // Eight digits with leading zeros, so that "#0080C0" becomes "$00C08000".
    std::snprintf(out, sizeof out, "$%08X", static_cast<unsigned>(*html));
    return out;
}

namespace {

// What the cheap checks give the making: the texts as the gift will hold
// them, the notes on characters replaced, and the song's bytes.
struct TCheckedRecipe {
    pzm::GiftTrailer Trailer;
    std::vector<std::string> Notes;
    TBytes Music;
    // Kept from the song check because the choice of a default player depends on it.
    bool Midi = false;
};

// The checks that need no picture, each once: the texts' characters, the
// piece count, the texts' lengths (encoding names a text too long for its
// field), then the song.
TCheckedRecipe CheckRecipe(const TGiftRecipe& recipe) {
    // The trailer is copied, so replaced characters never show in the caller's recipe.
    TCheckedRecipe checked{recipe.Trailer, {}, {}, false};
    CheckTexts(checked.Trailer, recipe.ReplaceUnsupported, recipe.ReplaceHint, checked.Notes);
    CheckPieceCount(checked.Trailer.PieceCountWanted);
    // A trial encoding whose bytes are dropped. The offsets are not known yet, but a text too long
    // for its field is found now, before any picture work.
    try {
        (void)pzm::EncodeGiftTrailer(checked.Trailer);
    } catch (const pzm::EGiftEncodeError& e) {
        throw pzm::EError(e.what());
    }
    if (!recipe.Music.empty()) {
        checked.Music = pzm::ReadFileBytes(recipe.Music);
        const TSongKind kind = CheckSong(checked.Music, recipe.Music);
        checked.Midi = kind == TSongKind::Midi;
        checked.Notes.push_back(recipe.Music + ": " + SongKindName(kind) + ", played by the player's audio library");
    }
    return checked;
}

// Takes the checked recipe by value, since it moves the notes out and completes the trailer. The
// file is opened only after the player, the picture and the total size have passed.
TMadeGift MakeChecked(const TGiftRecipe& recipe, TCheckedRecipe checked, const TSourcePicture& source,
                      const TMakeProgress& progress) {
    TMadeGift made;
    made.Notes = std::move(checked.Notes);
    pzm::GiftTrailer& t = checked.Trailer;
    const TBytes& music = checked.Music;
    const bool midi = checked.Midi;

    if (recipe.Player.empty()) {
        const TDefaultPlayer found = FindDefaultPlayer(recipe.Self, midi);
        made.Player = found.Path;
        made.PortablePlayer = found.Portable;
        if (!found.Portable)
            made.Notes.push_back("no portable player found; using " + found.Path +
                                 ", so the gift needs the player's libraries installed on the receiver's machine");
    } else {
        made.Player = recipe.Player;
    }
    Tell(progress, 10, "Checking the player");
    const TBytes player = pzm::ReadFileBytes(made.Player);
    CheckPlayer(player, made.Player);

    Tell(progress, 20, "Preparing the picture");
    const pzm::TCutSettings settings{t.PieceCountWanted, t.Irregularity, t.CutSeed};
    TGiftPicture picture = PreparePicture(source, settings, recipe.NoResize);
    made.Width = picture.Width;
    made.Height = picture.Height;
    made.Notes.insert(made.Notes.end(), picture.Notes.begin(), picture.Notes.end());
    // The message shifts by 20 bits and so shows whole MiB, rounded down.
    if (static_cast<long long>(picture.Jpeg.size()) > pzm::kMaxPictureBytes)
        throw pzm::EError(recipe.Picture + " makes a JPEG of " + std::to_string(picture.Jpeg.size() >> 20) +
                          " MiB, more than the player reads");

    Tell(progress, 80, "Writing the gift");
    // Summed in 64 bits and tested before the casts below. Each offset and size is at most the
    // total, so once the total fits in 31 bits none of them can be cut off.
    const std::uint64_t total = player.size() + picture.Jpeg.size() + music.size() + pzm::kGiftTrailerSize;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw pzm::EError("the gift would be larger than 2 GB, which its trailer cannot describe");
    // With a player of 1000000 bytes and a JPEG of 200000, the picture starts at 1000000 and the
    // song at 1200000. Without a song MusicOffset still points to the picture's end and MusicSize
    // is 0.
    t.PictureOffset = static_cast<std::int32_t>(player.size());
    t.PictureSize = static_cast<std::int32_t>(picture.Jpeg.size());
    t.MusicOffset = static_cast<std::int32_t>(player.size() + picture.Jpeg.size());
    t.MusicSize = static_cast<std::int32_t>(music.size());
    const pzm::TGiftTrailerBytes trailer = pzm::EncodeGiftTrailer(t);

    // Written beside the gift and renamed into place: a failure leaves no half gift.
    const std::string temporary = recipe.Out + ".part-" + std::to_string(::getpid());
    try {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw pzm::EError("Cannot create file " + recipe.Out);
        // This order must match the offsets set above; an empty song adds no bytes.
        for (const TBytes* block : std::initializer_list<const TBytes*>{&player, &picture.Jpeg, &music})
            file.write(reinterpret_cast<const char*>(block->data()), static_cast<std::streamsize>(block->size()));
        file.write(reinterpret_cast<const char*>(trailer.data()), static_cast<std::streamsize>(trailer.size()));
        // Closed before the test, because buffered bytes may fail only when they are flushed; an
        // earlier test could miss a full disk.
        file.close();
        if (!file) throw pzm::EError("Stream write error");
        // Set before the rename, so the gift is already executable when it appears under its own
        // name.
        if (::chmod(temporary.c_str(), 0755) != 0) throw pzm::EError("Cannot make " + recipe.Out + " executable");
        if (std::rename(temporary.c_str(), recipe.Out.c_str()) != 0)
            throw pzm::EError("Cannot create file " + recipe.Out);
    } catch (...) {
        // Also reached when the file could not be created; the result of remove is ignored so that
        // the first error is the one passed on.
        std::remove(temporary.c_str());
        throw;
    }
    Tell(progress, 100, "Done");
    return made;
}

}  // namespace

TMadeGift MakeGift(const TGiftRecipe& recipe, const TMakeProgress& progress) {
    // The cheap checks first: a bad text or song is told before a large picture is read.
    TCheckedRecipe checked = CheckRecipe(recipe);
    Tell(progress, 0, "Reading the picture");
    // The loaded picture is a temporary that lives until MakeChecked returns, so passing it by
    // reference holds.
    return MakeChecked(recipe, std::move(checked), LoadPicture(recipe.Picture), progress);
}

// The picture is only read, so a caller can make several gifts from it; the recipe is checked anew
// each time, and the first progress report is 10, not 0.
TMadeGift MakeGift(const TGiftRecipe& recipe, const TSourcePicture& source, const TMakeProgress& progress) {
    return MakeChecked(recipe, CheckRecipe(recipe), source, progress);
}

}  // namespace giftpack
