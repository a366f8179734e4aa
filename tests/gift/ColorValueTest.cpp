/*
 * Checks how colour text turns into a 32-bit colour number and how such numbers are classified,
 * named and split into channels. The same tables run through the throwing parser, the trying one
 * and the one that falls back to white, so the three cannot drift apart. Negative numbers stand
 * for system colours and non-negative ones for explicit colours.
 */
#include <gtest/gtest.h>

#include "gift/ColorValue.h"

using namespace pzm;

TEST(ColorText, Parses) {
    struct TCase {
        const char* text;
        TColorValue value;
    };
    // Names match in any case, and a dollar sign marks hexadecimal. Hexadecimal wraps as 32 bits,
    // so $FFFFFFFF reads as -1.
    const TCase ok[] = {
        {"clNavy", 0x800000},
        {"CLNAVY", 0x800000},
        {"clwhite", 0xFFFFFF},
        {"clBlack", 0},
        {"clFuchsia", 0xFF00FF},
        {"clScrollBar", -1},
        {"clBtnFace", -16},
        {"clBtnHighlight", -21},
        {"clInactiveCaptionText", -20},
        {"$00C08000", 0x00C08000},
        {"$0080ffff", 0x0080FFFF},
        {"12615680", 12615680},
        {"0", 0},
        {"$02FFFFFF", 0x02FFFFFF},
        {"-1", -1},
        {"-21", -21},
        {"$FFFFFFFF", -1},
        {"+255", 255},
        {"-$1", -1},
        {"$0000000000C08000", 0x00C08000},  // leading zeros beyond eight digits
        {"000000000000255", 255},
        {"$0FFFFFFEB", -21},
    };
    for (const auto& c : ok) {
        EXPECT_EQ(ParseColorText(c.text), c.value) << c.text;
        EXPECT_EQ(ColorTextOrWhite(c.text), c.value) << c.text;
    }
    // 50331648 is 0x03000000, one past the largest value accepted, and -22 is one below the
    // smallest.
    const char* bad[] = {
        "blue", "",           "$",          "$03000000",   "50331648", "-22",  "-0x1",      " 1", "1 ",
        "$1G",  "clNavyBlue", "$100000000", "99999999999", "0x10",     "12.5", "$1FFFFFFEB"};  // the last: -21 only if
                                                                                               // the top bit were lost
    for (const char* text : bad) {
        EXPECT_FALSE(TryParseColorText(text)) << text;
        EXPECT_EQ(ColorTextOrWhite(text), 0xFFFFFF) << text;
        EXPECT_THROW(ParseColorText(text), EConvertError) << text;
    }
}

TEST(ColorValue, SystemAndExplicit) {
    EXPECT_TRUE(IsSystemColor(-1));
    EXPECT_TRUE(IsSystemColor(-21));
    EXPECT_FALSE(IsSystemColor(-22));
    EXPECT_FALSE(IsSystemColor(0));
    EXPECT_EQ(SystemColorIndex(-16), 16);
    EXPECT_TRUE(IsColorValue(0x02FFFFFF));
    EXPECT_FALSE(IsColorValue(0x03000000));
    EXPECT_FALSE(IsColorValue(-22));
    // 0x00BBGGRR to the raster layer's 0x00RRGGBB; palette-matching bytes ignored.
    EXPECT_EQ(ExplicitColorRgb(0x00887E6C), Rgb32(0x6C, 0x7E, 0x88));
    // The low byte FF is red, and the high byte 02 is dropped.
    EXPECT_EQ(ExplicitColorRgb(0x020000FF), Rgb32(0xFF, 0, 0));
    EXPECT_EQ(ExplicitColorRgb(0x01FFFFFF), kWhite32);
}

TEST(ColorValue, Names) {
    EXPECT_EQ(ColorName(0x800000), "clNavy");
    EXPECT_EQ(ColorName(-21), "clBtnHighlight");
    EXPECT_EQ(ColorName(0x00887E6C), "");
    // Each system colour's name must parse back to the same number.
    for (TColorValue v = -21; v <= -1; ++v) EXPECT_EQ(ParseColorText(ColorName(v)), v);
}
