// The receiver's environment handed over by the launcher and put back.

#include "platform/HostEnvironment.h"

#include <gtest/gtest.h>

namespace pzm {
namespace {

// Checks the packing of environment variables into one text, its strict unpacking, and the
// rebuilding of an environment whose PZM_HOST_ENV entry carries such a text.
TEST(HostVars, RoundTripKeepsEveryByteAndTellsUnsetFromEmpty) {
    const std::vector<THostVar> vars = {{"A", "x;y=z \"q\"\n\t\xff"}, {"EMPTY", ""}, {"GONE", std::nullopt}};
    const std::string text = EncodeHostVars(vars);
    EXPECT_EQ(text.find_first_of("\n\t\" "), std::string::npos) << text;
    EXPECT_EQ(DecodeHostVars(text), vars);
    // An empty text is a valid, empty list and not a refusal.
    EXPECT_EQ(DecodeHostVars(""), std::vector<THostVar>{});
}

TEST(HostVars, MalformedTextsAreRefused) {
    // In turn: no name, an odd number of digits, a digit that is not hexadecimal, an empty entry
    // in the middle and at the front, and a second entry without a name.
    for (const char* text : {"=41", "A=4", "A=4g", "A;;B", ";A", "A=41;=42"})
        EXPECT_FALSE(DecodeHostVars(text)) << text;
}

TEST(HostEnvironment, PutsTheReceiversVariablesBackAndDropsTheLaunchers) {
    const std::string host = EncodeHostVars(
        {{"QT_QPA_PLATFORM", "wayland"}, {"QT_PLUGIN_PATH", std::nullopt}, {"LD_PRELOAD", "/usr/lib/own.so"}});
    const std::vector<std::string> env = {
        "HOME=/home/r",         "QT_QPA_PLATFORM=xcb", "PZM_RUNTIME=/c/rt", "QT_PLUGIN_PATH=/c/rt/plugins",
        "PZM_HOST_ENV=" + host, "PZM_GIFT_FD=3",       "PATH=/usr/bin"};
    // A variable already present is replaced in its place, one handed over as unset is dropped,
    // and one missing from the list is appended at the end.
    EXPECT_EQ(HostEnvironment(env), (std::vector<std::string>{"HOME=/home/r", "QT_QPA_PLATFORM=wayland",
                                                              "PATH=/usr/bin", "LD_PRELOAD=/usr/lib/own.so"}));
}

TEST(HostEnvironment, WithoutOrWithABrokenHandOverOnlyTheLaunchersVariablesGo) {
    const std::vector<std::string> plain = {"HOME=/home/r", "EMPTY=", "PATH=/usr/bin"};
    EXPECT_EQ(HostEnvironment(plain), plain);
    std::vector<std::string> broken = plain;
    // Since zz is not hexadecimal the hand-over is refused whole, and HOME keeps its present
    // value.
    broken.push_back("PZM_HOST_ENV=HOME=zz");
    broken.push_back("PZM_GIFT_FD=3");
    EXPECT_EQ(HostEnvironment(broken), plain);
}

}  // namespace
}  // namespace pzm
