// The seam between the number text's definition (numtext.cpp) and its two
// paths, numtext_fast.cpp for targets with 128-bit integers and
// numtext_portable.cpp for the others: the text of a number as two words
// in registers. Internal to the text layer (and its tests).
#pragma once

#include <cstdint>
#include <cstring>

namespace tabfunc {

// The same text as two 64-bit words, for a caller that puts one number in
// two places: byte j of the text is byte j of the words (`lo` first, in
// memory order), bytes past the text are of no meaning, and the last byte
// of `hi` holds the length (the text has at most 13 bytes). It comes back
// in registers, so storing it twice never reads back text just written,
// which the processor would first have to let reach memory.
struct NumberText {
    std::uint64_t lo;
    std::uint64_t hi;
    int size() const { return static_cast<int>(hi >> 56); }
    // Stores the text at p (16 bytes there); returns the end of the text.
    char *put(char *p) const {
        std::memcpy(p, &lo, 8);
        std::memcpy(p + 8, &hi, 8);
        return p + size();
    }
};
NumberText number_text(double v);

} // namespace tabfunc
