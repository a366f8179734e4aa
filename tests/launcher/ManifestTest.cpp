// The runtime's list of entries: what it lets through before anything is
// written, and how it tells a complete extracted folder from a damaged one.

#include "Manifest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "LaunchError.h"

namespace pzm::launch {
namespace {

namespace fs = std::filesystem;

// The fields are kind, permission bits, size, path and link target; folders and links carry size
// 0, and only links have a target.
TManifestEntry Folder(std::string path) { return {TEntryKind::Folder, 0755, 0, std::move(path), {}}; }
TManifestEntry File(std::string path, std::uint64_t size) {
    return {TEntryKind::File, 0644, size, std::move(path), {}};
}
TManifestEntry Link(std::string path, std::string target) {
    return {TEntryKind::Link, 0777, 0, std::move(path), std::move(target)};
}

TEST(ArchivePath, SoundAndUnsoundPaths) {
    const struct {
        std::string Path;
        bool Sound;
    } cases[] = {
        {"lib", true},
        {"lib/libc.so.6", true},
        {"share/fonts/a..b.ttf", true},
        {".hidden/..x", true},
        {std::string(255, 'n'), true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"lib/../../x", false},
        {"lib/..", false},
        {"./lib", false},
        {"lib/./x", false},
        {"lib//x", false},
        {"lib/", false},
        {std::string("a\0b", 3), false},
        {std::string(256, 'n'), false},
        {std::string(4096, 'n').replace(100, 1, "/"), false},
    };
    // A name of 255 characters passes and one of 256 does not. Dots are refused only where they
    // make up a whole component: "a..b.ttf" and "..x" are ordinary names. The case with a NUL
    // gives its length, since the string would otherwise end at "a".
    for (const auto& c : cases) EXPECT_EQ(PathProblem(c.Path).empty(), c.Sound) << c.Path;
}

TEST(ArchiveManifest, RoundTripAndTheChecksOfTheWhole) {
    // The order matters: each folder stands before what lies in it. The link share/x/up climbs two
    // levels from share/x to the root and then goes down into lib, so it stays inside the runtime.
    const TManifest good{{Folder("lib"), File("lib/libc.so.6", 10), Link("lib/libc.so", "libc.so.6"), Folder("share"),
                          Folder("share/x"), Link("share/x/up", "../../lib/libc.so.6"), File("environment", 3)}};
    EXPECT_EQ(TManifest::Parse(good.Serialize()).Entries, good.Entries);
    // Only files add to the data: 10 for libc.so.6 and 3 for environment.
    EXPECT_EQ(good.DataSize(), 13u);

    // Each list breaks one rule. In "a link out", the first ".." leads from lib to the root and
    // the second leaves it.
    const struct {
        const char* Why;
        std::vector<TManifestEntry> Entries;
    } bad[] = {
        {"a file before its folder", {File("lib/a", 1), Folder("lib")}},
        {"a folder never listed", {File("lib/a", 1)}},
        {"through a link", {Folder("real"), Link("lib", "real"), File("lib/a", 1)}},
        {"through a file", {File("lib", 1), File("lib/a", 1)}},
        {"twice", {Folder("lib"), File("lib/a", 1), File("lib/a", 1)}},
        {"absolute", {File("/tmp/a", 1)}},
        {"dot-dot", {Folder("lib"), File("lib/../../a", 1)}},
        {"an absolute link", {Link("sh", "/bin/sh")}},
        {"a link out", {Folder("lib"), Link("lib/out", "../../etc")}},
        {"set-user-id", {{TEntryKind::File, 04755, 1, "run", {}}}},
    };
    for (const auto& c : bad) {
        const TManifest m{c.Entries};
        EXPECT_THROW(CheckManifest(m), ELaunch) << c.Why;
        // The same list must also be refused when it comes as bytes, so a reader cannot get round
        // the check by calling Parse alone.
        EXPECT_THROW(TManifest::Parse(m.Serialize()), ELaunch) << c.Why;
    }
}

TEST(ArchiveManifest, DamagedBytesAreRefused) {
    const std::string bytes = TManifest{{Folder("lib"), File("lib/a", 5)}}.Serialize();
    // Every proper prefix is tried, from no bytes at all to all but the last one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_THROW(TManifest::Parse(bytes.substr(0, cut)), ELaunch) << cut;
    EXPECT_THROW(TManifest::Parse(bytes + "x"), ELaunch);
    std::string kind = bytes;
    // The offset is tied to the layout that Serialize writes; if the format changes, it has to be
    // chosen again.
    kind[12] = 'x';
    EXPECT_THROW(TManifest::Parse(kind), ELaunch);
}

TEST(ArchiveManifest, FirstDamageFindsMissingShortenedAndChangedEntries) {
    const fs::path root = fs::temp_directory_path() / ("pzm-manifest-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "lib");
    std::ofstream(root / "lib/a") << "12345";
    fs::create_symlink("a", root / "lib/link");
    const TManifest m{{Folder("lib"), File("lib/a", 5), Link("lib/link", "a")}};
    EXPECT_EQ(FirstDamage(m, root.string()), std::nullopt);

    fs::resize_file(root / "lib/a", 4);
    EXPECT_EQ(FirstDamage(m, root.string()), (root / "lib/a").string() + " has the wrong size");
    // Growing the file back fills the fifth byte with zero, so it no longer holds "12345". The
    // next check still gets past it to the link, which shows that sizes are compared and contents
    // are not.
    fs::resize_file(root / "lib/a", 5);
    fs::remove(root / "lib/link");
    // A plain file takes the link's place, so the entry exists but has the wrong kind.
    std::ofstream(root / "lib/link") << "";
    EXPECT_EQ(FirstDamage(m, root.string()), (root / "lib/link").string() + " is no link");
    // With lib gone, its file and link are missing too; the folder is reported because it comes
    // first in the list.
    fs::remove_all(root / "lib");
    EXPECT_EQ(FirstDamage(m, root.string()), (root / "lib").string() + " is missing");
    // A missing root is named itself, not the first entry below it.
    EXPECT_EQ(FirstDamage(m, (root / "none").string()), (root / "none").string() + " is missing");
    fs::remove_all(root);
}

}  // namespace
}  // namespace pzm::launch
