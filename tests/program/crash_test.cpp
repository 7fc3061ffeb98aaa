// What a power cut at any moment of a run leaves on the disk, and what the
// next run makes of it.
//
// A shim (record_shim.cpp) records every call of a run that changes the
// working folder's files, in order. Replayed from the folder as it was,
// the record gives, for every point the run could have reached, the states
// the disk could hold after a crash there:
// - a file's data is on the disk up to its last sync; of what was written
//   after, none, about half (the first half of a single write: a torn one)
//   or all of it may be;
// - the names are on the disk up to the folder's last sync; of the changes
//   after it, ext4's ordered journal keeps a prefix, and a stricter file
//   system may keep any of them: here every prefix, all but any one, and
//   any one alone.
// In each state every table is the earlier one or the new one, or has a
// whole kept copy beside it; and the next run, with the same answers, ends
// normally without a word on standard error, and leaves exactly the files
// the crashed run would have, with the crashed run's history block either
// rolled back or whole.
#include "files/parts.h"
#include "run_program.h"
#include "test_support.h"
#include "typical_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

const std::vector<std::string> tables = {"f1.txt", "f2.txt", "f3.txt", "approximation.txt"};

// ---- The record, replayed -------------------------------------------------

struct Op {
    enum Kind { create, write, size, rename, unlink, link, sync, sync_folder };
    Kind kind = sync_folder;
    int file = -1;        // the file written, sized, synced, made or linked
    std::string name, to; // create, unlink, link: name; rename: name to `to`
    std::uint64_t at = 0; // write: the offset; size: the length
    std::string bytes;    // write
    bool names_op() const {
        return kind == create || kind == rename || kind == unlink || kind == link;
    }
};

std::string unhex(const std::string &text) {
    std::string bytes;
    if (text == "-")
        return bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// A folder as the test sees it: each name's file, and each file's bytes.
struct Folder {
    std::map<std::string, int> names;
    std::map<int, std::string> data;
};

struct Recording {
    Folder before;
    std::vector<Op> ops;
    // The test's number for each inode the run knew, the latest it was
    // given (an inode a kept copy names is alive, so never given twice).
    std::map<std::uint64_t, int> file_of_inode;
};

Folder snapshot(const fs::path &dir, std::map<std::uint64_t, int> &by_inode) {
    Folder folder;
    for (const auto &entry : fs::directory_iterator(dir)) {
        struct stat info;
        EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
        const auto [at, made] =
            by_inode.try_emplace(info.st_ino, static_cast<int>(by_inode.size()));
        folder.names[entry.path().filename().string()] = at->second;
        if (made) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            folder.data[at->second] = bytes.str();
        }
    }
    return folder;
}

// The ops of the record, each file named by the test's own number for it
// (an inode's number is used again once the inode is gone).
std::vector<Op> replay(const std::string &path, const Folder &before,
                       std::map<std::uint64_t, int> &by_inode) {
    std::ifstream in(path);
    std::vector<Op> ops;
    std::set<std::string> names;
    for (const auto &[name, file] : before.names)
        names.insert(name);
    int next = static_cast<int>(by_inode.size()) + 1000;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        Op op;
        unsigned long long inode = 0;
        if (what == "open") {
            int fd = 0, flags = 0;
            words >> fd >> inode >> op.name >> flags;
            if (names.count(op.name) != 0 || (flags & O_CREAT) == 0)
                continue;
            by_inode[inode] = next++;
            op.kind = Op::create;
            op.file = by_inode[inode];
            names.insert(op.name);
        } else if (what == "write") {
            std::string hex;
            words >> inode >> op.at >> hex;
            op.kind = Op::write;
            op.bytes = unhex(hex);
        } else if (what == "size") {
            words >> inode >> op.at;
            op.kind = Op::size;
        } else if (what == "sync") {
            words >> inode;
            op.kind = Op::sync;
        } else if (what == "rename") {
            words >> op.name >> op.to;
            op.kind = Op::rename;
            names.erase(op.name);
            names.insert(op.to);
        } else if (what == "unlink") {
            words >> op.name;
            op.kind = Op::unlink;
            names.erase(op.name);
        } else if (what == "link") {
            words >> inode >> op.name;
            op.kind = Op::link;
            names.insert(op.name);
        } else if (what != "syncfolder") {
            continue; // folder, dup, close: nothing on the disk
        }
        if (op.kind == Op::write || op.kind == Op::size || op.kind == Op::sync ||
            op.kind == Op::link)
            op.file = by_inode.at(inode);
        ops.push_back(op);
    }
    return ops;
}

// The folder after `ops[0, k)`, of which the names' changes `names_kept`
// and, of each file's writes after its last sync, the share `data_kept`
// (0 none, 1 about half, 2 all; -n - 1: the first n) reached the disk.
Folder crash_state(const Recording &r, std::size_t k, const std::set<std::size_t> &names_kept,
                   int data_kept) {
    Folder state = r.before;
    std::map<int, std::size_t> last_sync;
    for (std::size_t i = 0; i < k; ++i)
        if (r.ops[i].kind == Op::sync)
            last_sync[r.ops[i].file] = i;
    std::map<int, std::vector<std::size_t>> pending;
    for (std::size_t i = 0; i < k; ++i) {
        const Op &op = r.ops[i];
        if (op.kind != Op::write && op.kind != Op::size)
            continue;
        const auto synced = last_sync.find(op.file);
        if (synced == last_sync.end() || i > synced->second)
            pending[op.file].push_back(i);
    }
    std::set<std::size_t> written;
    std::size_t torn = r.ops.size();
    for (const auto &[file, writes] : pending) {
        std::size_t n = data_kept == 2   ? writes.size()
                        : data_kept == 1 ? (writes.size() + 1) / 2
                                         : 0;
        if (data_kept < 0) // the first -data_kept - 1 of them
            n = std::min(writes.size(), static_cast<std::size_t>(-data_kept - 1));
        written.insert(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(n));
        if (data_kept == 1 && writes.size() == 1)
            torn = writes.front();
    }
    for (std::size_t i = 0; i < k; ++i) {
        const Op &op = r.ops[i];
        const bool durable_data = (op.kind == Op::write || op.kind == Op::size) &&
                                  (written.count(i) != 0 || pending[op.file].empty() ||
                                   std::find(pending[op.file].begin(), pending[op.file].end(), i) ==
                                       pending[op.file].end());
        if (op.kind == Op::create && names_kept.count(i) != 0) {
            state.names[op.name] = op.file;
            state.data.try_emplace(op.file);
        } else if (op.kind == Op::create) {
            state.data.try_emplace(op.file);
        } else if (op.kind == Op::write && durable_data) {
            std::string &bytes = state.data[op.file];
            const std::string piece =
                i == torn ? op.bytes.substr(0, op.bytes.size() / 2) : op.bytes;
            if (bytes.size() < op.at + piece.size())
                bytes.resize(op.at + piece.size(), '\0');
            bytes.replace(op.at, piece.size(), piece);
        } else if (op.kind == Op::size && durable_data) {
            state.data[op.file].resize(op.at, '\0');
        } else if (names_kept.count(i) != 0 && op.kind == Op::rename) {
            const auto from = state.names.find(op.name);
            if (from != state.names.end()) {
                const int file = from->second;
                state.names.erase(from);
                state.names[op.to] = file;
            }
        } else if (names_kept.count(i) != 0 && op.kind == Op::unlink) {
            state.names.erase(op.name);
        } else if (names_kept.count(i) != 0 && op.kind == Op::link) {
            state.names[op.name] = op.file;
        }
    }
    return state;
}

// Every subset of the names' changes after the folder's last sync, and
// every prefix of each file's unsynced writes, besides the bounded choices
// below: set by `make test-crash`.
const bool every_subset = std::getenv("TABFUNC_TEST_EVERY_CRASH_STATE") != nullptr;

// Every state a crash during the run could leave, each once.
std::vector<Folder> every_crash_state(const Recording &r) {
    std::map<std::string, Folder> states;
    for (std::size_t k = 0; k <= r.ops.size(); ++k) {
        std::set<std::size_t> durable;
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < k; ++i) {
            if (r.ops[i].kind == Op::sync_folder) {
                durable.insert(open.begin(), open.end());
                open.clear();
            } else if (r.ops[i].names_op()) {
                open.push_back(i);
            }
        }
        std::vector<std::set<std::size_t>> choices;
        for (std::size_t n = 0; n <= open.size(); ++n) {
            std::set<std::size_t> prefix = durable;
            prefix.insert(open.begin(), open.begin() + static_cast<std::ptrdiff_t>(n));
            choices.push_back(prefix);
        }
        if (every_subset && open.size() <= 16) {
            for (std::uint32_t subset = 0; subset < (1u << open.size()); ++subset) {
                std::set<std::size_t> kept = durable;
                for (std::size_t i = 0; i < open.size(); ++i)
                    if ((subset >> i & 1) != 0)
                        kept.insert(open[i]);
                choices.push_back(kept);
            }
        }
        for (const std::size_t one : open) {
            std::set<std::size_t> all_but = durable, alone = durable;
            for (const std::size_t i : open)
                (i == one ? alone : all_but).insert(i);
            choices.push_back(all_but);
            choices.push_back(alone);
        }
        for (const auto &names_kept : choices) {
            for (int data_kept = every_subset ? -64 : 0; data_kept < 3; ++data_kept) {
                Folder state = crash_state(r, k, names_kept, data_kept);
                std::string key;
                std::map<int, int> seen;
                for (const auto &[name, file] : state.names)
                    key += name + '\0' +
                           std::to_string(seen.try_emplace(file, seen.size()).first->second) +
                           '\0' + state.data[file] + '\0';
                states.try_emplace(key, std::move(state));
            }
        }
    }
    std::vector<Folder> result;
    for (auto &[key, state] : states)
        result.push_back(std::move(state));
    return result;
}

// ---- The states, on a disk ------------------------------------------------

bool kept_copy_name(const std::string &entry, std::string &of) {
    for (const std::string &name : [] {
             std::vector<std::string> all = tables;
             all.push_back("Interpol.txt");
             return all;
         }()) {
        bool old = false;
        if (tabfunc::files::is_beside_name(entry, name, ".bak", old)) {
            of = name;
            return true;
        }
    }
    return false;
}

tabfunc::platform::FileInfo identity(int fd) {
    struct stat info;
    EXPECT_EQ(::fstat(fd, &info), 0);
    tabfunc::platform::FileInfo result;
    result.kind = tabfunc::platform::Kind::regular;
    result.device = info.st_dev;
    result.inode = info.st_ino;
    result.size = static_cast<std::uint64_t>(info.st_size);
    return result;
}

// Writes `state` into the empty folder `dir`, names of one file as hard
// links. A whole kept copy names its file by device and inode, which are
// new here: it is made again for the file it kept, by the layer's own
// code, with the same bytes. The names of the tables with a whole kept
// copy beside them are put in `kept`.
void materialize(const Folder &state, const Recording &r, const fs::path &dir,
                 std::set<std::string> &kept) {
    std::map<int, fs::path> made;
    for (const auto &[name, file] : state.names) {
        const fs::path path = dir / name;
        if (const auto first = made.find(file); first != made.end()) {
            ASSERT_EQ(::link(first->second.c_str(), path.c_str()), 0);
            continue;
        }
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, name[0] == '.' ? 0600 : 0644);
        ASSERT_GE(fd, 0);
        const std::string &bytes = state.data.at(file);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        made[file] = path;
    }
    for (const auto &[name, file] : state.names) {
        std::string of;
        if (!kept_copy_name(name, of))
            continue;
        const int copy = ::open((dir / name).c_str(), O_RDWR);
        ASSERT_GE(copy, 0);
        tabfunc::files::Kept what;
        const bool whole = tabfunc::files::whole_kept_copy(copy, identity(copy).size, what);
        // Made again only where the name leads to the very file the
        // record names, as the next run will check.
        const auto kept_file = r.file_of_inode.find(what.inode);
        const auto target_file = state.names.find(of);
        if (whole && kept_file != r.file_of_inode.end() && target_file != state.names.end() &&
            target_file->second == kept_file->second) {
            const int target = ::open((dir / of).c_str(), O_RDONLY);
            ASSERT_GE(target, 0);
            // The kept bytes at their offset in a scratch file, copied again.
            const fs::path scratch = dir.parent_path() / (dir.filename().string() + ".scratch");
            const int from = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(from, 0);
            std::string bytes(what.length, '\0');
            ASSERT_EQ(::pread(copy, bytes.data(), bytes.size(), tabfunc::files::record_size),
                      static_cast<ssize_t>(bytes.size()));
            ASSERT_EQ(::pwrite(from, bytes.data(), bytes.size(), static_cast<off_t>(what.offset)),
                      static_cast<ssize_t>(bytes.size()));
            tabfunc::files::Kept again;
            ASSERT_EQ(
                tabfunc::files::make_kept_copy(from, identity(target), what.offset, copy, again),
                0);
            ::close(from);
            ::close(target);
            fs::remove(scratch);
            kept.insert(of);
        }
        ::close(copy);
    }
}

// ---- The scenarios --------------------------------------------------------

struct Scenario {
    const char *label;
    // What the folder holds before the recorded run.
    void (*prepare)(const TempDir &dir);
};

const std::string earlier_answers = "-1\n2\n0.75\n2\n0.5\n";

void earlier_tables(const TempDir &dir) {
    ASSERT_EQ(testing_support::run_program(dir, earlier_answers).status, 0);
}

const Scenario scenarios[] = {
    {"into an empty folder", [](const TempDir &) {}},
    {"over earlier tables", earlier_tables},
    // A table with a second name is rewritten in place, after a kept copy.
    {"over a table with a second name",
     [](const TempDir &dir) {
         earlier_tables(dir);
         fs::create_hard_link(dir.path() / "f2.txt", dir.path() / "f2 also.txt");
     }},
    // A history whose last line a run cut: the block is written over it.
    {"after a cut history line",
     [](const TempDir &dir) {
         earlier_tables(dir);
         dir.write("Interpol.txt", dir.read("Interpol.txt") + "0.25 0.0");
     }},
};

class CrashState : public testing::TestWithParam<Scenario> {};

TEST_P(CrashState, EveryStateLeavesTheTablesWholeAndTheNextRunRecovers) {
    if (!testing_support::runs_directly() || testing_support::sanitized)
        GTEST_SKIP() << "the recording shim must be preloaded into the program itself, "
                        "and the sanitizer runtime must come first among preloaded libraries";
    const Scenario &scenario = GetParam();
    TempDir dir;
    scenario.prepare(dir);
    const std::map<std::string, std::string> earlier = dir.files();

    // The run, recorded.
    Recording r;
    std::map<std::uint64_t, int> by_inode;
    r.before = snapshot(dir.path(), by_inode);
    const fs::path record = dir.path().parent_path() / (dir.path().filename().string() + ".record");
    RunOptions recorded;
    recorded.environment = {{"LD_PRELOAD", RECORD_SHIM}, {"TABFUNC_TEST_RECORD", record.string()}};
    const RunResult run = testing_support::run_program(dir, typical_run::input, recorded);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.err, "");
    r.ops = replay(record.string(), r.before, by_inode);
    r.file_of_inode = by_inode;
    fs::remove(record);
    const std::map<std::string, std::string> finished = run.files;

    // The block a second run appends: the history after a crashed run's
    // block came whole through is the finished one with it once more.
    TempDir again;
    for (const auto &[name, bytes] : finished)
        again.write(name, bytes);
    const RunResult second = testing_support::run_program(again, typical_run::input);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string history = finished.at("Interpol.txt");
    const std::string twice = second.files.at("Interpol.txt");
    ASSERT_EQ(twice.substr(0, history.size()), history);

    // The model replays the whole record into the folder the run left.
    {
        std::set<std::size_t> all;
        for (std::size_t i = 0; i < r.ops.size(); ++i)
            all.insert(i);
        Folder last = crash_state(r, r.ops.size(), all, 2);
        std::map<std::string, std::string> bytes;
        for (const auto &[name, file] : last.names)
            bytes[name] = last.data[file];
        ASSERT_EQ(bytes, finished) << "the record does not replay into the folder the run left";
    }

    const std::vector<Folder> states = every_crash_state(r);
    std::cout << scenario.label << ": " << r.ops.size() << " recorded calls, " << states.size()
              << " distinct crash states\n";
    int failures = 0;
    std::set<std::string> drawn;
    for (std::size_t s = 0; s < states.size() && failures < 3; ++s) {
        const Folder &state = states[s];
        TempDir crashed;
        std::set<std::string> kept;
        materialize(state, r, crashed.path(), kept);
        std::string listing;
        for (const auto &[name, file] : state.names)
            listing += " [" + name + ": " + std::to_string(state.data.at(file).size()) + " bytes]";
        SCOPED_TRACE("crash state " + std::to_string(s) + ":" + listing);

        // Each table earlier or new, whole, or cut with a whole kept copy
        // of it beside it; the history too.
        std::vector<std::string> all = tables;
        all.push_back("Interpol.txt");
        for (const std::string &name : all) {
            const auto found = state.names.find(name);
            const std::string *now =
                found == state.names.end() ? nullptr : &state.data.at(found->second);
            const auto was = earlier.find(name);
            // No history, and an empty one, read the same.
            const bool as_before = was == earlier.end()
                                       ? now == nullptr || (name == "Interpol.txt" && now->empty())
                                       : now != nullptr && *now == was->second;
            const bool as_after = now != nullptr && *now == finished.at(name);
            if (!as_before && !as_after && kept.count(name) == 0) {
                ADD_FAILURE() << name
                              << " is neither the earlier file nor the new one, and no whole "
                              << "kept copy of it is beside it";
                ++failures;
            }
        }

        // The next run sets everything right.
        const RunResult next = testing_support::run_program(crashed, typical_run::input);
        EXPECT_EQ(next.status, 0);
        EXPECT_EQ(next.err, "");
        EXPECT_EQ(next.out, run.out);
        std::map<std::string, std::string> expected = finished;
        if (next.files.count("Interpol.txt") != 0 && next.files.at("Interpol.txt") == twice)
            expected["Interpol.txt"] = twice;
        EXPECT_EQ(next.files, expected);
        if (next.status != 0 || !next.err.empty() || next.files != expected)
            ++failures;

#ifdef TABFUNC_PLOT_BINARY
        // tabfunc-plot reads the result, once for each history it can be.
        if (drawn.insert(expected["Interpol.txt"]).second) {
            RunOptions plot;
            plot.program = TABFUNC_PLOT_BINARY;
            plot.arguments = {"0", "1", "0.5", "1", "0.3", "-o", "run.json"};
            const RunResult picture = testing_support::run_program(crashed, "", plot);
            EXPECT_EQ(picture.status, 0) << picture.err;
            EXPECT_EQ(picture.err, "");
        }
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashState, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario> &info) {
                             std::string name;
                             for (const char *c = info.param.label; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += name.empty() || c[-1] != ' '
                                                 ? *c
                                                 : static_cast<char>(std::toupper(*c));
                             return name;
                         });

} // namespace
