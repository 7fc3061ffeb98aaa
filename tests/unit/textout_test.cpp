// Buffered text output: text of any length comes out whole and in order
// across the buffer's refills, and a destination that cannot be written
// is reported once, by name, however much more is written to it.
#include "io/errors.h"
#include "io/textout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using tabfunc::TextOut;

// A text of n bytes in which every position differs from its neighbours,
// so that a piece lost, doubled or moved shows.
std::string numbered(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += std::to_string(i) + (i % 7 == 6 ? '\n' : ' ');
    s.resize(n);
    return s;
}

TEST(TextOutTest, WritesLongerThanTheBufferComeOutWhole) {
    // Sizes around the buffer's capacity and a write of several buffers.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, TextOut::capacity - 1, TextOut::capacity,
                          TextOut::capacity + 1, 3 * TextOut::capacity + 17}) {
        std::string into;
        auto out = std::make_unique<TextOut>();
        out->capture(&into);
        const std::string text = numbered(n);
        out->write("<");
        out->write(text);
        out->write(">");
        out->close();
        EXPECT_EQ(into, "<" + text + ">") << n << " bytes";
    }
}

// reserve always grants max_piece bytes: with one byte less left it
// drains first, and with exactly that much left it does not.
TEST(TextOutTest, ReserveDrainsOnlyWhenAPieceWouldNotFit) {
    for (std::size_t room : {TextOut::max_piece, TextOut::max_piece - 1}) {
        std::string into;
        auto out = std::make_unique<TextOut>();
        out->capture(&into);
        const std::string text = numbered(TextOut::capacity - room);
        out->write(text);
        char *p = out->reserve();
        EXPECT_EQ(into.size(), room < TextOut::max_piece ? text.size() : 0) << room;
        std::memset(p, '+', TextOut::max_piece);
        out->commit(p + TextOut::max_piece);
        out->close();
        EXPECT_EQ(into, text + std::string(TextOut::max_piece, '+')) << room;
    }
}

#ifndef _WIN32
// A descriptor open for reading only: every write fails with EBADF.
TEST(TextOutTest, AFailingDestinationIsReportedOnceByName) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "GoogleTest cannot capture standard error in WebAssembly (no dup2); the tests "
                    "that run the program read its messages there";
#endif
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    tabfunc::reset_exit_status();
    ::testing::internal::CaptureStderr();
    {
        auto out = std::make_unique<TextOut>();
        out->attach(fd, "the table");
        out->write("first\n");
        out->flush();
        out->write(numbered(2 * TextOut::capacity));
        out->close();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::close(fd);
    EXPECT_EQ(said, "tabfunc: cannot write the table: " + std::string(std::strerror(EBADF)) + "\n");
    EXPECT_EQ(tabfunc::exit_status(), 1);
    tabfunc::reset_exit_status();
}
#endif

} // namespace
