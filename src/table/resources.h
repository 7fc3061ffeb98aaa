// What the tables need of the machine: a run whose tables cannot fit, in
// memory or on the disk, is refused (TableProblem) with their size before
// anything of that step is written, instead of being killed halfway or
// filling the disk. The only file of the table layer that asks the
// operating system anything.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tabfunc {

// Tables of fewer bytes than this in all are not checked against the
// memory available: the allocation decides.
inline constexpr std::uint64_t memory_check_threshold = std::uint64_t{64} << 20;

// Refuses (no_memory, naming the point count) when `tables` tables of
// `points` values each come to memory_check_threshold or more and the
// system has not the memory for them.
void require_memory(int tables, int points);

// Makes `table` a table of n zeros, its earlier storage given back first:
// checked by require_memory, and an allocation that fails is refused the
// same way instead of a crash.
void make_table(std::vector<double> &table, int n);

// Gives the memory of a table back; assigning {} would keep it.
void release(std::vector<double> &table);

// The fewest bytes that `points` lines of a table file take: "i v " and a
// line end each, the value one character at least.
std::uint64_t least_table_bytes(int points);

// A file that a step of the dialogue writes: replaced whole (the earlier
// file stays on the disk until the new one is complete) or appended to.
struct StepFile {
    const char *name;
    bool appended;
};

// Refuses (no_disk_space, naming `points`) when the files of one step,
// `points` lines each, cannot fit in the free space of the file systems
// that hold them: on each, the bytes of the files appended to and of the
// largest file replaced, whose predecessors are freed only after it.
void require_disk(std::initializer_list<StepFile> files, int points);

// What the checks ask the system: a test can stand in for
// platform::memory_available and files::free_space; nullptr puts each
// back.
void set_memory_available(std::uint64_t (*available)());
void set_free_space(std::uint64_t (*free)(const char *name, std::uint64_t &device));

} // namespace tabfunc
