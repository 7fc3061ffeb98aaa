// The fixture of the table layer's tests: every test runs in a fresh empty
// working directory, with the console captured and the answers taken from
// a string; and comparisons of doubles to the bit.
#pragma once

#include "io/answers.h"
#include "io/errors.h"
#include "io/textout.h"
#include "table/func.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace table_fixture {

using tabfunc::func;
namespace fs = std::filesystem;

inline const double nan_value = std::numeric_limits<double>::quiet_NaN();

// Whether the platform's text files end their lines with CR LF (Windows).
constexpr bool text_crlf = TABFUNC_TEXT_CRLF;

// A new empty directory under the system's temporary directory.
inline fs::path fresh_directory() {
    std::random_device entropy;
    for (;;) {
        const fs::path dir =
            fs::temp_directory_path() / ("tabfunc-unit-" + std::to_string(entropy()));
        if (fs::create_directory(dir))
            return dir;
    }
}

using testing_support::bits;

// Same double to the bit, except that any NaN matches any NaN: the sign of
// a NaN is not visible in the output.
inline ::testing::AssertionResult same_value(double expected, double actual) {
    if (std::isnan(expected) ? std::isnan(actual) : bits(expected) == bits(actual))
        return ::testing::AssertionSuccess();
    char text[80];
    std::snprintf(text, sizeof text, "expected %.17g (%a), got %.17g (%a)", expected, expected,
                  actual, actual);
    return ::testing::AssertionFailure() << text;
}

inline void expect_table(const std::vector<double> &expected, const std::vector<double> &actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(same_value(expected[i], actual[i])) << "at index " << i;
}

using Texts = std::vector<std::string>;
using testing_support::listing;
using testing_support::table_file;

// Every test runs in a fresh empty working directory, with the console
// captured and the answers taken from a string.
class FuncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::current_path();
        dir_ = fresh_directory();
        fs::current_path(dir_);
        tabfunc::reset_exit_status();
        tabfunc::console().capture(&captured_);
    }

    void TearDown() override {
        tabfunc::settle_output(true);
        tabfunc::console().flush();
        tabfunc::console().attach(tabfunc::platform::standard_output(), "standard output");
        tabfunc::set_answers(nullptr);
        fs::current_path(home_);
        fs::remove_all(dir_);
        // Nothing in these tests may fail to write.
        EXPECT_EQ(tabfunc::exit_status(), 0);
    }

    // Everything written to the console since the last call.
    std::string console_text() {
        tabfunc::console().flush();
        std::string s;
        s.swap(captured_);
        return s;
    }

    void answer(const std::string &text) {
        answers_ = text;
        tabfunc::set_answers(&answers_);
    }

    // Whether a file is there, and its text, once everything written so
    // far is out (the writer finishes files beside the program). Where
    // text files end their lines with CR LF, every line end must be CR LF,
    // and the text comes back with plain ones.
    static bool exists(const char *name) {
        tabfunc::settle_output(true);
        return fs::exists(name);
    }
    static std::string file(const char *name) {
        tabfunc::settle_output(true);
        std::ifstream in(name, std::ios::binary);
        EXPECT_TRUE(in.is_open()) << name << " was not written";
        std::ostringstream s;
        s << in.rdbuf();
        if (!text_crlf)
            return s.str();
        std::string text;
        const std::string bytes = s.str();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                continue;
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                ADD_FAILURE() << name << ": a line end without CR at byte " << i;
            text += bytes[i];
        }
        return text;
    }

    // A file as an earlier run left it, with the platform's line ends.
    static void write_file(const char *name, const std::string &text) {
        std::string bytes;
        for (char c : text) {
            if (c == '\n' && text_crlf)
                bytes += '\r';
            bytes += c;
        }
        std::ofstream(name, std::ios::binary) << bytes;
    }

  private:
    fs::path home_;
    fs::path dir_;
    std::string captured_;
    std::string answers_;
};

} // namespace table_fixture
