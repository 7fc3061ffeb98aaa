// The primitives every journal stands on, on this system: a new private
// file is made only where nothing has the name (never following a link,
// never emptying a file); what a name is, told without following it; a
// lock held by another open file; text written with the platform's line
// ends.
#include "folder_fixture.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
namespace platform = tabfunc::platform;
using testing_support::Folder;

TEST(Primitives, AnExclusiveFileNeverTakesAName) {
    Folder dir;
    dir.write("taken", "keep me");
    platform::Handle h = platform::no_handle;
    EXPECT_EQ(platform::open_at(dir.opened(), "taken",
                                platform::read | platform::write | platform::exclusive, h),
              EEXIST);
    EXPECT_EQ(dir.read("taken"), "keep me");
#ifndef _WIN32
    fs::create_symlink("victim", dir / "link");
    dir.write("victim", "keep me too");
    EXPECT_EQ(platform::open_at(dir.opened(), "link", platform::write | platform::exclusive, h),
              EEXIST);
    EXPECT_EQ(dir.read("victim"), "keep me too");
    fs::create_symlink("nothing-yet", dir / "dangling");
    EXPECT_EQ(platform::open_at(dir.opened(), "dangling", platform::write | platform::exclusive, h),
              EEXIST);
    EXPECT_FALSE(dir.has("nothing-yet"));
#endif
    ASSERT_EQ(platform::open_at(dir.opened(), "new",
                                platform::read | platform::write | platform::exclusive, h),
              0);
    platform::close(h);
#ifndef _WIN32
    struct stat info = {};
    ::stat((dir / "new").c_str(), &info);
    EXPECT_EQ(info.st_mode & 077, 0u);
#endif
}

TEST(Primitives, WhatANameIsWithoutFollowingIt) {
    Folder dir;
    dir.write("file", "12345");
    fs::create_directory(dir / "folder");
    platform::FileInfo info;
    ASSERT_EQ(platform::look_at(dir.opened(), "absent", info), 0);
    EXPECT_EQ(info.kind, platform::Kind::absent);
    ASSERT_EQ(platform::look_at(dir.opened(), "file", info), 0);
    EXPECT_EQ(info.kind, platform::Kind::regular);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.links, 1u);
    EXPECT_TRUE(info.mine);
    ASSERT_EQ(platform::look_at(dir.opened(), "folder", info), 0);
    EXPECT_EQ(info.kind, platform::Kind::folder);
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__) // emscripten follows the link
    fs::create_symlink("file", dir / "link");
    ASSERT_EQ(platform::look_at(dir.opened(), "link", info), 0);
    EXPECT_EQ(info.kind, platform::Kind::link);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(platform::look_at(dir.opened(), "fifo", info), 0);
    EXPECT_EQ(info.kind, platform::Kind::other);
    ::chmod((dir / "file").c_str(), 0664);
    ASSERT_EQ(platform::look_at(dir.opened(), "file", info), 0);
    EXPECT_TRUE(info.others_may_write);
    EXPECT_EQ(info.mode, 0664u);
#endif
}

TEST(Primitives, ALockHeldThroughAnotherOpenFile) {
    SKIP_ON_THE_PAGES_FILE_SYSTEM("locks");
    Folder dir;
    dir.write("file", "");
    platform::Handle first = platform::no_handle, second = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), "file", platform::read, first), 0);
    ASSERT_EQ(platform::open_at(dir.opened(), "file", platform::read, second), 0);
    EXPECT_EQ(platform::try_lock(first), 0);
    EXPECT_EQ(platform::try_lock(second), platform::lock_held);
    platform::close(first);
    EXPECT_EQ(platform::try_lock(second), 0);
    platform::close(second);
}

TEST(Primitives, TextHasThePlatformsLineEnds) {
    Folder dir;
    platform::Handle h = platform::no_handle;
    ASSERT_EQ(platform::open_at(dir.opened(), "text", platform::write | platform::exclusive, h), 0);
    const std::string text = "0 1 \n1 2 \n\n";
    ASSERT_EQ(platform::write_text(h, text.data(), text.size()), 0);
    platform::close(h);
#ifdef _WIN32
    EXPECT_EQ(dir.read("text"), "0 1 \r\n1 2 \r\n\r\n");
#else
    EXPECT_EQ(dir.read("text"), text);
#endif
}

} // namespace
