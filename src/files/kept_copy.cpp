// Kept copies: a record, then the bytes. The record is text, so that a
// user who finds a kept copy can read what it is:
//
//   "tabfunc kept copy 1\n"
//   "<device> <inode> <offset> <length> <checksum>\n"   each 16 hexadecimal digits
//
// It is written after the bytes, so that a copy cut while it was made has
// none and is never taken for whole.

#include "files/parts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tabfunc::files {

namespace {

constexpr char heading[] = "tabfunc kept copy 1\n";
constexpr std::size_t heading_size = sizeof heading - 1;
static_assert(heading_size + 5 * 17 == record_size);

// A 64-bit checksum of the record's figures and the bytes, eight at a
// time (multiply and shift, as in splitmix64's finalizer): not against an
// adversary, whom the ownership checks keep out, but against a copy cut or
// changed anywhere.
class Checksum {
  public:
    explicit Checksum(const Kept &what) {
        for (const std::uint64_t figure : {what.device, what.inode, what.offset}) {
            word_ = figure;
            mix();
        }
    }
    void add(const char *data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            word_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * fill_);
            if (++fill_ == 8)
                mix();
        }
        length_ += size;
    }
    std::uint64_t value() {
        if (fill_ > 0)
            mix();
        word_ = length_;
        mix();
        return state_;
    }

  private:
    void mix() {
        std::uint64_t z = (state_ ^ word_) * 0xbf58476d1ce4e5b9ULL;
        z ^= z >> 31;
        state_ = z * 0x94d049bb133111ebULL + 0x9e3779b97f4a7c15ULL;
        word_ = 0;
        fill_ = 0;
    }
    std::uint64_t state_ = 0x243f6a8885a308d3ULL, word_ = 0, length_ = 0;
    int fill_ = 0;
};

void record_text(char *text, const Kept &what, std::uint64_t checksum) {
    std::memcpy(text, heading, heading_size);
    std::snprintf(
        text + heading_size, record_size - heading_size + 1,
        "%016llx %016llx %016llx %016llx %016llx\n", static_cast<unsigned long long>(what.device),
        static_cast<unsigned long long>(what.inode), static_cast<unsigned long long>(what.offset),
        static_cast<unsigned long long>(what.length), static_cast<unsigned long long>(checksum));
}

} // namespace

int make_kept_copy(platform::Handle from, const platform::FileInfo &identity, std::uint64_t offset,
                   platform::Handle kept, Kept &what) {
    static char buffer[1 << 16];
    what = Kept{identity.device, identity.inode, offset, 0};
    Checksum sum(what);
    while (from != platform::no_handle) {
        std::size_t got = 0;
        if (const int error =
                platform::read_at(from, buffer, sizeof buffer, offset + what.length, got))
            return error;
        if (got == 0)
            break;
        if (const int error = platform::write_at(kept, buffer, got, record_size + what.length))
            return error;
        sum.add(buffer, got);
        what.length += got;
    }
    char record[record_size + 1];
    record_text(record, what, sum.value());
    if (const int error = platform::write_at(kept, record, record_size, 0))
        return error;
    return platform::sync(kept);
}

bool whole_kept_copy(platform::Handle kept, std::uint64_t size, Kept &what) {
    char record[record_size + 1] = {};
    std::size_t got = 0;
    if (size < record_size || platform::read_at(kept, record, record_size, 0, got) != 0 ||
        got != record_size || std::memcmp(record, heading, heading_size) != 0)
        return false;
    unsigned long long d = 0, i = 0, o = 0, n = 0, c = 0;
    char end = 0;
    if (std::sscanf(record + heading_size, "%16llx %16llx %16llx %16llx %16llx%c", &d, &i, &o, &n,
                    &c, &end) != 6 ||
        end != '\n' || n != size - record_size)
        return false;
    const Kept found{d, i, o, n};
    static char buffer[1 << 16];
    Checksum sum(found);
    for (std::uint64_t at = 0; at < n; at += got) {
        if (platform::read_at(kept, buffer, sizeof buffer, record_size + at, got) != 0 || got == 0)
            return false;
        sum.add(buffer, got);
    }
    char expected[record_size + 1];
    record_text(expected, found, sum.value());
    if (std::memcmp(expected, record, record_size) != 0)
        return false;
    what = found;
    return true;
}

int put_back(platform::Handle kept, const Kept &what, platform::Handle to, char *buffer,
             std::size_t buffer_size) {
    for (std::uint64_t at = 0; at < what.length;) {
        std::size_t got = 0;
        const std::size_t want = what.length - at < buffer_size
                                     ? static_cast<std::size_t>(what.length - at)
                                     : buffer_size;
        if (const int error = platform::read_at(kept, buffer, want, record_size + at, got))
            return error;
        if (got == 0)
            return EIO; // cut meanwhile: never so for a whole copy
        if (const int error = platform::write_at(to, buffer, got, what.offset + at))
            return error;
        at += got;
    }
    return platform::set_size(to, what.offset + what.length);
}

} // namespace tabfunc::files
