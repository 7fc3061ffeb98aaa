// The pieces the journals of files.h are made of, for the layer itself and
// its tests.
#pragma once

#include "files/files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tabfunc::files {

// ---- What an interruption undoes (undo.cpp) --------------------------------
//
// A journal under way keeps its way back in a slot that the signal handler
// reads: plain memory, every field set before the slot is armed and the
// slot disarmed before any field changes.

struct UndoStep {
    enum Kind : int { none, remove_name, put_back, cut_back };
    Kind kind = none;
    const platform::Folder *folder = nullptr;
    platform::Handle file = platform::no_handle; // remove_name: the temporary; else the file
    platform::Handle kept = platform::no_handle; // put_back: the kept copy
    std::uint64_t size = 0; // put_back: the kept length; cut_back: the size before the run
    std::uint64_t at = 0;   // put_back: the kept offset; cut_back: where the cut line was
    std::size_t cut_size = 0;
    char cut[4096] = {};
    char name[256] = {}; // remove_name: the temporary; put_back, cut_back: the kept copy

    // `name` set to `from`, cut to fit, always ended by a NUL.
    void set_name(const std::string &from) {
        const std::size_t n = std::min(from.size(), sizeof name - 1);
        std::memcpy(name, from.data(), n);
        name[n] = '\0';
    }
};

// A free slot, or -1 (never: there are more than the files ever in flight).
int claim_undo();
// Arms slot `slot` with `step`, or disarms it (UndoStep{}), at once.
void set_undo(int slot, const UndoStep &step);
void release_undo(int &slot);
// The handle `was` of slot `slot` is `now` from here on (a duplicate took
// its place).
void renew_handle(int slot, platform::Handle was, platform::Handle now);
// Takes slot `slot`'s way back now, outside any handler.
void undo_now(int slot);
// What each armed slot undoes, run by the interruption handler;
// async-signal-safe on POSIX.
void undo_everything();

// ---- Notes and waits (waits.cpp) ----------------------------------------

// A name in `folder` has changed: make_durable syncs it.
void changed_names_in(const platform::Folder &folder);

void tell(Note::Kind kind, const std::string &name, const std::string &detail = "");
// The same, at most once a run for each `detail`.
void tell_once(Note::Kind kind, const std::string &name, const std::string &detail);

// Takes the lock of `h`, waiting while another process holds it; after a
// second of waiting, says so once (`waiting`, naming `name`); after
// lock_timeout(), lock_timed_out. A file that cannot be locked at all (some
// network file systems) is written all the same: 0.
int wait_for_lock(platform::Handle h, Note::Kind waiting, const std::string &name);

// ---- Names of temporary files and kept copies (leftovers.cpp) --------------

// ".<name>.<16 hexadecimal digits><kind>", `kind` ".tmp" or ".bak".
std::string beside_name(const std::string &name, const char *kind);
// Whether `entry` is such a name for `name` (or one of the shapes older
// versions used, ".<name>.<pid>[.<count>]<kind>"); `old` tells which.
bool is_beside_name(const std::string &entry, const std::string &name, const char *kind, bool &old);

// A new private file of such a name in `folder`, created exclusively and
// locked, and still under that name once locked (a run tidying leftovers
// removes only what it holds locked): its handle and its name. Slot
// `undo` is armed to remove it before an interruption can come between
// its making and its way back.
int make_beside(const platform::Folder &folder, const std::string &name, const char *kind,
                platform::Handle &h, std::string &made, int undo = -1);

// Removes `name` from `folder` if it is still the file `info` describes.
void remove_if_same(const platform::Folder &folder, platform::Handle h, const std::string &name,
                    const platform::FileInfo &info);

// Tidies what runs now gone left in `folder` for the file `name`: each
// temporary file and kept copy that is this user's own, a regular file of
// one link that no one else may write, and that no live run holds locked.
// A temporary file is removed; a kept copy whose record proves it whole and
// names `target` (the file the name leads to, open for reading and
// writing; no_handle when there is none) goes back into it first, under
// its lock; one of another file, or not certainly this user's, is left
// alone and named once. 0, or the error of a put-back that could not be
// made (lock_timed_out), with the copy left for the next run.
int tidy_leftovers(const platform::Folder &folder, const std::string &name,
                   platform::Handle target);

// ---- Kept copies (kept_copy.cpp) ------------------------------------------
//
// A kept copy holds a record, then bytes of the file it keeps, from an
// offset to its end: all of a table rewritten in place (offset 0), or the
// cut last line of the history that this run's block is written over (the
// offset where that line begins; no bytes where there is none), so that
// putting it back rolls the block back. The record names the file (device
// and inode), the offset, the bytes' number and a checksum of it all, so
// that a copy cut while it was made, or one that is not what it claims,
// is never put back.

inline constexpr std::size_t record_size = 105;

struct Kept {
    std::uint64_t device = 0, inode = 0; // the file kept
    std::uint64_t offset = 0, length = 0;
};

// Copies `from` (the file `identity` describes) from `offset` to its end
// (nothing, for no_handle: a file that cannot be read, with nothing to
// keep) into `kept` after a record, the record written last, and syncs
// `kept`. 0, or the error.
int make_kept_copy(platform::Handle from, const platform::FileInfo &identity, std::uint64_t offset,
                   platform::Handle kept, Kept &what);

// Whether `kept` (`size` bytes) holds a whole copy, by its record; what it
// keeps in `what`.
bool whole_kept_copy(platform::Handle kept, std::uint64_t size, Kept &what);

// Puts the kept bytes back into `to` at their offset, and cuts `to` after
// them. Async-signal-safe on POSIX when `buffer` is the caller's own.
int put_back(platform::Handle kept, const Kept &what, platform::Handle to, char *buffer,
             std::size_t buffer_size);

} // namespace tabfunc::files
