#include "io/textout.h"

#include "io/errors.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace tabfunc {

TextOut::~TextOut() {
    close();
}

void TextOut::open_replace(const char *name) {
    close();
    name_ = name;
    failed_ = false;
    mode_ = Mode::replacing;
    if (const int error = platform::begin_replacing(name, replacement_))
        fail(error);
    fd_ = replacement_.fd;
}

void TextOut::open_append(const char *name) {
    close();
    name_ = name;
    failed_ = false;
    mode_ = Mode::fd_owned;
    int error = 0;
    fd_ = platform::open_for_appending(name, error);
    if (fd_ < 0)
        fail(error);
}

void TextOut::attach(int fd, std::string_view name) {
    close();
    name_ = name;
    failed_ = false;
    fd_ = fd;
    mode_ = Mode::fd_borrowed;
}

void TextOut::capture(std::string *into) {
    close();
    name_ = "captured output";
    failed_ = false;
    capture_ = into;
    mode_ = Mode::capture;
}

void TextOut::write(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity)
            drain();
        std::size_t n = std::min(text.size(), capacity - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void TextOut::drain() {
    if (mode_ == Mode::capture) {
        capture_->append(buffer_, used_);
    } else if (!failed_ && mode_ != Mode::closed && fd_ >= 0) {
        if (const int error = platform::write_all(fd_, buffer_, used_))
            fail(error);
    }
    used_ = 0;
}

void TextOut::flush() {
    drain();
}

void TextOut::close() {
    drain();
    if (mode_ == Mode::fd_owned && fd_ >= 0) {
        // Some file systems report a failed write only here.
        if (const int error = platform::close_file(fd_))
            fail(error);
    } else if (mode_ == Mode::replacing && fd_ >= 0) {
        if (failed_)
            platform::abandon_replacing(replacement_);
        else if (const int error = platform::finish_replacing(replacement_))
            fail(error);
    }
    fd_ = -1;
    capture_ = nullptr;
    mode_ = Mode::closed;
}

void TextOut::fail(int error) {
    if (failed_)
        return;
    failed_ = true;
    std::string what = "cannot write " + name_ + ": " + platform::error_text(error);
    complain(what);
}

TextOut &console() {
    static TextOut *out = [] {
        static TextOut standard_output;
        standard_output.attach(platform::standard_output, "standard output");
        return &standard_output;
    }();
    return *out;
}

} // namespace tabfunc
