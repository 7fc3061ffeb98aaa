// Where runs meet: two runs in one folder at once, a run waiting for
// another, files that carry an ACL, extended attributes, another user's
// ownership or other hard links, temporary files of runs in other PID
// namespaces, a disk that fills up, a folder the runner may not write, a
// write-only Interpol.txt, standard input in non-blocking mode, answers of
// millions of digits. Each checks the files, the messages and the status.
//
// Some need what only root may do here (another user's files, a private
// mount namespace with a small tmpfs, a PID namespace) and skip, saying
// why, where they cannot have it.

#include "lock_holder.h"
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string &typical_input = typical_run::input;

// A user and a group no file here belongs to, and another.
constexpr unsigned runner = 61234, other_user = 61235;

bool direct() {
    return testing_support::runs_directly();
}

#define SKIP_UNLESS(condition, why)                                                                \
    if (!(condition))                                                                              \
    GTEST_SKIP() << why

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

// The temporary files and kept copies left in `dir`.
std::vector<std::string> leftovers(const TempDir &dir) {
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.' && (name.ends_with(".tmp") || name.ends_with(".bak")))
            left.push_back(name);
    }
    return left;
}

// The lines of Interpol.txt as blocks: each starts with index 0 and counts
// up by one, or the file is not blocks of whole lines.
bool whole_blocks(const std::string &text, std::vector<long> &sizes) {
    std::istringstream in(text);
    long expected = 0;
    for (std::string line; std::getline(in, line);) {
        const long index = std::strtol(line.c_str(), nullptr, 10);
        if (line.empty() || line.back() != ' ' || std::count(line.begin(), line.end(), ' ') != 2)
            return false;
        if (index == 0) {
            sizes.push_back(0);
            expected = 0;
        }
        if (index != expected || sizes.empty())
            return false;
        ++sizes.back();
        ++expected;
    }
    return text.empty() || text.back() == '\n';
}

// ---- One run's block at a time ---------------------------------------------

// A long run (5000001 lines appended in pieces) and twenty short ones,
// started while it appends, in one folder: Interpol.txt holds whole blocks,
// the long one whole; each table is whole (the runs share their grid).
TEST(Sharing, TwoRunsBlocksNeverMix) {
    SKIP_UNLESS(direct(), "locks of a Windows build under wine are not flock's");
    TempDir dir;
    std::thread long_run([&dir] {
        RunOptions slow;
        slow.timeout_seconds = 120;
        const RunResult r = run_program(dir, "0 1 0.5 1 2e-7", slow);
        EXPECT_EQ(r.status, 0) << r.err;
    });
    for (int i = 0; i < 2000 && !(fs::exists(dir.path() / "Interpol.txt") &&
                                  fs::file_size(dir.path() / "Interpol.txt") > 0);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::thread> short_runs;
    for (int t = 0; t < 2; ++t) {
        short_runs.emplace_back([&dir] {
            for (int i = 0; i < 10; ++i) {
                RunOptions slow;
                slow.timeout_seconds = 120;
                const RunResult r = run_program(dir, typical_input, slow);
                EXPECT_EQ(r.status, 0) << r.err;
            }
        });
    }
    for (std::thread &t : short_runs)
        t.join();
    long_run.join();
    std::vector<long> blocks;
    ASSERT_TRUE(whole_blocks(dir.read("Interpol.txt"), blocks));
    ASSERT_EQ(blocks.size(), 21u);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 4), 20);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 5000001), 1);
    EXPECT_EQ(dir.read("f1.txt"), typical_run::files.at("f1.txt"));
    EXPECT_TRUE(leftovers(dir).empty());
}

// A run that waits more than a second for another to finish its block
// says so, once, and then appends its own after it.
TEST(Sharing, AWaitOfMoreThanASecondIsToldOnce) {
    SKIP_UNLESS(direct(), "locks of a Windows build under wine are not flock's");
    TempDir dir;
    dir.plant("Interpol.txt", "0 7 \n");
    RunResult r;
    auto other = std::make_unique<testing_support::LockHolder>(
        (dir.path() / "Interpol.txt").string(), false);
    ASSERT_TRUE(other->held());
    std::thread run([&] { r = run_program(dir, typical_input); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    EXPECT_FALSE(fs::exists(dir.path() / "approximation.txt")) << "the run went on without waiting";
    other.reset(); // the other run ends, and its lock goes
    run.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "tabfunc: waiting for another run of the program to finish writing Interpol.txt\n");
    EXPECT_EQ(r.files.at("Interpol.txt"), "0 7 \n" + typical_run::files.at("Interpol.txt"));
}

// A run killed (SIGKILL) while it appends may leave part of its block,
// cut anywhere, even inside a line; the record it left beside the history
// rolls that back, and the next run finds the history as it was, adds its
// own block and leaves nothing else.
TEST(Sharing, ABlockAKilledRunLeftUnfinishedIsRolledBack) {
    SKIP_UNLESS(direct(), "needs the program's own process to kill");
    TempDir dir;
    dir.plant("Interpol.txt", "0 7 \n");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(dir.path().c_str());
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        int in[2];
        if (::pipe(in) != 0)
            ::_exit(127);
        (void)!::write(in[1], "0 1 0.5 1 2e-7", 14);
        ::close(in[1]);
        ::dup2(in[0], 0);
        ::execl(testing_support::program_under_test().c_str(), "tabfunc",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    const fs::path interpol = dir.path() / "Interpol.txt";
    for (int i = 0; i < 4000 && !(fs::exists(interpol) && fs::file_size(interpol) > (1u << 20));
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string text = dir.read("Interpol.txt");
    ASSERT_GT(text.size(), 1u << 20);
    ASSERT_LT(text.size(), 60u << 20) << "the run ended before it was killed";

    const RunResult next = run_program(dir, typical_run::input);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    std::map<std::string, std::string> expected = typical_run::files;
    expected["Interpol.txt"] = "0 7 \n" + typical_run::files.at("Interpol.txt");
    EXPECT_EQ(next.files, expected);
}

// ---- What a replaced table carries ----------------------------------------

// An ACL (a user's entry, the group's own bits and the mask) and an
// extended attribute stay on a table replaced whole.
TEST(Sharing, ReplacedTablesKeepTheirAclAndExtendedAttributes) {
    SKIP_UNLESS(direct(), "ACLs are Linux's");
    SKIP_UNLESS(std::system("command -v setfacl >/dev/null && command -v getfacl >/dev/null") == 0,
                "setfacl and getfacl are missing (Debian: acl)");
    TempDir dir;
    dir.plant("f2.txt", "0 earlier \n");
    dir.plant("f1.txt", "0 earlier \n");
    const std::string f2 = (dir.path() / "f2.txt").string();
    ::chmod(f2.c_str(), 0640);
    SKIP_UNLESS(std::system(("setfacl -m u:" + std::to_string(other_user) + ":rw " + f2).c_str()) ==
                    0,
                "the file system takes no ACL");
    const std::string f1 = (dir.path() / "f1.txt").string();
    SKIP_UNLESS(::setxattr(f1.c_str(), "user.note", "kept", 4, 0) == 0,
                "the file system takes no user attribute");
    const std::string acl_before = command_output("getfacl -cp " + f2);

    const RunResult r = run_program(dir, typical_input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.at("f2.txt"), typical_run::files.at("f2.txt"));
    EXPECT_EQ(command_output("getfacl -cp " + f2), acl_before);
    EXPECT_NE(acl_before.find("user:" + std::to_string(other_user) + ":rw-"), std::string::npos);
    EXPECT_NE(acl_before.find("group::r--"), std::string::npos);
    char value[16] = {};
    EXPECT_EQ(::getxattr(f1.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

struct Identity {
    ino_t inode;
    uid_t owner;
    gid_t group;
    nlink_t links;
};
Identity identity(const fs::path &p) {
    struct stat info = {};
    ::stat(p.c_str(), &info);
    return {info.st_ino, info.st_uid, info.st_gid, info.st_nlink};
}

// In a folder everyone may write, another user's table that the runner may
// write is rewritten in place: its owner, its inode and its other hard
// links stay. One the runner may not write is reported and left as it was,
// not taken over by a new file of the runner's.
TEST(Sharing, AnotherUsersTableIsRewrittenInPlaceOrLeft) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, to run the program as another user");
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    for (const char *name : {"f1.txt", "f3.txt"}) {
        dir.plant(name, std::string("0 earlier-") + name + " \n");
        ::chown((dir.path() / name).c_str(), other_user, other_user);
    }
    ::chmod((dir.path() / "f1.txt").c_str(), 0666);
    ::chmod((dir.path() / "f3.txt").c_str(), 0640);
    fs::create_hard_link(dir.path() / "f1.txt", dir.path() / "f1-link.txt");
    const Identity f1_before = identity(dir.path() / "f1.txt");

    RunOptions options;
    options.user = {runner, runner};
    const RunResult r = run_program(dir, typical_input, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tabfunc: cannot write f3.txt: Permission denied\n");
    const Identity f1_after = identity(dir.path() / "f1.txt");
    EXPECT_EQ(f1_after.inode, f1_before.inode);
    EXPECT_EQ(f1_after.owner, other_user);
    EXPECT_EQ(f1_after.links, 2u);
    EXPECT_EQ(r.files.at("f1.txt"), typical_run::files.at("f1.txt"));
    EXPECT_EQ(r.files.at("f1-link.txt"), typical_run::files.at("f1.txt"));
    EXPECT_EQ(r.files.at("f3.txt"), "0 earlier-f3.txt \n");
    EXPECT_EQ(identity(dir.path() / "f3.txt").owner, other_user);
    EXPECT_EQ(identity(dir.path() / "f2.txt").owner, runner); // a new file: the runner's
    EXPECT_TRUE(leftovers(dir).empty());
}

// A table with another hard link keeps it, as root too; a rewriting in
// place that fails (a file size limit) puts the earlier contents back.
TEST(Sharing, HardLinkedTablesKeepTheirLinksAndAFailureLeavesThemAsTheyWere) {
    SKIP_UNLESS(direct(), "file size limits and hard links of Linux");
    TempDir dir;
    dir.plant("f3.txt", "0 earlier-f3.txt \n");
    fs::create_hard_link(dir.path() / "f3.txt", dir.path() / "f3-link.txt");
    const ino_t inode = identity(dir.path() / "f3.txt").inode;
    RunResult r = run_program(dir, typical_input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(identity(dir.path() / "f3.txt").inode, inode);
    EXPECT_EQ(r.files.at("f3-link.txt"), typical_run::files.at("f3.txt"));

    // 100001 lines, far beyond a limit of 64 KiB.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit lowered = saved;
    lowered.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    r = run_program(dir, "0 100000 1 1 1");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tabfunc: cannot write f3.txt: File too large\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.files.at("f3.txt"), typical_run::files.at("f3.txt"));
    EXPECT_EQ(r.files.at("f3-link.txt"), typical_run::files.at("f3.txt"));
    EXPECT_EQ(identity(dir.path() / "f3.txt").inode, inode);
    EXPECT_TRUE(leftovers(dir).empty());
}

// ---- Files of runs in other PID namespaces ----------------------------------

// A temporary file held by a live run in another PID namespace (whose pid
// in its name means nothing here) is kept; one nobody holds is removed; a
// kept copy nobody holds goes back into its table before the table is
// replaced.
TEST(Sharing, OnlyFilesNoRunHoldsAreTidiedAway) {
    SKIP_UNLESS(direct(), "PID namespaces are Linux's");
    TempDir dir;
    dir.write(".f3.txt.2.0.tmp", "a live run's, in its own PID namespace");
    dir.write(".f3.txt.99999999.tmp", "a killed run's");
    testing_support::LockHolder live((dir.path() / ".f3.txt.2.0.tmp").string(), true);
    SKIP_UNLESS(live.held(), "no PID namespace can be made here (unshare --pid)");
    const RunResult r = run_program(dir, typical_input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / ".f3.txt.2.0.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / ".f3.txt.99999999.tmp"));
}

// ---- A disk that fills up -------------------------------------------------

// This test's process in a private mount namespace, with a tmpfs of `size`
// on `dir`: gone with the process. False where none can be made.
bool small_disk(const TempDir &dir, const char *size) {
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = std::string("size=") + size;
    return ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// A 200 KiB disk, after a small run: the next run of 10001 points writes
// f1.txt, cannot write f2.txt (the disk fills up: the earlier f2.txt stays,
// and no temporary file), and is refused at f3.txt, whose lower bound no
// longer fits, before anything of it is written: Interpol.txt and the
// other tables stay as the first run left them.
// The same where the new tables' bytes are still on their way when
// f3.txt's step is checked (the writer held at f1.txt's first write): what
// is yet to be written is not free space.
TEST(Sharing, AFullDiskKeepsTheEarlierFilesWhole) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, for a private mount namespace");
    for (const bool held : {false, true}) {
        if (held && testing_support::sanitized) {
            std::cout << "the writer is not held under the sanitizers: their runtime must come "
                         "first among preloaded libraries\n";
            continue;
        }
        SCOPED_TRACE(held ? "the writer held" : "as it comes");
        TempDir dir;
        SKIP_UNLESS(small_disk(dir, "200k"), "no mount namespace or tmpfs can be made here");
        const RunResult first = run_program(dir, "0 1 0.25 1 0.2");
        ASSERT_EQ(first.status, 0) << first.err;
        RunOptions options;
        if (held)
            options.environment = {{"LD_PRELOAD", RACE_SHIM},
                                   {"TABFUNC_TEST_RACE_CALL", "write"},
                                   {"TABFUNC_TEST_RACE_FILE", ".f1.txt.*.tmp"},
                                   {"TABFUNC_TEST_RACE_DO", "sleep 0.5"}};
        const RunResult r = run_program(dir, "0 1 0.0001 1 0.00005", options);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with("tabfunc: cannot write f2.txt: No space left on device\n"
                                      "tabfunc: not enough disk space for the files of 10001 "
                                      "points: they need at least "))
            << r.err;
        EXPECT_NE(r.files.at("f1.txt"), first.files.at("f1.txt"));
        for (const char *name : {"f2.txt", "f3.txt", "Interpol.txt", "approximation.txt"})
            EXPECT_EQ(r.files.at(name), first.files.at(name)) << name;
        EXPECT_TRUE(leftovers(dir).empty());
    }
}

// A file system that gives no figures for its space (ramfs: every count
// 0) is not full: the run is not refused for want of disk space.
TEST(Sharing, AFileSystemWithoutSpaceFiguresIsNotFull) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, for a private mount namespace");
    TempDir dir;
    SKIP_UNLESS(::unshare(CLONE_NEWNS) == 0 &&
                    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("none", dir.path().c_str(), "ramfs", 0, nullptr) == 0,
                "no mount namespace or ramfs can be made here");
    const RunResult r = run_program(dir, typical_input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files, typical_run::files);
}

// Root may fill the blocks a file system keeps back from other users, and
// no one else may: on a disk whose free blocks are nearly all kept back, a
// run that root finishes is refused, before any table, to another user.
TEST(Sharing, RootsFreeSpaceIsNotAUsers) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, for a private mount namespace");
    TempDir dir;
    const std::string image = (dir.path() / "disk.img").string();
    const fs::path disk = dir.path() / "disk";
    fs::create_directory(disk);
    const std::string make =
        "truncate -s 16M " + image + " && mkfs.ext4 -q -F -m 50 " + image + " >/dev/null 2>&1";
    SKIP_UNLESS(std::system(make.c_str()) == 0,
                "no ext4 file system can be made here (mkfs.ext4: e2fsprogs)");
    SKIP_UNLESS(
        ::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            std::system(
                ("mount -o loop " + image + " " + disk.string() + " 2>/dev/null").c_str()) == 0,
        "no loop device can be mounted here");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(disk.c_str(), 0777);
    // Filled by root until the other users have some 40 kB left, fewer than
    // the 79 kB that the tables of 10001 points need at least.
    struct statvfs fs_info;
    ASSERT_EQ(::statvfs(disk.c_str(), &fs_info), 0);
    const std::uint64_t users = fs_info.f_bavail * fs_info.f_frsize;
    ASSERT_GT(users, 100000u);
    ASSERT_EQ(std::system(("fallocate -l " + std::to_string(users - 40000) + " " +
                           (disk / "filler").string() + " 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(::statvfs(disk.c_str(), &fs_info), 0);
    SKIP_UNLESS(fs_info.f_bavail * fs_info.f_frsize < 79000 &&
                    fs_info.f_bfree * fs_info.f_frsize > 2000000,
                "the disk's figures did not come out as the test needs them");
    const std::string input = "0 1 0.0001 1 0.0001";
    // Run in the disk's folder, which a fresh directory of the harness's
    // is not in.
    const auto run_on_disk = [&](std::optional<std::pair<unsigned, unsigned>> user) {
        RunOptions in;
        in.user = user;
        in.read_files = false;
        in.program = "/bin/sh";
        in.arguments = {"-c", "cd \"$1\" && exec \"$0\"", testing_support::program_under_test(),
                        disk.string()};
        return run_program(dir, input, in);
    };
    RunResult r = run_on_disk(std::pair{runner, runner});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("tabfunc: not enough disk space for the files of 10001 points"))
        << r.err;
    EXPECT_FALSE(fs::exists(disk / "f1.txt"));
    r = run_on_disk(std::nullopt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(disk / "approximation.txt"));
    std::system(("umount " + disk.string()).c_str());
}

// A new grid whose files cannot fit is refused at once, before
// Interpol.txt is touched; so is a first grid, before any file.
TEST(Sharing, StepsThatCannotFitAreRefusedBeforeWriting) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, for a private mount namespace");
    TempDir dir;
    SKIP_UNLESS(small_disk(dir, "1m"), "no mount namespace or tmpfs can be made here");
    RunResult r = run_program(dir, "0 1 0.5 1 1e-6");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("tabfunc: not enough disk space for the files of 1000001 "
                                  "points: they need at least 19.8 MB where "))
        << r.err;
    EXPECT_TRUE(r.out.ends_with("enter new step")) << r.out;
    EXPECT_EQ(r.files.count("Interpol.txt") + r.files.count("approximation.txt"), 0u);
    r = run_program(dir, "0 1 1e-6 1 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("tabfunc: not enough disk space for the files of 1000001 "))
        << r.err;
    EXPECT_EQ(r.files.at("f1.txt"), typical_run::files.at("f1.txt"));
    EXPECT_TRUE(leftovers(dir).empty());
}

// ---- Messages that name the real cause ------------------------------------

// A folder the runner may not write: each table is told so, and
// Interpol.txt, which cannot be made there either.
TEST(Sharing, AFolderThatIsNotWritableIsNamed) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, to run the program as another user");
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    RunOptions options;
    options.user = {runner, runner};
    const RunResult r = run_program(dir, typical_input, options);
    EXPECT_EQ(r.status, 1);
    std::string expected;
    for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "Interpol.txt", "approximation.txt"})
        expected += std::string("tabfunc: cannot write ") + name + ": the folder is not writable\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, typical_run::out);
    EXPECT_TRUE(r.files.empty());
}

// A write-only Interpol.txt (mode 200), which a shell appends to, is
// appended to.
TEST(Sharing, AWriteOnlyInterpolIsAppendedTo) {
    SKIP_UNLESS(direct() && ::geteuid() == 0, "needs root, to run the program as another user");
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    dir.plant("Interpol.txt", "0 7 \n");
    ::chown((dir.path() / "Interpol.txt").c_str(), runner, runner);
    ::chmod((dir.path() / "Interpol.txt").c_str(), 0200);
    RunOptions options;
    options.user = {runner, runner};
    const RunResult r = run_program(dir, typical_input, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.files.at("Interpol.txt"), "0 7 \n" + typical_run::files.at("Interpol.txt"));
}

// Standard input in non-blocking mode, its answers coming later: they are
// waited for.
TEST(Sharing, NonBlockingStandardInputIsWaitedFor) {
    SKIP_UNLESS(!testing_support::webassembly_program(),
                "node's standard input in WebAssembly takes a non-blocking pipe's EAGAIN for an "
                "error");
    RunOptions options;
    options.nonblocking_input = true;
    options.input_after_seconds = 0.3;
    const RunResult r = run_program(typical_input, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, typical_run::out);
    EXPECT_EQ(r.files, typical_run::files);
}

// Started with SIGINT ignored, as a shell's background job is, the program
// keeps it ignored: sent SIGINT, it runs to its end.
TEST(Sharing, SigintIgnoredAtTheStartStaysIgnored) {
    SKIP_UNLESS(direct(), "needs the program's own process to signal");
    const std::string input = "0 1 0.00001 1 0.000005";
    const RunResult clean = run_program(input);
    RunOptions options;
    options.sigint_ignored = true;
    options.interrupt_signal = SIGINT;
    options.interrupt_after_seconds = 0.02;
    const RunResult r = run_program(input, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == clean.out);
    EXPECT_TRUE(r.files == clean.files);
}

// 200 million digits as the first answer, read in a small address space:
// its value is 0, and the run is the typical one.
TEST(Sharing, AnAnswerOfMillionsOfDigitsInLittleMemory) {
    SKIP_UNLESS(direct() && !testing_support::sanitized,
                "address-space limits need the program run directly, without a sanitizer");
    const std::string input = "0." + std::string(200'000'000, '0') + "1 1 0.5 1 0.3";
    RunOptions options;
    options.address_space_bytes = 96ull << 20;
    options.timeout_seconds = 60;
    const RunResult r = run_program(input, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, typical_run::out);
    EXPECT_EQ(r.files, typical_run::files);
}

} // namespace
