// What the layer tells, how it waits for a lock, and the folder it works in.

#include "files/parts.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

namespace tabfunc::files {

namespace {
void (*teller)(const Note &) = nullptr;
} // namespace

void set_note_teller(void (*tell)(const Note &note)) {
    teller = tell;
}

void tell(Note::Kind kind, const std::string &name, const std::string &detail) {
    if (teller != nullptr)
        teller(Note{kind, name, detail});
}

void tell_once(Note::Kind kind, const std::string &name, const std::string &detail) {
    static std::set<std::pair<int, std::string>> told;
    if (told.insert({static_cast<int>(kind), detail}).second)
        tell(kind, name, detail);
}

std::string error_text(int error) {
    if (error == platform::not_a_regular_file)
        return std::string("it is not a regular file (") + platform::not_regular_kinds + ")";
    if (error == platform::folder_not_writable)
        return "the folder is not writable";
    return platform::error_text(error);
}

namespace {
const platform::Folder *changed[4] = {};
} // namespace

void changed_names_in(const platform::Folder &folder) {
    for (const platform::Folder *&slot : changed) {
        if (slot == &folder)
            return;
        if (slot == nullptr) {
            slot = &folder;
            return;
        }
    }
    platform::sync(folder.handle); // room for no more: synced at once
}

int make_durable() {
    int error = 0;
    for (const platform::Folder *&slot : changed) {
        if (slot != nullptr && error == 0)
            error = platform::sync(slot->handle);
        slot = nullptr;
    }
    return error;
}

double lock_timeout() {
    static const double seconds = [] {
        const char *text = std::getenv("TABFUNC_LOCK_TIMEOUT");
        if (text == nullptr || *text == '\0')
            return -1.0;
        char *end = nullptr;
        const double v = std::strtod(text, &end);
        return *end == '\0' && std::isfinite(v) && v >= 0 ? v : -1.0;
    }();
    return seconds;
}

int wait_for_lock(platform::Handle h, Note::Kind waiting, const std::string &name) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        const int result = platform::try_lock(h);
        if (result != platform::lock_held)
            return 0; // taken, or a file system without locks
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        if (lock_timeout() >= 0 && waited >= lock_timeout())
            return platform::lock_timed_out;
        if (!told && waited >= 1) {
            tell(waiting, name);
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const platform::Folder &working_folder(int &error) {
    // Opened again only when the working folder has changed (the program
    // never changes it; tests that run many dialogues in one process do).
    static platform::Folder folder;
    platform::Folder now;
    platform::FileInfo held, found;
    error = platform::open_folder("", now);
    if (error == 0 && folder.handle != platform::no_handle &&
        platform::info_of(folder.handle, held) == 0 && platform::info_of(now.handle, found) == 0 &&
        held.device == found.device && held.inode == found.inode) {
        platform::close(now.handle);
        return folder;
    }
    if (error == 0) {
        platform::close(folder.handle);
        folder = now;
    }
    return folder;
}

int open_to_read(const platform::Folder &folder, const char *name, platform::Handle &h,
                 std::uint64_t &size) {
    platform::FileInfo info;
    int error = platform::open_at(folder, name, platform::read | platform::follow, h);
    if (error == 0 && (error = platform::info_of(h, info)) == 0 &&
        info.kind != platform::Kind::regular)
        error = info.kind == platform::Kind::folder ? EISDIR : platform::not_a_regular_file;
    if (error != 0) {
        platform::close(h);
        h = platform::no_handle;
    }
    size = info.size;
    return error;
}

std::uint64_t free_space(const char *name, std::uint64_t &device) {
    int error = 0;
    const platform::Folder &folder = working_folder(error);
    if (error != 0)
        return UINT64_MAX;
    // The file the name leads to, links followed, judged by what was
    // opened (no look at the name first, which another user could swap).
    platform::Handle file = platform::no_handle;
    if (platform::open_at(folder, name, platform::read | platform::follow, file) == 0) {
        platform::FileInfo info;
        const bool regular =
            platform::info_of(file, info) == 0 && info.kind == platform::Kind::regular;
        const std::uint64_t space = regular ? platform::free_space(file, device) : 0;
        platform::close(file);
        if (regular)
            return space;
    }
    return platform::free_space(folder.handle, device);
}

} // namespace tabfunc::files
