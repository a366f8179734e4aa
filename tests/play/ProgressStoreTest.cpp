// The progress file on disk: atomic replacement (also under SIGKILL), the
// user-only permissions, the folder from the environment, and when the
// keeper saves during play.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "play/ProgressKeeper.h"
#include "play/ProgressStore.h"
#include "play/SavedGame.h"
#include "tests/play/SaveFixture.h"

namespace pzm::test {
namespace {

namespace fs = std::filesystem;

// Only the nine permission bits come back, so a test can compare with plain octal numbers. A
// failed stat is reported, and the zeroed struct then gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// The names come back as a set, since a folder is listed in no fixed order. Temporary and lock
// files count as well, so comparing whole sets also shows what was left behind.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

class ProgressStoreTest : public SaveTest {};

TEST_F(ProgressStoreTest, WritesReplaceTheFileWholeForTheUserAlone) {
    // Nothing here makes either level of this path, so the first Write has to make both "state"
    // and the folder below it.
    const std::string folder = Folder() + "/state/pazzelmoor-gift";
    const TProgressStore store(folder, Key());
    EXPECT_EQ(store.FilePath(), folder + "/" + Key() + ".json");
    EXPECT_EQ(store.Read(), std::nullopt);

    ::umask(022);
    // With a umask of 022, files made with default modes would end as 0644 and folders as 0755.
    // The checks for 0600 and 0700 therefore pass only if the store narrows the modes itself.
    store.Write("first");
    EXPECT_EQ(store.Read(), "first");
    EXPECT_EQ(ModeOf(store.FilePath()), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(Folder() + "/state"), 0700u);
    store.Write("second, longer than the first");
    EXPECT_EQ(store.Read(), "second, longer than the first");
    // One single name also means that the temporary file of neither write is left.
    EXPECT_EQ(Entries(folder), std::set<std::string>{Key() + ".json"});

    store.Remove();
    EXPECT_EQ(store.Read(), std::nullopt);
    // Removing a file that is already gone is no error.
    EXPECT_NO_THROW(store.Remove());
}

TEST_F(ProgressStoreTest, AWriteThatCannotBeMadeRaisesAndKeepsTheOldFile) {
    const TProgressStore store(Folder(), Key());
    store.Write("old");
    // A folder in the file's place cannot be replaced by the rename.
    const TProgressStore blocked(Folder(), "blocked");
    // The entry inside keeps the folder in the file's place from being empty.
    fs::create_directories(blocked.FilePath() + "/inside");
    EXPECT_THROW(blocked.Write("new"), EProgressFile);
    // The failed write has to clear its own temporary file too, so only the two known names
    // remain.
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{Key() + ".json", "blocked.json"}));

    // A file where the folder should be.
    const TProgressStore underFile(store.FilePath() + "/sub", Key());
    // The parent of this folder is a regular file, so the folder cannot be made. The old text read
    // next shows that the file in the way was not harmed.
    EXPECT_THROW(underFile.Write("new"), EProgressFile);
    EXPECT_EQ(store.Read(), "old");

    // A folder without write permission (root writes into every folder).
    if (::geteuid() != 0) {
        ::chmod(Folder().c_str(), 0500);
        // Mode 0500 still lets the user list and enter the folder, but not add a name, which the
        // temporary file needs. Write access is given back before the old text is checked.
        EXPECT_THROW(store.Write("new"), EProgressFile);
        ::chmod(Folder().c_str(), 0700);
        EXPECT_EQ(store.Read(), "old");
    }
}

TEST_F(ProgressStoreTest, TheFolderComesFromXdgStateHomeOrTheHome) {
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // The values are copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointers serve only to tell "was set" from "was not set".
    const std::string savedState = oldState ? oldState : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(TProgressStore::DefaultFolder(), "/var/state/pazzelmoor-gift");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
    EXPECT_EQ(TProgressStore::DefaultFolder(), "/home/someone/.local/state/pazzelmoor-gift");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(TProgressStore::DefaultFolder(), "/home/someone/.local/state/pazzelmoor-gift");
    ::unsetenv("HOME");
    EXPECT_EQ(TProgressStore::DefaultFolder(), "");
    // An empty folder means there is no place to save. Write has to raise, although joining the
    // empty name with the key would give a path at the root.
    EXPECT_THROW(TProgressStore("", Key()).Write("x"), EProgressFile);
    // A variable that was not set before is unset again, not left behind as an empty one.
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    oldState ? ::setenv("XDG_STATE_HOME", savedState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
}

TEST_F(ProgressStoreTest, LeftoversOfAKilledWriterGoOnceTheyAreAMinuteOld) {
    const TProgressStore store(Folder(), Key());
    store.Write("kept");
    const std::string name = Key() + ".json";
    // Two of the endings have six characters, as a temporary file's has; "toolong" has seven and
    // must not be taken for one.
    for (const char* f : {".tmp-aaaaaa", ".tmp-bbbbbb", ".tmp-toolong"}) WriteText(Folder() + "/" + name + f, "x");
    WriteText(Folder() + "/other.json.tmp-cccccc", "x");
    // Both the access and the modification time go back 120 seconds, twice the age at which a
    // leftover may go.
    const timeval old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    // "bbbbbb" keeps its fresh time: it could belong to a writer still at work.
    for (const char* f : {".tmp-aaaaaa", ".tmp-toolong"}) ::utimes((Folder() + "/" + name + f).c_str(), old);
    ::utimes((Folder() + "/other.json.tmp-cccccc").c_str(), old);
    store.RemoveLeftovers();
    // Only "aaaaaa" meets all three conditions: this store's file name, a six-character ending and
    // the age. Of the others, one is too new, one has the wrong ending and one belongs to another
    // file.
    EXPECT_EQ(Entries(Folder()),
              (std::set<std::string>{name, name + ".tmp-bbbbbb", name + ".tmp-toolong", "other.json.tmp-cccccc"}));
}

// Two large, different files: a game of 16 380 pieces in two states.
std::string BigText(int variant) {
    TSavedGame s;
    s.GiftKey = std::string(64, 'e');
    s.Columns = 130;
    s.Rows = 126;
    s.NextStamp = s.Columns * s.Rows + variant;
    s.BoardWidth = 1900;
    s.BoardHeight = 1000;
    // The variant changes values in every piece or in many of them, so a mix of both files could
    // equal neither. For k = 5 the first value is 1.85 or 2.85, the remainder by 4 is 1 or 2, and
    // the last flag is false or true.
    for (int k = 0; k < s.Columns * s.Rows; ++k)
        s.Pieces.push_back({k * 0.37 + variant, k * 0.11, k % 1900, k % 1000, (k + variant) % 4, k, k & 0xFFFF, false,
                            false, (k + variant) % 3 == 0});
    return EncodeSavedGame(s);
}

TEST_F(ProgressStoreTest, AWriterKilledWhileSavingInALoopLeavesTheOldOrTheNewFileNeverATornOne) {
    const std::string a = BigText(0), b = BigText(1);
    // The size matters: a short file would be written so quickly that hardly a kill could land in
    // the middle of a write.
    ASSERT_GT(a.size(), 500000u);
    const TProgressStore store(Folder(), Key());
    // Written before the first fork, so there is a whole file to read even if a child dies before
    // it has replaced anything.
    store.Write(a);
    constexpr int kRounds = 24;
    int sawA = 0, sawB = 0;
    // The waits wrap around: round 1 sleeps 3000 + 7919 = 10919 microseconds, round 6 sleeps 3000
    // + 47514 % 47000 = 3514.
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child writes until it is killed. Should a write raise, it leaves by _exit, which
        // skips the test program's own cleanup, and the parent then sees a normal exit instead of
        // a signal.
        if (pid == 0) {
            try {
                for (;;) {
                    store.Write(b);
                    store.Write(a);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        // Kills at spread moments of the loop: 3 to 50 ms in.
        ::usleep(static_cast<useconds_t>(3000 + (round * 7919) % 47000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        // The child must be gone before the file is read, or it could still replace it between the
        // checks.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        const std::optional<std::string> text = store.Read();
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(*text == a || *text == b) << "a torn file of " << text->size() << " bytes in round " << round;
        // Which text is found depends on timing, so the two are counted together and neither is
        // required to turn up.
        ++(*text == a ? sawA : sawB);
        ASSERT_NO_THROW(DecodeSavedGame(*text));
    }
    EXPECT_EQ(sawA + sawB, kRounds);
    // Every kill leaves at most one temporary file beside it.
    EXPECT_LE(Entries(Folder()).size(), static_cast<std::size_t>(kRounds) + 1);
}

// --- the keeper ----------------------------------------------------------------

TEST_F(ProgressStoreTest, TheKeeperSavesChangesAtCalmMomentsAtMostEveryFewSeconds) {
    TJigsaw& g = NewGame(600, 420);
    TProgressKeeper keeper(Folder(), Key());
    const std::string& path = keeper.Store().FilePath();
    constexpr std::int64_t kGap = TProgressKeeper::kSaveIntervalMs;
    // The time is passed in as a number, so the test steps through the intervals without waiting.
    keeper.SaveIfDue(g, 0);  // before Begin: nothing
    keeper.Begin(g, 0);
    keeper.SaveIfDue(g, 2 * kGap);  // nothing changed
    // Saves are queued, so Flush has to come before each look at the file; without it a write
    // still on its way would go unnoticed.
    keeper.Flush();
    EXPECT_FALSE(fs::exists(path));

    MoveBy(g, *g.PieceItems[3], 20, 10);
    // The call at 2 * kGap saved nothing and so did not restart the interval, which still counts
    // from Begin at 0. One millisecond less than kGap is too early, and kGap itself is enough.
    keeper.SaveIfDue(g, kGap - 1);  // too soon
    keeper.Flush();
    EXPECT_FALSE(fs::exists(path));
    keeper.SaveIfDue(g, kGap);
    keeper.Flush();
    EXPECT_EQ(DecodeSavedGame(ReadText(path)), CaptureGame(g, Key()));

    // The clock alone is no reason to write.
    const std::string saved = ReadText(path);
    // Five intervals on, a save would be long due, so only the lack of a real change holds it
    // back.
    g.ElapsedSeconds += 30;
    keeper.SaveIfDue(g, 5 * kGap);
    keeper.Flush();
    EXPECT_EQ(ReadText(path), saved);

    // Never while a piece is held; kept at a close then as it was before the lift.
    const TSavedGame beforeLift = CaptureGame(g, Key());
    const TPoint at = GrabPoint(g, *g.DrawList.back());
    g.MouseDown(TMouseButton::Left, ssLeft, at.x, at.y);
    g.MouseMove(ssLeft, at.x + 30, at.y + 5);
    // The two questions differ: a held piece stops the regular saves, but a close may still keep
    // the game.
    EXPECT_FALSE(TProgressKeeper::AtCalmMoment(g));
    EXPECT_TRUE(TProgressKeeper::CanKeepNow(g));
    const TSavedGame held = CaptureGame(g, Key());
    ASSERT_EQ(held.Pieces.size(), beforeLift.Pieces.size());
    // The piece in hand has moved by 30 and 5 pixels, yet the capture must give the place it was
    // lifted from.
    for (std::size_t i = 0; i < held.Pieces.size(); ++i) {
        EXPECT_EQ(held.Pieces[i].PosX, beforeLift.Pieces[i].PosX) << i;
        EXPECT_EQ(held.Pieces[i].PosY, beforeLift.Pieces[i].PosY) << i;
    }
    keeper.SaveIfDue(g, 10 * kGap);
    keeper.Flush();
    EXPECT_EQ(ReadText(path), saved);
    g.MouseUp(TMouseButton::Left, 0, at.x + 30, at.y + 5);
    EXPECT_TRUE(TProgressKeeper::AtCalmMoment(g));
    // The same time as in the refused call above, so the release of the piece is the only thing
    // that makes this save possible.
    keeper.SaveIfDue(g, 10 * kGap);
    keeper.Flush();
    EXPECT_EQ(DecodeSavedGame(ReadText(path)), CaptureGame(g, Key()));
}

TEST_F(ProgressStoreTest, RemoveComesAfterAQueuedSaveAndTheLastSaveIsWrittenAtTheEnd) {
    TJigsaw& g = NewGame(600, 420);
    {
        TProgressKeeper keeper(Folder(), Key());
        // No Flush in between: if Remove overtook the queued save, the file would be back after
        // it.
        keeper.Save(g);
        keeper.Remove();
        keeper.Flush();
        EXPECT_FALSE(fs::exists(keeper.Store().FilePath()));
        g.ElapsedSeconds = 99;
        // Left unflushed on purpose; the end of the block destroys the keeper, which has to write
        // it first.
        keeper.Save(g);
    }
    // Made only after the first keeper is gone, since two keepers of one puzzle shut each other
    // out.
    TProgressKeeper again(Folder(), Key());
    const std::optional<TSavedGame> loaded = again.Load(g);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->ElapsedSeconds, 99);
}

// Stderr while f runs.
template <class F>
std::string ErrorsOf(F&& f) {
    ::testing::internal::CaptureStderr();
    // Errors of queued saves appear only when they are written, so f should end with a Flush to
    // have them captured.
    f();
    return ::testing::internal::GetCapturedStderr();
}

// Counts line ends, so text after the last one is not counted.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(ProgressStoreTest, AFullDiskIsReportedOnceARunWithoutNamingTheTemporaryFile) {
    TJigsaw& g = NewGame(600, 420);
    TProgressKeeper keeper(Folder(), Key());
    ASSERT_FALSE(keeper.Load(g).has_value());
    // Files cannot grow past 512 bytes (the captured stderr is one of them):
    // the saved file, some 1.5 KB, meets a full disk.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal would end the test program. When it is ignored, the write fails with
    // an error that the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    const rlimit full{512, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &full);
    // The Flush in each turn makes three separate failures, of which only the first may print a
    // line.
    const std::string err = ErrorsOf([&] {
        for (int i = 0; i < 3; ++i) {
            g.ElapsedSeconds += 1;
            keeper.Save(g);
            keeper.Flush();
        }
    });
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The handler comes back after the limit is lifted, so no write in between can set off the
    // default action.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(err.find("progress not saved: Cannot write " + keeper.Store().FilePath() + ":"), std::string::npos)
        << err;
    EXPECT_EQ(err.find(".tmp-"), std::string::npos) << err;
    EXPECT_EQ(Lines(err), 1u) << err;
    // Neither a cut-off saved file nor a temporary one remains, only the lock.
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{Key() + ".lock"});
    // The disk has room again: the next save is written.
    keeper.Save(g);
    keeper.Flush();
    EXPECT_EQ(DecodeSavedGame(ReadText(keeper.Store().FilePath())), CaptureGame(g, Key()));
}

TEST_F(ProgressStoreTest, AFolderThatIsNotTheUsersOwnKeepsNothingWithOneLine) {
    TJigsaw& g = NewGame(600, 420);
    const std::string real = Folder() + "/real";
    fs::create_directories(real);
    ::chmod(real.c_str(), 0700);
    // A valid game lies behind the link, so an empty Load there means the folder was refused, not
    // that nothing was found.
    WriteText(real + "/" + Key() + ".json", EncodeSavedGame(CaptureGame(g, Key())));
    struct TCase {
        const char* Name;
        std::string Folder;
        const char* Line;
        bool NeedsRoot;
    };
    const std::string link = Folder() + "/link", open = Folder() + "/open", foreign = Folder() + "/foreign";
    fs::create_directory_symlink(real, link);
    // The mode is set separately because the umask may withhold write permission from a new
    // folder.
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    fs::create_directories(foreign);
    const bool root = ::geteuid() == 0;
    // Giving a folder to another user takes root, so without it that case is skipped.
    if (root) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    const TCase cases[] = {
        {"a symbolic link", link, "is a symbolic link", false},
        {"writable by others", open, "can be changed by other users", false},
        {"another owner", foreign, "belongs to another user", true},
    };
    for (const TCase& c : cases) {
        if (c.NeedsRoot && !root) continue;
        SCOPED_TRACE(c.Name);
        const std::set<std::string> before = Entries(real);
        TProgressKeeper keeper(c.Folder, Key());
        // Load, Save and Remove are all tried on the refused folder, and together they may print
        // one line only.
        const std::string err = ErrorsOf([&] {
            EXPECT_FALSE(keeper.Load(g).has_value());
            keeper.Save(g);
            keeper.Remove();
            keeper.Flush();
        });
        EXPECT_NE(err.find(std::string("progress is not kept: The folder ") + c.Folder + " " + c.Line),
                  std::string::npos)
            << err;
        EXPECT_EQ(Lines(err), 1u) << err;
        // Behind the link the saved game must survive even Remove; the other folders must stay
        // empty, without so much as a lock file.
        EXPECT_EQ(Entries(c.Folder == link ? real : c.Folder), c.Folder == link ? before : std::set<std::string>{});
    }
}

TEST_F(ProgressStoreTest, WithoutAHomeNothingIsKeptAndNothingIsTouched) {
    TJigsaw& g = NewGame(600, 420);
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string savedState = oldState ? oldState : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    // The folder names a file at the root only through a path that is not
    // there: the keeper must not even look.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        ::unsetenv("XDG_STATE_HOME");
        home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
        ASSERT_EQ(TProgressStore::DefaultFolder(), "");
        TProgressKeeper keeper(TProgressStore::DefaultFolder(), Key());
        // With an empty folder the path falls at the root of the file system. A test run as root
        // could really write there, so the refusal must not depend on permissions.
        EXPECT_EQ(keeper.Store().FilePath(), "/" + Key() + ".json");
        // A whole run of the keeper, with a real change and a save that is due, so that each way
        // to the disk is tried.
        const std::string err = ErrorsOf([&] {
            EXPECT_FALSE(keeper.Load(g).has_value());
            keeper.Begin(g, 0);
            MoveBy(g, *g.PieceItems[2], 5, 5);
            keeper.SaveIfDue(g, 10 * TProgressKeeper::kSaveIntervalMs);
            keeper.Save(g);
            keeper.Remove();
            keeper.Flush();
        });
        EXPECT_NE(err.find("progress is not kept: No folder for saved progress"), std::string::npos) << err;
        EXPECT_EQ(Lines(err), 1u) << err;
    }
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    oldState ? ::setenv("XDG_STATE_HOME", savedState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
}

TEST_F(ProgressStoreTest, ASecondCopyOfTheGiftLeavesTheFirstCopysProgressAlone) {
    TJigsaw& g = NewGame(600, 420);
    // Held by pointer so that the test can end this copy, and with it the lock, halfway through.
    auto first = std::make_unique<TProgressKeeper>(Folder(), Key());
    EXPECT_FALSE(first->Load(g).has_value());
    EXPECT_FALSE(first->HeldElsewhere());
    g.ElapsedSeconds = 11;
    first->Save(g);
    first->Flush();
    const std::string kept = ReadText(first->Store().FilePath());

    TProgressKeeper second(Folder(), Key());
    const std::string err = ErrorsOf([&] {
        EXPECT_FALSE(second.Load(g).has_value());
        // A time other than the first copy's 11 seconds, so a save that slipped through would
        // change the file's text.
        g.ElapsedSeconds = 22;
        second.Save(g);
        second.Remove();
        second.Flush();
    });
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_NE(err.find("progress is not kept: the puzzle is open in another copy"), std::string::npos) << err;
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_EQ(ReadText(first->Store().FilePath()), kept);

    // The lock goes with the first copy, also when it is killed.
    first.reset();
    // The child says through the pipe whether it took the lock: probing for it
    // from here instead would hold it for a moment and could make the child fail.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        // The child takes the lock through a bare store, answers, and then sleeps with the lock
        // held until it is killed.
        TProgressStore store(Folder(), Key());
        const char locked = store.Lock() ? 'y' : 'n';
        if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // A generous bound: a loaded machine and a sanitizer make the child slow.
    pollfd wait{ready[0], POLLIN, 0};
    // Starts as neither answer, so a child that never replies cannot pass for one that took the
    // lock.
    char locked = 0;
    // The parent has closed its own writing end, so a child that dies early ends the wait at once:
    // poll wakes, read returns 0 and answered is false.
    const bool answered = ::poll(&wait, 1, 120000) == 1 && ::read(ready[0], &locked, 1) == 1;
    ::close(ready[0]);
    EXPECT_TRUE(answered) << "the child did not say within 120 s whether it took the lock";
    EXPECT_EQ(locked, 'y') << "the child could not take the lock";
    // Tried only after the child's reply, when the attempt can no longer get in its way.
    EXPECT_FALSE(TProgressStore(Folder(), Key()).Lock()) << "the lock is not the child's";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The killed child has been waited for, so its lock is free, and the game saved by the first
    // copy can be loaded again.
    TProgressKeeper third(Folder(), Key());
    EXPECT_TRUE(third.Load(g).has_value());
    EXPECT_FALSE(third.HeldElsewhere());
}

}  // namespace
}  // namespace pzm::test
