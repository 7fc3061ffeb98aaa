// Cost of one number's text: write_number against the to_chars reference
// and snprintf("%g"), on the values a large run writes and on a wide mix.
// The figure to read is ns per number (the "per_number" counter is the
// inverse of the items rate).
#include "compat/std_compat.h"
#include "table/table_line.h"
#include "text/numtext.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// What the large runs write: x^3 and sin x at every 15th point of the grid
// of step 1e-6 in [0, 1], the abscissae, and sums of the two tables.
const std::vector<double> &grid_values() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        const int n = 1 << 16;
        v.reserve(4 * n);
        for (int i = 0; i < n; ++i) {
            double x = (15 * i) * 1e-6;
            v.push_back(std::pow(x, 3.0));
            v.push_back(std::sin(x));
            v.push_back(x);
            v.push_back(std::pow(x, 3.0) + std::sin(x));
        }
        return v;
    }();
    return values;
}

// Random magnitudes, both signs, in random order: 1e-5 to 1e7 (the typical
// range), and 1e-30 to 1e30 (a third of it beyond the exact paths, written
// by to_chars); and, separately, any bit pattern at all (mostly huge or
// tiny exponents).
std::vector<double> random_values(int min_exponent, int max_exponent) {
    std::mt19937_64 gen(1);
    std::vector<double> v;
    const auto span = static_cast<std::uint64_t>(max_exponent - min_exponent + 1);
    for (int i = 0; i < (1 << 16); ++i) {
        double unit = static_cast<double>(gen() >> 11) * 0x1p-53;
        int p = static_cast<int>(gen() % span) + min_exponent;
        double x = unit * std::pow(10.0, p);
        v.push_back(i % 2 ? -x : x);
    }
    return v;
}

const std::vector<double> &typical_values() {
    static const std::vector<double> values = random_values(-4, 7);
    return values;
}

const std::vector<double> &wide_values() {
    static const std::vector<double> values = random_values(-29, 30);
    return values;
}

const std::vector<double> &bit_pattern_values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 gen(2);
        std::vector<double> v;
        while (v.size() < (1 << 16)) {
            double x = tabfunc::bit_cast<double>(gen());
            if (std::isfinite(x))
                v.push_back(x);
        }
        return v;
    }();
    return values;
}

// The writer is a template argument, so that each loop calls it directly.
template <char *(*write)(char *, double)>
void run(benchmark::State &state, const std::vector<double> &values) {
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        char *end = write(buf, values[i]);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        if (++i == values.size())
            i = 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["per_number"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

char *fast(char *out, double v) {
    return tabfunc::write_number(out, v);
}
char *reference(char *out, double v) {
    return tabfunc::write_number_reference(out, v);
}
char *printf_g(char *out, double v) {
    return out + std::snprintf(out, 64, "%g", v);
}

void BM_write_number_grid(benchmark::State &s) {
    run<fast>(s, grid_values());
}
void BM_to_chars_grid(benchmark::State &s) {
    run<reference>(s, grid_values());
}
void BM_snprintf_grid(benchmark::State &s) {
    run<printf_g>(s, grid_values());
}
void BM_write_number_typical(benchmark::State &s) {
    run<fast>(s, typical_values());
}
void BM_to_chars_typical(benchmark::State &s) {
    run<reference>(s, typical_values());
}
void BM_snprintf_typical(benchmark::State &s) {
    run<printf_g>(s, typical_values());
}
void BM_write_number_wide(benchmark::State &s) {
    run<fast>(s, wide_values());
}
void BM_to_chars_wide(benchmark::State &s) {
    run<reference>(s, wide_values());
}
void BM_snprintf_wide(benchmark::State &s) {
    run<printf_g>(s, wide_values());
}
void BM_write_number_bits(benchmark::State &s) {
    run<fast>(s, bit_pattern_values());
}
void BM_to_chars_bits(benchmark::State &s) {
    run<reference>(s, bit_pattern_values());
}

void BM_index_text(benchmark::State &state) {
    char buf[64];
    tabfunc::IndexText index;
    std::uint32_t i = 0;
    for (auto _ : state) {
        char *end = index.put(buf);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
        index.next();
        if (++i == 2000001) { // the indices of a resampled large run, in order
            i = 0;
            index = tabfunc::IndexText();
        }
    }
    state.counters["per_number"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_write_number_grid);
BENCHMARK(BM_to_chars_grid);
BENCHMARK(BM_snprintf_grid);
BENCHMARK(BM_write_number_typical);
BENCHMARK(BM_to_chars_typical);
BENCHMARK(BM_snprintf_typical);
BENCHMARK(BM_write_number_wide);
BENCHMARK(BM_to_chars_wide);
BENCHMARK(BM_snprintf_wide);
BENCHMARK(BM_write_number_bits);
BENCHMARK(BM_to_chars_bits);
BENCHMARK(BM_index_text);

BENCHMARK_MAIN();
