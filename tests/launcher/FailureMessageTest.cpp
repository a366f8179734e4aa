// Which message program tells a double-clicking person why a gift did not
// open, found on the receiver's PATH.

#include "FailureMessage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace pzm::launch {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with subfolders a and b, which stand on PATH in that order.
// Program puts stub programs there, and Programs reports which of them MessageCommands would run,
// in its order.
class MessagePrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        FRoot = fs::temp_directory_path() / ("pzm-message-" + std::to_string(::getpid()));
        fs::remove_all(FRoot);
        fs::create_directories(FRoot / "a");
        fs::create_directories(FRoot / "b");
    }
    void TearDown() override { fs::remove_all(FRoot); }
    void Program(const std::string& relative, bool executable = true) {
        std::ofstream(FRoot / relative) << "#!/bin/sh\n";
        // With owner_read alone the file exists but has no execute bit, so it can be found and yet
        // not started.
        fs::permissions(FRoot / relative, executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
    std::vector<std::string> Env(std::vector<std::string> more) const {
        more.push_back("PATH=relative:" + (FRoot / "a").string() + ":" + (FRoot / "b").string());
        return more;
    }
    std::vector<std::string> Programs(const std::vector<std::string>& env) const {
        std::vector<std::string> names;
        // The first word of a command is the program's full path. Cut back to the part below
        // FRoot, it shows which folder the program was found in.
        for (const auto& c : MessageCommands("Why", env)) names.push_back(fs::path(c[0]).lexically_relative(FRoot));
        return names;
    }
    fs::path FRoot;
};

TEST_F(MessagePrograms, InOrderFromPathOnlyWithADisplay) {
    Program("b/xmessage");
    Program("a/zenity");
    Program("b/kdialog");
    // Folder a comes first on PATH, but its notify-send cannot be executed, so the search has to
    // go on to the one in b.
    Program("a/notify-send", false);
    Program("b/notify-send");
    EXPECT_EQ(Programs(Env({"DISPLAY=:1"})),
              (std::vector<std::string>{"a/zenity", "b/kdialog", "b/xmessage", "b/notify-send"}));
    // A KDE desktop moves kdialog ahead of zenity; the rest of the order stays.
    EXPECT_EQ(Programs(Env({"WAYLAND_DISPLAY=wayland-0", "XDG_CURRENT_DESKTOP=KDE"})),
              (std::vector<std::string>{"b/kdialog", "a/zenity", "b/xmessage", "b/notify-send"}));
    EXPECT_TRUE(Programs(Env({})).empty());
    // A DISPLAY that is set but empty counts as no display.
    EXPECT_TRUE(Programs(Env({"DISPLAY="})).empty());
}

TEST_F(MessagePrograms, TheTextIsOneArgumentAndNoMarkup) {
    Program("a/zenity");
    const auto commands = MessageCommands("<b>it's \"$HOME\"</b>; rm -rf", Env({"DISPLAY=:1"}));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (std::vector<std::string>{(FRoot / "a/zenity").string(), "--error", "--no-markup", "--title",
                                                     "Pazzelmoor Gift", "--text", "<b>it's \"$HOME\"</b>; rm -rf"}));
}

}  // namespace
}  // namespace pzm::launch
