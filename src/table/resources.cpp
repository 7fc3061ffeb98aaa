#include "table/resources.h"

#include "files/files.h"
#include "io/textout.h"
#include "platform/platform.h"
#include "table/problem.h"

#include <algorithm>
#include <map>
#include <new>

namespace tabfunc {

namespace {

std::uint64_t (*memory_available)() = platform::memory_available;
std::uint64_t (*free_space)(const char *, std::uint64_t &) = files::free_space;

[[noreturn]] void refuse(TableProblem::Kind kind, int points, std::uint64_t needed,
                         std::uint64_t available) {
    TableProblem p(kind);
    p.count = points;
    p.needed = needed;
    p.available = available;
    throw p;
}

} // namespace

void set_memory_available(std::uint64_t (*available)()) {
    memory_available = available != nullptr ? available : platform::memory_available;
}

void set_free_space(std::uint64_t (*free)(const char *, std::uint64_t &)) {
    free_space = free != nullptr ? free : files::free_space;
}

void require_memory(int tables, int points) {
    // With memory overcommitted, as Linux does by default, an allocation
    // beyond what the system has succeeds and the process is killed later,
    // when the table is filled: ask first. Only for tables that matter:
    // the system's figure moves with every other process, and a run of a
    // few kilobytes was refused while another process held nearly all
    // memory. Smaller tables are left to the allocation, whose failure is
    // refused the same way.
    if (points <= 0)
        return;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(tables) * static_cast<std::uint64_t>(points) * sizeof(double);
    if (bytes < memory_check_threshold)
        return;
    const std::uint64_t available = memory_available();
    if (bytes > available)
        refuse(TableProblem::Kind::no_memory, points, bytes, available);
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
        refuse(TableProblem::Kind::no_memory, n, sizeof(double) * static_cast<std::uint64_t>(n), 0);
    }
}

std::uint64_t least_table_bytes(int points) {
    // Each line: the index's digits, and at least " v " and a line end.
    std::uint64_t bytes = 4 * static_cast<std::uint64_t>(std::max(points, 0));
    for (std::uint64_t from = 0, digits = 1, to = 10; from < static_cast<std::uint64_t>(points);
         from = to, to *= 10, ++digits)
        bytes += digits * (std::min<std::uint64_t>(to, static_cast<std::uint64_t>(points)) - from);
    return bytes;
}

void require_disk(std::initializer_list<StepFile> files, int points) {
    if (points <= 0)
        return;
    struct Need {
        std::uint64_t available = 0, appended = 0, replaced = 0;
    };
    std::map<std::uint64_t, Need> by_device;
    const std::uint64_t bytes = least_table_bytes(points);
    // What the writer has yet to write is not free any more.
    const std::uint64_t waiting = bytes_on_their_way();
    for (const StepFile &f : files) {
        std::uint64_t device = 0;
        const std::uint64_t available = free_space(f.name, device);
        Need &need = by_device[device];
        need.available = available > waiting ? available - waiting : 0;
        if (f.appended)
            need.appended += bytes;
        else
            need.replaced = std::max(need.replaced, bytes);
    }
    for (const auto &[device, need] : by_device) {
        const std::uint64_t needed = need.appended + need.replaced;
        if (needed > need.available)
            refuse(TableProblem::Kind::no_disk_space, points, needed, need.available);
    }
}

} // namespace tabfunc
