// The system's figures behind the memory and disk checks, worked out from
// the text the system gives: portable, so that every platform file shares
// them and the tests can hand them stand-in text.
#pragma once

#include <cstdint>
#include <string>

namespace tabfunc::platform {

// What the text of /proc/meminfo says can be had: MemAvailable and
// SwapFree (given in kB), in bytes; UINT64_MAX when it says neither.
std::uint64_t meminfo_available(const char *text);

// What a limit on the address space leaves to a process using `used`.
std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used);

// Reads a control group's file whole (a small regular file, never a FIFO
// or a device); false when it cannot.
using GroupFileReader = bool (*)(const std::string &path, std::string &text);

// What the control groups named by the text of /proc/self/cgroup leave,
// their files read under `root` (/sys/fs/cgroup): the least, over the group
// and each group above it, of its limit less its working set, which is
// what a container's runtime counts (usage less the inactive page cache,
// which the kernel reclaims before it kills): memory.max less
// memory.current less memory.stat's inactive_file (version 2), or
// memory.limit_in_bytes less memory.usage_in_bytes less total_inactive_file
// (version 1, in its "memory" hierarchy). UINT64_MAX where none sets a
// limit.
std::uint64_t cgroup_memory_left(const char *proc_self_cgroup, const std::string &root,
                                 GroupFileReader read);

// The bytes a user may fill from statvfs's figures: root may fill the
// blocks kept back from other users too.
std::uint64_t usable_bytes(std::uint64_t free_blocks, std::uint64_t available_blocks,
                           std::uint64_t block_size, bool root);

} // namespace tabfunc::platform
