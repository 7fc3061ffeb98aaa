// Replacing a file (files/replacing.cpp): by a private new file renamed
// over it, or in place after a whole kept copy; what is refused with
// nothing changed; what a replaced file keeps.
#include "files/files.h"
#include "files/parts.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
namespace files = tabfunc::files;
namespace platform = tabfunc::platform;
using testing_support::Folder;
using testing_support::put;

using Names = std::set<std::string>;

// The names beside `name` that a journal makes.
Names beside(const Folder &dir, const std::string &name) {
    Names found;
    for (const std::string &entry : dir.names()) {
        bool old = false;
        if (files::is_beside_name(entry, name, ".tmp", old) ||
            files::is_beside_name(entry, name, ".bak", old))
            found.insert(entry);
    }
    return found;
}

// The new text takes the file's place only when finished; until then, and
// when given up, the file is as it was, and nothing is left beside it. A
// name that is not there is made.
TEST(Replacing, ByANewFileWholeOrNotAtAll) {
    for (const bool earlier : {true, false}) {
        for (const bool finished : {true, false}) {
            Folder dir;
            if (earlier)
                dir.write("t.txt", "earlier");
            files::Replacement r;
            ASSERT_EQ(r.begin(dir.opened(), "t.txt"), 0);
            EXPECT_FALSE(r.in_place());
            put(r.handle(), "new text");
            EXPECT_EQ(dir.has("t.txt"), earlier);
            if (finished)
                ASSERT_EQ(r.finish(), 0);
            else
                r.abandon();
            const std::string want = finished ? "new text" : earlier ? "earlier" : "";
            EXPECT_EQ(dir.has("t.txt"), finished || earlier);
            EXPECT_EQ(dir.read("t.txt"), want) << earlier << finished;
            EXPECT_EQ(dir.names(), finished || earlier ? Names{"t.txt"} : Names{});
        }
    }
}

// A file with another hard link keeps its identity and links: it is
// rewritten in place, after a kept copy is made beside it, whole (its
// record proves it) before the file's first byte changes; the copy goes
// once the file is whole, and puts the earlier text back when the
// rewriting is given up.
TEST(Replacing, AHardLinkedFileInPlaceWithAWholeKeptCopyFirst) {
    SKIP_ON_THE_PAGES_FILE_SYSTEM("hard links");
    for (const bool finished : {true, false}) {
        Folder dir;
        dir.write("t.txt", "earlier, hard linked");
        fs::create_hard_link(dir / "t.txt", dir / "link.txt");
        files::Replacement r;
        ASSERT_EQ(r.begin(dir.opened(), "t.txt"), 0);
        EXPECT_TRUE(r.in_place());
        EXPECT_EQ(dir.read("t.txt"), "");
        const Names kept = beside(dir, "t.txt");
        ASSERT_EQ(kept.size(), 1u);
        {
            platform::Handle h = platform::no_handle;
            platform::FileInfo info, target;
            ASSERT_EQ(platform::open_at(dir.opened(), kept.begin()->c_str(), platform::read, h), 0);
            ASSERT_EQ(platform::info_of(h, info), 0);
            files::Kept what;
            EXPECT_TRUE(files::whole_kept_copy(h, info.size, what));
            const std::uint64_t device = what.device, inode = what.inode, length = what.length;
            ASSERT_EQ(platform::look_at(dir.opened(), "link.txt", target), 0);
            EXPECT_EQ(device, target.device);
            EXPECT_EQ(inode, target.inode);
            EXPECT_EQ(length, 20u);
            EXPECT_TRUE(kept.begin()->ends_with(".bak"));
            platform::close(h);
        }
        put(r.handle(), "new");
        if (finished)
            ASSERT_EQ(r.finish(), 0);
        else
            r.abandon();
        const std::string want = finished ? "new" : "earlier, hard linked";
        EXPECT_EQ(dir.read("t.txt"), want);
        EXPECT_EQ(dir.read("link.txt"), want);
        platform::FileInfo info;
        ASSERT_EQ(platform::look_at(dir.opened(), "t.txt", info), 0);
        EXPECT_EQ(info.links, 2u); // Windows' C runtime counts no links: asked here
        EXPECT_EQ(dir.names(), (Names{"link.txt", "t.txt"}));
    }
}

// A name taken by a folder is refused, and nothing made beside it.
TEST(Replacing, AFolderIsRefused) {
    Folder dir;
    fs::create_directory(dir / "t.txt");
    files::Replacement r;
    EXPECT_EQ(r.begin(dir.opened(), "t.txt"), EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "t.txt"));
    EXPECT_EQ(dir.names(), Names{"t.txt"});
}

#ifndef _WIN32

mode_t mode_of(const fs::path &p) {
    struct stat info = {};
    ::lstat(p.c_str(), &info);
    return info.st_mode & 07777;
}

// What is no regular file is refused at once, with nothing changed: a
// FIFO no one reads (opening it to write would wait for ever), a loop of
// links; a link into a folder that is not there is not followed into one.
TEST(Replacing, FifosLoopsAndLinksNowhereAreRefusedAtOnce) {
    SKIP_ON_THE_PAGES_FILE_SYSTEM("FIFOs, and follows links of its own");
    Folder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    fs::create_symlink("fifo.txt", dir / "to-fifo.txt");
    fs::create_symlink("loop-b.txt", dir / "loop-a.txt");
    fs::create_symlink("loop-a.txt", dir / "loop-b.txt");
    fs::create_symlink("missing/t.txt", dir / "nowhere.txt");
    const Names before = dir.names();
    const struct Row {
        const char *name;
        int error;
    } rows[] = {{"fifo.txt", platform::not_a_regular_file},
                {"to-fifo.txt", platform::not_a_regular_file},
                {"loop-a.txt", ELOOP},
                {"nowhere.txt", ENOENT}};
    for (const Row &row : rows) {
        const auto start = std::chrono::steady_clock::now();
        files::Replacement r;
        EXPECT_EQ(r.begin(dir.opened(), row.name), row.error) << row.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.name;
    }
    EXPECT_EQ(dir.names(), before);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "loop-a.txt"));
}

// A link is followed as the kernel follows it for a shell's >, never
// resolved by the program: the file it leads to is rewritten in place, its
// kept copy beside the link, in the folder written to; the link stays.
TEST(Replacing, ALinkIsFollowedAndItsFileRewrittenInPlace) {
    SKIP_ON_THE_PAGES_FILE_SYSTEM("links of the system's kind");
    Folder dir;
    fs::create_directory(dir / "elsewhere");
    dir.write("elsewhere/t.txt", "earlier");
    fs::create_symlink("elsewhere/t.txt", dir / "t.txt");
    files::Replacement r;
    ASSERT_EQ(r.begin(dir.opened(), "t.txt"), 0);
    EXPECT_TRUE(r.in_place());
    EXPECT_EQ(beside(dir, "t.txt").size(), 1u);
    put(r.handle(), "new");
    ASSERT_EQ(r.finish(), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "t.txt"));
    EXPECT_EQ(dir.read("elsewhere/t.txt"), "new");
    EXPECT_EQ(dir.names(), (Names{"elsewhere", "t.txt"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()),
              1);
}

// Private from the first byte: while the new text is written, whatever
// has a name beside the file may be read by its user alone; once in
// place, the file has its earlier mode, the set-user-ID bit and the
// group's and others' bits included.
TEST(Replacing, PrivateWhileWrittenThenTheEarlierMode) {
    for (const mode_t mode : {0644, 0640, 04755, 0600}) {
        Folder dir;
        dir.write("t.txt", "earlier");
        ASSERT_EQ(::chmod((dir / "t.txt").c_str(), mode), 0);
        files::Replacement r;
        ASSERT_EQ(r.begin(dir.opened(), "t.txt"), 0);
        put(r.handle(), std::string(100000, 'n'));
        for (const std::string &name : beside(dir, "t.txt"))
            EXPECT_EQ(mode_of(dir / name) & 077, 0u) << name;
        ASSERT_EQ(r.finish(), 0);
        EXPECT_EQ(mode_of(dir / "t.txt"), mode);
    }
}

// A new file has the mode a shell's > gives it.
TEST(Replacing, ANewFileHasTheModeOfTheUmask) {
    SKIP_ON_THE_PAGES_FILE_SYSTEM("umask that its files heed (they are made 0644)");
    const mode_t mask = ::umask(027);
    Folder dir;
    files::Replacement r;
    ASSERT_EQ(r.begin(dir.opened(), "t.txt"), 0);
    put(r.handle(), "new");
    ASSERT_EQ(r.finish(), 0);
    ::umask(mask);
    EXPECT_EQ(mode_of(dir / "t.txt"), 0640u);
}

#endif

} // namespace
