// giftpack info GIFT: the trailer as JSON. Texts are UTF-8, colours numbers
// (with their names where they have one), the date ISO 8601.

#include <iostream>

#include "gift/ColorValue.h"
#include "gift/GiftDate.h"
#include "gift/GiftFile.h"
#include "tools/giftpack/Args.h"
#include "tools/giftpack/Commands.h"
#include "tools/giftpack/Json.h"

namespace giftpack {

namespace {

void ColorField(TJson& json, const std::string& key, pzm::TColorValue v) {
    json.Field(key, v);
    const std::string name = pzm::ColorName(v);
    if (!name.empty()) json.Field(key + "Name", name);
}

// The text as stored, its value (null when unreadable: the player uses white)
// and the name of that value.
void ColorTextField(TJson& json, const std::string& key, const std::string& text) {
    json.Field(key, text);
    const auto v = pzm::TryParseColorText(text);
    json.Key(key + "Value");
    if (v)
        json.Value(*v);
    else
        json.Null();
    if (v && !pzm::ColorName(*v).empty()) json.Field(key + "Name", pzm::ColorName(*v));
}

void FontField(TJson& json, const std::string& key, const pzm::GiftFont& f) {
    json.Key(key).BeginObject();
    ColorField(json, "Color", f.Color);
    json.Field("Height", f.Height);
    json.Field("Pitch", f.Pitch);
    json.Field("PitchName", f.Pitch == 0 ? "default" : f.Pitch == 1 ? "variable" : f.Pitch == 2 ? "fixed" : "unknown");
    json.Field("Style", f.Style);
    json.Key("StyleNames").BeginArray();
    if (f.Style & pzm::kFontBold) json.Value("bold");
    if (f.Style & pzm::kFontItalic) json.Value("italic");
    if (f.Style & pzm::kFontUnderline) json.Value("underline");
    if (f.Style & pzm::kFontStrikeOut) json.Value("strikeout");
    json.EndArray();
    json.Field("Name", f.Name);
    json.EndObject();
}

}  // namespace

int CmdInfo(TArgs args) {
    RejectUnknown(args);
    if (args.size() != 1) throw EUsage("usage: giftpack info GIFT");
    const pzm::GiftTrailer t = pzm::ReadGiftTrailer(args[0]);
    TJson json(std::cout);
    json.BeginObject();
    json.Field("RecordSize", t.RecordSize);
    json.Field("PictureOffset", t.PictureOffset);
    json.Field("PictureSize", t.PictureSize);
    json.Field("MusicOffset", t.MusicOffset);
    json.Field("MusicSize", t.MusicSize);
    json.Field("HasMusic", t.HasMusic());
    json.Field("CreatorVersion", t.CreatorVersion);
    const std::string date = pzm::CreationDateIso(t.CreationDate);
    json.Key("CreationDate");
    if (date.empty())
        json.Null();
    else
        json.Value(date);
    json.Field("CreationDateValue", t.CreationDate);
    json.Field("Title", t.Title);
    json.Field("Creator", t.Creator);
    json.Field("Description", t.Description);
    ColorField(json, "BoardColor", t.BoardColor);
    json.Field("PieceCountWanted", t.PieceCountWanted);
    json.Field("Irregularity", t.Irregularity);
    json.Field("CutSeed", t.CutSeed);
    json.Field("OpeningMessage", t.OpeningMessage);
    json.Field("ClosingMessage", t.ClosingMessage);
    FontField(json, "OpeningFont", t.OpeningFont);
    FontField(json, "ClosingFont", t.ClosingFont);
    ColorTextField(json, "OpeningBackColor", t.OpeningBackColor);
    ColorTextField(json, "ClosingBackColor", t.ClosingBackColor);
    json.EndObject();
    json.Finish();
    return 0;
}

}  // namespace giftpack
