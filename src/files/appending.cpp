// Appending to the history under a lock, in named steps, with a way back
// that leaves the file byte for byte as it was.

#include "files/parts.h"

#include <cerrno>

namespace tabfunc::files {

using platform::FileInfo;
using platform::Handle;
using platform::no_handle;

namespace {

// The end of the file's last whole line, at most `size`; 0 when it has none.
int last_line_end(Handle h, std::uint64_t size, std::uint64_t &end) {
    char block[4096];
    for (std::uint64_t at = size; at > 0;) {
        const std::uint64_t from = at > sizeof block ? at - sizeof block : 0;
        const auto want = static_cast<std::size_t>(at - from);
        std::size_t got = 0;
        if (const int error = platform::read_at(h, block, want, from, got))
            return error;
        if (got != want)
            return EIO;
        for (std::size_t i = want; i > 0; --i) {
            if (block[i - 1] == '\n') {
                end = from + i;
                return 0;
            }
        }
        at = from;
    }
    end = 0;
    return 0;
}

} // namespace

int Appending::begin(const platform::Folder &folder, const char *name) {
    using namespace platform;
    abandon();
    folder_ = &folder;
    name_ = name;
    // Step 1: the file opened as a shell's >> opens it, links followed as
    // the kernel follows them: for reading too where this user may (its
    // last line is looked at), for writing alone where not (mode 200).
    FileInfo info;
    int error = look_at(folder, name, info);
    if (error == 0 && info.kind == Kind::folder)
        error = EISDIR;
    else if (error == 0 && info.kind == Kind::other)
        error = not_a_regular_file;
    bool readable = true;
    const bool absent = info.kind == Kind::absent;
    if (error == 0) {
        error = open_at(folder, name, read | write | follow | create, file_);
        if (error == EACCES) {
            readable = false;
            error = open_at(folder, name, write | follow, file_);
            if (error == ENOENT)
                error = folder_not_writable; // absent, and cannot be made here
        }
    }
    if (error == 0 && (error = info_of(file_, info)) == 0 && info.kind != Kind::regular)
        error = info.kind == Kind::folder ? EISDIR : not_a_regular_file;
    // A new history's name on the disk before its record's (step 4): a
    // lost power must not keep a record of a file it lost.
    if (error == 0 && absent)
        error = sync(folder.handle);
    // Step 2: another run's block first, whole: then the size is this run's
    // to start from, once a block that a run now gone left unfinished (a
    // killed run's, or one a lost power cut) is rolled back.
    if (error == 0)
        error = wait_for_lock(file_, Note::Kind::waiting_for_history, name);
    if (error == 0)
        error = tidy_leftovers(folder, name_, file_);
    if (error == 0)
        error = info_of(file_, info);
    // Step 3: where this run's lines go. A cut last line (what a run killed
    // while writing may leave) is written over, so that no cut value is
    // ever completed into one that reads as whole, and kept for the way
    // back; one longer than any line of the program's is no cut value, and
    // is ended as a line of its own instead.
    UndoStep step;
    step.kind = UndoStep::cut_back;
    step.folder = &folder;
    step.file = file_;
    step.size = info.size;
    step.at = info.size;
    std::uint64_t whole = info.size;
    if (error == 0 && readable && info.size > 0)
        error = last_line_end(file_, info.size, whole);
    bool end_the_line = false;
    if (error == 0 && whole < info.size) {
        const std::uint64_t cut = info.size - whole;
        std::size_t got = 0;
        if (cut <= sizeof step.cut &&
            (error = read_at(file_, step.cut, static_cast<std::size_t>(cut), whole, got)) == 0 &&
            got == cut) {
            step.cut_size = got;
            step.at = whole;
        } else {
            end_the_line = error == 0;
        }
    }
    // Step 4: the record of where the block begins, and of the cut line it
    // writes over, on the disk, name and all, before the block's first
    // byte: what a run that does not finish leaves is rolled back by it.
    // Its way back armed from the moment the record exists: the record's
    // removal, then, before the file's first byte changes, the file's.
    Kept what;
    if (error == 0) {
        undo_ = claim_undo();
        error = make_beside(folder, name_, ".bak", record_, record_name_, undo_);
    }
    if (error == 0 &&
        (error = make_kept_copy(readable ? file_ : no_handle, info, step.at, record_, what)) == 0)
        error = sync(folder.handle);
    step.kept = record_;
    step.set_name(record_name_);
    if (error == 0)
        set_undo(undo_, step);
    if (error == 0 && end_the_line) {
        error = write_at(file_, "\n", 1, info.size);
        step.at = info.size + 1;
        set_undo(undo_, step);
    }
    if (error == 0)
        error = seek(file_, step.at);
    if (error != 0) {
        undo_now(undo_); // the record removed, the line end taken back
        end();
        return error;
    }
    start_ = step.at;
    size_before_ = info.size;
    return 0;
}

int Appending::finish() {
    using namespace platform;
    if (file_ == no_handle)
        return EBADF;
    // A cut line longer than this run's lines: what is left of it goes.
    std::uint64_t at = 0;
    int error = position_of(file_, at);
    if (error == 0 && at < size_before_)
        error = set_size(file_, at);
    // Written through while it can still be taken back: a file system that
    // reports a failed write late reports it here.
    if (error == 0)
        error = sync(file_);
    const Handle was = file_;
    if (error == 0)
        error = close_checked(file_);
    renew_handle(undo_, was, file_);
    if (error != 0) {
        abandon();
        return error;
    }
    // The block kept: its record goes (its removal made durable with the
    // folder's, before the run ends).
    set_undo(undo_, UndoStep{});
    FileInfo info;
    if (info_of(record_, info) == 0)
        remove_if_same(*folder_, record_, record_name_, info);
    changed_names_in(*folder_);
    end();
    return 0;
}

void Appending::abandon() {
    if (file_ == no_handle)
        return;
    undo_now(undo_);
    end();
}

void Appending::end() {
    set_undo(undo_, UndoStep{});
    release_undo(undo_);
    platform::close(file_);
    platform::close(record_);
    file_ = record_ = no_handle;
    record_name_.clear();
}

} // namespace tabfunc::files
