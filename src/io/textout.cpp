#include "io/textout.h"

#include "io/errors.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tabfunc {

TextOut::~TextOut() {
    close();
}

namespace {
std::string (*error_words)(int) = files::error_text;
} // namespace

void TextOut::set_error_words(std::string (*words)(int error)) {
    error_words = words != nullptr ? words : files::error_text;
}

void TextOut::open_replace(const char *name) {
    close();
    name_ = name;
    failed_ = false;
    mode_ = Mode::replacing;
    int error = 0;
    const platform::Folder &folder = files::working_folder(error);
    if (error == 0)
        error = replacement_.begin(folder, name);
    if (error != 0)
        fail(error);
    fd_ = replacement_.handle();
}

void TextOut::open_append(const char *name) {
    close();
    name_ = name;
    failed_ = false;
    mode_ = Mode::appending;
    int error = 0;
    const platform::Folder &folder = files::working_folder(error);
    if (error == 0)
        error = appending_.begin(folder, name);
    if (error != 0)
        fail(error);
    fd_ = appending_.handle();
    appended_at_ = appending_.start();
}

void TextOut::attach(platform::Handle fd, std::string_view name) {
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
    if (mode_ == Mode::appending) {
        drain_lines();
        return;
    }
    if (mode_ == Mode::capture) {
        capture_->append(buffer_, used_);
    } else if (!failed_ && mode_ != Mode::closed && fd_ != platform::no_handle) {
        if (const int error = platform::write_text(fd_, buffer_, used_))
            fail(error);
    }
    used_ = 0;
}

void TextOut::drain_lines() {
    // Whole lines only, the rest kept for the next piece, each write within
    // one page of the file where it can be: the kernel lets SIGKILL stop a
    // write between two pages only, so a run killed while it appends leaves
    // whole lines, save a line that straddles two pages, cut at their
    // boundary.
    constexpr std::uint64_t page = 4096;
    std::size_t out = 0;
    while (out < used_ && !failed_ && fd_ != platform::no_handle) {
        const auto room = static_cast<std::size_t>(page - appended_at_ % page);
        std::size_t end = std::min(used_, out + room);
        while (end > out && buffer_[end - 1] != '\n')
            --end;
        if (end == out) { // a line across the boundary: up to its own end
            end = std::min(used_, out + room);
            while (end < used_ && buffer_[end - 1] != '\n')
                ++end;
            if (buffer_[end - 1] != '\n')
                break; // not yet ended: kept
        }
        if (const int error = platform::write_text(fd_, buffer_ + out, end - out))
            fail(error);
        appended_at_ += end - out;
        out = end;
    }
    if (failed_)
        out = used_;
    std::memmove(buffer_, buffer_ + out, used_ - out);
    used_ -= out;
}

void TextOut::flush() {
    drain();
}

void TextOut::close() {
    drain();
    if (mode_ == Mode::appending && used_ > 0)
        fail(EIO); // no line end to finish on: never the case for a table
    used_ = 0;
    if (mode_ == Mode::appending && fd_ != platform::no_handle) {
        // Some file systems report a failed write only at the close.
        if (failed_)
            appending_.abandon();
        else if (const int error = appending_.finish())
            fail(error);
    } else if (mode_ == Mode::replacing && fd_ != platform::no_handle) {
        if (failed_)
            replacement_.abandon();
        else if (const int error = replacement_.finish())
            fail(error);
    }
    fd_ = platform::no_handle;
    capture_ = nullptr;
    mode_ = Mode::closed;
}

void TextOut::fail(int error) {
    if (failed_)
        return;
    failed_ = true;
    std::string what = "cannot write " + name_ + ": " + error_words(error);
    complain(what);
}

void finish_output() {
    if (const int error = files::make_durable())
        complain("cannot write the working folder's names: " + error_words(error));
    console().flush();
}

TextOut &console() {
    static TextOut *out = [] {
        static TextOut standard_output;
        standard_output.attach(platform::standard_output(), "standard output");
        return &standard_output;
    }();
    return *out;
}

} // namespace tabfunc
