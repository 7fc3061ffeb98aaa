// What the tables need of the machine (src/table/resources.cpp): which
// tables are measured against the memory the system reports, and the disk
// space a step's files take at the least.
#include "table_fixture.h"

#include "table/problem.h"
#include "table/resources.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

// Every allocation of this test program counted, so that a test can see the
// most memory held at once while a table is made.
namespace allocations {
std::atomic<std::uint64_t> live{0}, peak{0};
void note(std::int64_t change) {
    const std::uint64_t now = live += static_cast<std::uint64_t>(change);
    std::uint64_t was = peak;
    while (now > was && !peak.compare_exchange_weak(was, now)) {
    }
}
} // namespace allocations

// The size kept in front of each block, a whole alignment's worth.
constexpr std::size_t header = alignof(std::max_align_t);

void *operator new(std::size_t n) {
    char *p = static_cast<char *>(std::malloc(n + header));
    if (p == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t *>(p) = n;
    allocations::note(static_cast<std::int64_t>(n));
    return p + header;
}
void operator delete(void *q) noexcept {
    if (q == nullptr)
        return;
    char *p = static_cast<char *>(q) - header;
    allocations::note(-static_cast<std::int64_t>(*reinterpret_cast<std::size_t *>(p)));
    std::free(p);
}
void operator delete(void *q, std::size_t) noexcept {
    operator delete(q);
}

namespace {

using namespace table_fixture;

// ---------------------------------------------------------------------------
// The memory check

// The memory the system reports, as a test sets it.
std::uint64_t reported_memory = 0;
std::uint64_t reported() {
    return reported_memory;
}

class MemoryCheck : public FuncTest {
  protected:
    void SetUp() override {
        FuncTest::SetUp();
        tabfunc::set_memory_available(reported);
    }
    void TearDown() override {
        tabfunc::set_memory_available(nullptr);
        FuncTest::TearDown();
    }
};

// With another process holding nearly all memory, the system reports
// almost none: a table of a few kilobytes must still be made, the
// allocation deciding, and only tables of 64 MiB or more in all are
// measured against the report.
TEST_F(MemoryCheck, OnlyTablesOf64MiBOrMoreAreMeasured) {
    reported_memory = 4096;
    func small(0, 1, 0.001); // 1001 points: 8 kB
    small.massiv1();
    EXPECT_EQ(small.table().size(), 1001u);
    console_text();

    // 8388608 doubles are 64 MiB, 3 * 2796203 are 64 MiB and 24 bytes.
    struct Case {
        int tables, points;
        bool refused;
    };
    for (const Case &c : {Case{1, 8388607, false}, Case{1, 8388608, true}, Case{3, 2796202, false},
                          Case{3, 2796203, true}}) {
        SCOPED_TRACE(std::to_string(c.tables) + " tables of " + std::to_string(c.points));
        if (c.refused)
            EXPECT_THROW(tabfunc::require_memory(c.tables, c.points), tabfunc::TableProblem);
        else
            EXPECT_NO_THROW(tabfunc::require_memory(c.tables, c.points));
    }
    // Enough reported: nothing is refused.
    reported_memory = std::uint64_t{1} << 40;
    EXPECT_NO_THROW(tabfunc::require_memory(3, 2147483647));
    // Exactly what is available is enough; a byte less is not.
    reported_memory = 3 * 8388608 * std::uint64_t{8};
    EXPECT_NO_THROW(tabfunc::require_memory(3, 8388608));
    reported_memory -= 1;
    EXPECT_THROW(tabfunc::require_memory(3, 8388608), tabfunc::TableProblem);
}

// A table is made in the place of the old one, which is given back first,
// so that the two are never held at once; and one the memory check refuses
// is refused before anything is allocated, with the old table kept.
TEST_F(MemoryCheck, ANewTableNeverLivesBesideTheOldOrBeforeItsCheck) {
    reported_memory = std::uint64_t{1} << 40;
    constexpr int n = 1000000;
    std::vector<double> table(n - 1, 1.0); // too small to be reused
    allocations::peak = allocations::live.load();
    const std::uint64_t before = allocations::live;
    tabfunc::make_table(table, n);
    EXPECT_EQ(table.size(), std::size_t{n});
    EXPECT_LT(allocations::peak - before, std::uint64_t{n} * sizeof(double) / 2)
        << "the old table was still held when the new one was allocated";

    reported_memory = 0;
    allocations::peak = allocations::live.load();
    const std::uint64_t held = allocations::live;
    EXPECT_THROW(tabfunc::make_table(table, 8388608), tabfunc::TableProblem);
    EXPECT_LT(allocations::peak - held, std::uint64_t{1} << 20) << "allocated before the check";
    EXPECT_EQ(table.size(), std::size_t{n}) << "the old table is given up for a refused one";
}

// A 32-bit build on 64-bit Windows is large-address-aware: the three
// tables of a run may take more than 2 GiB in all, up to what its 4 GiB of
// address space holds; more than that is refused before anything is made.
TEST_F(FuncTest, ThirtyTwoBitBuildTakesTablesOfMoreThanTwoGiB) {
    if (sizeof(void *) != 4)
        GTEST_SKIP() << "for 32-bit builds";
    constexpr int points = 110000000; // 880 MB a table, 2.64 GB for three
    EXPECT_NO_THROW(tabfunc::require_memory(3, points));
    std::vector<double> a, b, c;
    EXPECT_NO_THROW({
        tabfunc::make_table(a, points);
        tabfunc::make_table(b, points);
        tabfunc::make_table(c, points);
    });
    EXPECT_EQ(c.size(), static_cast<std::size_t>(points));
    tabfunc::release(a);
    tabfunc::release(b);
    tabfunc::release(c);
    // 4.8 GB cannot be in a 32-bit address space.
    EXPECT_THROW(tabfunc::require_memory(3, 200000000), tabfunc::TableProblem);
}

// ---------------------------------------------------------------------------
// The disk check

// Each line "i v " and a line end takes its index's digits and four bytes
// at the least.
TEST(LeastTableBytes, DigitsOfEachIndexAndFourBytes) {
    EXPECT_EQ(tabfunc::least_table_bytes(0), 0u);
    EXPECT_EQ(tabfunc::least_table_bytes(1), 5u);   // "0 v \n"
    EXPECT_EQ(tabfunc::least_table_bytes(10), 50u); // ten one-digit indices
    EXPECT_EQ(tabfunc::least_table_bytes(11), 56u); // and the index 10
    EXPECT_EQ(tabfunc::least_table_bytes(2147483647),
              4 * 2147483647ULL + 10 + 2 * 90 + 3 * 900 + 4 * 9000 + 5 * 90000 + 6 * 900000 +
                  7 * 9000000 + 8 * 90000000 + 9 * 900000000ULL + 10 * 1147483647ULL);
}

// The free space of each file's file system, as a test sets it: the file
// name's first letter is its device.
std::map<char, std::uint64_t> free_by_device;
std::uint64_t stand_in_free(const char *name, std::uint64_t &device) {
    device = static_cast<unsigned char>(name[0]);
    return free_by_device[name[0]];
}

class DiskCheck : public ::testing::Test {
  protected:
    void SetUp() override { tabfunc::set_free_space(stand_in_free); }
    void TearDown() override {
        tabfunc::set_free_space(nullptr);
        free_by_device.clear();
    }
};

// A step fits where, on each file system, the files appended to and the
// largest file replaced fit: 1000 lines take 6890 bytes at the least.
TEST_F(DiskCheck, AppendedFilesAddUpAndReplacedOnesTakeTurns) {
    const std::uint64_t table = tabfunc::least_table_bytes(1000);
    ASSERT_EQ(table, 6890u);
    const auto refused = [](std::initializer_list<tabfunc::StepFile> files) {
        try {
            tabfunc::require_disk(files, 1000);
        } catch (const tabfunc::TableProblem &p) {
            EXPECT_EQ(p.kind, tabfunc::TableProblem::Kind::no_disk_space);
            EXPECT_EQ(p.count, 1000);
            return p.needed;
        }
        return std::uint64_t{0};
    };
    free_by_device['a'] = table;
    EXPECT_EQ(refused({{"a1", false}, {"a2", false}}), 0u); // one after the other
    EXPECT_EQ(refused({{"a1", true}}), 0u);
    EXPECT_EQ(refused({{"a1", true}, {"a2", false}}), 2 * table); // the block and the line
    free_by_device['a'] = table - 1;
    EXPECT_EQ(refused({{"a1", false}}), table);
    // On two file systems, each holds its own.
    free_by_device['a'] = table;
    free_by_device['b'] = table;
    EXPECT_EQ(refused({{"a1", true}, {"b2", false}}), 0u);
    free_by_device['b'] = 0;
    EXPECT_EQ(refused({{"a1", true}, {"b2", false}}), table);
    // No points, no check.
    EXPECT_NO_THROW(tabfunc::require_disk({{"b", true}}, 0));
}

} // namespace
