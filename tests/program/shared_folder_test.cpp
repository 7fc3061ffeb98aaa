// Two real users in a lab's shared folder: the victim runs tabfunc, the
// other plants files, links and locks, or changes a name between two of
// the victim's calls (at an exact moment, through race_shim.cpp: no
// sleeping). No file of the victim's reaches the other, no file of the
// other's is trusted, nothing waits without a word, and what a table
// carries stays or is named.
//
// The users are two numeric ids no account has, which only root can be:
// run as any other user, these tests skip and say so.

#include "files/parts.h"
#include "lock_holder.h"
#include "platform/platform.h"
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr unsigned victim = 61234, other = 61235, lab_group = 61299;
const std::string &typical_input = typical_run::input;
const auto &typical_files = typical_run::files;

#define NEEDS_TWO_USERS()                                                                          \
    if (!testing_support::runs_directly() || ::geteuid() != 0)                                     \
    GTEST_SKIP() << "needs root and the program run directly, to be two users"
#define NEEDS_SHIM()                                                                               \
    if (testing_support::sanitized)                                                                \
    GTEST_SKIP() << "the sanitizer runtime must come first among preloaded libraries"

// Who owns `p` and what it may be: a link's own owner, never its target's.
void give(const fs::path &p, unsigned user, unsigned group, mode_t mode) {
    ::lchown(p.c_str(), user, group);
    if (!fs::is_symlink(p))
        ::chmod(p.c_str(), mode);
}

// A shared folder: everyone may make files; `sticky` keeps each user's
// names their own (1777, as /tmp); without it (777) anyone may rename
// anyone's.
void share(const TempDir &dir, bool sticky) {
    ::chmod(dir.path().c_str(), sticky ? 01777 : 0777);
}

RunOptions as(unsigned user, std::vector<std::pair<std::string, std::string>> environment = {}) {
    RunOptions options;
    options.user = {user, user};
    options.environment = std::move(environment);
    return options;
}

// The environment that has race_shim act before the first `call` on a
// file whose last part matches `pattern`, with `command`.
std::vector<std::pair<std::string, std::string>> race(const char *call, const char *pattern,
                                                      const std::string &command) {
    return {{"LD_PRELOAD", RACE_SHIM},
            {"TABFUNC_TEST_RACE_CALL", call},
            {"TABFUNC_TEST_RACE_FILE", pattern},
            {"TABFUNC_TEST_RACE_DO", command}};
}

std::string command_output(const std::string &command) {
    std::string out;
    if (std::FILE *p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// A kept copy of `earlier` for the table `table`, as a run of the victim's
// that rewrote it in place and was killed leaves it: whole, its record
// naming the table; or planted by `owner`.
std::string kept_copy_left(const TempDir &dir, const std::string &table, const std::string &earlier,
                           unsigned owner) {
    namespace platform = tabfunc::platform;
    platform::Folder folder;
    EXPECT_EQ(platform::open_folder(dir.path().string(), folder), 0);
    dir.write(".source", earlier);
    platform::Handle source = platform::no_handle, kept = platform::no_handle;
    platform::FileInfo identity;
    std::string name;
    EXPECT_EQ(platform::open_at(folder, ".source", platform::read, source), 0);
    EXPECT_EQ(platform::look_at(folder, table.c_str(), identity), 0);
    EXPECT_EQ(tabfunc::files::make_beside(folder, table, ".bak", kept, name), 0);
    tabfunc::files::Kept what;
    EXPECT_EQ(tabfunc::files::make_kept_copy(source, identity, 0, kept, what), 0);
    platform::close(source);
    platform::close(kept);
    platform::close(folder.handle);
    fs::remove(dir.path() / ".source");
    give(dir.path() / name, owner, owner, 0600);
    return name;
}

// What the files of the typical run hold after it.
std::string typical(const std::string &name) {
    return typical_files.at(name);
}

// ---- Files the victim did not make are never trusted ---------------------

// Kept copies the other user planted beside f1.txt: one named as older
// versions named them, one with a record made to look whole and to name
// f1.txt, one of a gigabyte that would fill the disk. None goes into the
// victim's table, each is named once and left as it is, and the run goes
// on: f1.txt gets its new table.
TEST(SharedFolder, KeptCopiesAnotherUserPlantedAreNeverPutBack) {
    NEEDS_TWO_USERS();
    TempDir dir;
    share(dir, true);
    dir.plant("f1.txt", "0 0 \n1 0.1");
    give(dir.path() / "f1.txt", victim, victim, 0644);
    dir.write(".f1.txt.4242.0.bak", "0 planted \n");
    give(dir.path() / ".f1.txt.4242.0.bak", other, other, 0644);
    const std::string forged = kept_copy_left(dir, "f1.txt", "0 planted \n", other);
    {
        std::ofstream huge(dir.path() / ".f1.txt.00000000000000ff.bak");
        huge.seekp((1ll << 30) - 1);
        huge.put('\0');
    }
    give(dir.path() / ".f1.txt.00000000000000ff.bak", other, other, 0644);

    const RunResult r = run_program(dir, typical_input, as(victim));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.at("f1.txt"), typical("f1.txt"));
    std::set<std::string> told;
    for (const std::string &line : testing_support::bare_lines_of(r.err))
        told.insert(line);
    const std::string tail = " alone: it is not a kept copy of f1.txt that this user's runs made";
    EXPECT_EQ(told, (std::set<std::string>{"tabfunc: left .f1.txt.4242.0.bak" + tail,
                                           "tabfunc: left " + forged + tail,
                                           "tabfunc: left .f1.txt.00000000000000ff.bak" + tail}));
    EXPECT_EQ(testing_support::bare_lines_of(r.err).size(), 3u) << "each named once";
    EXPECT_EQ(dir.read(".f1.txt.4242.0.bak"), "0 planted \n");
    EXPECT_EQ(fs::file_size(dir.path() / ".f1.txt.00000000000000ff.bak"), 1u << 30);
}

// A kept copy that names f1.txt and holds a whole record, but that someone
// else could have made or changed, is left alone and named just the same:
// another user's, for root, who may open any file; the victim's own, but
// writable by others, or with another hard link. Only the victim's own,
// unchanged since, goes back. (The run is stopped as it begins to write
// f1.txt: its own kept copy then puts back what f1.txt held by that time.)
TEST(SharedFolder, KeptCopiesOthersCouldHaveChangedAreLeftAlone) {
    NEEDS_TWO_USERS();
    NEEDS_SHIM();
    const struct Row {
        const char *why;
        unsigned runner; // 0: root
        unsigned owner;
        mode_t mode;
        bool linked;
        bool put_back;
    } rows[] = {{"another user's, for root", 0, other, 0644, false, false},
                {"the victim's, writable by others", victim, victim, 0666, false, false},
                {"the victim's, with another link", victim, victim, 0600, true, false},
                {"the victim's own", victim, victim, 0600, false, true},
                {"root's own", 0, 0, 0600, false, true}};
    for (const Row &row : rows) {
        TempDir dir;
        share(dir, true);
        dir.plant("f1.txt", "0 0 \n1 0.1");
        fs::create_hard_link(dir.path() / "f1.txt", dir.path() / "f1-link.txt");
        give(dir.path() / "f1.txt", row.runner, row.runner, 0644);
        const std::string kept = kept_copy_left(dir, "f1.txt", "0 kept \n", row.owner);
        ::chmod((dir.path() / kept).c_str(), row.mode);
        if (row.linked)
            fs::create_hard_link(dir.path() / kept, dir.path() / "kept-link");
        // Stopped on the program's own thread, as the rewrite in place
        // begins: its way back is then certain to be taken.
        const auto stop = race("ftruncate", "f1.txt", "kill -TERM $PPID");
        RunOptions options = as(row.runner, stop);
        if (row.runner == 0)
            options.user.reset();
        const RunResult r = run_program(dir, typical_input, options);
        EXPECT_EQ(r.signal, SIGTERM) << row.why;
        EXPECT_EQ(r.files.at("f1-link.txt"), row.put_back ? "0 kept \n" : "0 0 \n1 0.1") << row.why;
        EXPECT_EQ(fs::exists(dir.path() / kept), !row.put_back) << row.why;
        EXPECT_EQ(r.err, row.put_back ? ""
                                      : "tabfunc: left " + kept +
                                            " alone: it is not a kept "
                                            "copy of f1.txt that this user's runs made\n")
            << row.why;
    }
}

// The victim's own kept copy, left by a killed run, goes back into f1.txt
// through the file the run checked and locked: the other user, who swaps
// the name for a link to a file of the victim's elsewhere at that very
// moment (a folder without the sticky bit lets them), reaches nothing.
TEST(SharedFolder, APutBackWritesOnlyIntoTheFileItChecked) {
    NEEDS_TWO_USERS();
    NEEDS_SHIM();
    TempDir dir;
    share(dir, false);
    fs::create_directory(dir.path() / "private");
    dir.plant("private/precious.txt", "precious \n");
    give(dir.path() / "private", victim, victim, 0700);
    give(dir.path() / "private/precious.txt", victim, victim, 0600);
    dir.plant("f1.txt", "0 0 \n1 0.1");
    fs::create_hard_link(dir.path() / "f1.txt", dir.path() / "f1-link.txt");
    give(dir.path() / "f1.txt", victim, victim, 0644);
    kept_copy_left(dir, "f1.txt", "0 earlier \n", victim);

    const RunResult r =
        run_program(dir, typical_input,
                    as(victim, race("flock", "f1.txt",
                                    "mv f1.txt f1-away.txt && ln -s private/precious.txt f1.txt")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("private/precious.txt"), "precious \n");
    EXPECT_EQ(r.files.at("f1-link.txt"), typical("f1.txt"));
    EXPECT_EQ(r.files.at("f1-away.txt"), typical("f1.txt"));
    for (const auto &entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().string().ends_with(".bak")) << entry.path();
}

// A name the other user swaps between the victim's look and its open, for
// a FIFO that no one will ever write (opening it to read or write could
// wait for ever) or for a link to the victim's private file: the FIFO is
// refused at once, and nothing of the private file reaches a file the
// other user may read.
TEST(SharedFolder, ANameSwappedAfterTheLookIsJudgedByWhatIsOpen) {
    NEEDS_TWO_USERS();
    NEEDS_SHIM();
    for (const char *name : {"f1.txt", "Interpol.txt"}) {
        TempDir dir;
        share(dir, false);
        dir.plant(name, std::string("0 earlier-") + name + " \n");
        give(dir.path() / name, victim, victim, 0644);
        RunOptions options =
            as(victim, race("openat", name, std::string("rm ") + name + " && mkfifo " + name));
        options.timeout_seconds = 10;
        const RunResult r = run_program(dir, typical_input, options);
        EXPECT_FALSE(r.timed_out) << name;
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, std::string("tabfunc: cannot write ") + name +
                             ": it is not a regular file (a FIFO, a device or a socket)\n");
        EXPECT_TRUE(fs::is_fifo(dir.path() / name)) << name;
    }
    TempDir dir;
    share(dir, false);
    fs::create_directory(dir.path() / "private");
    dir.plant("private/secret.txt", "0 secret \n");
    give(dir.path() / "private", victim, victim, 0755);
    give(dir.path() / "private/secret.txt", victim, victim, 0600);
    dir.plant("f3.txt", "0 earlier-f3.txt \n");
    give(dir.path() / "f3.txt", victim, victim, 0644);
    const RunResult r = run_program(
        dir, typical_input,
        as(victim, race("openat", "f3.txt", "rm f3.txt && ln -s private/secret.txt f3.txt")));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const auto &entry : fs::recursive_directory_iterator(dir.path())) {
        struct stat info = {};
        ::lstat(entry.path().c_str(), &info);
        if (S_ISREG(info.st_mode) && (info.st_mode & 004) != 0) {
            EXPECT_EQ(dir.read(fs::relative(entry.path(), dir.path()).string()).find("secret"),
                      std::string::npos)
                << entry.path() << " holds the private file's text and others may read it";
        }
    }
}

// A link the other user planted is followed only as the kernel follows it
// for a shell's > and >>, so that fs.protected_symlinks applies: where it
// is on, the victim's run is refused the link in a sticky folder; where it
// is off, the link leads where the shell's would, and the file there is
// rewritten in place.
TEST(SharedFolder, APlantedLinkIsFollowedOnlyWhereTheKernelFollowsIt) {
    NEEDS_TWO_USERS();
    const std::string setting = command_output("cat /proc/sys/fs/protected_symlinks");
    const bool protect = setting.starts_with("1") || setting.starts_with("2");
    for (const bool protected_row : {true, false}) {
        if (protected_row != protect) {
            std::printf("skipped: the row for fs.protected_symlinks=%d needs that setting; it "
                        "is %s here (never changed by a test)\n",
                        protected_row ? 1 : 0, protect ? "on" : "off");
            continue;
        }
        TempDir dir;
        share(dir, true);
        fs::create_directory(dir.path() / "home");
        give(dir.path() / "home", victim, victim, 0755);
        for (const char *name : {"cubes.txt", "history.txt"}) {
            dir.plant(std::string("home/") + name, "0 the victim's \n");
            give(dir.path() / "home" / name, victim, victim, 0644);
        }
        fs::create_symlink("home/cubes.txt", dir.path() / "f1.txt");
        fs::create_symlink("home/history.txt", dir.path() / "Interpol.txt");
        give(dir.path() / "f1.txt", other, other, 0777);
        give(dir.path() / "Interpol.txt", other, other, 0777);
        const RunResult r = run_program(dir, typical_input, as(victim));
        EXPECT_TRUE(fs::is_symlink(dir.path() / "f1.txt"));
        EXPECT_TRUE(fs::is_symlink(dir.path() / "Interpol.txt"));
        if (protected_row) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "tabfunc: cannot write f1.txt: Permission denied\n"
                             "tabfunc: cannot write Interpol.txt: Permission denied\n");
            EXPECT_EQ(dir.read("home/cubes.txt"), "0 the victim's \n");
            EXPECT_EQ(dir.read("home/history.txt"), "0 the victim's \n");
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(dir.read("home/cubes.txt"), typical("f1.txt"));
            EXPECT_EQ(dir.read("home/history.txt"), "0 the victim's \n" + typical("Interpol.txt"));
        }
    }
}

// Temporary files are the victim's alone from the first byte to the last:
// at every moment one has a name (made, locked, renamed over its table),
// no one else may read it, and it never has more than the table it
// replaces.
TEST(SharedFolder, TemporaryTablesArePrivateAtEveryMoment) {
    NEEDS_TWO_USERS();
    NEEDS_SHIM();
    for (const char *moment : {"flock", "renameat"}) {
        TempDir dir;
        share(dir, true);
        for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "approximation.txt"}) {
            dir.plant(name, "0 earlier \n");
            give(dir.path() / name, victim, victim, name[1] == '1' ? 0644 : 0600);
        }
        const bool made = moment[0] == 'f';
        std::vector<std::pair<std::string, std::string>> environment = {
            {"LD_PRELOAD", RACE_SHIM},
            {"TABFUNC_TEST_RACE_CALL", moment},
            {"TABFUNC_TEST_RACE_FILE", made ? ".*.txt.*.tmp" : "*.txt"},
            {"TABFUNC_TEST_RACE_DO", "stat -c '%a %n' .*.tmp >> modes.log 2>/dev/null; true"},
            {"TABFUNC_TEST_RACE_EVERY", "1"}};
        const RunResult r = run_program(dir, typical_input, as(victim, environment));
        EXPECT_EQ(r.status, 0) << r.err;
        const auto seen = testing_support::bare_lines_of(dir.read("modes.log"));
        EXPECT_GE(seen.size(), 4u) << "no temporary file was seen";
        for (const std::string &line : seen) {
            const bool cubes = line.find(".f1.txt.") != std::string::npos;
            EXPECT_TRUE(line.starts_with("600 ") || (cubes && !made && line.starts_with("644 ")))
                << moment << ": " << line;
        }
    }
}

// ---- Nothing waits without a word ------------------------------------------

// Another user's read lock, on Interpol.txt or on a hard-linked table that
// is rewritten in place: after a second the run says what it waits for,
// and with TABFUNC_LOCK_TIMEOUT it gives up at the deadline, that file as
// it was, the others written.
TEST(SharedFolder, ALockAnotherUserHoldsIsToldAndHasADeadline) {
    NEEDS_TWO_USERS();
    for (const char *name : {"Interpol.txt", "f1.txt"}) {
        TempDir dir;
        share(dir, true);
        dir.plant(name, std::string("0 earlier-") + name + " \n");
        give(dir.path() / name, victim, victim, 0644);
        if (name[0] == 'f')
            fs::create_hard_link(dir.path() / name, dir.path() / "link.txt");
        testing_support::LockHolder lock((dir.path() / name).string(), false, other);
        ASSERT_TRUE(lock.held());
        const RunResult r =
            run_program(dir, typical_input, as(victim, {{"TABFUNC_LOCK_TIMEOUT", "1.5"}}));
        EXPECT_EQ(r.status, 1);
        const std::string waiting =
            name[0] == 'I'
                ? "tabfunc: waiting for another run of the program to finish writing Interpol.txt\n"
                : "tabfunc: waiting for another program to release its lock on f1.txt; Ctrl-C "
                  "stops this run and leaves f1.txt as it is\n";
        EXPECT_EQ(r.err, waiting + "tabfunc: cannot write " + name +
                             ": another program held it locked for longer than "
                             "TABFUNC_LOCK_TIMEOUT allows (1.5 s); expected the lock released "
                             "sooner, or a longer TABFUNC_LOCK_TIMEOUT\n");
        EXPECT_EQ(r.files.at(name), std::string("0 earlier-") + name + " \n");
        EXPECT_EQ(r.files.at("approximation.txt"), typical("approximation.txt"));
    }
}

// A deadline of 0 gives up at once, without a wait to tell.
TEST(SharedFolder, ADeadlineOfZeroGivesUpAtOnce) {
    NEEDS_TWO_USERS();
    TempDir dir;
    share(dir, true);
    dir.plant("Interpol.txt", "0 7 \n");
    give(dir.path() / "Interpol.txt", victim, victim, 0644);
    testing_support::LockHolder lock((dir.path() / "Interpol.txt").string(), false, other);
    ASSERT_TRUE(lock.held());
    const RunResult r =
        run_program(dir, typical_input, as(victim, {{"TABFUNC_LOCK_TIMEOUT", "0"}}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc: cannot write Interpol.txt: another program held it locked for "
                     "longer than TABFUNC_LOCK_TIMEOUT allows (0 s); expected the lock released "
                     "sooner, or a longer TABFUNC_LOCK_TIMEOUT\n");
    EXPECT_EQ(r.files.at("Interpol.txt"), "0 7 \n");
}

// ---- Names no one can take from the victim ---------------------------------

// The other user makes the names older versions would have taken for any
// process (and some of today's shape): the victim's run takes others and
// leaves theirs alone.
TEST(SharedFolder, NamesTheOtherUserTookAreNeitherTakenNorTouched) {
    NEEDS_TWO_USERS();
    TempDir dir;
    share(dir, true);
    std::vector<std::string> planted;
    for (int pid = 1; pid <= 300; ++pid)
        for (const std::string name : {".f1.txt.", ".f2.txt."})
            planted.push_back(name + std::to_string(pid) + ".0.tmp");
    for (int i = 0; i < 100; ++i) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016x", i);
        planted.push_back(".f3.txt." + std::string(hex) + ".tmp");
    }
    for (const auto &name : planted) {
        dir.write(name, "the other user's");
        give(dir.path() / name, other, other, 0644);
    }
    const RunResult r = run_program(dir, typical_input, as(victim));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.files.at("f1.txt"), typical("f1.txt"));
    for (const auto &name : planted)
        EXPECT_EQ(dir.read(name), "the other user's") << name;
}

// A run tidying the leftovers of f1.txt may meet the temporary file another
// run has just made, before that run has locked it: it may remove it, and
// the other run then makes another. Both runs end well, and f1.txt is the
// last one's.
TEST(SharedFolder, TwoRunsKeepEachTheirOwnTemporaryFiles) {
    NEEDS_TWO_USERS();
    NEEDS_SHIM();
    TempDir dir;
    share(dir, true);
    ::mkfifo((dir.path() / "made.fifo").c_str(), 0666);
    ::chmod((dir.path() / "made.fifo").c_str(), 0666);
    dir.write("go.lock", "");
    ::chmod((dir.path() / "go.lock").c_str(), 0666);
    auto go =
        std::make_unique<testing_support::LockHolder>((dir.path() / "go.lock").string(), false);
    ASSERT_TRUE(go->held());
    RunResult first;
    std::thread a([&] {
        RunOptions options =
            as(victim, race("flock", ".f1.txt.*.tmp", "echo made > made.fifo; flock go.lock true"));
        options.timeout_seconds = 60;
        first = run_program(dir, "0 2 0.5 1 0.3", options);
    });
    // The first run has made its temporary file, and waits before its lock
    // (read and write, so that opening it never waits; a minute at most
    // for its word, should the run never come to it).
    const int made = ::open((dir.path() / "made.fifo").c_str(), O_RDWR);
    struct pollfd word = {made, POLLIN, 0};
    const bool waiting = ::poll(&word, 1, 60000) == 1;
    ::close(made);
    const RunResult second = run_program(dir, typical_input, as(victim));
    go.reset();
    a.join();
    ASSERT_TRUE(waiting) << "the first run never made its temporary file";
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const RunResult alone = run_program("0 2 0.5 1 0.3");
    EXPECT_EQ(dir.read("f1.txt"), alone.files.at("f1.txt"));
    for (const auto &entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

// ---- What a table carries ----------------------------------------------

// Extended attributes in every namespace the runner can read: trusted.*
// too when root runs.
TEST(SharedFolder, RootKeepsTrustedAttributes) {
    NEEDS_TWO_USERS();
    TempDir dir;
    dir.plant("f1.txt", "0 earlier \n");
    if (::setxattr((dir.path() / "f1.txt").c_str(), "trusted.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the file system takes no trusted attribute";
    const RunResult r = run_program(dir, typical_input);
    EXPECT_EQ(r.status, 0) << r.err;
    char value[16] = {};
    EXPECT_EQ(::getxattr((dir.path() / "f1.txt").c_str(), "trusted.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

gid_t group_of(const fs::path &p) {
    struct stat info = {};
    ::stat(p.c_str(), &info);
    return info.st_gid;
}
mode_t mode_of(const fs::path &p) {
    struct stat info = {};
    ::stat(p.c_str(), &info);
    return info.st_mode & 07777;
}

// A folder that gives new files its group (set-group-ID) does not change
// the group of a table replaced there; a set-user-ID bit stays; a
// set-group-ID bit for a group the runner is not in, which the system
// will not let it set, is named.
TEST(SharedFolder, GroupAndSetIdBitsKeptOrNamed) {
    NEEDS_TWO_USERS();
    TempDir dir;
    ::chown(dir.path().c_str(), 0, lab_group);
    ::chmod(dir.path().c_str(), 02777);
    for (const char *name : {"f1.txt", "f2.txt", "f3.txt"})
        dir.plant(name, "0 earlier \n");
    give(dir.path() / "f1.txt", victim, victim, 0644);
    give(dir.path() / "f2.txt", victim, victim, 04755);
    give(dir.path() / "f3.txt", victim, lab_group, 02664);
    const RunResult r = run_program(dir, typical_input, as(victim));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tabfunc: f3.txt was written without its set-group-ID bit, which this user "
                     "may not set\n");
    EXPECT_EQ(group_of(dir.path() / "f1.txt"), victim);
    EXPECT_EQ(mode_of(dir.path() / "f2.txt"), 04755u);
    EXPECT_EQ(group_of(dir.path() / "f3.txt"), lab_group);
    EXPECT_EQ(mode_of(dir.path() / "f3.txt"), 0664u);
    for (const char *name : {"f1.txt", "f2.txt", "f3.txt"})
        EXPECT_EQ(r.files.at(name), typical(name)) << name;
}

} // namespace
