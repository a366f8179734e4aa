// giftpack info GIFT: the trailer as JSON. Texts are UTF-8, colours numbers
// (with their names where they have one), the date ISO 8601.

#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "gift/ColorValue.h"
#include "gift/GiftDate.h"
#include "gift/GiftFile.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/PrintJson.h"

namespace giftpack {

namespace {

using TJson = nlohmann::ordered_json;

// The number is always written, the Name key only when the value has a name, so a reader must
// allow for its absence.
void ColorField(TJson& json, const std::string& key, pzm::TColorValue v) {
    json[key] = v;
    const std::string name = pzm::ColorName(v);
    if (!name.empty()) json[key + "Name"] = name;
}

// The text as stored, its value (null when unreadable: the player uses white)
// and the name of that value.
void ColorTextField(TJson& json, const std::string& key, const std::string& text) {
    json[key] = text;
    const auto v = pzm::TryParseColorText(text);
    // Both branches are wrapped in TJson because the conditional operator needs one common type.
    json[key + "Value"] = v ? TJson(*v) : TJson(nullptr);
    // The test of v comes first and guards the dereference. A text that parses to an unnamed
    // colour gets a Value but no Name.
    if (v && !pzm::ColorName(*v).empty()) json[key + "Name"] = pzm::ColorName(*v);
}

// Gives pitch and style both raw and decoded, so a value outside the known ones is still visible
// as a number.
TJson FontObject(const pzm::GiftFont& f) {
    TJson json = TJson::object();
    ColorField(json, "Color", f.Color);
    json["Height"] = f.Height;
    json["Pitch"] = f.Pitch;
    // Values other than 0, 1 and 2 are reported as "unknown" and do not raise an error.
    json["PitchName"] = f.Pitch == 0 ? "default" : f.Pitch == 1 ? "variable" : f.Pitch == 2 ? "fixed" : "unknown";
    json["Style"] = f.Style;
    // Made an array explicitly, so a font with no style prints an empty list and not null.
    TJson names = TJson::array();
    if (f.Style & pzm::kFontBold) names.push_back("bold");
    if (f.Style & pzm::kFontItalic) names.push_back("italic");
    if (f.Style & pzm::kFontUnderline) names.push_back("underline");
    if (f.Style & pzm::kFontStrikeOut) names.push_back("strikeout");
    json["StyleNames"] = std::move(names);
    json["Name"] = f.Name;
    return json;
}

// The ordered JSON type keeps keys in the order they are inserted, so the sequence of these lines
// is the sequence in the output.
TJson TrailerObject(const pzm::GiftTrailer& t) {
    TJson json = TJson::object();
    json["RecordSize"] = t.RecordSize;
    json["PictureOffset"] = t.PictureOffset;
    json["PictureSize"] = t.PictureSize;
    json["MusicOffset"] = t.MusicOffset;
    json["MusicSize"] = t.MusicSize;
    json["HasMusic"] = t.HasMusic();
    json["CreatorVersion"] = t.CreatorVersion;
    const std::string date = pzm::CreationDateIso(t.CreationDate);
    // An empty text from CreationDateIso means there is no date to show and becomes null; the raw
    // number below is reported independently of that.
    json["CreationDate"] = date.empty() ? TJson(nullptr) : TJson(date);
    // A damaged date may be no number at all, which JSON cannot hold: null.
    json["CreationDateValue"] = std::isfinite(t.CreationDate) ? TJson(t.CreationDate) : TJson(nullptr);
    json["Title"] = t.Title;
    json["Creator"] = t.Creator;
    json["Description"] = t.Description;
    // The board colour is stored as a number, whereas the two message background colours further
    // down are stored as texts that may fail to parse, hence the different helper.
    ColorField(json, "BoardColor", t.BoardColor);
    json["PieceCountWanted"] = t.PieceCountWanted;
    json["Irregularity"] = t.Irregularity;
    json["CutSeed"] = t.CutSeed;
    json["OpeningMessage"] = t.OpeningMessage;
    json["ClosingMessage"] = t.ClosingMessage;
    json["OpeningFont"] = FontObject(t.OpeningFont);
    json["ClosingFont"] = FontObject(t.ClosingFont);
    ColorTextField(json, "OpeningBackColor", t.OpeningBackColor);
    ColorTextField(json, "ClosingBackColor", t.ClosingBackColor);
    return json;
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    // CLI11 keeps a reference to this string and fills it during parsing, after this function has
    // returned. The callback's copy of the shared pointer keeps it alive until then.
    const auto gift = std::make_shared<std::string>();
    CLI::App* info = app.add_subcommand("info", "Print the gift's trailer as JSON");
    info->add_option("gift", *gift, "The gift file")->required()->type_name("GIFT");
    // Runs only once the command line has been parsed, so the path is set by the time the trailer
    // is read.
    info->callback([gift] { PrintJson(TrailerObject(pzm::ReadGiftTrailer(*gift))); });
}

}  // namespace giftpack
