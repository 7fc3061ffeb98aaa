// Kept copies: a record, then the bytes. The record is text, so that a
// user who finds a kept copy can read what it is:
//
//   "tabfunc kept copy 1\n"
//   "<device> <inode> <length> <checksum>\n"   each 16 hexadecimal digits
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
static_assert(heading_size + 4 * 17 == record_size);

// A 64-bit checksum of the record's figures and the bytes, eight at a
// time (multiply and shift, as in splitmix64's finalizer): not against an
// adversary, whom the ownership checks keep out, but against a copy cut or
// changed anywhere.
class Checksum {
  public:
    Checksum(std::uint64_t device, std::uint64_t inode) {
        for (const std::uint64_t figure : {device, inode}) {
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

void record_text(char *text, std::uint64_t device, std::uint64_t inode, std::uint64_t length,
                 std::uint64_t checksum) {
    std::memcpy(text, heading, heading_size);
    std::snprintf(text + heading_size, record_size - heading_size + 1,
                  "%016llx %016llx %016llx %016llx\n", static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(inode), static_cast<unsigned long long>(length),
                  static_cast<unsigned long long>(checksum));
}

} // namespace

int make_kept_copy(platform::Handle from, const platform::FileInfo &identity, platform::Handle kept,
                   std::uint64_t &length) {
    static char buffer[1 << 16];
    Checksum sum(identity.device, identity.inode);
    length = 0;
    for (;;) {
        std::size_t got = 0;
        if (const int error = platform::read_at(from, buffer, sizeof buffer, length, got))
            return error;
        if (got == 0)
            break;
        if (const int error = platform::write_at(kept, buffer, got, record_size + length))
            return error;
        sum.add(buffer, got);
        length += got;
    }
    char record[record_size + 1];
    record_text(record, identity.device, identity.inode, length, sum.value());
    if (const int error = platform::write_at(kept, record, record_size, 0))
        return error;
    return platform::sync(kept);
}

bool whole_kept_copy(platform::Handle kept, std::uint64_t size, std::uint64_t &device,
                     std::uint64_t &inode, std::uint64_t &length) {
    char record[record_size + 1] = {};
    std::size_t got = 0;
    if (size < record_size || platform::read_at(kept, record, record_size, 0, got) != 0 ||
        got != record_size || std::memcmp(record, heading, heading_size) != 0)
        return false;
    unsigned long long d = 0, i = 0, n = 0, c = 0;
    char end = 0;
    if (std::sscanf(record + heading_size, "%16llx %16llx %16llx %16llx%c", &d, &i, &n, &c, &end) !=
            5 ||
        end != '\n' || n != size - record_size)
        return false;
    static char buffer[1 << 16];
    Checksum sum(d, i);
    for (std::uint64_t at = 0; at < n; at += got) {
        if (platform::read_at(kept, buffer, sizeof buffer, record_size + at, got) != 0 || got == 0)
            return false;
        sum.add(buffer, got);
    }
    char expected[record_size + 1];
    record_text(expected, d, i, n, sum.value());
    if (std::memcmp(expected, record, record_size) != 0)
        return false;
    device = d;
    inode = i;
    length = n;
    return true;
}

int put_back(platform::Handle kept, std::uint64_t length, platform::Handle to, char *buffer,
             std::size_t buffer_size) {
    for (std::uint64_t at = 0; at < length;) {
        std::size_t got = 0;
        const std::size_t want =
            length - at < buffer_size ? static_cast<std::size_t>(length - at) : buffer_size;
        if (const int error = platform::read_at(kept, buffer, want, record_size + at, got))
            return error;
        if (got == 0)
            return EIO; // cut meanwhile: never so for a whole copy
        if (const int error = platform::write_at(to, buffer, got, at))
            return error;
        at += got;
    }
    return platform::set_size(to, length);
}

} // namespace tabfunc::files
