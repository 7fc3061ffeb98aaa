// The system's figures behind the memory and disk checks: units, the
// address space left net of what the process uses, a container's control
// groups (their working set, and files that are not what they should be),
// root's blocks against a user's.
#include "platform/platform.h"
#include "platform/system_figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using tabfunc::platform::address_space_left;
using tabfunc::platform::cgroup_memory_left;
using tabfunc::platform::meminfo_available;
using tabfunc::platform::read_system_file;
using tabfunc::platform::usable_bytes;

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

// Root may fill the blocks a file system keeps back from other users.
TEST(FreeSpace, RootsBlocksAgainstAUsers) {
    EXPECT_EQ(usable_bytes(1000, 950, 4096, true), 1000u * 4096);
    EXPECT_EQ(usable_bytes(1000, 950, 4096, false), 950u * 4096);
}

// A folder of control groups' files, made for a test and removed after.
class Groups {
  public:
    Groups() {
        std::random_device entropy;
        root_ = std::filesystem::temp_directory_path() /
                ("tabfunc-cgroup-" + std::to_string(entropy()));
    }
    ~Groups() { std::filesystem::remove_all(root_); }
    void write(const std::string &path, const std::string &text) const {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    std::uint64_t left(const char *proc_self_cgroup) const {
        return cgroup_memory_left(proc_self_cgroup, root_.string(), read_system_file);
    }
    const std::filesystem::path &root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// A container's limit: the least that its control group and the groups
// above it leave, from memory.max less memory.current (version 2; "max"
// sets none) or from memory.limit_in_bytes less memory.usage_in_bytes in
// the memory hierarchy (version 1).
TEST(MemoryAvailable, ControlGroupsOfBothVersions) {
    Groups g;
    g.write("memory.max", "max\n");
    g.write("memory.current", "7000000\n");
    g.write("box/memory.max", "536870912\n");
    g.write("box/memory.current", "36870912\n");
    g.write("box/run/memory.max", "max\n");
    g.write("box/run/memory.current", "1000\n");
    EXPECT_EQ(g.left("0::/box/run\n"), 500000000u);
    EXPECT_EQ(g.left("0::/box\n"), 500000000u);
    EXPECT_EQ(g.left("0::/\n"), UINT64_MAX);          // the root sets none
    EXPECT_EQ(g.left("0::/elsewhere\n"), UINT64_MAX); // no files: none
    // Usage above the limit leaves nothing.
    g.write("box/run/memory.max", "100\n");
    EXPECT_EQ(g.left("0::/box/run\n"), 0u);
    // Version 1, among other controllers' lines.
    g.write("memory/lab/memory.limit_in_bytes", "2147483648\n");
    g.write("memory/lab/memory.usage_in_bytes", "147483648\n");
    g.write("memory/memory.limit_in_bytes", "9223372036854771712\n");
    g.write("memory/memory.usage_in_bytes", "5000000000\n");
    EXPECT_EQ(g.left("12:cpu,cpuacct:/lab\n4:memory:/lab\n1:name=systemd:/lab\n"), 2000000000u);
}

// The page cache a group has read counts in its usage, but the kernel
// reclaims its inactive part before it kills: the working set is the
// usage less the inactive file pages, as a container's runtime counts it
// (memory.stat's inactive_file; total_inactive_file in version 1).
TEST(MemoryAvailable, ControlGroupsCountTheirWorkingSet) {
    Groups g;
    g.write("box/memory.max", "1000000000\n");
    g.write("box/memory.current", "900000000\n");
    g.write("box/memory.stat", "anon 100000000\nfile 800000000\nactive_file 100000000\n"
                               "inactive_file 700000000\nworkingset_refault_file 5\n");
    EXPECT_EQ(g.left("0::/box\n"), 800000000u);
    g.write("memory/lab/memory.limit_in_bytes", "1000000000\n");
    g.write("memory/lab/memory.usage_in_bytes", "900000000\n");
    g.write("memory/lab/memory.stat",
            "cache 800000000\ninactive_file 1\ntotal_inactive_file 600000000\n");
    EXPECT_EQ(g.left("4:memory:/lab\n"), 700000000u);
    // More inactive than used (the figures are read one after the other).
    g.write("box/memory.stat", "inactive_file 950000000\n");
    EXPECT_EQ(g.left("0::/box\n"), 1000000000u);
}

#ifndef _WIN32
// A group's file that is a FIFO (nothing would ever write it) is not read:
// the check goes on at once, as if the group set no limit.
TEST(MemoryAvailable, AControlGroupsFifoIsNotWaitedFor) {
    Groups g;
    g.write("box/memory.current", "1000\n");
    ASSERT_EQ(::mkfifo((g.root() / "box/memory.max").c_str(), 0644), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(g.left("0::/box\n"), UINT64_MAX);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::string text;
    EXPECT_FALSE(read_system_file((g.root() / "box/memory.max").string(), text));
}
#endif

} // namespace
