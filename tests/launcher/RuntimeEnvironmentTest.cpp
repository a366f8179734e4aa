// The runtime's environment file and what it does to the receiver's
// environment, with the originals kept for the programs the player starts.

#include "RuntimeEnvironment.h"

#include <gtest/gtest.h>

#include "LaunchError.h"

namespace pzm::launch {
namespace {

TEST(RuntimeEnvironmentFile, ParsesChangesAndPutsInTheRuntimesFolder) {
    // The text mixes line ends: CRLF, LF and none after the last line. ${RT} is replaced wherever
    // it occurs in a value, while $HOME stays as written. The first "=" ends the name, so
    // WITH_EQUALS keeps "a=b $HOME".
    const std::string text =
        "QT_PLUGIN_PATH=${RT}/plugins\r\n"
        "\n"
        "# comment\n"
        "FONTCONFIG_FILE=${RT}/etc/fonts/fonts.conf:${RT}\n"
        "EMPTY=\n"
        "WITH_EQUALS=a=b $HOME\n"
        "-LD_PRELOAD";
    EXPECT_EQ(ParseRuntimeEnvironment(text, "/c/rt"),
              (std::vector<TEnvChange>{{"QT_PLUGIN_PATH", false, "/c/rt/plugins"},
                                       {"FONTCONFIG_FILE", false, "/c/rt/etc/fonts/fonts.conf:/c/rt"},
                                       {"EMPTY", false, ""},
                                       {"WITH_EQUALS", false, "a=b $HOME"},
                                       {"LD_PRELOAD", true, ""}}));
}

TEST(RuntimeEnvironmentFile, MalformedLinesRefuseTheFile) {
    // One bad line refuses the whole file, even after a good one such as OK=1. The PZM_ names
    // shown here may be neither set nor removed by the file.
    for (const char* text : {"NOEQUALS", "=value", "-", "1ABC=x", "A B=x", "-A=B", " A=x", "PZM_GIFT_FD=4",
                             "PZM_RUNTIME=/x", "-PZM_HOST_ENV", "OK=1\nbad line\n"})
        EXPECT_THROW(ParseRuntimeEnvironment(text, "/rt"), ELaunch) << text;
}

TEST(RuntimeEnvironmentFile, ChangesKeepEachVariablesFirstOriginal) {
    const std::vector<std::string> env = {"HOME=/home/r", "QT_QPA_PLATFORM=wayland", "LD_PRELOAD=/own.so", "EMPTY="};
    // QT_QPA_PLATFORM is changed twice: the last value, xcb2, wins in the result, but the original
    // to keep is wayland and not the xcb in between.
    const std::vector<TEnvChange> changes = {{"QT_QPA_PLATFORM", false, "xcb"},
                                             {"QT_PLUGIN_PATH", false, "/rt/plugins"},
                                             {"LD_PRELOAD", true, ""},
                                             {"EMPTY", true, ""},
                                             {"QT_QPA_PLATFORM", false, "xcb2"}};
    std::vector<THostVar> host;
    const std::vector<std::string> out = ApplyEnvChanges(env, changes, host);
    EXPECT_EQ(out, (std::vector<std::string>{"HOME=/home/r", "QT_PLUGIN_PATH=/rt/plugins", "QT_QPA_PLATFORM=xcb2"}));
    // An originally unset variable is kept as nullopt and an empty one as "", because the way back
    // must remove the first and restore the second.
    EXPECT_EQ(host, (std::vector<THostVar>{{"QT_QPA_PLATFORM", "wayland"},
                                           {"QT_PLUGIN_PATH", std::nullopt},
                                           {"LD_PRELOAD", "/own.so"},
                                           {"EMPTY", ""}}));
    // What the player hands its browser is the receiver's own again.
    std::vector<std::string> player = out;
    player.push_back(std::string(kHostEnvVariable) + "=" + EncodeHostVars(host));
    // The result has to equal env entry for entry, so the variable that carries the originals must
    // be gone from it as well. Both lists are sorted because changed variables lose their place in
    // the order.
    std::vector<std::string> back = HostEnvironment(player);
    std::vector<std::string> sortedEnv = env;
    std::sort(back.begin(), back.end());
    std::sort(sortedEnv.begin(), sortedEnv.end());
    EXPECT_EQ(back, sortedEnv);
}

}  // namespace
}  // namespace pzm::launch
