#include "textout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tabfunc {

namespace {
int status = 0;

// Writes all of [data, data + size) to fd; 0, or the errno of the failure.
int write_all(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // no progress: do not spin
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

void complain(std::string_view what) {
    std::string line = "tabfunc: ";
    line.append(what);
    line.push_back('\n');
    // Unbuffered on purpose: the message must not wait for, or be lost
    // with, any buffered output. If even this fails there is nowhere left
    // to say it; the exit status still tells.
    (void)write_all(2, line.data(), line.size());
    status = 1;
}

int exit_status() {
    return status;
}

void reset_exit_status() {
    status = 0;
}

TextOut::~TextOut() {
    close();
}

void TextOut::open_truncate(const char *name) {
    open_file(name, O_TRUNC);
}

void TextOut::open_append(const char *name) {
    open_file(name, O_APPEND);
}

void TextOut::open_file(const char *name, int how) {
    close();
    name_ = name;
    failed_ = false;
    mode_ = Mode::fd_owned;
    fd_ = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | how, 0666);
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    if (fd_ <= 2) {
        // A standard descriptor was free (the program was started with it
        // closed and nothing could be put in its place): a table file must
        // not take its number, or console output would end up in the file.
        const int moved = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
        const int error = errno;
        ::close(fd_);
        fd_ = moved;
        if (fd_ < 0)
            fail(error);
    }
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
    } else if (!failed_ && mode_ != Mode::closed) {
        if (const int error = write_all(fd_, buffer_, used_))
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
        if (::close(fd_) != 0 && errno != EINTR)
            fail(errno);
    }
    fd_ = -1;
    capture_ = nullptr;
    mode_ = Mode::closed;
}

void TextOut::fail(int error) {
    if (failed_)
        return;
    failed_ = true;
    std::string what = "cannot write " + name_ + ": " + std::strerror(error);
    complain(what);
}

TextOut &console() {
    static TextOut *out = [] {
        static TextOut standard_output;
        standard_output.attach(1, "standard output");
        return &standard_output;
    }();
    return *out;
}

void guard_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Read-only, so that output meant for a closed standard output
            // fails with an error instead of vanishing.
            int taken = ::open("/dev/null", O_RDONLY);
            if (taken >= 0 && taken != fd) {
                ::dup2(taken, fd);
                ::close(taken);
            }
        }
    }
}

} // namespace tabfunc
