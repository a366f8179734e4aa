// The browser lookup on a fake XDG tree of its own.

#include "platform/DesktopBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pzm {
namespace {

namespace fs = std::filesystem;

// Dirs points at folders below FRoot, so each test decides which lists and entries exist. Several
// tests rewrite files between two lookups and expect the new answer, so they rely on nothing being
// remembered from an earlier call.
class BrowserLookup : public ::testing::Test {
protected:
    void SetUp() override {
        FRoot = fs::temp_directory_path() /
                ("pzm-xdg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave a tree of the same name, and its old files
        // would be found by the lookups. Removing a path that does not exist is no error.
        fs::remove_all(FRoot);
        Dirs.ConfigHome = (FRoot / "config").string();
        Dirs.ConfigDirs = {(FRoot / "etc-xdg").string()};
        Dirs.DataHome = (FRoot / "data").string();
        // The order counts: usr-local ranks before usr. None of these folders is created here, so
        // lookups also meet folders that do not exist.
        Dirs.DataDirs = {(FRoot / "usr-local").string(), (FRoot / "usr").string()};
    }
    void TearDown() override { fs::remove_all(FRoot); }

    // Writes text to root/relative, making its folders.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path p = FRoot / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next lookup. Opening truncates, so a second Write to the same path replaces
        // the first.
        std::ofstream(p) << text;
    }
    // The extra text goes in as whole lines before Exec, so it has to end with a newline, as
    // "Hidden=true\n" does.
    void App(const std::string& relative, const std::string& exec, const std::string& extra = "") {
        Write(relative, "[Desktop Entry]\nType=Application\nName=Browser\n" + extra + "Exec=" + exec + "\n");
    }

    fs::path FRoot;
    TXdgDirs Dirs;
};

TEST_F(BrowserLookup, DefaultInMimeappsListWithItsExecCutAtTheFieldCode) {
    App("usr/applications/web.desktop", "webbrowser --new-window %u");
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=web.desktop\n");
    // The cut falls exactly at %u, so the space before it stays in the command text. Splitting
    // into arguments drops it, and the address is then added as the last one.
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "webbrowser --new-window ");
    EXPECT_EQ(BrowserArguments(Dirs, "www.a.example"),
              (std::vector<std::string>{"webbrowser", "--new-window", "www.a.example"}));
    // A type without a handler gives an empty string, not an error.
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "image/png"), "");
}

TEST_F(BrowserLookup, ListsAndApplicationFoldersGoInPrecedenceOrder) {
    App("usr/applications/low.desktop", "low");
    App("usr/applications/high.desktop", "high-in-usr");
    // The user's data folder hides the system's entry of the same ID.
    App("data/applications/high.desktop", "high-in-home");
    Write("usr/applications/mimeapps.list", "[Default Applications]\ntext/html=low.desktop\n");
    // Both lists name an installed entry, so only their rank decides: the one in the config dir
    // wins over the one in the applications folder. The winning ID is then looked up in the data
    // home first, which gives high-in-home.
    Write("etc-xdg/mimeapps.list", "[Default Applications]\ntext/html=high.desktop\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "high-in-home");
    // A desktop-specific list comes before the plain one of its folder.
    App("usr/applications/desk.desktop", "desk");
    Write("etc-xdg/xfce-mimeapps.list", "[Default Applications]\ntext/html=desk.desktop\n");
    // The prefix of the list's file name has to equal an entry of Desktops.
    Dirs.Desktops = {"xfce"};
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "desk");
    // The config home beats the config dirs.
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=low.desktop\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "low");
}

TEST_F(BrowserLookup, DefaultThatIsNotInstalledFallsToTheNextAndToTheAssociations) {
    App("usr/applications/second.desktop", "second");
    App("usr/applications/added.desktop", "added");
    // The first ID has no entry file and is passed over. The semicolon after the last ID is
    // allowed.
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=gone.desktop;second.desktop;\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "second");

    // No default at all: the first installed added association.
    Write("config/mimeapps.list", "[Added Associations]\ntext/html=gone.desktop;added.desktop;\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "added");

    // Removed in a higher list: no longer offered; the cache is the last resort.
    Write("config/mimeapps.list", "[Removed Associations]\ntext/html=added.desktop;\n");
    Write("etc-xdg/mimeapps.list", "[Added Associations]\ntext/html=added.desktop\n");
    // The entry is installed and the lower list adds it, yet the removal in the config home wins.
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "");
    // The removal holds for the cache too: added.desktop stands first there but is skipped, which
    // leaves second.desktop.
    Write("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=added.desktop;second.desktop;\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "second");
}

TEST_F(BrowserLookup, MissingHiddenOrExeclessEntriesAreNoBrowser) {
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=missing.desktop\n");
    EXPECT_TRUE(BrowserArguments(Dirs, "x").empty());
    App("usr/applications/missing.desktop", "browser", "Hidden=true\n");
    EXPECT_TRUE(BrowserArguments(Dirs, "x").empty());
    // The entry is visible again but has no Exec line, so there is nothing to run.
    Write("usr/applications/missing.desktop", "[Desktop Entry]\nType=Application\nName=No command\n");
    EXPECT_TRUE(BrowserArguments(Dirs, "x").empty());
    // A hidden entry in the user's folder hides the system's usable one.
    App("usr/applications/missing.desktop", "browser");
    // The same ID with a complete entry works, so the empty results above come from the entry and
    // not from the list.
    EXPECT_EQ(BrowserArguments(Dirs, "x"), (std::vector<std::string>{"browser", "x"}));
    App("data/applications/missing.desktop", "browser", "Hidden=true\n");
    EXPECT_TRUE(BrowserArguments(Dirs, "x").empty());
}

TEST_F(BrowserLookup, IdsWithDashesFindEntriesInSubfolders) {
    // Only the first dash of the ID stands for a folder here, the second belongs to the file name.
    // Turning all dashes into slashes would look for vendor/web/browser.desktop and miss it.
    App("usr/applications/vendor/web-browser.desktop", "vendor-browser");
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=vendor-web-browser.desktop\n");
    EXPECT_EQ(DefaultHandlerCommand(Dirs, "text/html"), "vendor-browser");
}

TEST_F(BrowserLookup, QuotedProgramAndEscapesBecomeOneArgumentEach) {
    // In the file: the key file escape \\ for one backslash, then the Exec
    // quoting with its own backslashes.
    App("usr/applications/web.desktop", R"("/opt/My Browser/run" --title="a \\"b\\" \\$c" --x %U --after)");
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=web.desktop\n");
    // The title goes from a \\"b\\" \\$c to a \"b\" \$c by the key file escapes, then to a "b" $c
    // by the quoting. Quotes may open in the middle of an argument. The cut at %U drops --after as
    // well, and the address stays one argument despite its spaces and semicolon.
    EXPECT_EQ(BrowserArguments(Dirs, "https://a.example/?q=1;rm -rf /"),
              (std::vector<std::string>{"/opt/My Browser/run", R"(--title=a "b" $c)", "--x",
                                        "https://a.example/?q=1;rm -rf /"}));
}

TEST(SplitExecLine, FollowsTheDesktopEntryQuoting) {
    struct Case {
        const char* exec;
        // No value means the line cannot be split, as with an unclosed quote. That differs from an
        // empty list, which an empty line gives.
        std::optional<std::vector<std::string>> args;
    };
    const Case cases[] = {
        {"", std::vector<std::string>{}},
        {"  browser  ", std::vector<std::string>{"browser"}},
        {"a\tb  c", std::vector<std::string>{"a", "b", "c"}},
        {R"("with space" plain)", std::vector<std::string>{"with space", "plain"}},
        {R"("" next)", std::vector<std::string>{"", "next"}},
        {R"("\"\`\$\\")", std::vector<std::string>{R"("`$\)"}},
        // A backslash before any other character stays.
        {R"("a\b")", std::vector<std::string>{R"(a\b)"}},
        // Outside quotes nothing is special: no shell ever sees it.
        {R"(a;b $(c) 'd e')", std::vector<std::string>{"a;b", "$(c)", "'d", "e'"}},
        {R"("open)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitExecLine(c.exec), c.args) << c.exec;
}

TEST(XdgDirs, UnsetVariablesTakeTheDefaults) {
    const char* saved[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",     "XDG_DATA_HOME",
                           "XDG_DATA_DIRS",   "XDG_CURRENT_DESKTOP", "HOME"};
    // An optional keeps a variable that was unset apart from one set to an empty text, so that
    // each can be put back as it was.
    std::vector<std::optional<std::string>> values;
    for (const char* v : saved) {
        const char* s = std::getenv(v);
        // The text is copied before unsetenv, since the pointer from getenv need not stay valid
        // after it.
        values.push_back(s ? std::optional<std::string>(s) : std::nullopt);
        unsetenv(v);
    }
    setenv("HOME", "/home/u", 1);
    TXdgDirs d = TXdgDirs::FromEnvironment();
    EXPECT_EQ(d.ConfigHome, "/home/u/.config");
    EXPECT_EQ(d.ConfigDirs, std::vector<std::string>{"/etc/xdg"});
    EXPECT_EQ(d.DataHome, "/home/u/.local/share");
    EXPECT_EQ(d.DataDirs, (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
    setenv("XDG_DATA_DIRS", "/a:/b", 1);
    setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    d = TXdgDirs::FromEnvironment();
    EXPECT_EQ(d.DataDirs, (std::vector<std::string>{"/a", "/b"}));
    // The names are split at the colon and put in lower case, the form used in list names such as
    // xfce-mimeapps.list.
    EXPECT_EQ(d.Desktops, (std::vector<std::string>{"ubuntu", "gnome"}));
    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above are EXPECTs, which let a failing test still reach this loop.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i])
            setenv(saved[i], values[i]->c_str(), 1);
        else
            unsetenv(saved[i]);
}

}  // namespace
}  // namespace pzm
