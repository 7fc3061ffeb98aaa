// The memory policy of the tables: a run that its tables cannot fit is
// refused with a message that names its size, before anything is written,
// instead of being killed halfway. The only file of the table layer that
// asks the operating system anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabfunc {

// Tables of fewer bytes than this in all are not checked against the
// memory available: the allocation decides.
inline constexpr std::uint64_t memory_check_threshold = std::uint64_t{64} << 20;

// Refuses (Refusal, naming the point count) when `tables` tables of
// `points` values each come to memory_check_threshold or more and the
// system has not the memory for them.
void require_memory(int tables, int points);

// What require_memory asks for the memory available: a test can stand in
// for platform::memory_available; nullptr puts it back.
void set_memory_available(std::uint64_t (*available)());

// What the program says when memory for the tables of `points` values runs
// out.
std::string out_of_memory(int points);

// Makes `table` a table of n zeros, its earlier storage given back first:
// checked by require_memory, and an allocation that fails is refused with
// out_of_memory(n) instead of a crash.
void make_table(std::vector<double> &table, int n);

// Gives the memory of a table back; assigning {} would keep it.
void release(std::vector<double> &table);

} // namespace tabfunc
