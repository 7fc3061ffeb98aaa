// Pieces that the POSIX files of both programs share (platform_posix.cpp,
// plot/plot_platform_posix.cpp): a file name that a signal handler may
// read at any moment, a system call retried when a signal interrupts it,
// and whole-file locks. Included by POSIX sources only.
#pragma once

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace tabfunc::platform::posix {

// A name for a signal handler to act on (a file to remove), in plain
// memory: set before the file comes into being and cleared once it is
// gone or in its place, so that it names the file at every moment the
// file exists. The first byte is written last, so that the handler never
// takes a name half written for the file's.
class SignalSafeName {
  public:
    void set(const std::string &name) {
        const std::size_t n = std::min(name.size(), sizeof text_ - 1);
        text_[0] = '\0';
        if (n == 0)
            return;
        std::memcpy(text_ + 1, name.data() + 1, n - 1);
        text_[n] = '\0';
        text_[0] = name[0];
    }
    void clear() { text_[0] = '\0'; }
    // Clears it if it names `name`.
    void clear_if(const char *name) {
        if (std::strcmp(name, text_) == 0)
            clear();
    }
    bool empty() const { return text_[0] == '\0'; }
    const char *c_str() const { return text_; }

  private:
    char text_[4096] = {};
};

// `call` again while it fails with EINTR: its last result.
template <class Call> auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

// An exclusive lock on the file behind `fd` (flock), which works across
// processes of other PID namespaces, and over NFS, where Linux takes it on
// the server. It belongs to the open file, not to the process: a duplicate
// of the descriptor keeps it while the descriptor itself is closed, and it
// goes with the last of them. True when taken; false when another holds
// it (or the file cannot be locked: `errno` then says why).
inline bool try_lock(int fd) {
    return retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
}

inline bool held_by_another(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

// Takes the lock, waiting for it as long as another process holds it;
// `waited` is called once, after the first second of waiting. 0, or the
// error of a file that cannot be locked.
inline int wait_for_lock(int fd, void (*waited)()) {
    const struct timespec pause = {0, 10'000'000}; // 10 ms
    for (int tries = 0;; ++tries) {
        if (try_lock(fd))
            return 0;
        if (!held_by_another(errno))
            return errno;
        if (tries == 100 && waited != nullptr)
            waited();
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace tabfunc::platform::posix
