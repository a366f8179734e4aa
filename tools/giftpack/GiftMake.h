#pragma once
// Writing a gift, shared by giftpack make and the Gift Maker: the player,
// the picture, the song (if any) and the trailer, in that order, in one
// executable file, after every check that would otherwise fail at the
// receiver's end. Each refusal is one line a person can act on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gift/ColorValue.h"
#include "gift/GiftTrailer.h"
#include "tools/giftpack/PictureImport.h"
#include "tools/giftpack/SongCheck.h"

namespace giftpack {

struct TGiftRecipe {
    std::string Player;  // empty: the player beside Self (FindDefaultPlayer)
    std::string Self;    // the making program's own file
    std::string Picture, Music, Out;
    pzm::GiftTrailer Trailer;  // texts and settings; the offsets and sizes are set here
    bool NoResize = false;
    bool ReplaceUnsupported = false;
    // Told to the person after a refused character: how to have "?" written.
    std::string ReplaceHint = "--replace-unsupported writes \"?\" instead";
};

// The trailer's settings as the maker starts: those of the reference package.
pzm::GiftTrailer DefaultTrailer();

// What was done besides writing: one line each (the player used, a picture
// turned, scaled or written anew, characters replaced).
struct TMadeGift {
    std::string Player;
    bool PortablePlayer = false;
    int Width = 0, Height = 0;  // the picture as the gift carries it
    std::vector<std::string> Notes;
};

// Percent done (0..100) and the step's name.
using TMakeProgress = std::function<void(int percent, const std::string& step)>;

// Raises EError (one line) when anything would fail at the receiver's end;
// nothing is left at Out then. The file is written beside Out and renamed
// into place, executable.
TMadeGift MakeGift(const TGiftRecipe& recipe, const TMakeProgress& progress = {});

// The same steps for a picture already read (the maker holds one).
TMadeGift MakeGift(const TGiftRecipe& recipe, const TSourcePicture& picture, const TMakeProgress& progress = {});

// Every text of the trailer checked for characters Windows-1252 lacks:
// refused with the character, its field and its position, or, with
// replace, each written as "?" with a note.
void CheckTexts(pzm::GiftTrailer& trailer, bool replace, const std::string& hint, std::vector<std::string>& notes);

// A colour as giftpack and the maker take it: a name (clNavy, clBtnFace ...),
// a decimal number, $00BBGGRR, 0x00BBGGRR or #RRGGBB.
std::optional<pzm::TColorValue> ParseColorOption(const std::string& text);
// A colour text for the trailer: "#RRGGBB" becomes "$00BBGGRR", the form the
// player reads; anything else is stored as given.
std::string ColorTextOption(const std::string& text);

}  // namespace giftpack
