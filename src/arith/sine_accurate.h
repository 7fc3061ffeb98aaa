// The sine's accurate path, for the arguments where the fast path in
// sine.cpp cannot tell which way its result rounds. Internal to the
// arithmetic layer.
#pragma once

namespace tabfunc::sine_detail {

// sin x correctly rounded, for 2^-26 <= |x| <= the largest double.
double accurate_sine(double x);

} // namespace tabfunc::sine_detail
