// Running gnuplot.exe on Windows (built with MinGW-w64): a child process
// with its standard input and error on pipes and its standard output on
// the image file.

#include "plot_platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <windows.h>

namespace tabfunc::plot::platform {

namespace {

// The child that draws, ended by Ctrl+C before the image it draws into is
// tidied away.
HANDLE volatile running_child = nullptr;

void stop_child() {
    if (running_child != nullptr)
        ::TerminateProcess(running_child, 1);
}

// The errno value closest to a Windows error.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    default:
        return EIO;
    }
}

// The program file of `name`: on PATH, then in gnuplot's usual install
// folders under Program Files. Empty when it is nowhere.
std::string find_program(const std::string &name) {
    char found[MAX_PATH];
    const char *path = std::getenv("PATH");
    if (path != nullptr &&
        ::SearchPathA(path, name.c_str(), ".exe", sizeof found, found, nullptr) != 0)
        return found;
    for (const char *root : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const char *folder = std::getenv(root);
        if (folder == nullptr)
            continue;
        const std::string candidate = std::string(folder) + "\\" + name + "\\bin\\" + name + ".exe";
        if (::GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
    return "";
}

// A command line that gives the child its words back as they are.
std::string command_line(const std::string &program, const std::vector<std::string> &argv) {
    std::string line = "\"" + program + "\"";
    for (std::size_t i = 1; i < argv.size(); ++i) {
        line += " \"";
        int backslashes = 0;
        for (const char c : argv[i]) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(static_cast<std::size_t>(backslashes) * (c == '"' ? 2 : 1), '\\');
            backslashes = 0;
            if (c == '"')
                line += '\\';
            line += c;
        }
        line.append(static_cast<std::size_t>(backslashes) * 2, '\\');
        line += '"';
    }
    return line;
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

// The pipes to the child's standard input and from its standard error,
// and what its standard output is: the child's ends inherited, ours not.
struct Pipes {
    HANDLE in_read = nullptr, in_write = nullptr, err_read = nullptr, err_write = nullptr;
    HANDLE out = INVALID_HANDLE_VALUE;
};

// Step 1: the pipes made, and the image file (or NUL) for the child's
// standard output. False, with run's start_error, when they cannot be.
bool open_pipes(Handle output, Pipes &p, ProgramRun &run) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&p.in_read, &p.in_write, &inherit, 0)) {
        run.start_error = errno_of(::GetLastError());
        return false;
    }
    if (!::CreatePipe(&p.err_read, &p.err_write, &inherit, 0)) {
        run.start_error = errno_of(::GetLastError());
        ::CloseHandle(p.in_read);
        ::CloseHandle(p.in_write);
        return false;
    }
    ::SetHandleInformation(p.in_write, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(p.err_read, HANDLE_FLAG_INHERIT, 0);
    const HANDLE image = reinterpret_cast<HANDLE>(output);
    if (image != INVALID_HANDLE_VALUE)
        ::DuplicateHandle(::GetCurrentProcess(), image, ::GetCurrentProcess(), &p.out, 0, TRUE,
                          DUPLICATE_SAME_ACCESS);
    else
        p.out = ::CreateFileA("NUL", GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    return true;
}

// Step 2: the child started with the pipes as its standard streams; the
// child's ends closed here. 0, or Windows' error.
DWORD start_child(const std::string &program, const std::vector<std::string> &argv, Pipes &p,
                  PROCESS_INFORMATION &child) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = p.in_read;
    startup.hStdOutput = p.out;
    startup.hStdError = p.err_write;
    std::string line = command_line(program, argv);
    const BOOL started = ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
    const DWORD failure = started ? 0 : ::GetLastError();
    ::CloseHandle(p.in_read);
    ::CloseHandle(p.err_write);
    if (p.out != INVALID_HANDLE_VALUE)
        ::CloseHandle(p.out);
    if (started)
        ::CloseHandle(child.hThread);
    return failure;
}

// The script fed on a thread of its own, so that a child that writes much
// before it reads cannot block the run; a child that stops reading ends
// the writes with an error.
std::thread feed(HANDLE in_write, std::string_view input) {
    return std::thread([in_write, input] {
        std::size_t sent = 0;
        while (sent < input.size()) {
            DWORD n = 0;
            const DWORD piece =
                static_cast<DWORD>(std::min<std::size_t>(input.size() - sent, 1 << 16));
            if (!::WriteFile(in_write, input.data() + sent, piece, &n, nullptr) || n == 0)
                break;
            sent += n;
        }
        ::CloseHandle(in_write);
    });
}

// What the pipe holds now, into `errors` (its first 64 KiB kept): some of
// it, none yet, or the pipe closed by the child.
enum class Taken { some, none, closed };
Taken take_errors(HANDLE err_read, std::string &errors) {
    constexpr std::size_t keep = 64 * 1024;
    char buffer[1 << 16];
    DWORD ready = 0, n = 0;
    if (!::PeekNamedPipe(err_read, nullptr, 0, nullptr, &ready, nullptr))
        return ::GetLastError() == ERROR_BROKEN_PIPE ? Taken::closed : Taken::none;
    if (ready == 0 ||
        !::ReadFile(err_read, buffer, std::min<DWORD>(ready, sizeof buffer), &n, nullptr) || n == 0)
        return Taken::none;
    const std::size_t room = keep - std::min(keep, errors.size());
    errors.append(buffer, std::min<std::size_t>(room, n));
    return Taken::some;
}

// Step 3: its errors collected until it ends, or stopped at the deadline.
void collect_until_done(HANDLE err_read, HANDLE process, Clock::time_point deadline,
                        ProgramRun &run) {
    bool open = true;
    for (;;) {
        const Taken taken = open ? take_errors(err_read, run.errors) : Taken::closed;
        if (taken == Taken::some)
            continue;
        open = taken != Taken::closed;
        if (::WaitForSingleObject(process, open ? 5 : 20) == WAIT_OBJECT_0) {
            while (take_errors(err_read, run.errors) == Taken::some) {
                // what it wrote last is still in the pipe
            }
            return;
        }
        if (Clock::now() >= deadline) {
            ::TerminateProcess(process, 1);
            ::WaitForSingleObject(process, INFINITE);
            run.stopped = true;
            return;
        }
    }
}

} // namespace

ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             Handle output, double seconds) {
    ProgramRun run;
    if (argv.empty())
        return run;
    const std::string program = find_program(argv[0]);
    if (program.empty())
        return run;
    run.found = true;
    Pipes pipes;
    if (!open_pipes(output, pipes, run))
        return run;
    PROCESS_INFORMATION child = {};
    if (const DWORD failure = start_child(program, argv, pipes, child)) {
        ::CloseHandle(pipes.in_write);
        ::CloseHandle(pipes.err_read);
        run.start_error = errno_of(failure);
        return run;
    }
    running_child = child.hProcess;
    on_interruption(stop_child);
    std::thread feeder = feed(pipes.in_write, input);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    collect_until_done(pipes.err_read, child.hProcess, deadline, run);
    feeder.join();
    ::CloseHandle(pipes.err_read);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    running_child = nullptr;
    ::CloseHandle(child.hProcess);
    run.status = static_cast<int>(status);
    return run;
}

} // namespace tabfunc::plot::platform
