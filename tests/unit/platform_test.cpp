// The POSIX operating-system layer: the pieces of the memory check that
// read the system's figures (units, the address space left net of what
// the process uses, a container's control groups read from stand-in
// files), and replacing a file exclusively, keeping its permission bits
// and putting back a kept copy that a run now gone left.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tabfunc::platform::address_space_left;
using tabfunc::platform::cgroup_memory_left;
using tabfunc::platform::meminfo_available;

// /proc/meminfo gives kB: available memory and free swap, added, in bytes.
TEST(MemoryAvailable, MeminfoIsInKilobytes) {
    EXPECT_EQ(meminfo_available("MemTotal:       32000 kB\n"
                                "MemFree:         1000 kB\n"
                                "MemAvailable:    2000 kB\n"
                                "SwapTotal:       9000 kB\n"
                                "SwapFree:          48 kB\n"),
              std::uint64_t{2048} * 1024);
    EXPECT_EQ(meminfo_available("MemAvailable: 24576000 kB\n"), std::uint64_t{24576000} * 1024);
    EXPECT_EQ(meminfo_available("SwapFree: 0 kB\nMemAvailable: 0 kB\n"), 0u);
    // Neither figure: nothing can be told.
    EXPECT_EQ(meminfo_available("MemTotal: 32000 kB\n"), UINT64_MAX);
    EXPECT_EQ(meminfo_available(""), UINT64_MAX);
}

// Under a limit on the address space, what the process maps already is
// not there for the tables.
TEST(MemoryAvailable, AddressSpaceNetOfWhatIsUsed) {
    EXPECT_EQ(address_space_left(std::uint64_t{4} << 30, std::uint64_t{1} << 30),
              std::uint64_t{3} << 30);
    EXPECT_EQ(address_space_left(1000, 1000), 0u);
    EXPECT_EQ(address_space_left(1000, 4000), 0u);
}

// Writes `text` to `path`, making its folders.
void write_file(const std::filesystem::path &path, const std::string &text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A container's limit: the least that its control group and the groups
// above it leave, from memory.max less memory.current (version 2; "max"
// sets none) or from memory.limit_in_bytes less memory.usage_in_bytes in
// the memory hierarchy (version 1).
TEST(MemoryAvailable, ControlGroupsOfBothVersions) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("tabfunc-cgroup-" + std::to_string(::getpid()));
    const std::string r = root.string();
    write_file(root / "memory.max", "max\n");
    write_file(root / "memory.current", "7000000\n");
    write_file(root / "box/memory.max", "536870912\n");
    write_file(root / "box/memory.current", "36870912\n");
    write_file(root / "box/run/memory.max", "max\n");
    write_file(root / "box/run/memory.current", "1000\n");
    EXPECT_EQ(cgroup_memory_left("0::/box/run\n", r), 500000000u);
    EXPECT_EQ(cgroup_memory_left("0::/box\n", r), 500000000u);
    EXPECT_EQ(cgroup_memory_left("0::/\n", r), UINT64_MAX);   // the root sets none
    EXPECT_EQ(cgroup_memory_left("0::/elsewhere\n", r), UINT64_MAX); // no files: none
    // Usage above the limit leaves nothing.
    write_file(root / "box/run/memory.max", "100\n");
    EXPECT_EQ(cgroup_memory_left("0::/box/run\n", r), 0u);
    // Version 1, among other controllers' lines.
    write_file(root / "memory/lab/memory.limit_in_bytes", "2147483648\n");
    write_file(root / "memory/lab/memory.usage_in_bytes", "147483648\n");
    write_file(root / "memory/memory.limit_in_bytes", "9223372036854771712\n");
    write_file(root / "memory/memory.usage_in_bytes", "5000000000\n");
    EXPECT_EQ(cgroup_memory_left("12:cpu,cpuacct:/lab\n4:memory:/lab\n1:name=systemd:/lab\n", r),
              2000000000u);
    std::filesystem::remove_all(root);
}

// A fresh folder of the test's own, removed afterwards.
class Folder {
  public:
    Folder() {
        std::random_device entropy;
        do
            path_ = std::filesystem::temp_directory_path() /
                    ("tabfunc-platform-" + std::to_string(entropy()));
        while (!std::filesystem::create_directory(path_));
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::string contents(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary file of a replacement is created exclusively: a symbolic
// link already standing under its first name (this process's id and the
// count 0 in it) is neither followed, written through nor removed; the
// replacement takes the next name.
TEST(Replacing, TemporaryFileIsCreatedExclusively) {
    namespace platform = tabfunc::platform;
    Folder dir;
    std::ofstream(dir / "victim") << "keep me";
    std::ofstream(dir / "table.txt") << "earlier";
    const std::string planted = platform::name_beside(dir / "table.txt", ::getpid(), 0);
    std::filesystem::create_symlink(dir / "victim", planted);
    platform::Replacement r;
    ASSERT_EQ(platform::begin_replacing((dir / "table.txt").c_str(), r), 0);
    EXPECT_EQ(r.temporary, platform::name_beside(dir / "table.txt", ::getpid(), 1));
    ASSERT_EQ(platform::write_all(r.fd, "new", 3), 0);
    ASSERT_EQ(platform::finish_replacing(r), 0);
    EXPECT_EQ(contents(dir / "victim"), "keep me");
    EXPECT_EQ(contents(dir / "table.txt"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
}

// A replacement keeps the permission bits of the file it replaces, and one
// given up leaves the file and no temporary file.
TEST(Replacing, KeepsPermissionsOrLeavesTheFileAsItWas) {
    namespace platform = tabfunc::platform;
    Folder dir;
    const std::string table = dir / "table.txt";
    std::ofstream(table) << "earlier";
    ::chmod(table.c_str(), 0640);
    platform::Replacement r;
    ASSERT_EQ(platform::begin_replacing(table.c_str(), r), 0);
    ASSERT_EQ(platform::write_all(r.fd, "new", 3), 0);
    ASSERT_EQ(platform::finish_replacing(r), 0);
    EXPECT_EQ(contents(table), "new");
    struct stat info;
    ASSERT_EQ(::stat(table.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ASSERT_EQ(platform::begin_replacing(table.c_str(), r), 0);
    const std::string temporary = r.temporary;
    ASSERT_EQ(platform::write_all(r.fd, "half", 4), 0);
    platform::abandon_replacing(r);
    EXPECT_EQ(contents(table), "new");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// A run killed while it rewrote a table in place left the table cut and a
// kept copy of its earlier contents, locked by nobody now: the next
// replacement of the table puts the copy back first, then goes on.
TEST(Replacing, AKeptCopyOfARunNowGoneIsPutBack) {
    namespace platform = tabfunc::platform;
    Folder dir;
    const std::string table = dir / "table.txt";
    std::ofstream(table) << "cut sh";
    std::ofstream(platform::name_beside(table, 99999999, 0, ".bak")) << "earlier, whole";
    platform::Replacement r;
    ASSERT_EQ(platform::begin_replacing(table.c_str(), r), 0);
    EXPECT_EQ(contents(table), "earlier, whole");
    EXPECT_FALSE(std::filesystem::exists(platform::name_beside(table, 99999999, 0, ".bak")));
    platform::abandon_replacing(r);
    EXPECT_EQ(contents(table), "earlier, whole");
}

} // namespace
