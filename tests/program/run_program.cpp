#include "run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

std::vector<std::string> runner_words() {
    std::vector<std::string> words;
    const char *runner = std::getenv("TABFUNC_RUNNER");
    std::istringstream in(runner != nullptr ? runner : "");
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string with_crlf(const std::string &text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

// The text of a CR LF program's output with plain line ends; a line end
// without its CR is a fault of the program, reported against `what`.
std::string without_crlf(const std::string &bytes, const std::string &what) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t bare = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue; // the CR of a CR LF; its LF follows
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++bare;
        out += bytes[i];
    }
    if (bare > 0)
        ADD_FAILURE() << what << ": " << bare << " line ends without CR";
    return out;
}

std::string text_of(const std::string &bytes, const std::string &what) {
    return writes_crlf() ? without_crlf(bytes, what) : bytes;
}

} // namespace

std::string program_under_test() {
    const char *program = std::getenv("TABFUNC_PROGRAM");
    return program != nullptr && *program != '\0' ? program : TABFUNC_BINARY;
}

static double timeout_factor() {
    // Through a runner every start and every write costs more: a large
    // dialogue under wine on two busy cores takes several times as long.
    return runs_directly() ? 1 : 6;
}

bool runs_directly() {
    return runner_words().empty();
}

bool webassembly_program() {
    const std::string program = program_under_test();
    return program.size() > 3 && program.compare(program.size() - 3, 3, ".js") == 0;
}

bool writes_crlf() {
    const char *ends = std::getenv("TABFUNC_LINE_END");
    return ends != nullptr && std::string(ends) == "crlf";
}

bool windows_program() {
    return writes_crlf();
}

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tabfunc-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string &name, const std::string &bytes) const {
    spit(path_ / name, bytes);
}

void TempDir::plant(const std::string &name, const std::string &text) const {
    spit(path_ / name, writes_crlf() ? with_crlf(text) : text);
}

std::string TempDir::read(const std::string &name) const {
    return slurp(path_ / name);
}

std::map<std::string, std::string> TempDir::files() const {
    std::map<std::string, std::string> all;
    for (const auto &entry : fs::directory_iterator(path_)) {
        // A planted symlink loop or dangling link is not a file of the run.
        std::error_code ec;
        if (entry.is_regular_file(ec) && !ec)
            all[entry.path().filename().string()] =
                text_of(slurp(entry.path()), entry.path().filename().string());
    }
    return all;
}

namespace {

// The regular files directly in `dir`, byte for byte.
std::map<std::string, std::string> raw_files(const fs::path &dir) {
    std::map<std::string, std::string> all;
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::error_code ec;
        if (entry.is_regular_file(ec) && !ec)
            all[entry.path().filename().string()] = slurp(entry.path());
    }
    return all;
}

// Puts the regular files of `dir` back as `before` had them.
void restore_files(const fs::path &dir, const std::map<std::string, std::string> &before) {
    for (const auto &[name, bytes] : raw_files(dir)) {
        if (before.find(name) == before.end())
            fs::remove(dir / name);
    }
    for (const auto &[name, bytes] : before)
        spit(dir / name, bytes);
}

// Wine sometimes fails under the program, about once in several thousand
// runs: its loader crashes as the process exits, after the program has
// done all its work (glibc's dynamic loader then reports it), or its
// client loses its server ("wine client error:"). Nothing else is ever
// taken for it; the run is made again from the files it started with.
bool runner_crashed_at_exit(const RunResult &r) {
    return !runs_directly() &&
           (r.err.find("Inconsistency detected by ld.so") != std::string::npos ||
            r.err.find("wine client error:") != std::string::npos);
}

// One run; standard output and standard error as the bytes written, the
// files not yet read.
RunResult run_once(const TempDir &dir, const std::string &input, const RunOptions &options) {
    // The streams live outside the working directory, so that the files
    // the program leaves there are exactly its own.
    TempDir io;
    const fs::path in_path = io.path() / "stdin";
    const fs::path out_path = io.path() / "stdout";
    const fs::path err_path = io.path() / "stderr";
    spit(in_path, input);
    int input_pipe[2] = {-1, -1};
    if (options.nonblocking_input && ::pipe(input_pipe) != 0)
        throw std::runtime_error("pipe failed");

    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(127);
        int in = options.nonblocking_input ? input_pipe[0] : ::open(in_path.c_str(), O_RDONLY);
        if (options.nonblocking_input) {
            ::close(input_pipe[1]);
            ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
        }
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || err < 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(err, 2);
        switch (options.stdout_kind) {
        case StdoutKind::captured: {
            int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0)
                ::_exit(127);
            ::dup2(out, 1);
            ::close(out);
            break;
        }
        case StdoutKind::closed:
            ::close(1);
            break;
        case StdoutKind::dev_full: {
            int out = ::open("/dev/full", O_WRONLY);
            if (out < 0)
                ::_exit(127);
            ::dup2(out, 1);
            ::close(out);
            break;
        }
        }
        ::close(in);
        ::close(err);
        if (options.address_space_bytes) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = *options.address_space_bytes;
            ::setrlimit(RLIMIT_AS, &limit);
        }
        for (const auto &[name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // No core files from a crashing run.
        struct rlimit no_core = {0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        if (options.sigint_ignored)
            ::signal(SIGINT, SIG_IGN);
        if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(options.user->second) != 0 ||
                             ::setuid(options.user->first) != 0))
            ::_exit(126);
        std::vector<std::string> words = runner_words();
        words.push_back(options.program);
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char *> argv;
        for (auto &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }

    RunResult result;
    int wstatus = 0;
    const auto started = std::chrono::steady_clock::now();
    if (options.nonblocking_input) {
        ::close(input_pipe[0]);
        std::this_thread::sleep_for(std::chrono::duration<double>(options.input_after_seconds));
        (void)!::write(input_pipe[1], input.data(), input.size());
        ::close(input_pipe[1]);
    }
    const auto deadline =
        started + std::chrono::duration<double>(options.timeout_seconds * timeout_factor());
    const auto interrupt_at =
        started + std::chrono::duration<double>(options.interrupt_after_seconds);
    bool interrupted = options.interrupt_signal == 0;
    for (;;) {
        if (!interrupted && std::chrono::steady_clock::now() >= interrupt_at) {
            ::kill(pid, options.interrupt_signal);
            interrupted = true;
        }
        pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
    if (options.stdout_kind == StdoutKind::captured)
        result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

} // namespace

RunResult run_program(const TempDir &dir, const std::string &input, const RunOptions &options) {
    // A run the runner spoilt is made again from the same files; a wrong
    // result of the program itself is never run again.
    constexpr int attempts = 3;
    // Only a runner spoils a run: the files are kept for it alone.
    const auto before =
        runs_directly() ? std::map<std::string, std::string>{} : raw_files(dir.path());
    for (int attempt = 1;; ++attempt) {
        RunResult result = run_once(dir, input, options);
        if (attempt == attempts || !runner_crashed_at_exit(result)) {
            result.out = text_of(result.out, "standard output");
            result.err = text_of(result.err, "standard error");
            if (options.read_files)
                result.files = dir.files();
            return result;
        }
        std::fprintf(stderr, "note: the runner crashed as the program exited; run again\n");
        restore_files(dir.path(), before);
    }
}

RunResult run_program(const std::string &input, const RunOptions &options) {
    TempDir dir;
    return run_program(dir, input, options);
}

} // namespace testing_support
