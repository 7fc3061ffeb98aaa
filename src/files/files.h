// The file layer: the journals that keep every file of both programs whole,
// whatever stops them and whoever else works in the folder, written once
// over the platform's primitives.
//
// - Replacing a file: its new text goes to a private temporary file beside
//   it, which gets the file's owner, attributes and mode and is then
//   renamed over it; where a new file cannot carry what the file carries
//   (another user's file, one with other hard links, one reached through a
//   symbolic link), the file is rewritten in place through the handle the
//   kernel opened, after a complete kept copy of it is made beside it.
// - Appending to the history (Interpol.txt): under a lock; a cut last line
//   is put away and this run's lines written over it; a run that fails or
//   is stopped leaves the file byte for byte as it was.
// - Leftovers: a temporary file or kept copy that a run now gone left is
//   tidied by the next run that writes the same name, only when it is this
//   user's own and no live run holds it locked; a kept copy goes back only
//   when its record proves it whole and the copy of the very file the name
//   now leads to. Anything else is left alone, and a kept copy so left is
//   named once.
// - Waits: a lock held by another process is waited for as long as it is
//   held (or TABFUNC_LOCK_TIMEOUT seconds), and a wait of over a second is
//   told once.
//
// SIGINT, SIGTERM and SIGHUP undo whatever journal is under way before they
// end the program.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>

namespace tabfunc::files {

// What the layer tells on its way, worded by the program above it.
struct Note {
    enum class Kind {
        waiting_for_history,  // another run appends to `name`: this one waits
        waiting_for_lock,     // another process holds `name` locked
        kept_copy_not_ours,   // `detail`, beside `name`: not certainly this user's copy
        kept_copy_of_another, // `detail`, beside `name`: a copy of another file
        bits_not_kept,        // `detail`: the set-ID bits `name` could not keep
    };
    Kind kind;
    std::string name;
    std::string detail;
};
void set_note_teller(void (*tell)(const Note &note));

// What SIGINT, SIGTERM and SIGHUP call before they end the program (given
// to platform::prepare_process): each tidy-up added, the last first, then
// the way back of every journal under way. Async-signal-safe on POSIX.
void interrupted();
void on_interruption(void (*tidy)());

// Why a file cannot be written, for the program's own codes too (a FIFO,
// a device or a socket; a folder that takes no new file).
std::string error_text(int error);

// Makes every name the journals have changed since the last call (a table
// renamed into place, a kept copy or a record removed) durable: each
// folder's names synced once. 0, or the error of a folder that could not.
int make_durable();

// The working folder, opened once, at first use; its error in `error`.
const platform::Folder &working_folder(int &error);

// Opens `name` for reading, as a shell's < opens it (a link followed as
// the kernel follows it), never blocking; refuses a directory (EISDIR) and
// a FIFO, a device or a socket (not_a_regular_file). Its size in `size`.
int open_to_read(const platform::Folder &folder, const char *name, platform::Handle &h,
                 std::uint64_t &size);

// The free space where the file `name` of the working folder keeps its
// bytes: the working folder's file system, or that of the file a symbolic
// link of that name leads to. platform::free_space's figures.
std::uint64_t free_space(const char *name, std::uint64_t &device);

// Seconds from TABFUNC_LOCK_TIMEOUT (a number of seconds, 0 or more), or
// a negative number where it sets no deadline.
double lock_timeout();

// A file replaced whole. begin refuses a directory (EISDIR), a FIFO, a
// device or a socket (not_a_regular_file), a loop of links (ELOOP) and a
// folder that takes no new file (folder_not_writable), with nothing
// changed; handle() is where the new contents go, as text or as bytes;
// finish puts them in the file's place, and on an error leaves the file
// as it was, as abandon does.
class Replacement {
  public:
    Replacement() = default;
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;
    ~Replacement() { abandon(); }

    int begin(const platform::Folder &folder, const char *name);
    platform::Handle handle() const { return in_place_ ? target_ : temporary_; }
    bool in_place() const { return in_place_; }
    int finish();
    void abandon();

  private:
    int open_target(platform::FileInfo &info, bool &linked);
    int begin_by_new_file();
    int begin_in_place();
    void end();

    const platform::Folder *folder_ = nullptr;
    std::string name_;
    platform::Handle target_ = platform::no_handle; // the file the name leads to
    unsigned target_access_ = 0;
    platform::Handle temporary_ = platform::no_handle;
    std::string temporary_name_; // empty while it has none
    platform::Handle kept_ = platform::no_handle;
    std::string kept_name_;
    std::uint64_t kept_length_ = 0;
    platform::Metadata metadata_;
    bool in_place_ = false;
    int undo_ = -1;
};

// A file appended to. begin refuses what Replacement's does; the lines go
// to handle(), as text, from the start of a line; finish keeps them, and on
// an error takes them back, as abandon does. A record beside the file of
// where the block began lets the next run roll back a block that a killed
// run or a lost power left unfinished.
class Appending {
  public:
    Appending() = default;
    Appending(const Appending &) = delete;
    Appending &operator=(const Appending &) = delete;
    ~Appending() { abandon(); }

    int begin(const platform::Folder &folder, const char *name);
    platform::Handle handle() const { return file_; }
    // Where this run's lines begin.
    std::uint64_t start() const { return start_; }
    int finish();
    void abandon();

  private:
    void end();

    const platform::Folder *folder_ = nullptr;
    std::string name_;
    platform::Handle file_ = platform::no_handle;
    platform::Handle record_ = platform::no_handle; // where the block began, on the disk
    std::string record_name_;
    std::uint64_t start_ = 0, size_before_ = 0;
    int undo_ = -1;
};

} // namespace tabfunc::files
