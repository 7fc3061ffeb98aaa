// The primitives every journal stands on, on this system: a new private
// file is made only where nothing has the name (never following a link,
// never emptying a file); what a name is, told without following it; a
// lock held by another open file; text written with the platform's line
// ends; the memory left under a limit on the address space.
#include "folder_fixture.h"
#include "platform/platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <sys/resource.h>
#define TABFUNC_TEST_ADDRESS_LIMIT 1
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

#ifdef TABFUNC_TEST_ADDRESS_LIMIT
// Under ulimit -v, what is left is the limit less what is mapped, in bytes:
// with 1 GiB reserved and the limit 64 MiB above all that is mapped, about
// 64 MiB are left, not the limit less a count of pages.
TEST(Primitives, MemoryUnderAnAddressLimitIsTheLimitLessTheBytesMapped) {
    if (testing_support::sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory takes the address space";
    void *reserved =
        ::mmap(nullptr, std::size_t{1} << 30, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    FILE *statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    unsigned long long pages = 0;
    ASSERT_EQ(std::fscanf(statm, "%llu", &pages), 1);
    std::fclose(statm);
    const unsigned long long mapped =
        pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    rlimit was;
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &was), 0);
    rlimit limit = was;
    limit.rlim_cur = mapped + (64ull << 20);
    if (was.rlim_max != RLIM_INFINITY && limit.rlim_cur > was.rlim_max)
        GTEST_SKIP() << "the hard limit on the address space is below what the test maps";
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    rlimit now;
    const bool held = ::getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_cur == limit.rlim_cur;
    const std::uint64_t left = platform::memory_available();
    ::setrlimit(RLIMIT_AS, &was);
    if (!held) {
        ::munmap(reserved, std::size_t{1} << 30);
        GTEST_SKIP() << "the limit on the address space does not hold here (qemu-user ignores it)";
    }
    ::munmap(reserved, std::size_t{1} << 30);
    EXPECT_LE(left, 64ull << 20);
    EXPECT_GE(left, 32ull << 20);
}
#endif

} // namespace
