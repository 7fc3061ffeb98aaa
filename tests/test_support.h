// Small pieces shared by the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

// Built with AddressSanitizer: generated tests run fewer cases (the
// sanitized program is several times slower), and address-space limits
// cannot be used (the sanitizer cannot start under them).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

// The generated tests run only the first 1/N of their cases when
// TABFUNC_TEST_SCALE=N is set: under an emulator (qemu-user) every run of
// the program first pays for the emulator's start, and the arithmetic is
// several times slower.
inline int scale_down() {
    const char *text = std::getenv("TABFUNC_TEST_SCALE");
    const int n = text != nullptr ? std::atoi(text) : 1;
    return n > 1 ? n : 1;
}

// Small deterministic generator (splitmix64): the standard distributions
// are not required to give the same sequence everywhere, and a failing
// case must repeat on any machine from its seed.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    long long range(long long lo, long long hi) {
        return lo + static_cast<long long>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(int percent) { return range(0, 99) < percent; }
    // Uniform in [0, 1) with 53 random bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    template <class T> const T &pick(const std::vector<T> &v) {
        return v[static_cast<std::size_t>(range(0, static_cast<long long>(v.size()) - 1))];
    }

  private:
    std::uint64_t state_;
};

// The expected text of a console listing: "y(i) = v" per value, each
// followed by `ends` line ends.
inline std::string listing(const std::vector<std::string> &values, int ends = 1) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "y(" + std::to_string(i) + ") = " + values[i] + std::string(ends, '\n');
    return text;
}

// The expected text of a table file: "i v " and a line end per value.
inline std::string table_file(const std::vector<std::string> &values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += std::to_string(i) + " " + values[i] + " \n";
    return text;
}

// The lines of a text, each with its line end; a last line without one is
// kept as it is.
inline std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::string::size_type from = 0;
    while (from < text.size()) {
        const auto end = text.find('\n', from);
        const auto next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(from, next - from));
        from = next;
    }
    return lines;
}

// The same lines without their line ends.
inline std::vector<std::string> bare_lines_of(const std::string &text) {
    std::vector<std::string> lines = lines_of(text);
    for (std::string &line : lines)
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
    return lines;
}

// A double's bits, for comparisons to the bit.
inline std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A double in hexadecimal floating point ("0x1.8p+1"), exact, for messages.
inline std::string hex(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

} // namespace testing_support
