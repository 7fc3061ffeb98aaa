#include "table/memory.h"

#include "io/errors.h"
#include "platform/platform.h"

#include <new>
#include <string>

namespace tabfunc {

namespace {
std::uint64_t (*memory_available)() = platform::memory_available;
} // namespace

std::string out_of_memory(int points) {
    return "not enough memory for the tables of " + std::to_string(points) +
           " points; expected a larger step or a shorter interval";
}

void set_memory_available(std::uint64_t (*available)()) {
    memory_available = available != nullptr ? available : platform::memory_available;
}

void require_memory(int tables, int points) {
    // With memory overcommitted, as Linux does by default, an allocation
    // beyond what the system has succeeds and the process is killed later,
    // when the table is filled: ask first. Only for tables that matter:
    // the system's figure moves with every other process, and a run of a
    // few kilobytes was refused while another process held nearly all
    // memory. Smaller tables are left to the allocation, whose failure is
    // refused with the same message.
    if (points <= 0)
        return;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(tables) * static_cast<std::uint64_t>(points) * sizeof(double);
    if (bytes >= memory_check_threshold && bytes > memory_available())
        throw Refusal(out_of_memory(points));
}

void release(std::vector<double> &table) {
    std::vector<double>().swap(table);
}

void make_table(std::vector<double> &table, int n) {
    require_memory(1, n);
    try {
        release(table);
        table.reserve(static_cast<std::size_t>(n));
        // Only a hint, given before the fill first touches the memory.
        platform::hint_huge_pages(table.data(), sizeof(double) * table.capacity());
        table.assign(static_cast<std::size_t>(n), 0.0);
    } catch (const std::bad_alloc &) {
        throw Refusal(out_of_memory(n));
    }
}

} // namespace tabfunc
