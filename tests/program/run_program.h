// Runs the built tabfunc as a user would: in a fresh temporary working
// directory, with the answers on standard input, and collects standard
// output, standard error, how the run ended and every file it left.
//
// The program under test can be another build of it, set from outside:
// - TABFUNC_PROGRAM: the program to run instead of the one built here;
// - TABFUNC_RUNNER: words put before it (`wine`, `qemu-aarch64 -L dir`, or
//   `node --no-experimental-fetch` for a WebAssembly build's tabfunc.js);
// - TABFUNC_LINE_END=crlf: the program writes its text with CR LF line
//   ends (a Windows build). Every line end it writes must then be CR LF;
//   the harness checks that and hands the tests the text with plain line
//   ends, so every expectation reads the same on every platform.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A temporary directory, removed with everything in it when it goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Writes `bytes` exactly.
    void write(const std::string &name, const std::string &bytes) const;
    // Writes a text as the program under test would have written it, with
    // its line ends: a file of an earlier run.
    void plant(const std::string &name, const std::string &text) const;
    std::string read(const std::string &name) const;
    // Every regular file directly in the directory, by name, with its bytes
    // (its text, for a program that writes CR LF line ends).
    std::map<std::string, std::string> files() const;

  private:
    std::filesystem::path path_;
};

// The program the tests run: TABFUNC_PROGRAM, or the one built here.
std::string program_under_test();

// True when the program runs directly on this Linux system, not through a
// runner: only then do /dev/full, address-space limits and preloaded
// libraries reach it as the tests mean them to.
bool runs_directly();

// True when the program under test is a WebAssembly build run by node (a
// .js file): node's standard input there takes a non-blocking pipe's
// "try again" for an error.
bool webassembly_program();

// True when the program under test writes CR LF line ends.
bool writes_crlf();

// True when the program under test is a Windows build, as its CR LF line
// ends tell: some reasons for a failed write differ there.
bool windows_program();

enum class StdoutKind {
    captured, // a file the harness reads back
    closed,   // descriptor 1 not open at all
    dev_full, // /dev/full: every write fails with ENOSPC
};

struct RunOptions {
    StdoutKind stdout_kind = StdoutKind::captured;
    // Address-space limit for the program (setrlimit RLIMIT_AS), if any.
    std::optional<unsigned long long> address_space_bytes;
    // The run is killed after this long (six times as long through a
    // runner) and reported as timed out.
    double timeout_seconds = 20;
    // The program to run; the one under test unless a test says otherwise.
    std::string program = program_under_test();
    // Command-line arguments after the program's name.
    std::vector<std::string> arguments;
    // A signal sent to the program this long after it started, unless it
    // has ended by then (0: none).
    int interrupt_signal = 0;
    double interrupt_after_seconds = 0;
    // Variables set in the program's environment, in addition to this
    // process's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // Runs the program as this user and group, without other groups (the
    // tests must run as root for it).
    std::optional<std::pair<unsigned, unsigned>> user;
    // Standard input a pipe in non-blocking mode, the input written into it
    // only this long after the start.
    bool nonblocking_input = false;
    double input_after_seconds = 0;
    // The program started with SIGINT ignored, as a shell's background job is.
    bool sigint_ignored = false;
    // The files the run left read into the result: a test of files of
    // gigabytes does without them.
    bool read_files = true;
};

struct RunResult {
    std::string out; // standard output (empty unless captured)
    std::string err; // standard error
    int status = -1; // exit status, or -1 when ended by a signal
    int signal = 0;  // the signal that ended it, or 0
    bool timed_out = false;
    std::map<std::string, std::string> files; // working directory afterwards
};

// Runs the program in `dir` with `input` as its whole standard input.
RunResult run_program(const TempDir &dir, const std::string &input, const RunOptions &options = {});

// Convenience: a fresh directory per run.
RunResult run_program(const std::string &input, const RunOptions &options = {});

} // namespace testing_support
