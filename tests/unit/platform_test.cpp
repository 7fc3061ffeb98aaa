// The pieces of the memory check that read the system's figures: units
// and the address space left net of what the process uses.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace
