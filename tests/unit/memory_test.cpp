// Unit tests of the memory policy: which tables are measured against the
// memory the system reports.
#include "table_fixture.h"

#include "table/memory.h"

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
            EXPECT_THROW(tabfunc::require_memory(c.tables, c.points), tabfunc::Refusal);
        else
            EXPECT_NO_THROW(tabfunc::require_memory(c.tables, c.points));
    }
    // Enough reported: nothing is refused.
    reported_memory = std::uint64_t{1} << 40;
    EXPECT_NO_THROW(tabfunc::require_memory(3, 2147483647));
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
    EXPECT_THROW(tabfunc::require_memory(3, 200000000), tabfunc::Refusal);
}

} // namespace
