// The pieces of the memory check that read the system's figures: units
// and the address space left net of what the process uses.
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

} // namespace
