// Replacing a file: by a new file renamed over it, or in place after a kept
// copy, in named steps.

#include "files/parts.h"

#include <cerrno>

namespace tabfunc::files {

using platform::FileInfo;
using platform::Handle;
using platform::Kind;
using platform::no_handle;

namespace {

// The set-ID bits of `mode` that the file `h` has not, in words.
std::string missing_bits(Handle h, std::uint32_t mode) {
    FileInfo info;
    if (platform::info_of(h, info) != 0)
        return "";
    const std::uint32_t missing = mode & ~info.mode;
    return (missing & 06000) == 06000 ? "set-user-ID and set-group-ID"
           : (missing & 04000) != 0   ? "set-user-ID"
           : (missing & 02000) != 0   ? "set-group-ID"
                                      : "";
}

} // namespace

// Step 1: the file the name leads to, opened once and then judged by its
// handle: the name itself when it is a regular file (never a link swapped
// in meanwhile), or where a symbolic link leads, as the kernel follows it;
// `info` is what is open, Kind::absent when nothing is.
int Replacement::open_target(FileInfo &info, bool &linked) {
    using namespace platform;
    for (int tries = 0; tries < 3; ++tries) {
        FileInfo seen;
        if (const int error = look_at(*folder_, name_.c_str(), seen))
            return error;
        linked = seen.kind == Kind::link;
        if (seen.kind == Kind::folder)
            return EISDIR;
        if (seen.kind == Kind::other)
            return not_a_regular_file;
        if (seen.kind == Kind::absent) {
            info = FileInfo{};
            return 0;
        }
        // Read and write; a file that allows only one of them can still be
        // replaced by a new one.
        const unsigned how = linked ? unsigned{follow} : 0u;
        int error = ENOENT;
        for (const unsigned access : {read | write, unsigned{read}, unsigned{write}}) {
            error = open_at(*folder_, name_.c_str(), access | how, target_);
            target_access_ = access;
            if (error != EACCES && error != EPERM)
                break;
        }
        // A link that leads nowhere yet: a shell's > makes the file.
        if (error == ENOENT && linked) {
            error = open_at(*folder_, name_.c_str(), read | write | follow | create, target_);
            target_access_ = read | write;
        }
        if ((error == ENOENT && !linked) || (error == ELOOP && !linked))
            continue; // changed since it was looked at: looked at again
        if (error != 0)
            return error;
        if ((error = info_of(target_, info)) == 0 && info.kind != Kind::regular)
            error = info.kind == Kind::folder ? EISDIR : not_a_regular_file;
        if (error != 0) {
            close(target_);
            target_ = no_handle;
        }
        return error;
    }
    return ELOOP;
}

int Replacement::begin(const platform::Folder &folder, const char *name) {
    abandon();
    folder_ = &folder;
    name_ = name;
    FileInfo info;
    bool linked = false;
    int error = open_target(info, linked);
    // Step 2: what runs now gone left for this name, a kept copy of this
    // very file put back into it.
    if (error == 0)
        error = tidy_leftovers(folder, name_,
                               target_access_ == (platform::read | platform::write) ? target_
                                                                                    : no_handle);
    // Step 3: a new file, which must carry what the file carries; where it
    // cannot, the file rewritten in place.
    if (error == 0) {
        undo_ = claim_undo();
        error = linked || info.links > 1 ? platform::cannot_carry : begin_by_new_file();
        if (error == platform::cannot_carry)
            error = begin_in_place();
    }
    if (error != 0)
        abandon();
    return error;
}

int Replacement::begin_by_new_file() {
    using namespace platform;
    // Its way back armed as it is made: its removal.
    int error = make_beside(*folder_, name_, ".tmp", temporary_, temporary_name_, undo_);
    if (error != 0)
        return error;
    if (target_ == no_handle) {
        metadata_ = Metadata{new_file_mode(), 0, 0, {}};
        return 0;
    }
    if ((error = metadata_of(target_, metadata_)) == 0)
        error = give_attributes(temporary_, metadata_);
    if (error == cannot_carry) {
        // Given up for the rewriting in place.
        remove_at(*folder_, temporary_, temporary_name_.c_str());
        set_undo(undo_, UndoStep{});
        close(temporary_);
        temporary_ = no_handle;
        temporary_name_.clear();
    }
    return error;
}

int Replacement::begin_in_place() {
    using namespace platform;
    if (target_access_ != (read | write))
        return EACCES; // what the user may not do to the file
    // Another run rewriting the same file waits for this one.
    FileInfo info;
    Kept what;
    int error = wait_for_lock(target_, Note::Kind::waiting_for_lock, name_);
    if (error == 0)
        error = info_of(target_, info);
    if (error == 0)
        error = metadata_of(target_, metadata_);
    // The kept copy whole, and on the disk, before the file's first byte
    // changes.
    if (error == 0)
        error = make_beside(*folder_, name_, ".bak", kept_, kept_name_, undo_);
    if (error == 0)
        error = make_kept_copy(target_, info, 0, kept_, what);
    kept_length_ = what.length;
    // Its name too: a lost power must not leave the file cut without it.
    if (error == 0)
        error = sync(folder_->handle);
    if (error != 0)
        return error;
    UndoStep step;
    step.kind = UndoStep::put_back;
    step.folder = folder_;
    step.file = target_;
    step.kept = kept_;
    step.size = kept_length_;
    step.set_name(kept_name_);
    set_undo(undo_, step);
    in_place_ = true;
    if ((error = set_size(target_, 0)) == 0)
        error = seek(target_, 0);
    return error;
}

int Replacement::finish() {
    using namespace platform;
    if (folder_ == nullptr)
        return EBADF;
    // Written through while it can still be undone: a file system that
    // reports a failed write late reports it here.
    Handle &file = in_place_ ? target_ : temporary_;
    const Handle was = file;
    int error = sync(file);
    if (error == 0)
        error = close_checked(file);
    renew_handle(undo_, was, file);
    std::string lost;
    if (error == 0 && in_place_) {
        // Writing cleared the set-ID bits, which only the owner sets again.
        FileInfo info;
        if (info_of(target_, info) == 0 && info.mode != metadata_.mode && info.mine)
            error = give_mode(target_, metadata_.mode);
        if (error == 0)
            lost = missing_bits(target_, metadata_.mode);
    } else if (error == 0) {
        // Private until now: its mode, then its place.
        error = give_mode(temporary_, metadata_.mode);
        if (error == 0)
            lost = missing_bits(temporary_, metadata_.mode);
        // Windows replaces no file that is open, the one replaced included.
        close(target_);
        target_ = no_handle;
        if (error == 0)
            error = move_over(*folder_, temporary_, temporary_name_.c_str(), name_.c_str());
        if (error == 0) {
            temporary_name_.clear(); // its name is the file's now
            changed_names_in(*folder_);
        }
    }
    if (error != 0) {
        abandon();
        return error;
    }
    if (!lost.empty())
        tell(Note::Kind::bits_not_kept, name_, lost);
    if (in_place_) {
        set_undo(undo_, UndoStep{});
        FileInfo info;
        if (info_of(kept_, info) == 0)
            remove_if_same(*folder_, kept_, kept_name_, info);
        changed_names_in(*folder_);
    }
    end();
    return 0;
}

void Replacement::abandon() {
    using namespace platform;
    if (folder_ == nullptr)
        return;
    if (in_place_) {
        static char buffer[1 << 16];
        FileInfo info;
        if (info_of(kept_, info) == 0 &&
            put_back(kept_, Kept{0, 0, 0, kept_length_}, target_, buffer, sizeof buffer) == 0) {
            sync(target_);
            set_undo(undo_, UndoStep{});
            remove_if_same(*folder_, kept_, kept_name_, info);
        }
    } else if (!temporary_name_.empty()) {
        remove_at(*folder_, temporary_, temporary_name_.c_str());
    } else if (kept_ != no_handle) {
        // A kept copy begun, the file untouched: not wanted.
        FileInfo info;
        if (info_of(kept_, info) == 0)
            remove_if_same(*folder_, kept_, kept_name_, info);
    }
    end();
}

void Replacement::end() {
    set_undo(undo_, UndoStep{});
    release_undo(undo_);
    for (Handle *h : {&target_, &temporary_, &kept_}) {
        platform::close(*h);
        *h = no_handle;
    }
    temporary_name_.clear();
    kept_name_.clear();
    in_place_ = false;
    folder_ = nullptr;
    target_access_ = 0;
}

} // namespace tabfunc::files
