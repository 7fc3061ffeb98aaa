// A child process on Windows (built with MinGW-w64).

#include "plot_platform.h"

#include "files/files.h"

#include <windows.h>

namespace tabfunc::plot::platform {

namespace {

// The child, for Ctrl+C to end.
HANDLE volatile running = nullptr;

void stop_child() {
    if (running != nullptr)
        ::TerminateProcess(running, 1);
}

int failed() {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
           : error == ERROR_ACCESS_DENIED                                 ? EACCES
           : error == ERROR_NOT_ENOUGH_MEMORY                             ? ENOMEM
                                                                          : EIO;
}

// `h` as a handle the child inherits, or the null device.
HANDLE inherited(Handle h, bool writes) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (h == no_handle)
        return ::CreateFileA("NUL", writes ? GENERIC_WRITE : GENERIC_READ, 0, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    ::DuplicateHandle(::GetCurrentProcess(), reinterpret_cast<HANDLE>(h), ::GetCurrentProcess(),
                      &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

} // namespace

bool can_run(const std::string &path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int make_pipe(Handle &read_end, Handle &write_end) {
    HANDLE r = nullptr, w = nullptr;
    if (!::CreatePipe(&r, &w, nullptr, 0))
        return failed();
    read_end = reinterpret_cast<Handle>(r);
    write_end = reinterpret_cast<Handle>(w);
    return 0;
}

int read_some(Handle h, char *data, std::size_t size, std::size_t &got) {
    DWORD n = 0;
    const BOOL ok =
        ::ReadFile(reinterpret_cast<HANDLE>(h), data, static_cast<DWORD>(size), &n, nullptr);
    got = ok ? n : 0;
    return ok || ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : failed();
}

int start_child(const std::string &program, const std::vector<std::string> &argv, Handle in,
                Handle out, Handle err) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inherited(in, false);
    startup.hStdOutput = inherited(out, true);
    startup.hStdError = inherited(err, true);
    std::string line = command_line(program, argv);
    PROCESS_INFORMATION child = {};
    const BOOL started = ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
    const int error = started ? 0 : failed();
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    if (started) {
        ::CloseHandle(child.hThread);
        running = child.hProcess;
        files::on_interruption(stop_child);
    }
    return error;
}

bool child_ended(int milliseconds, int &status, int &signal) {
    if (running == nullptr)
        return true;
    if (::WaitForSingleObject(running, milliseconds < 0 ? INFINITE : DWORD(milliseconds)) !=
        WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    ::GetExitCodeProcess(running, &code);
    ::CloseHandle(running);
    running = nullptr;
    status = static_cast<int>(code);
    signal = 0;
    return true;
}

void kill_child() {
    stop_child();
}

} // namespace tabfunc::plot::platform
