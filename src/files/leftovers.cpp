// The names beside a file, made and tidied.

#include "files/parts.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tabfunc::files {

namespace {

bool all_of(std::string_view text, bool (*ok)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), ok);
}
bool hexadecimal(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool decimal(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string beside_name(const std::string &name, const char *kind) {
    unsigned char bytes[8];
    platform::random_bytes(bytes, sizeof bytes);
    std::string made = "." + name + ".";
    for (const unsigned char b : bytes) {
        made += "0123456789abcdef"[b >> 4];
        made += "0123456789abcdef"[b & 15];
    }
    return made + kind;
}

bool is_beside_name(const std::string &entry, const std::string &name, const char *kind,
                    bool &old) {
    const std::string stem = "." + name + ".";
    const std::string_view end = kind;
    if (entry.size() <= stem.size() + end.size() || entry.compare(0, stem.size(), stem) != 0 ||
        entry.compare(entry.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string_view middle =
        std::string_view(entry).substr(stem.size(), entry.size() - stem.size() - end.size());
    old = false;
    if (middle.size() == 16 && all_of(middle, hexadecimal))
        return true;
    // What older versions made: the process's id, and a count.
    const std::size_t dot = middle.find('.');
    const auto digits = [](std::string_view t) { return t.size() < 20 && all_of(t, decimal); };
    old = dot == std::string_view::npos
              ? digits(middle)
              : digits(middle.substr(0, dot)) && digits(middle.substr(dot + 1));
    return old;
}

int make_beside(const platform::Folder &folder, const std::string &name, const char *kind,
                platform::Handle &h, std::string &made, int undo) {
    for (int tries = 0; tries < 100; ++tries) {
        made = beside_name(name, kind);
        platform::hold_interruptions();
        int error = platform::open_at(folder, made.c_str(),
                                      platform::read | platform::write | platform::exclusive, h);
        if (error == 0) {
            UndoStep step;
            step.kind = UndoStep::remove_name;
            step.folder = &folder;
            step.file = h;
            step.set_name(made);
            set_undo(undo, step);
        }
        platform::release_interruptions();
        if (error == EEXIST)
            continue; // taken: another name
        if (error != 0)
            return error == EACCES || error == EPERM ? platform::folder_not_writable : error;
        // A run tidying leftovers may have found it before it was locked:
        // it is ours only once locked and still under its name.
        platform::FileInfo mine, named;
        error = platform::try_lock(h);
        if (error != platform::lock_held && platform::info_of(h, mine) == 0 &&
            platform::look_at(folder, made.c_str(), named) == 0 && named.kind == mine.kind &&
            named.inode == mine.inode && named.device == mine.device)
            return 0;
        set_undo(undo, UndoStep{}); // another's now: never removed by this run
        platform::close(h);
        h = platform::no_handle;
    }
    made.clear();
    return EEXIST;
}

void remove_if_same(const platform::Folder &folder, platform::Handle h, const std::string &name,
                    const platform::FileInfo &info) {
    platform::FileInfo now;
    if (platform::look_at(folder, name.c_str(), now) == 0 && now.kind == info.kind &&
        now.inode == info.inode && now.device == info.device)
        platform::remove_at(folder, h, name.c_str());
}

int tidy_leftovers(const platform::Folder &folder, const std::string &name,
                   platform::Handle target) {
    std::vector<std::string> entries;
    if (platform::names_in(folder, entries) != 0)
        return 0; // nothing can be looked for: nothing tidied
    platform::FileInfo into;
    if (target != platform::no_handle && platform::info_of(target, into) != 0)
        target = platform::no_handle;
    // The whole kept copies of the very file, held (and locked) until the
    // earliest of them, by its offset, has gone back: it holds the file as
    // it was before the first run that did not finish.
    struct Copy {
        std::string entry;
        platform::Handle h;
        platform::FileInfo info;
        Kept what;
    };
    std::vector<Copy> copies;
    for (const std::string &entry : entries) {
        bool old = false;
        const bool temporary = is_beside_name(entry, name, ".tmp", old);
        if (!temporary && !is_beside_name(entry, name, ".bak", old))
            continue;
        // Opened without following a link; then judged by what it is.
        platform::Handle h = platform::no_handle;
        platform::FileInfo info;
        const int opened =
            platform::open_at(folder, entry.c_str(), platform::read | platform::write, h);
        if (opened == ENOENT)
            continue; // gone meanwhile
        const bool ours = opened == 0 && platform::info_of(h, info) == 0 &&
                          info.kind == platform::Kind::regular && info.links == 1 && info.mine &&
                          !info.others_may_write;
        Kept what;
        if (!ours) {
            if (!temporary)
                tell_once(Note::Kind::kept_copy_not_ours, name, entry);
        } else if (platform::try_lock(h) == platform::lock_held) {
            // A live run's.
        } else if (temporary || old || !whole_kept_copy(h, info.size, what)) {
            remove_if_same(folder, h, entry, info); // a run now gone left it, unfinished
        } else if (target == platform::no_handle || what.device != into.device ||
                   what.inode != into.inode) {
            tell_once(Note::Kind::kept_copy_of_another, name, entry);
        } else {
            copies.push_back({entry, h, info, what});
            continue;
        }
        platform::close(h);
    }
    int result = 0;
    if (!copies.empty()) {
        const Copy &first =
            *std::min_element(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
                return a.what.offset < b.what.offset;
            });
        static char buffer[1 << 16];
        if ((result = wait_for_lock(target, Note::Kind::waiting_for_lock, name)) == 0 &&
            (result = put_back(first.h, first.what, target, buffer, sizeof buffer)) == 0)
            result = platform::sync(target);
    }
    for (const Copy &copy : copies) {
        if (result == 0)
            remove_if_same(folder, copy.h, copy.entry, copy.info);
        platform::close(copy.h);
    }
    return result == platform::lock_timed_out ? result : 0;
}

} // namespace tabfunc::files
