// What runs now gone left beside a file (files/leftovers.cpp): which names
// are the program's, which of them are tidied (only what no live run holds
// locked), which kept copy goes back into its file (only one whose record
// proves it whole and the copy of that very file), and what is left alone
// and told.
#include "files/files.h"
#include "files/parts.h"
#include "folder_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace files = tabfunc::files;
namespace platform = tabfunc::platform;
using testing_support::Folder;

const char *const hex = "0123456789abcdef";

// What the layer told, in this process.
std::vector<files::Note> told;
void keep_note(const files::Note &note) {
    told.push_back(note);
}

// The names a run makes beside "t.txt", and those of older versions; none
// other is the program's.
TEST(BesideNames, TheProgramsShapesAndNoOthers) {
    const struct Row {
        std::string entry;
        bool temporary, kept, old;
    } rows[] = {
        {".t.txt." + std::string(hex) + ".tmp", true, false, false},
        {".t.txt." + std::string(hex) + ".bak", false, true, false},
        {".t.txt.4242.tmp", true, false, true},
        {".t.txt.4242.0.bak", false, true, true},
        {".t.txt.0123456789ABCDEF.tmp", false, false, false}, // not its digits
        {".t.txt.0123456789abcde.tmp", false, false, false},  // 15 of them
        {".t.txt.42.x.tmp", false, false, false},
        {".t.txt..tmp", false, false, false},
        {".u.txt." + std::string(hex) + ".tmp", false, false, false}, // another file's
        {"t.txt." + std::string(hex) + ".tmp", false, false, false},
        {".t.txt." + std::string(hex) + ".tmp.old", false, false, false},
    };
    for (const Row &row : rows) {
        bool old = false;
        EXPECT_EQ(files::is_beside_name(row.entry, "t.txt", ".tmp", old), row.temporary)
            << row.entry;
        if (row.temporary) {
            EXPECT_EQ(old, row.old) << row.entry;
        }
        EXPECT_EQ(files::is_beside_name(row.entry, "t.txt", ".bak", old), row.kept) << row.entry;
        if (row.kept) {
            EXPECT_EQ(old, row.old) << row.entry;
        }
    }
    const std::string made = files::beside_name("t.txt", ".tmp");
    bool old = true;
    EXPECT_TRUE(files::is_beside_name(made, "t.txt", ".tmp", old));
    EXPECT_FALSE(old);
    EXPECT_NE(made, files::beside_name("t.txt", ".tmp"));
}

// A kept copy, as a run rewriting "t.txt" in place makes it: of `earlier`,
// for the file `of` (its identity).
std::string make_kept(const Folder &dir, const std::string &earlier, const std::string &of) {
    dir.write("source", earlier);
    platform::Handle source = platform::no_handle, kept = platform::no_handle;
    platform::FileInfo identity;
    std::string name;
    EXPECT_EQ(platform::open_at(dir.opened(), "source", platform::read, source), 0);
    EXPECT_EQ(platform::look_at(dir.opened(), of.c_str(), identity), 0);
    EXPECT_EQ(files::make_beside(dir.opened(), "t.txt", ".bak", kept, name), 0);
    files::Kept what;
    EXPECT_EQ(files::make_kept_copy(source, identity, 0, kept, what), 0);
    platform::close(source);
    platform::close(kept);
    fs::remove(dir / "source");
    return name;
}

// Temporary files no live run holds are removed, of today's names and
// older versions' alike; one a live run holds locked is kept, and so is
// everything that is not the program's.
TEST(Tidying, RemovesOnlyWhatNoLiveRunHolds) {
    Folder dir;
    dir.write("t.txt", "the file");
    const std::vector<std::string> gone = {".t.txt." + std::string(hex) + ".tmp",
                                           ".t.txt.99999999.tmp", ".t.txt.99999999.3.tmp",
                                           ".t.txt.4242.0.bak"};
    std::vector<std::string> kept = {".t.txt.fedcba9876543210.tmp", ".u.txt.4242.tmp",
                                     ".t.txt.ABCDEF0123456789.tmp", "t.txt.4242.tmp"};
    for (const auto &name : gone)
        dir.write(name, "left");
    for (const auto &name : kept)
        dir.write(name, "not to be touched");
    platform::Handle live = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), kept[0].c_str(), platform::read, live), 0);
    ASSERT_EQ(platform::try_lock(live), 0);
#ifdef __EMSCRIPTEN__
    // No locks there: no live run's file to keep.
    platform::close(live);
    live = platform::no_handle;
    fs::remove(dir / kept[0]);
    kept.erase(kept.begin());
#endif
    platform::Handle target = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), "t.txt", platform::read | platform::write, target),
              0);
    EXPECT_EQ(files::tidy_leftovers(dir.opened(), "t.txt", target), 0);
    platform::close(target);
    platform::close(live);
    for (const auto &name : gone)
        EXPECT_FALSE(dir.has(name)) << name;
    for (const auto &name : kept)
        EXPECT_EQ(dir.read(name), "not to be touched") << name;
    EXPECT_EQ(dir.read("t.txt"), "the file"); // a copy without a record is not put back
}

// A whole kept copy of the very file goes back into it, and then goes; a
// second copy, cut while it was made (its run never touched the file),
// goes too; one of another file is left alone and told once; one whose
// bytes are not what its record says is not put back.
TEST(Tidying, PutsBackOnlyAWholeCopyOfTheVeryFile) {
    files::set_note_teller(keep_note);
    Folder dir;
    dir.write("t.txt", "cut sh");
    dir.write("other.txt", "another file");
    const std::string whole = make_kept(dir, "earlier, whole", "t.txt");
    const std::string of_another = make_kept(dir, "another's", "other.txt");
    const std::string altered = make_kept(dir, "earlier, whole", "t.txt");
    {
        std::string bytes = dir.read(altered);
        bytes.back() = 'X';
        dir.write(altered, bytes);
    }
    const std::string cut = make_kept(dir, "earlier, whole", "t.txt");
    {
        const std::string bytes = dir.read(cut);
        dir.write(cut, bytes.substr(0, bytes.size() - 3));
    }
    told.clear();
    platform::Handle target = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), "t.txt", platform::read | platform::write, target),
              0);
    EXPECT_EQ(files::tidy_leftovers(dir.opened(), "t.txt", target), 0);
    EXPECT_EQ(files::tidy_leftovers(dir.opened(), "t.txt", target), 0);
    platform::close(target);
    EXPECT_EQ(dir.read("t.txt"), "earlier, whole");
    EXPECT_FALSE(dir.has(whole));
    EXPECT_FALSE(dir.has(altered));
    EXPECT_FALSE(dir.has(cut));
    EXPECT_TRUE(dir.has(of_another));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, files::Note::Kind::kept_copy_of_another);
    EXPECT_EQ(told[0].name, "t.txt");
    EXPECT_EQ(told[0].detail, of_another);
    files::set_note_teller(nullptr);
}

// A kept copy's record holds for its bytes alone: cut anywhere, or with
// any byte changed, it is no longer whole; what is put back is exactly
// its bytes, the file cut to them.
TEST(KeptCopy, WholeOnlyAsMadeAndPutBackExactly) {
    Folder dir;
    dir.write("t.txt", "a longer text than the kept one");
    const std::string earlier("kept\nbytes\r\n\0\xff", 14);
    const std::string name = make_kept(dir, earlier, "t.txt");
    const std::string bytes = dir.read(name);
    ASSERT_EQ(bytes.size(), files::record_size + earlier.size());
    const auto whole = [&](const std::string &content) {
        dir.write(name, content);
        platform::Handle h = platform::no_handle;
        EXPECT_EQ(platform::open_at(dir.opened(), name.c_str(), platform::read, h), 0);
        files::Kept what;
        const bool is = files::whole_kept_copy(h, content.size(), what);
        platform::close(h);
        return is;
    };
    EXPECT_TRUE(whole(bytes));
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(whole(bytes.substr(0, size))) << size;
    EXPECT_FALSE(whole(bytes + "x"));
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_FALSE(whole(changed)) << at;
    }
    dir.write(name, bytes);
    platform::Handle kept = platform::no_handle, target = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), name.c_str(), platform::read, kept), 0);
    ASSERT_EQ(platform::open_at(dir.opened(), "t.txt", platform::write, target), 0);
    char buffer[4];
    EXPECT_EQ(
        files::put_back(kept, files::Kept{0, 0, 0, earlier.size()}, target, buffer, sizeof buffer),
        0);
    platform::close(kept);
    platform::close(target);
    EXPECT_EQ(dir.read("t.txt"), earlier);
}

} // namespace
