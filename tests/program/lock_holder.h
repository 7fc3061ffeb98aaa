// Another process that holds a file locked (flock), as a live run holds
// its temporary file or Interpol.txt: in this PID namespace, or, through
// unshare(1), in a PID namespace of its own, where its process id means
// nothing to this one; or another user's process holding a shared lock,
// as any reader of a file may. Let go when the holder goes away.
#pragma once

#include <csignal>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

class LockHolder {
  public:
    // Holds `path`; `pid_namespace` runs the holder in a new PID namespace;
    // a `user` other than 0 holds a shared lock as that user (and group).
    // held() tells whether it got there.
    LockHolder(const std::string &path, bool pid_namespace, unsigned user = 0) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (user != 0) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(127);
                ::execlp("flock", "flock", "-s", path.c_str(), "sleep", "600",
                         static_cast<char *>(nullptr));
            } else if (pid_namespace)
                ::execlp("unshare", "unshare", "--fork", "--pid", "--kill-child", "flock",
                         path.c_str(), "sleep", "600", static_cast<char *>(nullptr));
            else
                ::execlp("flock", "flock", path.c_str(), "sleep", "600",
                         static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Held once this process can no longer take the lock.
        for (int tries = 0; tries < 500 && !held_; ++tries) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            held_ = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0)
                ::close(fd);
            int status = 0;
            if (!held_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // it could not start, or could not make the namespace
                break;
            }
            if (!held_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~LockHolder() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace testing_support
