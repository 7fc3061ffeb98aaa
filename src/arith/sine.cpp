// sin x rounded correctly to the nearest double, worked out in double
// arithmetic alone (no fused multiply-add, no wider type), so that every
// build gets the same bits: x87 or not, emulated extended arithmetic,
// AArch64, i686, WebAssembly.
//
// Boundary cases, special values first:
// - NaN gives NaN, and so do both infinities;
// - +-0 and every |x| < 2^-26, subnormals included, give x itself, which
//   is sin x rounded: x - sin x < x^3/6 is below a quarter of an ulp of x
//   (x^2/6 < 2^-54), so sin x lies within the half of the gap below x that
//   rounds to x;
// - the rest takes the fast path below, and the accurate path
//   (sine_accurate.cpp) wherever the fast path cannot tell which way its
//   result rounds.
//
// The fast path, on a = |x|, in four steps:
// 1. Reduction. Below 301.5/128 (about 2.3555, short of 3 pi/4, so that
//    sin a is 0.7 or more there) a is its own argument; beyond, a = k pi/2
//    + r, |r| <= pi/4 + 2^-30, r = +-(rh + rl) to within 2^-78 of itself,
//    |rl| < 2^-52 rh (sine_reduction.cpp).
// 2. Table. rh = i/128 + t with i the nearest integer to 128 rh, so |t| <=
//    2^-8 and t is exact; `nodes` holds sin and cos of i/128 as S = s_hi +
//    s_lo and C = c_hi + c_lo, each to within 2^-106 of itself.
// 3. Sum. With T = t + rl,
//      sin(i/128 + T) = S + C t + [S (cos t - 1) + C (sin t - t)
//                       + rl cos(i/128 + t)],
//      cos(i/128 + T) = C - S t + [C (cos t - 1) - S (sin t - t)
//                       - rl sin(i/128 + t)],
//    to within rl^2: the first two terms exactly, as y + e by Dekker's
//    product and Fast2Sum, the bracket in doubles, with the tails by their
//    Taylor polynomials (to t^7 and t^6).
// 4. The rounding test below.
//
// The error of step 3, relative to the result Y, with u = 2^-53. The
// largest term of the bracket, S (cos t - 1), is at most 2^-17 |S| <=
// 2^-16 |Y| (|S| <= 2 |Y|, at i = 1); it is off by at most 4.5 u of itself
// (t^2, the polynomial's last sum, two products, s_lo left out): 2^-66.8
// |Y|. C (sin t - t), at most 2^-18.58 |Y|, is off by at most 5.75 u of
// itself: 2^-69.1 |Y|. The bracket's last sum rounds by at most u (2^-16 +
// 2^-18.58) |Y| = 2^-68.8 |Y|, its other sums by far less. The rest is
// below 2^-76 |Y|: the table, the series left out (t^9/9!, t^8/8!), rl's
// term (2^-52 |r| <= 2^-51.8 |Y| times the 2^-26 it leaves out) and the
// reduction. In all, y + e is within 2^-66.2 |Y| of Y; the cosine's terms
// are smaller (|S|, |C| <= 1.004 |Y|).
//
// The rounding test then asks whether y + e (1 + 2^-10) rounds to y: it
// does only when e lies inside y's interval of rounding by a margin (see
// rounds_surely), in which the exact value lies too. Otherwise the accurate
// path decides: for about one argument in 1030 (measured over 2e7 uniform
// doubles in each of [0, 1), [-pi/4, pi/4], [-10, 10] and [0, 1e6]: one in
// 1023 to 1039; 1003 of the million-point grid's 1000001 arguments).
#include "arith/sine.h"
#include "compat/std_compat.h"

#include "arith/sine_accurate.h"
#include "arith/sine_reduction.h"

#include <bit>
#include <cfloat>
#include <cstdint>

// Each operation below must round to double once: an x87 unit keeping
// doubles at extended precision would break the exact sums and products.
// The build compiles this file for SSE2 on 32-bit x86.
static_assert(FLT_EVAL_METHOD == 0, "the sine needs double arithmetic rounded to double");

namespace tabfunc {

namespace {

using std::uint64_t;

// sin(i/128) = s_hi + s_lo and cos(i/128) = c_hi + c_lo, for 0 <= i <= 301,
// from MPFR (tests/tools/sine_nodes_gen.cpp); s_top and c_top are the upper
// halves of s_hi and c_hi, as Veltkamp's split makes them, for Dekker's
// product. 14 KiB.
struct Node {
    // cppcheck-suppress unusedStructMember ; read by evaluate<>, which cppcheck does not expand
    double s_hi, s_lo, c_hi, c_lo, s_top, c_top;
};
// Row i belongs to the angle i/128, and nearest_node uses i directly as the index, so the order of
// the rows is part of the contract. Row 0 is exact: sine 0, cosine 1. Cosines turn negative from
// row 202 on, since pi/2 is about 201.06/128; reduced arguments stop at row 101, as 128 pi/4 is
// about 100.53. An upper half is rounded to nearest and may exceed the value it came from, as
// s_top does in row 4, so the lower half left over can be negative.
constexpr Node nodes[302] = {
    {0x0p+0, 0x0p+0, 0x1p+0, 0x0p+0, 0x0p+0, 0x1p+0},
    {0x1.fffeaaaaeeeefp-8, -0x1.e45e2ec67b77cp-62, 0x1.fffc000155552p-1, 0x1.f4a01a0196daep-55,
     0x1.fffeaa8p-8, 0x1.fffcp-1},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55,
     0x1.fffaaa8p-7, 0x1.fffp-1},
    {0x1.7ff7001033255p-6, 0x1.efe2b51527336p-64, 0x1.ffdc006bff7e6p-1, 0x1.ae6dae86977bdp-55,
     0x1.7ff7p-6, 0x1.ffdc008p-1},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55,
     0x1.ffeaabp-6, 0x1.ffc0018p-1},
    {0x1.3feb2b12d45d5p-5, 0x1.4ec54203d1c11p-60, 0x1.ff9c03414a7bap-1, 0x1.991f4be6c59bfp-57,
     0x1.3feb2bp-5, 0x1.ff9c038p-1},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56,
     0x1.7fdc01p-5, 0x1.ff70068p-1},
    {0x1.bfc6d78586dacp-5, 0x1.8e4fd03dbf236p-62, 0x1.ff3c0c8103a31p-1, 0x1.4856dbddc0e66p-56,
     0x1.bfc6d78p-5, 0x1.ff3c0c8p-1},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55,
     0x1.ffaaafp-5, 0x1.ff00158p-1},
    {0x1.1fc343d808befp-4, -0x1.f3d32e6f3be4fp-58, 0x1.febc222a8ef9fp-1, 0x1.7934934f54c77p-58,
     0x1.1fc344p-4, 0x1.febc22p-1},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57,
     0x1.3facb1p-4, 0x1.fe7034p-1},
    {0x1.5f911fd10b737p-4, -0x1.0184f02be9102p-58, 0x1.fe1c4c3c873ebp-1, -0x1.5a9c9057c4a02p-60,
     0x1.5f912p-4, 0x1.fe1c4cp-1},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55,
     0x1.7f701p-4, 0x1.fdc06cp-1},
    {0x1.9f4902d55d1f9p-4, 0x1.2696d7eac1dc1p-58, 0x1.fd5c94b43ep-1, -0x1.2e768cb4f92f9p-57,
     0x1.9f4903p-4, 0x1.fd5c948p-1},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57,
     0x1.bf1b788p-4, 0x1.fcf0c8p-1},
    {0x1.dee6f16c1cce6p-4, -0x1.50f8e2fb71673p-59, 0x1.fc7d078d1bc88p-1, 0x1.075d2447db685p-55,
     0x1.dee6f18p-4, 0x1.fc7d078p-1},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55,
     0x1.feaaefp-4, 0x1.fc0155p-1},
    {0x1.0f3378ddd71d1p-3, 0x1.d8468724f0f9ep-57, 0x1.fb7db2bfe0695p-1, 0x1.21dadf4f65ab1p-55,
     0x1.0f3379p-3, 0x1.fb7db28p-1},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58,
     0x1.1f0d3d8p-3, 0x1.faf2228p-1},
    {0x1.2ee285e4ab88fp-3, -0x1.e4d0f05dee058p-57, 0x1.fa5ea641c36f2p-1, 0x1.04da6ed17cc7cp-59,
     0x1.2ee286p-3, 0x1.fa5ea68p-1},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55,
     0x1.3eb313p-3, 0x1.f9c3408p-1},
    {0x1.4e7ea4dc5f27bp-3, 0x1.949db2ac072fcp-58, 0x1.f91ff40374d01p-1, -0x1.7d03f4d3a9e4cp-57,
     0x1.4e7ea5p-3, 0x1.f91ff4p-1},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55,
     0x1.5e44fdp-3, 0x1.f874c3p-1},
    {0x1.6e05dc05a4d4cp-3, -0x1.32c5c8b81c919p-66, 0x1.f7c1afeffde24p-1, -0x1.8f55bc47540b1p-56,
     0x1.6e05dcp-3, 0x1.f7c1bp-1},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55,
     0x1.7dc103p-3, 0x1.f706bep-1},
    {0x1.8d7632efaa944p-3, -0x1.20fa262cbb953p-57, 0x1.f643efeb82acdp-1, 0x1.6b00ac1fe28acp-56,
     0x1.8d7633p-3, 0x1.f643fp-1},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57,
     0x1.9d252dp-3, 0x1.f57949p-1},
    {0x1.accdb297a0765p-3, -0x1.9883b57d6cdeap-58, 0x1.f4a6cbd1e3a79p-1, 0x1.13df0edaebb57p-55,
     0x1.accdb28p-3, 0x1.f4a6ccp-1},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57,
     0x1.bc6f85p-3, 0x1.f3cc7cp-1},
    {0x1.cc0a6588289a3p-3, -0x1.868d09bc87c6bp-57, 0x1.f2ea5d753ffedp-1, 0x1.cc4215f56d583p-55,
     0x1.cc0a658p-3, 0x1.f2ea5d8p-1},
    {0x1.db9e15fb5a5dp-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56,
     0x1.db9e16p-3, 0x1.f20073p-1},
    {0x1.eb2a57f8ae5a3p-3, -0x1.0be06af572cebp-57, 0x1.f10ec09c5873bp-1, 0x1.d9072762c1283p-55,
     0x1.eb2a58p-3, 0x1.f10ec08p-1},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55,
     0x1.faaeed8p-3, 0x1.f0154ap-1},
    {0x1.0515cbf65155cp-2, -0x1.9b8c29dfd8ec7p-56, 0x1.ef141300d2f26p-1, -0x1.2aa1b08ded372p-55,
     0x1.0515ccp-2, 0x1.ef1413p-1},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59,
     0x1.0cd00dp-2, 0x1.ee0b1f8p-1},
    {0x1.14861aa94ddebp-2, -0x1.be881b5b615a4p-57, 0x1.ecfa744d5efa1p-1, -0x1.56d0a4af541dp-58,
     0x1.14861a8p-2, 0x1.ecfa748p-1},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55,
     0x1.1c37d68p-2, 0x1.ebe215p-1},
    {0x1.23e52111aaf36p-2, -0x1.4f080334eff18p-56, 0x1.eac2061bbaf4fp-1, 0x1.2c1d53e94658dp-57,
     0x1.23e521p-2, 0x1.eac206p-1},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55,
     0x1.2b8ddc8p-2, 0x1.e99a4cp-1},
    {0x1.3331e94049f87p-2, 0x1.e0cb6b40c302cp-56, 0x1.e86aebf29a9edp-1, 0x1.9397afdbb58a7p-55,
     0x1.3331e98p-2, 0x1.e86aecp-1},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d4p-1, -0x1.6428b3546ce13p-55,
     0x1.3ad1298p-2, 0x1.e733eap-1},
    {0x1.426b7e69ee697p-2, -0x1.f09c75705c59fp-56, 0x1.e5f54b436e9dp-1, 0x1.7eb0fd02fc8bcp-55,
     0x1.426b7e8p-2, 0x1.e5f54b8p-1},
    {0x1.4a00c9b0f3d2p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55,
     0x1.4a00c98p-2, 0x1.e4af148p-1},
    {0x1.5190ecf68a77ap-2, 0x1.b357155eef0f3p-56, 0x1.e3614b680d6a5p-1, -0x1.27793aa015237p-56,
     0x1.5190edp-2, 0x1.e3614b8p-1},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58,
     0x1.591bcap-2, 0x1.e20bf48p-1},
    {0x1.60a1429078775p-2, 0x1.b1fd80ba89133p-58, 0x1.e0af15a03dbcep-1, 0x1.fe8e702771ae6p-58,
     0x1.60a1428p-2, 0x1.e0af158p-1},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55,
     0x1.6821388p-2, 0x1.df4ab4p-1},
    {0x1.6f9b8e33a0255p-2, 0x1.42bc14ee9da0dp-56, 0x1.ddded50f228d6p-1, -0x1.e80c8d42ba2bfp-57,
     0x1.6f9b8ep-2, 0x1.ddded5p-1},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58,
     0x1.7710258p-2, 0x1.dc6b7e8p-1},
    {0x1.7e7ee03c86d4ep-2, -0x1.b63bcdabf5af2p-56, 0x1.daf0b6b888e83p-1, 0x1.a249e2b5e5ceap-55,
     0x1.7e7eep-2, 0x1.daf0b68p-1},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5facep-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55,
     0x1.85e7a1p-2, 0x1.d96e83p-1},
    {0x1.8d4a4a774992fp-2, 0x1.44a02ea766326p-56, 0x1.d7e4e97e17b4ap-1, -0x1.3b770352bed94p-57,
     0x1.8d4a4a8p-2, 0x1.d7e4e98p-1},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e404p-1, -0x1.76236434bec37p-55,
     0x1.94a6be8p-2, 0x1.d653f08p-1},
    {0x1.9bfce02e8051p-2, 0x1.09e39a320b0a4p-56, 0x1.d4bb9e1c619ep-1, 0x1.f34bb77858f61p-55,
     0x1.9bfcep-2, 0x1.d4bb9ep-1},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56,
     0x1.a34c92p-2, 0x1.d31bf9p-1},
    {0x1.aa95b63a09277p-2, -0x1.6293eb13c0381p-57, 0x1.d1750727d94fp-1, 0x1.0d52b1ec1a48ep-55,
     0x1.aa95b6p-2, 0x1.d17507p-1},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55,
     0x1.b1d8308p-2, 0x1.cfc6cf8p-1},
    {0x1.b913e30dbac43p-2, -0x1.e38ad2f6c3ff1p-56, 0x1.ce115909a82e5p-1, 0x1.1f139bb31109ap-55,
     0x1.b913e3p-2, 0x1.ce1159p-1},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57,
     0x1.c048b18p-2, 0x1.cc54aap-1},
    {0x1.c7767ec7fd19ep-2, -0x1.eb14d1a3d5826p-58, 0x1.ca90c9fc67d0bp-1, -0x1.46a81485e3462p-57,
     0x1.c7767fp-2, 0x1.ca90cap-1},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56,
     0x1.ce9d2ep-2, 0x1.c8c5bf8p-1},
    {0x1.d5bca34047661p-2, 0x1.28a44a75fc29cp-56, 0x1.c6f39208be53bp-1, -0x1.741dbfbaadb42p-55,
     0x1.d5bca38p-2, 0x1.c6f392p-1},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa88p-57,
     0x1.dcd4c18p-2, 0x1.c51a488p-1},
    {0x1.e3e56c1582a69p-2, -0x1.0a4821099f88fp-58, 0x1.c339eb01ddd81p-1, -0x1.caaf5ee82c5cp-55,
     0x1.e3e56cp-2, 0x1.c339ebp-1},
    {0x1.eaee8744b05fp-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d5p-1, -0x1.892111312e828p-55,
     0x1.eaee878p-2, 0x1.c152808p-1},
    {0x1.f1eff6bc4f97bp-2, 0x1.17212f8a7525cp-56, 0x1.bf641081e7536p-1, 0x1.b7bd71628a9a1p-55,
     0x1.f1eff68p-2, 0x1.bf64108p-1},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56,
     0x1.f8e99e8p-2, 0x1.bd6ea3p-1},
    {0x1.ffdb628d2f57ap-2, 0x1.f4a992e905b6ap-57, 0x1.bb723fe630f32p-1, 0x1.72bd2452d0a39p-56,
     0x1.ffdb628p-2, 0x1.bb724p-1},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fadep-58,
     0x1.0362938p-1, 0x1.b96eefp-1},
    {0x1.06d3686946e5bp-1, 0x1.3f5ae4538ff1bp-55, 0x1.b764b84b704c2p-1, -0x1.f5848c21b389bp-55,
     0x1.06d3688p-1, 0x1.b764b88p-1},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58,
     0x1.0a4022p-1, 0x1.b553a4p-1},
    {0x1.0da8b26b5672ep-1, -0x1.a58def0bee909p-55, 0x1.b33bba89c8948p-1, 0x1.ea6a51d1f6ca9p-55,
     0x1.0da8b28p-1, 0x1.b33bba8p-1},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56,
     0x1.110d0c8p-1, 0x1.b11d04p-1},
    {0x1.146d21f8b7f82p-1, 0x1.bf9535e2739a8p-56, 0x1.aef78930bd275p-1, -0x1.f836279746f94p-56,
     0x1.146d22p-1, 0x1.aef789p-1},
    {0x1.17c8e5f2eedbp-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55,
     0x1.17c8e6p-1, 0x1.accb528p-1},
    {0x1.1b204acb02fddp-1, -0x1.f190c70cbb5fep-58, 0x1.aa98688308913p-1, -0x1.b83d607cd5072p-63,
     0x1.1b204bp-1, 0x1.aa98688p-1},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57,
     0x1.1e7343p-1, 0x1.a85ed4p-1},
    {0x1.21c1c1b0394cfp-1, 0x1.e5b324b23aa31p-58, 0x1.a61e9e72586afp-1, 0x1.58330e2fd453fp-55,
     0x1.21c1c18p-1, 0x1.a61e9e8p-1},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55,
     0x1.250bb9p-1, 0x1.a3d7dp-1},
    {0x1.28511c917a067p-1, -0x1.01df1d9a16b7p-55, 0x1.a18a729aee445p-1, 0x1.95e25736c0357p-60,
     0x1.28511c8p-1, 0x1.a18a728p-1},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216abp-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55,
     0x1.2b91de8p-1, 0x1.9f368fp-1},
    {0x1.2ecdf279a3082p-1, 0x1.d3557e0e7e37ep-55, 0x1.9cdc2e3f25e5cp-1, 0x1.3f99112993f62p-55,
     0x1.2ecdf28p-1, 0x1.9cdc2ep-1},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55,
     0x1.32054bp-1, 0x1.9a7b5ap-1},
    {0x1.3537db9be0367p-1, 0x1.b327e7af040fp-57, 0x1.98141c42e131p-1, 0x1.d1ff80488f08dp-55,
     0x1.3537db8p-1, 0x1.98141c8p-1},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55,
     0x1.3865978p-1, 0x1.95a67ep-1},
    {0x1.3b8e715a2840ap-1, -0x1.97653a7d2f07ap-56, 0x1.93328926d9e92p-1, -0x1.bb77003600cdap-55,
     0x1.3b8e718p-1, 0x1.933289p-1},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fcp-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56,
     0x1.3eb25dp-1, 0x1.90b8478p-1},
    {0x1.41d14e4ba679p-1, 0x1.4608fd287ecf5p-55, 0x1.8e37c303d9ad1p-1, -0x1.463a4b53d4bf8p-57,
     0x1.41d14e8p-1, 0x1.8e37c3p-1},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc9p-1, 0x1.863e03e9474c1p-55,
     0x1.44eb38p-1, 0x1.8bb1058p-1},
    {0x1.48000e431159fp-1, -0x1.b194a7463ed1p-55, 0x1.89241985d871fp-1, 0x1.c48d9c413ed84p-55,
     0x1.48000e8p-1, 0x1.8924198p-1},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56,
     0x1.4b0fc48p-1, 0x1.869109p-1},
    {0x1.4e1a4e54ed51bp-1, -0x1.a492f89b7c76ap-55, 0x1.83f7dde701cap-1, -0x1.152cf609bc6e8p-59,
     0x1.4e1a4e8p-1, 0x1.83f7dep-1},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57,
     0x1.511fap-1, 0x1.8158a3p-1},
    {0x1.541facddbb724p-1, 0x1.232c28520d391p-56, 0x1.7eb362eaa1488p-1, 0x1.a1d65a4a5959fp-58,
     0x1.541fadp-1, 0x1.7eb363p-1},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57,
     0x1.571a698p-1, 0x1.7c0828p-1},
    {0x1.5a0fc98813a12p-1, -0x1.d82e2b7d4227bp-55, 0x1.7956fcd7f6543p-1, -0x1.ab276e9d45ae4p-55,
     0x1.5a0fc98p-1, 0x1.7956fdp-1},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57,
     0x1.5cffc18p-1, 0x1.769fec8p-1},
    {0x1.5fea4552a9e57p-1, 0x1.0b6cef7ee20b7p-55, 0x1.73e30174efba1p-1, -0x1.5d3ae3d94ad5fp-57,
     0x1.5fea458p-1, 0x1.73e3018p-1},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55,
     0x1.62cf498p-1, 0x1.712047p-1},
    {0x1.65aec2963e755p-1, 0x1.126f96b71053cp-55, 0x1.6e57c800cf55ep-1, 0x1.60286dedbd0a6p-55,
     0x1.65aec28p-1, 0x1.6e57c8p-1},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56,
     0x1.6888a5p-1, 0x1.6b898f8p-1},
    {0x1.6b5ce50b7821ap-1, -0x1.5d5158f702e0fp-57, 0x1.68b5a92eb6253p-1, -0x1.9a91ad985f89cp-55,
     0x1.6b5ce5p-1, 0x1.68b5a9p-1},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56, 0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58,
     0x1.6e2b78p-1, 0x1.65dc2p-1},
    {0x1.70f451d0a8c4p-1, 0x1.97ede3885770dp-57, 0x1.62fcff20191c7p-1, 0x1.d9143895756efp-57,
     0x1.70f452p-1, 0x1.62fcffp-1},
    {0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56, 0x1.6018526f563dfp-1, 0x1.46ca5e0e432dp-55,
     0x1.73b768p-1, 0x1.6018528p-1},
    {0x1.7674af6f7b524p-1, 0x1.e9d3f94ac84a8p-56, 0x1.5d2e255f1f17ap-1, 0x1.0314104c8892bp-55,
     0x1.7674af8p-1, 0x1.5d2e258p-1},
    {0x1.792c1d0041d52p-1, -0x1.abf05eeb354ebp-55, 0x1.5a3e839824077p-1, 0x1.428aa2759be62p-55,
     0x1.792c1dp-1, 0x1.5a3e838p-1},
    {0x1.7bdda5e28b3c2p-1, 0x1.ad1197ccd0392p-59, 0x1.574978d8e83f2p-1, 0x1.f4714af282d23p-55,
     0x1.7bdda6p-1, 0x1.574979p-1},
    {0x1.7e893f5037959p-1, 0x1.0eefbaa650c4cp-55, 0x1.544f10f592ca5p-1, -0x1.e7ae8e6c7a62fp-55,
     0x1.7e893f8p-1, 0x1.544f11p-1},
    {0x1.812ede9ae4ba4p-1, -0x1.7830adf402ddap-55, 0x1.514f57d7bf3dap-1, 0x1.47a108073c259p-56,
     0x1.812ede8p-1, 0x1.514f58p-1},
    {0x1.83ce792c1906ep-1, -0x1.f3899682b4a7dp-56, 0x1.4e4a597e4e10ep-1, 0x1.ccd992849f6c8p-56,
     0x1.83ce79p-1, 0x1.4e4a598p-1},
    {0x1.866804856db62p-1, 0x1.407b4e7476623p-57, 0x1.4b4021fd34a33p-1, -0x1.ee903cecc18cbp-55,
     0x1.8668048p-1, 0x1.4b4022p-1},
    {0x1.88fb7640b8da2p-1, -0x1.49987c11efaa3p-55, 0x1.4830bd7d4ceb3p-1, 0x1.df77ff20d5448p-55,
     0x1.88fb768p-1, 0x1.4830bd8p-1},
    {0x1.8b88c41036f4ep-1, -0x1.d1be754db84c3p-57, 0x1.451c383c24d43p-1, -0x1.54b060ea42adep-55,
     0x1.8b88c4p-1, 0x1.451c38p-1},
    {0x1.8e0fe3beb42f8p-1, 0x1.324c55de9ed0bp-55, 0x1.42029e8bcd474p-1, 0x1.995705e2a2526p-55,
     0x1.8e0fe38p-1, 0x1.42029e8p-1},
    {0x1.9090cb2fb52efp-1, -0x1.ca9146d0ee90bp-57, 0x1.3ee3fcd2a8e3cp-1, 0x1.c99ab27a9e083p-55,
     0x1.9090cbp-1, 0x1.3ee3fdp-1},
    {0x1.930b705f9f85ap-1, -0x1.09ae60f413f4p-61, 0x1.3bc05f8b3a656p-1, 0x1.dab7124aa8c6dp-55,
     0x1.930b708p-1, 0x1.3bc05f8p-1},
    {0x1.957fc963e1c22p-1, 0x1.c0b2a452022bcp-57, 0x1.3897d343f2ba6p-1, 0x1.56f3b760fd493p-55,
     0x1.957fc98p-1, 0x1.3897d38p-1},
    {0x1.97edcc6b1b193p-1, 0x1.93523ce2c8213p-55, 0x1.356a649efec9dp-1, -0x1.500caf33eb802p-60,
     0x1.97edcc8p-1, 0x1.356a648p-1},
    {0x1.9a556fbd42ab5p-1, 0x1.293888df1395ap-57, 0x1.3238205214eaep-1, 0x1.d2e14ce85b602p-56,
     0x1.9a556f8p-1, 0x1.3238208p-1},
    {0x1.9cb6a9bbce64bp-1, -0x1.4f3e7a32f8d0cp-56, 0x1.2f011326420e4p-1, 0x1.8e30efe9e96c2p-56,
     0x1.9cb6a98p-1, 0x1.2f0113p-1},
    {0x1.9f1170e1d9777p-1, -0x1.c20c7e8cbc686p-55, 0x1.2bc549f7b699dp-1, 0x1.accb96b8461bap-56,
     0x1.9f1171p-1, 0x1.2bc54ap-1},
    {0x1.a165bbc44a6f1p-1, -0x1.25d120e45579ap-55, 0x1.2884d1b592f81p-1, -0x1.099bbe3a4f76bp-55,
     0x1.a165bcp-1, 0x1.2884d18p-1},
    {0x1.a3b38111f8dcep-1, -0x1.10fef1d4aac33p-57, 0x1.253fb761b3db8p-1, 0x1.8279ca90e0f2ap-55,
     0x1.a3b381p-1, 0x1.253fb78p-1},
    {0x1.a5fab793d29c8p-1, 0x1.7482b1e8e6d85p-55, 0x1.21f608107e37ap-1, -0x1.0a3f22ad6358p-55,
     0x1.a5fab78p-1, 0x1.21f608p-1},
    {0x1.a83b562d00b03p-1, 0x1.ab8188d35cf69p-55, 0x1.1ea7d0e8aaeeep-1, 0x1.53cf9f0da2529p-55,
     0x1.a83b56p-1, 0x1.1ea7d1p-1},
    {0x1.aa7553db0bb41p-1, -0x1.ddb562ca148f2p-56, 0x1.1b551f2312386p-1, 0x1.a85cdf15867a6p-55,
     0x1.aa7554p-1, 0x1.1b551fp-1},
    {0x1.aca8a7b5ffe7dp-1, 0x1.c246df8245942p-55, 0x1.17fe000a76bc4p-1, 0x1.c41b20d1c6724p-58,
     0x1.aca8a78p-1, 0x1.17fep-1},
    {0x1.aed548f090ceep-1, 0x1.06374f484e288p-59, 0x1.14a280fb5068cp-1, -0x1.b71edcc9344bcp-55,
     0x1.aed549p-1, 0x1.14a281p-1},
    {0x1.b0fb2ed83c651p-1, 0x1.e74899d302ab4p-60, 0x1.1142af6397007p-1, -0x1.5c867074a3aaap-55,
     0x1.b0fb2fp-1, 0x1.1142af8p-1},
    {0x1.b31a50d56de8fp-1, -0x1.4d46c15ba8ea7p-55, 0x1.0dde98c28c628p-1, -0x1.b0e8e5bebb55bp-55,
     0x1.b31a51p-1, 0x1.0dde99p-1},
    {0x1.b532a66ba039dp-1, 0x1.b34807f7101eep-55, 0x1.0a764aa8868dap-1, -0x1.a031c4f221acfp-56,
     0x1.b532a68p-1, 0x1.0a764a8p-1},
    {0x1.b74427397fca2p-1, 0x1.da351af253ee4p-55, 0x1.0709d2b6b95eep-1, -0x1.71cc4ee678c32p-55,
     0x1.b74427p-1, 0x1.0709d28p-1},
    {0x1.b94ecaf90c246p-1, -0x1.ddc6cac9b5615p-58, 0x1.03993e9f000ccp-1, 0x1.c46f37b5a69b2p-55,
     0x1.b94ecbp-1, 0x1.03993e8p-1},
    {0x1.bb52897fb9032p-1, 0x1.953ad2e7b7f06p-55, 0x1.00249c23a6603p-1, -0x1.9b0cfbef87821p-57,
     0x1.bb52898p-1, 0x1.00249cp-1},
    {0x1.bd4f5abe8efb7p-1, 0x1.0882439f62e39p-56, 0x1.f957f22e6355fp-2, -0x1.e684d51f8c8ddp-56,
     0x1.bd4f5a8p-1, 0x1.f957f2p-2},
    {0x1.bf4536c24bb85p-1, 0x1.97632053703fp-55, 0x1.f25ec6b852fc2p-2, 0x1.445cbca9a80a8p-56,
     0x1.bf4537p-1, 0x1.f25ec68p-2},
    {0x1.c13415b381c8p-1, 0x1.5202b6ee5f0cbp-55, 0x1.eb5dd1c9c03f2p-2, -0x1.207753e5ca7c1p-56,
     0x1.c134158p-1, 0x1.eb5dd2p-2},
    {0x1.c31befd6b7f98p-1, -0x1.767b85f1a5287p-55, 0x1.e4552f6675828p-2, -0x1.027885c508dc9p-56,
     0x1.c31bfp-1, 0x1.e4552f8p-2},
    {0x1.c4fcbd8c884a5p-1, 0x1.02819c247998p-55, 0x1.dd44fbb0f2f2ap-2, -0x1.76190894417b8p-56,
     0x1.c4fcbd8p-1, 0x1.dd44fb8p-2},
    {0x1.c6d67751be646p-1, 0x1.d163b7b4fe389p-56, 0x1.d62d52e9fdfa9p-2, 0x1.f6eae4ae67d35p-58,
     0x1.c6d6778p-1, 0x1.d62d53p-2},
    {0x1.c8a915bf75aa7p-1, 0x1.4813713bc3048p-56, 0x1.cf0e517030415p-2, 0x1.df6b6d5f04989p-56,
     0x1.c8a9158p-1, 0x1.cf0e518p-2},
    {0x1.ca74918b36d3dp-1, -0x1.01b062b75945ep-55, 0x1.c7e813bf862f7p-2, 0x1.909f60366377fp-56,
     0x1.ca74918p-1, 0x1.c7e8138p-2},
    {0x1.cc38e38715161p-1, -0x1.2b5b7581d373fp-62, 0x1.c0bab670ecff4p-2, 0x1.645729acd588ap-56,
     0x1.cc38e38p-1, 0x1.c0bab68p-2},
    {0x1.cdf604a1cadcep-1, -0x1.6b50757f2fa4p-56, 0x1.b9865639d0596p-2, -0x1.931bd06786cb9p-56,
     0x1.cdf6048p-1, 0x1.b98656p-2},
    {0x1.cfabede6d60eep-1, -0x1.2ffc3a095d6fp-56, 0x1.b24b0feba77fp-2, -0x1.1ade5cb863719p-56,
     0x1.cfabeep-1, 0x1.b24b1p-2},
    {0x1.d15a987e93dfcp-1, 0x1.7d89c8d349c8p-55, 0x1.ab09007382047p-2, 0x1.14a41d3d11354p-57,
     0x1.d15a988p-1, 0x1.ab09008p-2},
    {0x1.d301fdae5c2edp-1, 0x1.d977b6405c5dap-55, 0x1.a3c044d9941cfp-2, -0x1.53ce634d601b8p-56,
     0x1.d301fd8p-1, 0x1.a3c045p-2},
    {0x1.d4a216d89c717p-1, 0x1.d4810b29c8736p-55, 0x1.9c70fa40c279dp-2, -0x1.6346cef9b5fa7p-58,
     0x1.d4a217p-1, 0x1.9c70fa8p-2},
    {0x1.d63add7cf2297p-1, 0x1.3ce8111055821p-58, 0x1.951b3de62dbf5p-2, 0x1.e9496d9aff337p-56,
     0x1.d63add8p-1, 0x1.951b3ep-2},
    {0x1.d7cc4b3844e67p-1, 0x1.3f6e971be3f02p-55, 0x1.8dbf2d20bd903p-2, 0x1.0ce77f57be8cbp-56,
     0x1.d7cc4bp-1, 0x1.8dbf2dp-2},
    {0x1.d95659c4dfd27p-1, 0x1.8b8af81ab5dabp-55, 0x1.865ce560ab321p-2, -0x1.1e7ebcf783872p-63,
     0x1.d9565ap-1, 0x1.865ce58p-2},
    {0x1.dad902fa8ac87p-1, 0x1.ea5e370875907p-58, 0x1.7ef4842f0bccdp-2, 0x1.83529407722f1p-56,
     0x1.dad903p-1, 0x1.7ef484p-2},
    {0x1.dc5440cea2f54p-1, 0x1.5f6a8d4193ecdp-55, 0x1.7786272d5a468p-2, 0x1.e271c29b41be3p-57,
     0x1.dc5441p-1, 0x1.778627p-2},
    {0x1.ddc80d5433024p-1, -0x1.5a6ac4bf29104p-55, 0x1.7011ec1500bd6p-2, 0x1.21c45557ddc22p-56,
     0x1.ddc80d8p-1, 0x1.7011ecp-2},
    {0x1.df3462bc0ac8dp-1, -0x1.367f811f38239p-55, 0x1.6897f0b6e1a29p-2, 0x1.006c482bad1cbp-58,
     0x1.df34628p-1, 0x1.6897f08p-2},
    {0x1.e0993b54d68f6p-1, -0x1.f26cc0d6a7cecp-58, 0x1.611852fae0769p-2, -0x1.71272938d7ae8p-57,
     0x1.e0993b8p-1, 0x1.611853p-2},
    {0x1.e1f6918b35ce9p-1, 0x1.2aa8769b854d8p-56, 0x1.599330df6a29ep-2, 0x1.e9889a89b5593p-58,
     0x1.e1f6918p-1, 0x1.599331p-2},
    {0x1.e34c5fe9d17ebp-1, 0x1.f2ef95683b7d1p-61, 0x1.5208a878fd239p-2, 0x1.c83eff91c5e12p-58,
     0x1.e34c6p-1, 0x1.5208a88p-2},
    {0x1.e49aa11971edp-1, 0x1.cea8b9ba5d799p-55, 0x1.4a78d7f1b0ef4p-2, 0x1.bdc37c97734c9p-56,
     0x1.e49aa1p-1, 0x1.4a78d8p-2},
    {0x1.e5e14fe11418cp-1, 0x1.f26492c1c25ap-57, 0x1.42e3dd88bd952p-2, -0x1.353a9f74bf255p-57,
     0x1.e5e15p-1, 0x1.42e3dd8p-2},
    {0x1.e7206725fe96fp-1, -0x1.3b6c955a5bfa6p-55, 0x1.3b49d792029cfp-2, -0x1.09a10dc59eb75p-56,
     0x1.e72067p-1, 0x1.3b49d78p-2},
    {0x1.e857e1ebd5fd5p-1, -0x1.9d8e945823d2ap-56, 0x1.33aae4758dbefp-2, -0x1.d058881847909p-57,
     0x1.e857e2p-1, 0x1.33aae48p-2},
    {0x1.e987bb54b0d3dp-1, 0x1.e5972f64ee59ap-55, 0x1.2c0722af2143bp-2, -0x1.60c9fae68afb8p-61,
     0x1.e987bb8p-1, 0x1.2c07228p-2},
    {0x1.eaafeea12b0c4p-1, 0x1.d7af5fa4a5c74p-57, 0x1.245eb0cdba154p-2, -0x1.c4555428fdfb4p-57,
     0x1.eaafee8p-1, 0x1.245eb1p-2},
    {0x1.ebd0773078ff9p-1, 0x1.832c493f96cdbp-57, 0x1.1cb1ad7315834p-2, 0x1.99b2407e27facp-57,
     0x1.ebd077p-1, 0x1.1cb1ad8p-2},
    {0x1.ece9508079f14p-1, 0x1.2b2c513ff0cf6p-55, 0x1.1500375336bc5p-2, 0x1.9a39da062c982p-57,
     0x1.ece9508p-1, 0x1.1500378p-2},
    {0x1.edfa762dca17dp-1, -0x1.8f2576985043fp-57, 0x1.0d4a6d33ebfdfp-2, 0x1.87ce8ac3ca544p-56,
     0x1.edfa76p-1, 0x1.0d4a6dp-2},
    {0x1.ef03e3f3d42a2p-1, 0x1.0572b0573c404p-59, 0x1.05906dec537dap-2, 0x1.12c3f77448473p-61,
     0x1.ef03e4p-1, 0x1.05906ep-2},
    {0x1.f00595ace272p-1, -0x1.a9e1dbb927954p-55, 0x1.fba4b0c8c018cp-3, 0x1.faab193d39767p-61,
     0x1.f005958p-1, 0x1.fba4b1p-3},
    {0x1.f0ff87522f62cp-1, -0x1.fd676d1225f8cp-55, 0x1.ec209728baee8p-3, -0x1.c4601d778aa03p-58,
     0x1.f0ff878p-1, 0x1.ec2097p-3},
    {0x1.f1f1b4fbf5b47p-1, -0x1.59a50daf183afp-55, 0x1.dc94cd08e94c7p-3, -0x1.a442bdfda9409p-57,
     0x1.f1f1b5p-1, 0x1.dc94cdp-3},
    {0x1.f2dc1ae18002ep-1, -0x1.be7521dc7c74p-58, 0x1.cd0190985ef77p-3, -0x1.11be2ffbeed45p-58,
     0x1.f2dc1bp-1, 0x1.cd01908p-3},
    {0x1.f3beb55937f07p-1, 0x1.066a751243567p-55, 0x1.bd672023f8ed6p-3, 0x1.50a8da416fbd9p-57,
     0x1.f3beb58p-1, 0x1.bd672p-3},
    {0x1.f49980d8b4cc7p-1, -0x1.881ca7411b5f8p-56, 0x1.adc5ba156432p-3, -0x1.6c8ed88c3e7a8p-60,
     0x1.f49981p-1, 0x1.adc5bap-3},
    {0x1.f56c79f4c9bc9p-1, 0x1.748799a828965p-62, 0x1.9e1d9cf224286p-3, -0x1.1764ba2ecb2c6p-59,
     0x1.f56c7ap-1, 0x1.9e1d9dp-3},
    {0x1.f6379d619369dp-1, 0x1.6b296ac1928abp-55, 0x1.8e6f075a987d6p-3, 0x1.a57e7fd1918d8p-62,
     0x1.f6379d8p-1, 0x1.8e6f078p-3},
    {0x1.f6fae7f2852ffp-1, 0x1.bff352db569cfp-58, 0x1.7eba380902a67p-3, -0x1.688a9c5c87ee8p-58,
     0x1.f6fae8p-1, 0x1.7eba38p-3},
    {0x1.f7b6569a75cf8p-1, -0x1.14cbbb7799b36p-56, 0x1.6eff6dd08af8dp-3, -0x1.1bb80ce3b15c7p-57,
     0x1.f7b6568p-1, 0x1.6eff6ep-3},
    {0x1.f869e66baba2ap-1, 0x1.682bd8ff6b69cp-56, 0x1.5f3ee79c455d5p-3, -0x1.85d57f4bc220fp-60,
     0x1.f869e68p-1, 0x1.5f3ee78p-3},
    {0x1.f9159497e853fp-1, 0x1.66c77a4219a37p-56, 0x1.4f78e46e35a46p-3, -0x1.82bbe6c49f2bp-59,
     0x1.f915948p-1, 0x1.4f78e48p-3},
    {0x1.f9b95e7074176p-1, 0x1.92a24bea52d3fp-56, 0x1.3fada35e537e3p-3, 0x1.b178d16f7aa74p-57,
     0x1.f9b95e8p-1, 0x1.3fada38p-3},
    {0x1.fa55416628652p-1, 0x1.c8aa2f23a4669p-55, 0x1.2fdd63998e1b6p-3, 0x1.09edc7d2bed7dp-58,
     0x1.fa55418p-1, 0x1.2fdd638p-3},
    {0x1.fae93b097a364p-1, 0x1.aea3fbd887df7p-55, 0x1.20086460cf795p-3, -0x1.9981fcf48c206p-59,
     0x1.fae93bp-1, 0x1.2008648p-3},
    {0x1.fb75490a83c2cp-1, 0x1.d9fbeed39ae46p-55, 0x1.102ee507ff5fp-3, -0x1.77ec7eee89a9bp-57,
     0x1.fb7549p-1, 0x1.102ee5p-3},
    {0x1.fbf969390dc14p-1, 0x1.b4b638645dd7ep-60, 0x1.005124f5060dbp-3, -0x1.a948f21154792p-57,
     0x1.fbf969p-1, 0x1.005125p-3},
    {0x1.fc7599849827bp-1, 0x1.feee53c5da7cfp-56, 0x1.e0dec73d9d533p-4, 0x1.698b2d527d376p-59,
     0x1.fc75998p-1, 0x1.e0dec7p-4},
    {0x1.fce9d7fc626d9p-1, -0x1.3813d774b4301p-57, 0x1.c113c11892bd5p-4, 0x1.ce3b4b28148b9p-60,
     0x1.fce9d8p-1, 0x1.c113c1p-4},
    {0x1.fd5622cf734eap-1, 0x1.576f5c33de713p-55, 0x1.a141b6a6da89dp-4, 0x1.dd0de04944ab6p-58,
     0x1.fd5623p-1, 0x1.a141b68p-4},
    {0x1.fdba784ca00f1p-1, 0x1.faf30ad6c4264p-55, 0x1.8169273074124p-4, 0x1.be361b0616c12p-58,
     0x1.fdba788p-1, 0x1.816927p-4},
    {0x1.fe16d6e2934p-1, -0x1.53fdcb5496323p-55, 0x1.618a921772ba3p-4, -0x1.2e89936f086fap-58,
     0x1.fe16d7p-1, 0x1.618a92p-4},
    {0x1.fe6b3d1fd304bp-1, -0x1.986524e28cd62p-55, 0x1.41a676d600677p-4, 0x1.a25e5f3bf0f23p-59,
     0x1.fe6b3dp-1, 0x1.41a677p-4},
    {0x1.feb7a9b2c6d8bp-1, -0x1.0c8f40129a886p-56, 0x1.21bd54fc5f9a7p-4, 0x1.0fcb936b1ce7ep-58,
     0x1.feb7a98p-1, 0x1.21bd55p-4},
    {0x1.fefc1b69bcd62p-1, -0x1.baf71ed388c85p-57, 0x1.01cfac2eed2d9p-4, -0x1.832dd93337c0dp-58,
     0x1.fefc1b8p-1, 0x1.01cfacp-4},
    {0x1.ff389132ee7c6p-1, 0x1.400f472356ae9p-55, 0x1.c3bbf8484388ap-5, -0x1.52bb3d8120de5p-59,
     0x1.ff3891p-1, 0x1.c3bbf88p-5},
    {0x1.ff6d0a1c84f76p-1, -0x1.dfc688907e8c7p-55, 0x1.83d1894525e4cp-5, -0x1.ce039a47ee16fp-59,
     0x1.ff6d0ap-1, 0x1.83d1898p-5},
    {0x1.ff9985549ce69p-1, 0x1.57aa6cfbfc93dp-55, 0x1.43e10afde8436p-5, -0x1.fc499d21a932p-60,
     0x1.ff99858p-1, 0x1.43e10bp-5},
    {0x1.ffbe022949a51p-1, -0x1.4d777f5797695p-55, 0x1.03eb7d342e80ep-5, -0x1.0408deb73764p-60,
     0x1.ffbe02p-1, 0x1.03eb7dp-5},
    {0x1.ffda80089810bp-1, -0x1.e60e93f33d826p-56, 0x1.87e3bf7bb4f99p-6, 0x1.4aa5c3ca7c944p-61,
     0x1.ffda8p-1, 0x1.87e3bf8p-6},
    {0x1.ffeefe8090d24p-1, -0x1.76f61ed9ac801p-56, 0x1.07ea650219875p-6, -0x1.0744179624824p-62,
     0x1.ffeefe8p-1, 0x1.07ea65p-6},
    {0x1.fffb7d3f3a253p-1, -0x1.2d4934e6c1f3dp-56, 0x1.0fd9d5c093df5p-7, -0x1.50076d7383a18p-64,
     0x1.fffb7dp-1, 0x1.0fd9d6p-7},
    {0x1.fffffc12991f8p-1, 0x1.9e2c755f587f3p-57, 0x1.fb5442e104a91p-12, 0x1.879e86615772dp-67,
     0x1.fffffcp-1, 0x1.fb5443p-12},
    {0x1.fffc7ae8b279cp-1, -0x1.1fa8b32bcbba5p-55, -0x1.e049a1f9ed9acp-8, 0x1.3baca337c3dfp-63,
     0x1.fffc7bp-1, -0x1.e049a2p-8},
    {0x1.fff0f9cf8ad6dp-1, -0x1.94499c0ea1419p-55, -0x1.f020837ef1fd1p-7, -0x1.b844330843145p-61,
     0x1.fff0fap-1, -0x1.f020838p-7},
    {0x1.ffdd78f5268bfp-1, 0x1.f41fc70ae37ddp-56, -0x1.780a3ac0ba58bp-6, 0x1.d5e43e408abb2p-63,
     0x1.ffdd79p-1, -0x1.780a3bp-6},
    {0x1.ffc1f8a788e8dp-1, -0x1.71b49f44a9977p-55, -0x1.f7fe539b0612ap-6, 0x1.04559a1d20271p-63,
     0x1.ffc1f88p-1, -0x1.f7fe538p-6},
    {0x1.ff9e7954b2ff2p-1, -0x1.f7be6f7dd590cp-55, -0x1.3bf5463f51aefp-5, -0x1.68c52354db1f8p-61,
     0x1.ff9e798p-1, -0x1.3bf546p-5},
    {0x1.ff72fb8aa1eaep-1, 0x1.bcde49aa90ec3p-58, -0x1.7be672ddac9e2p-5, 0x1.c027dfb874729p-60,
     0x1.ff72fb8p-1, -0x1.7be673p-5},
    {0x1.ff3f7ff74c9a7p-1, -0x1.10dae3aca52fep-55, -0x1.bbd1afe4369efp-5, 0x1.50fbc01ce6562p-59,
     0x1.ff3f8p-1, -0x1.bbd1bp-5},
    {0x1.ff040768a1167p-1, -0x1.af800251db492p-55, -0x1.fbb5fda650d0dp-5, 0x1.1de67d56531c9p-62,
     0x1.ff04078p-1, -0x1.fbb5fd8p-5},
    {0x1.fec092cc814a4p-1, -0x1.efcb3d6b8a0c5p-56, -0x1.1dc92e498cadep-4, 0x1.d73fca65fcbf7p-61,
     0x1.fec093p-1, -0x1.1dc92e8p-4},
    {0x1.fe752330bf4c7p-1, 0x1.622c9b15594e8p-56, -0x1.3db2e69cb4d93p-4, 0x1.5e473f5c35b93p-60,
     0x1.fe7523p-1, -0x1.3db2e68p-4},
    {0x1.fe21b9c319278p-1, 0x1.8ac14da77e504p-59, -0x1.5d97a825ea2aap-4, -0x1.72c8c2a1b0d92p-58,
     0x1.fe21bap-1, -0x1.5d97a8p-4},
    {0x1.fdc657d13422cp-1, 0x1.984bc1887fe6ap-55, -0x1.7d76f3525103cp-4, -0x1.00dc0904b749bp-60,
     0x1.fdc658p-1, -0x1.7d76f38p-4},
    {0x1.fd62fec8978cp-1, 0x1.eb95c7f30ae82p-58, -0x1.9d5048a4e731fp-4, 0x1.e634c167d09d4p-60,
     0x1.fd62ffp-1, -0x1.9d50488p-4},
    {0x1.fcf7b036a7013p-1, -0x1.0a38c5dff70cep-55, -0x1.bd2328b881e1fp-4, 0x1.37883ffb7931dp-58,
     0x1.fcf7bp-1, -0x1.bd23288p-4},
    {0x1.fc846dc89c3afp-1, 0x1.75931f07e378ap-55, -0x1.dcef1441cb33cp-4, -0x1.f2bc7445c5208p-58,
     0x1.fc846ep-1, -0x1.dcef148p-4},
    {0x1.fc09394b8057ep-1, -0x1.e3af93491fd9bp-56, -0x1.fcb38c113f679p-4, -0x1.996d3460915cap-59,
     0x1.fc09398p-1, -0x1.fcb38cp-4},
    {0x1.fb8614ac24a81p-1, -0x1.d6ef61a51c077p-55, -0x1.0e38088a94cd6p-3, -0x1.4e962c086eb87p-60,
     0x1.fb86148p-1, -0x1.0e38088p-3},
    {0x1.fafb01f71afa1p-1, -0x1.8f54c72d04061p-57, -0x1.1e12122dd0073p-3, 0x1.5f0c27a69cb69p-57,
     0x1.fafb02p-1, -0x1.1e1212p-3},
    {0x1.fa680358ad68ap-1, 0x1.89f16c1748c9ap-55, -0x1.2de7a38a3ff6fp-3, 0x1.054bfdacd158ep-59,
     0x1.fa68038p-1, -0x1.2de7a38p-3},
    {0x1.f9cd1b1cd5a99p-1, -0x1.ffcf4c8b2eb42p-55, -0x1.3db87d49b447bp-3, 0x1.5992e7d7b0fa3p-58,
     0x1.f9cd1bp-1, -0x1.3db87d8p-3},
    {0x1.f92a4baf33dd9p-1, -0x1.f9b3f511adfccp-55, -0x1.4d846028db121p-3, 0x1.bba49b9aa9e48p-57,
     0x1.f92a4b8p-1, -0x1.4d846p-3},
    {0x1.f87f979b04e22p-1, -0x1.b50b7f2816cd2p-55, -0x1.5d4b0cf83de94p-3, 0x1.4330b6240d926p-58,
     0x1.f87f978p-1, -0x1.5d4b0dp-3},
    {0x1.f7cd018b18246p-1, -0x1.c06b85582fc39p-56, -0x1.6d0c449d3e98ap-3, -0x1.623c28c417034p-58,
     0x1.f7cd018p-1, -0x1.6d0c448p-3},
    {0x1.f7128c49c4f5ep-1, 0x1.efd5972f19cedp-55, -0x1.7cc7c813138ddp-3, -0x1.770699a34847fp-58,
     0x1.f7128c8p-1, -0x1.7cc7c8p-3},
    {0x1.f6503ac0df637p-1, -0x1.23f19cce4f093p-55, -0x1.8c7d586bc3eb8p-3, 0x1.0351f98860fp-57,
     0x1.f6503bp-1, -0x1.8c7d588p-3},
    {0x1.f5860ff9ac8d6p-1, 0x1.a7475354ef5fap-55, -0x1.9c2cb6d12340fp-3, 0x1.470dbde8f64e1p-60,
     0x1.f5861p-1, -0x1.9c2cb7p-3},
    {0x1.f4b40f1cd6831p-1, 0x1.98c5d3c1c9353p-55, -0x1.abd5a485cce28p-3, -0x1.ebfb11995e71ep-62,
     0x1.f4b40fp-1, -0x1.abd5a48p-3},
    {0x1.f3da3b725f9fdp-1, 0x1.ea4b3b7b2200ep-57, -0x1.bb77e2e61edecp-3, -0x1.1bdb770e7b483p-58,
     0x1.f3da3b8p-1, -0x1.bb77e3p-3},
    {0x1.f2f89861956bp-1, 0x1.562428f40371ep-55, -0x1.cb133369348ccp-3, 0x1.21294243d461p-58,
     0x1.f2f8988p-1, -0x1.cb13338p-3},
    {0x1.f20f297102fbp-1, 0x1.ebf417c3a5111p-60, -0x1.daa757a1e0af3p-3, 0x1.556a4d3d0dc13p-60,
     0x1.f20f298p-1, -0x1.daa7578p-3},
    {0x1.f11df24662dadp-1, -0x1.09b7c1ab8f94bp-56, -0x1.ea34113fa728fp-3, 0x1.abd498353e0e9p-57,
     0x1.f11df28p-1, -0x1.ea3411p-3},
    {0x1.f024f6a690735p-1, 0x1.6f8d1675f9426p-60, -0x1.f9b9220fb63e7p-3, -0x1.2cf226501925fp-59,
     0x1.f024f68p-1, -0x1.f9b922p-3},
    {0x1.ef243a7578f7dp-1, 0x1.a85ba2a25daap-55, -0x1.049b25feefb08p-2, 0x1.8dc8aaa7afd48p-56,
     0x1.ef243a8p-1, -0x1.049b26p-2},
    {0x1.ee1bc1b60bd67p-1, -0x1.bdc5ea01871c8p-58, -0x1.0c55a88ac7bf5p-2, -0x1.78de8991c517bp-56,
     0x1.ee1bc18p-1, -0x1.0c55a88p-2},
    {0x1.ed0b908a2aac3p-1, -0x1.4ece5211b2c6ap-56, -0x1.140bf9c1636a7p-2, 0x1.4fbce747bfd47p-58,
     0x1.ed0b908p-1, -0x1.140bfap-2},
    {0x1.ebf3ab3298bdbp-1, -0x1.7ef55564329f7p-55, -0x1.1bbdfac9881fcp-2, -0x1.b29d0990c9a6cp-60,
     0x1.ebf3abp-1, -0x1.1bbdfbp-2},
    {0x1.ead4160ee9f4p-1, -0x1.35f5475b34ef5p-55, -0x1.236b8cdb3c016p-2, -0x1.78012a53d1d1dp-57,
     0x1.ead416p-1, -0x1.236b8dp-2},
    {0x1.e9acd59d715e7p-1, -0x1.572a5a1b65e8fp-55, -0x1.2b14914041055p-2, 0x1.f9d7f14d69d5cp-56,
     0x1.e9acd58p-1, -0x1.2b14918p-2},
    {0x1.e87dee7b2f393p-1, -0x1.06241f0ee831p-59, -0x1.32b8e9548fce1p-2, 0x1.3fc0930cc38b6p-56,
     0x1.e87dee8p-1, -0x1.32b8e98p-2},
    {0x1.e7476563be797p-1, 0x1.1afe3530279ecp-55, -0x1.3a587686d23aep-2, -0x1.26ab379b5ec32p-56,
     0x1.e747658p-1, -0x1.3a58768p-2},
    {0x1.e6093f3141defp-1, -0x1.ea15dc328832dp-60, -0x1.41f31a58ddacep-2, 0x1.2414526a710bbp-56,
     0x1.e6093fp-1, -0x1.41f31a8p-2},
    {0x1.e4c380dc508b6p-1, 0x1.776ac288eea84p-57, -0x1.4988b6602cff4p-2, -0x1.5d8960f95b361p-56,
     0x1.e4c381p-1, -0x1.4988b68p-2},
    {0x1.e3762f7be2204p-1, -0x1.0272412ab7375p-55, -0x1.51192c465a31bp-2, -0x1.053ee416dfe5ap-56,
     0x1.e3762f8p-1, -0x1.51192c8p-2},
    {0x1.e22150453a62dp-1, -0x1.accccfab96e4ap-56, -0x1.58a45dc997c16p-2, -0x1.d93821d270aafp-57,
     0x1.e221508p-1, -0x1.58a45ep-2},
    {0x1.e0c4e88bd4673p-1, 0x1.e362a8ab5cb05p-56, -0x1.602a2cbd29b05p-2, 0x1.a624307d847bap-56,
     0x1.e0c4e88p-1, -0x1.602a2c8p-2},
    {0x1.df60fdc14d428p-1, -0x1.91c0c8644869cp-58, -0x1.67aa7b09de37ep-2, 0x1.50f9003bfa293p-56,
     0x1.df60fep-1, -0x1.67aa7bp-2},
    {0x1.ddf595754e444p-1, -0x1.4ce8990cb150ep-56, -0x1.6f252aae8625bp-2, 0x1.ae75f52c15a19p-57,
     0x1.ddf5958p-1, -0x1.6f252a8p-2},
    {0x1.dc82b55576b7ep-1, -0x1.04d2dcbbc582ep-58, -0x1.769a1dc06ce01p-2, 0x1.ef9ce5fe0925ep-56,
     0x1.dc82b58p-1, -0x1.769a1ep-2},
    {0x1.db08632d452e4p-1, 0x1.e3245f0df08dbp-56, -0x1.7e09366bd0109p-2, -0x1.5ca59e31b748cp-56,
     0x1.db0863p-1, -0x1.7e09368p-2},
    {0x1.d986a4e6004fcp-1, 0x1.8f84a14263dbap-56, -0x1.857256f456f34p-2, 0x1.d23e6adeee8fep-57,
     0x1.d986a5p-1, -0x1.857257p-2},
    {0x1.d7fd80869f372p-1, -0x1.c342d6d256f85p-57, -0x1.8cd561b589476p-2, -0x1.acf78510604dap-59,
     0x1.d7fd808p-1, -0x1.8cd5618p-2},
    {0x1.d66cfc33b155bp-1, -0x1.add3f5567799cp-55, -0x1.9432392345e1ap-2, 0x1.043f78edf88cp-56,
     0x1.d66cfcp-1, -0x1.943239p-2},
    {0x1.d4d51e2f45e11p-1, 0x1.93008cb0963e1p-55, -0x1.9b88bfca38dc2p-2, 0x1.b57bf56b8c1cdp-56,
     0x1.d4d51ep-1, -0x1.9b88cp-2},
    {0x1.d335ecd8d2cb4p-1, 0x1.61e4cdc7e3c56p-58, -0x1.a2d8d8505163cp-2, 0x1.2700bd1a573d9p-58,
     0x1.d335edp-1, -0x1.a2d8d88p-2},
    {0x1.d18f6ead1b446p-1, -0x1.02a3dbf3bffb2p-56, -0x1.aa22657537205p-2, 0x1.6f3341d4d1235p-56,
     0x1.d18f6e8p-1, -0x1.aa22658p-2},
    {0x1.cfe1aa4615c8p-1, -0x1.953e7ad9b746dp-55, -0x1.b1654a12bf359p-2, 0x1.7e5326a5a69cap-56,
     0x1.cfe1aa8p-1, -0x1.b1654ap-2},
    {0x1.ce2ca65ad1b52p-1, 0x1.08488e52e3a3ap-55, -0x1.b8a1691d60dbep-2, -0x1.55b4b2c2c830fp-57,
     0x1.ce2ca68p-1, -0x1.b8a169p-2},
    {0x1.cc7069bf5c724p-1, -0x1.ee46de33681fep-57, -0x1.bfd6a5a4a98e5p-2, 0x1.3e1e84a03f33bp-56,
     0x1.cc70698p-1, -0x1.bfd6a58p-2},
    {0x1.caacfb64a61cdp-1, -0x1.fbf52442206c4p-56, -0x1.c704e2d3b0cbfp-2, 0x1.0908c2140ecf5p-60,
     0x1.caacfb8p-1, -0x1.c704e3p-2},
    {0x1.c8e2625865c5cp-1, -0x1.9d63c076cc0fdp-58, -0x1.ce2c03f18b6bbp-2, 0x1.3099b07df17acp-58,
     0x1.c8e2628p-1, -0x1.ce2c04p-2},
    {0x1.c710a5c4fd3aap-1, 0x1.400e4401e60c2p-56, -0x1.d54bec61be7fap-2, 0x1.0570febee5e12p-57,
     0x1.c710a6p-1, -0x1.d54bec8p-2},
    {0x1.c537ccf15c5c2p-1, -0x1.7dbb17628b6b8p-56, -0x1.dc647fa4b1c6dp-2, -0x1.840e25e7d6defp-61,
     0x1.c537cdp-1, -0x1.dc647f8p-2},
    {0x1.c357df40e4024p-1, -0x1.f162bd32468fep-56, -0x1.e375a15821ab9p-2, -0x1.a0e030d758208p-59,
     0x1.c357df8p-1, -0x1.e375a18p-2},
    {0x1.c170e433486fp-1, -0x1.83bc5f38b24bep-55, -0x1.ea7f353790cc5p-2, 0x1.041e49b910fa7p-56,
     0x1.c170e4p-1, -0x1.ea7f35p-2},
    {0x1.bf82e364734f7p-1, 0x1.99b483567bccap-55, -0x1.f1811f1cb90d6p-2, 0x1.b62f5511819bp-58,
     0x1.bf82e38p-1, -0x1.f1811fp-2},
    {0x1.bd8de48c654c6p-1, -0x1.5a82e59be058p-55, -0x1.f87b42fffc321p-2, 0x1.f7419ba8d0f78p-56,
     0x1.bd8de48p-1, -0x1.f87b43p-2},
    {0x1.bb91ef7f1729ep-1, 0x1.ba36b4a8034e5p-59, -0x1.ff6d84f8d3facp-2, -0x1.b3aa6bb754ef4p-59,
     0x1.bb91ef8p-1, -0x1.ff6d85p-2},
    {0x1.b98f0c2c5a78p-1, -0x1.79e502fc60738p-55, -0x1.032be49f20e39p-1, -0x1.560fc1bf5f893p-55,
     0x1.b98f0cp-1, -0x1.032be48p-1},
    {0x1.b785429fb9d31p-1, 0x1.921830b39e23ap-55, -0x1.069cfa139edcfp-1, -0x1.083a630b6a799p-55,
     0x1.b785428p-1, -0x1.069cfap-1},
    {0x1.b5749b0058b6p-1, 0x1.1125d643be33bp-58, -0x1.0a09f51592ae5p-1, 0x1.1d4daeb8cb544p-55,
     0x1.b5749bp-1, -0x1.0a09f5p-1},
    {0x1.b35d1d90d2dd6p-1, -0x1.d3d716afba31dp-57, -0x1.0d72c7f114e12p-1, 0x1.6788abb417645p-55,
     0x1.b35d1d8p-1, -0x1.0d72c8p-1},
    {0x1.b13ed2af1b3d5p-1, -0x1.67f4e3deabb83p-55, -0x1.10d76502de932p-1, 0x1.3c3a22732d15fp-55,
     0x1.b13ed28p-1, -0x1.10d765p-1},
    {0x1.af19c2d45a899p-1, 0x1.60c2b52b9c0aep-55, -0x1.1437beb880035p-1, 0x1.86ca2237fa71ep-56,
     0x1.af19c3p-1, -0x1.1437be8p-1},
    {0x1.acedf694cd513p-1, -0x1.2f3bd5e2ad1a1p-56, -0x1.1793c79096dbap-1, -0x1.4e4052d02af6ap-57,
     0x1.acedf68p-1, -0x1.1793c78p-1},
    {0x1.aabb769fa1ad3p-1, 0x1.ead5c74acefc3p-55, -0x1.1aeb721b04367p-1, -0x1.4ee940f7119e4p-56,
     0x1.aabb768p-1, -0x1.1aeb72p-1},
    {0x1.a8824bbed4846p-1, 0x1.515fbcf5d676bp-56, -0x1.1e3eb0f9225efp-1, 0x1.bf04c2e9a3c43p-57,
     0x1.a8824b8p-1, -0x1.1e3eb1p-1},
    {0x1.a6427ed70e63p-1, -0x1.1887a640bb982p-59, -0x1.218d76ddfa4bap-1, 0x1.a102e501f4a94p-55,
     0x1.a6427fp-1, -0x1.218d77p-1},
    {0x1.a3fc18e77fe87p-1, -0x1.00c5bdce972c3p-55, -0x1.24d7b68e78d22p-1, 0x1.07ab759c751fap-55,
     0x1.a3fc19p-1, -0x1.24d7b68p-1},
    {0x1.a1af2309bdca6p-1, -0x1.8b169e843eaf8p-55, -0x1.281d62e1a3938p-1, 0x1.6a2cae7608016p-55,
     0x1.a1af23p-1, -0x1.281d63p-1},
    {0x1.9f5ba6719c6e9p-1, -0x1.6cd1ef9ab9f9bp-55, -0x1.2b5e6ec0cd9ffp-1, 0x1.f08cf25fae607p-58,
     0x1.9f5ba68p-1, -0x1.2b5e6fp-1},
    {0x1.9d01ac6d0b1b8p-1, 0x1.f2eeb0bef7324p-55, -0x1.2e9acd27cbd19p-1, 0x1.151c7b81e0595p-55,
     0x1.9d01ac8p-1, -0x1.2e9acdp-1},
    {0x1.9aa13e63eec0fp-1, 0x1.55be78a2b999ap-55, -0x1.31d2712528dcdp-1, -0x1.31ef2a5af61d3p-55,
     0x1.9aa13e8p-1, -0x1.31d271p-1},
    {0x1.983a65d7fc58p-1, 0x1.d8dba65860c9p-55, -0x1.35054dda59168p-1, -0x1.664c0a672acb8p-55,
     0x1.983a66p-1, -0x1.35054ep-1},
    {0x1.95cd2c6492dccp-1, -0x1.b1921b77e6684p-56, -0x1.3833567bededbp-1, 0x1.336c2d02a42bfp-56,
     0x1.95cd2c8p-1, -0x1.3833568p-1},
    {0x1.93599bbe94e07p-1, -0x1.3b04d8ad394fbp-57, -0x1.3b5c7e51c9196p-1, 0x1.9390d314ba7d8p-55,
     0x1.93599b8p-1, -0x1.3b5c7e8p-1},
    {0x1.90dfbdb441b65p-1, 0x1.57d0a52287452p-55, -0x1.3e80b8b74f79p-1, 0x1.c9e5d9481576ep-56,
     0x1.90dfbd8p-1, -0x1.3e80b88p-1},
    {0x1.8e5f9c2d0e3a9p-1, 0x1.5dc0da4ffdf4ep-55, -0x1.419ff91b9ba6dp-1, 0x1.9a10a4b5cbe7ep-55,
     0x1.8e5f9cp-1, -0x1.419ff9p-1},
    {0x1.8bd941297d348p-1, -0x1.2723ea6b150c9p-55, -0x1.44ba3301b03b4p-1, 0x1.38237480074cbp-55,
     0x1.8bd941p-1, -0x1.44ba33p-1},
    {0x1.894cb6c2f7548p-1, -0x1.7fc9054f34dd9p-56, -0x1.47cf5a00a9c0fp-1, -0x1.8072c8e7868e8p-55,
     0x1.894cb7p-1, -0x1.47cf5ap-1},
    {0x1.86ba072ba2ceap-1, 0x1.18fbf38b49c19p-55, -0x1.4adf61c3f0584p-1, -0x1.e68ce8d1136dfp-55,
     0x1.86ba07p-1, -0x1.4adf62p-1},
    {0x1.84213cae3a92p-1, 0x1.298047b6629bap-55, -0x1.4dea3e0b69097p-1, -0x1.2bc301ec35804p-55,
     0x1.84213c8p-1, -0x1.4dea3ep-1},
    {0x1.818261ade51dep-1, -0x1.08a40679235d1p-55, -0x1.50efe2aba6c51p-1, -0x1.3ec7deb5a9abfp-55,
     0x1.8182618p-1, -0x1.50efe28p-1},
    {0x1.7edd80a60af5p-1, 0x1.bf16d63b1e42ep-55, -0x1.53f0438e1b11bp-1, -0x1.cc581d55534abp-55,
     0x1.7edd808p-1, -0x1.53f0438p-1},
    {0x1.7c32a42a2cb07p-1, -0x1.20b08a4144958p-56, -0x1.56eb54b146661p-1, 0x1.4ed8ccf0dd6a4p-55,
     0x1.7c32a4p-1, -0x1.56eb548p-1},
    {0x1.7981d6e5b8b11p-1, -0x1.9fcdb3acf5b7p-57, -0x1.59e10a28e82edp-1, 0x1.f53d598593a6cp-57,
     0x1.7981d7p-1, -0x1.59e10ap-1},
    {0x1.76cb239be0725p-1, 0x1.298b8811c16c4p-56, -0x1.5cd1581e2e7fcp-1, -0x1.487ba97f704eep-58,
     0x1.76cb238p-1, -0x1.5cd158p-1},
    {0x1.740e95276d7d5p-1, 0x1.aad213ce02d9ep-55, -0x1.5fbc32cfe56eep-1, 0x1.27071ec2ab553p-55,
     0x1.740e95p-1, -0x1.5fbc33p-1},
    {0x1.714c367a95fddp-1, 0x1.1cd447940a9c4p-55, -0x1.62a18e92a6191p-1, -0x1.2b2f5757ebd04p-59,
     0x1.714c368p-1, -0x1.62a18e8p-1},
    {0x1.6e84129ed0f95p-1, 0x1.a56bab25774afp-55, -0x1.65815fd1054fdp-1, -0x1.a156030f696b6p-55,
     0x1.6e84128p-1, -0x1.65816p-1},
    {0x1.6bb634b4aa297p-1, -0x1.c109fff5ea795p-56, -0x1.685b9b0bc1eecp-1, -0x1.ecdcecb1ffbc4p-55,
     0x1.6bb6348p-1, -0x1.685b9bp-1},
};

// Below it the argument is not reduced: 301.5/128.
constexpr double unreduced_limit = 0x1.2d8p+1;

// The Taylor coefficients of (sin t - t)/t^3 and (cos t - 1)/t^2.
constexpr double sin3 = -0x1.5555555555555p-3, sin5 = 0x1.1111111111111p-7,
                 sin7 = -0x1.a01a01a01a01ap-13;
// These are 1/24 and -1/720, rounded to double; the leading coefficient -1/2 is exact and is
// written directly in evaluate. With |t| <= 2^-8 the first term left out, t^8/40320, is about
// 2^-79 at most, so a further coefficient would gain nothing against the error budget above.
constexpr double cos4 = 0x1.5555555555555p-5, cos6 = -0x1.6c16c16c16c17p-10;

// a b = p + e exactly (Dekker's product), for b = b_top + (b - b_top) split
// into halves of 26 bits beforehand.
inline void two_product(double a, double b, double b_top, double &p, double &e) {
    // The multiplication by 2^27 + 1 would overflow for an a near the top of the double range.
    // Here a is t from nearest_node, at most 2^-8 in size, so no scaling is needed; a caller
    // passing large values would need some.
    const double c = 0x1.0000002p+27 * a; // Veltkamp's split of a, by 2^27 + 1
    // The parentheses carry the algorithm: c - (c - a) rounds a to its upper 26 bits, while
    // algebra would reduce it to a itself, so this must not be compiled with options that let
    // floating-point sums be rearranged. Both remainders are then exact, and each has at most 26
    // bits and a sign of its own. The value b_top must be the upper half of this same b, or the
    // remainder would not fit.
    const double a_top = c - (c - a), a_bottom = a - a_top, b_bottom = b - b_top;
    // This is the ordinary product, rounded to nearest. It can be off by half an ulp, and that
    // error is itself a double as long as nothing underflows, which is why the next line can
    // recover it exactly.
    p = a * b;
    // The four partial products are exact, as halves of 26 bits multiply into 52 bits at most.
    // They go in from largest to smallest so that each sum cancels against p without rounding;
    // another order could round. For a = b = 1 + 2^-30, p is 1 + 2^-29 and the upper halves are 1:
    // the sum runs -2^-29, -2^-30, 0 and ends at 2^-60, the part of the square that p lost.
    e = ((a_top * b_top - p) + a_top * b_bottom + a_bottom * b_top) + a_bottom * b_bottom;
}

// a + b = s + e exactly, for |a| >= |b| (Fast2Sum).
inline void fast_two_sum(double a, double b, double &s, double &e) {
    // The sum is rounded once to double here. If it were kept in a wider register, the difference
    // taken below would measure another rounding than the one that the stored s went through.
    s = a + b;
    // With the larger operand first, s - a is exact and so is the whole error. For a = 1, b =
    // 2^-60, s is 1 and e is 2^-60. Swapped, s - a would round to 1 and e would come out 0, losing
    // the small operand. A zero a is also fine whatever b is: s equals b and e is 0.
    e = b - (s - a);
}

// The node nearest to rh (step 2): i = the nearest integer to 128 rh, which
// adding 1.5 2^52 rounds exactly there, ties to even, and leaves in the
// sum's lowest bits; t = rh - i/128, exact, the two being within a factor
// of two.
struct Near {
    // The reference points into the constant table, which lives as long as the program, so it
    // stays valid after nearest_node returns and no row of six doubles is copied.
    const Node &node; // cppcheck-suppress unusedStructMember ; read by evaluate<>
    // The offset from the node, of either sign, and at most 2^-8 in size because the nodes are
    // 1/128 apart. The error bounds of both Taylor tails rest on that limit.
    double t;         // cppcheck-suppress unusedStructMember
};
// The caller must pass 0 <= rh < 301.5/128, as there is no range check here. For rh = 0.3, 128 rh
// is 38.4, so i is 38, the node stands at 0.296875 and t is about 0.003125, inside the limit of
// 2^-8 = 0.00390625.
inline Near nearest_node(double rh) {
    // Multiplying by 128 is exact, being a power of two. The sum lands between 2^52 and 2^53,
    // where neighbouring doubles are 1 apart, so the addition itself does the rounding to an
    // integer. This relies on the default rounding mode, to nearest.
    const double shifted = rh * 128 + 0x1.8p+52;
    // The lowest bits of the constant 1.5 2^52 are zero, so the low nine bits of the sum are i
    // alone. Nine bits can hold up to 511, more than the table has rows; it is the limit on rh,
    // and not the mask, that keeps the index at 301 or below.
    const auto i = static_cast<unsigned>(tabfunc::bit_cast<uint64_t>(shifted) & 0x1FF);
    // Taking the constant off again gives i as a double, exactly, and 2^-7 scales it without
    // rounding. Index and offset thus come from one and the same rounding and cannot disagree,
    // even at a tie. For i = 0 the subtraction takes away zero; for i = 1, rh is at least 1/256,
    // half the node, which is the tightest case for an exact difference.
    return {nodes[i], rh - (shifted - 0x1.8p+52) * 0x1p-7};
}

// Steps 2 and 3 for sin(rh + rl), or cos(rh + rl), as y + e with y > 0.
// An unreduced argument has no rl and asks for no cosine: the compiler
// leaves their terms out.
template <bool reduced>
inline void evaluate(double rh, double rl, bool cosine, double &y, double &e) {
    // The node is chosen from rh alone. The tail rl is too small to matter for that choice and
    // enters later, as a first-order correction, so t stays an exact double instead of a rounded
    // sum t + rl.
    const Near near = nearest_node(rh);
    const Node &node = near.node;
    const double t = near.t;
    // Rounding t^2 costs half an ulp, which is harmless because z feeds only the two tails. These
    // are already small next to the result, so their relative errors shrink accordingly.
    const double z = t * t;
    // This is sin t - t, without the term t itself: that one is too large to be rounded and goes
    // through the exact product below. At t = 2^-8 the tail is about -2^-24/6, or -9.9e-9. Nesting
    // the polynomial from the highest coefficient inwards leaves the largest term for the last
    // sum.
    const double sin_tail = t * z * (sin3 + z * (sin5 + z * sin7));
    // This is cos t - 1, between about -2^-17 and 0. Calculating cos t first and then subtracting
    // 1 would cancel most of its digits; the polynomial gives the small difference directly with
    // nearly full relative precision.
    const double cos_tail = z * (-0.5 + z * (cos4 + z * cos6));
    // The pair p, p_e holds the exact product and s, s_e the exact sum of the two leading terms.
    // Both branches below leave their outcome in s and bracket, so that one final sum serves sine
    // and cosine alike.
    double p, p_e, s, s_e, bracket;
    // For an unreduced argument the condition is true at compile time whatever cosine says, so
    // that instantiation has the sine branch alone. For a reduced one the choice is made at run
    // time, by the parity of k.
    if (!reduced || !cosine) {
        // C t has to be exact. Near 2^-8 a plain product could be off by 2^-62, and with a result
        // of about the same size that is a relative error near 2^-54, far above the 2^-66 that the
        // rounding test counts on. Only c_hi takes part here; the product with c_lo is small
        // enough to be rounded and is added below.
        two_product(t, node.c_hi, node.c_top, p, p_e);
        // The order of the operands matters to fast_two_sum. At i = 1 the sine is about 2^-7 and
        // the product at most about 2^-8, so the larger one comes first; for higher rows the gap
        // widens. At i = 0 the first operand is zero and the second may be larger, but then s is
        // simply p and s_e is 0.
        fast_two_sum(node.s_hi, p, s, s_e); // |S| >= |C t|, or S = 0
        // The rounding errors of the sum and the product are collected with the low parts of the
        // table, tiny numbers all. Adding them among themselves first makes their own roundings
        // negligible; added one by one to a larger term, each would cost an error of that term's
        // size.
        double small = (s_e + p_e) + (node.s_lo + node.c_lo * t);
        // The correction for rl is rl times the derivative of the sine, cos(i/128 + t), built here
        // as C - S t + C (cos t - 1). Its remaining part, S (sin t - t), is dropped: it is below
        // 2^-26 and gets multiplied by rl, itself below 2^-52 of the argument. Since reduced is a
        // template constant, no test is left at run time.
        if (reduced)
            small += rl * ((node.c_hi - node.s_hi * t) + node.c_hi * cos_tail);
        // The terms go in by rising size, so the largest, S (cos t - 1), is added last and is
        // rounded just once in a sum. For 0.3, with S about 0.292533 and C about 0.956255, the
        // leading sum S + C t is about 0.29552164; C sin_tail adds about -4.9e-9 and S cos_tail
        // about -1.43e-6, which gives 0.29552021, the sine of 0.3.
        bracket = (small + node.c_hi * sin_tail) + node.s_hi * cos_tail;
    } else {
        // The cosine's second term is -S t, so the roles of the two table values swap. The split
        // passed along must swap too: s_top belongs to s_hi, and c_top here would spoil the exact
        // product without any visible failure.
        two_product(t, node.s_hi, node.s_top, p, p_e);
        // This branch runs for reduced arguments alone, whose node is row 101 or lower. That keeps
        // the cosine positive and well above the product, so the operands are in the right order
        // and y comes out positive. Negating p is exact, but s_e now describes C - p, and p_e
        // still has to be subtracted.
        fast_two_sum(node.c_hi, -p, s, s_e); // |C| >= 0.7 > |S t|
        // This is sin(i/128 + t), from the same formula as the other branch but in plain doubles
        // and without C (sin t - t), which is below 2^-26. A factor of rl needs no more precision
        // than that.
        const double slope = (node.s_hi + node.c_hi * t) + node.s_hi * cos_tail;
        // The signs follow cos(w + rl) = cos w - rl sin w and the negated product: p_e, s_lo t and
        // the rl term are all subtracted, while s_e and c_lo are added. A sign slip here would
        // shift the result by a fraction of an ulp or so, too little to notice except in tests
        // that compare every bit.
        const double small = (s_e - p_e) + (node.c_lo - node.s_lo * t) - rl * slope;
        // As in the sine branch, the largest term comes last, here C (cos t - 1). The sine tail
        // enters with a minus because it belongs to -S sin t.
        bracket = (small - node.s_hi * sin_tail) + node.c_hi * cos_tail;
    }
    // The bracket is at most about 2^-16 of s, which meets the order that fast_two_sum needs.
    // Afterwards y is the double nearest to s + bracket, the candidate result, and e is what it
    // misses by, at most half an ulp. rounds_surely depends on this normalised form; s and bracket
    // themselves would not do.
    fast_two_sum(s, bracket, y, e);
}

// Step 4: true when y + e, within 2^-66 of itself of the exact value Y,
// rounds as Y does; y is normal and positive. y + e (1 + 2^-10) rounds to
// y only when e (1 + 2^-10) lies within y's interval of rounding (ties
// included, as ties to even may land on y): e lies then inside it by 2^-11
// of its half width or more, with the half width h/2 below a power of two;
// and |Y - y - e| < 2^-12 h, where h is half an ulp of y, keeps Y inside.
inline bool rounds_surely(double y, double e) {
    // Take y = 0.75 and let h be its half ulp, 2^-54. With e = 0.5 h the enlarged error is about
    // 0.5005 h, the sum rounds back to y and the answer is true. With e = 0.9995 h it grows to
    // about 1.0005 h, the sum rounds to the neighbour and the answer is false. False means
    // undecided, not that y is wrong, so the caller must go on to the accurate path.
    return y + e * (1 + 0x1p-10) == y;
}

// The rest of step 1 for a reduced argument: sin x = +-sin r for even k,
// +-cos r for odd k.
inline bool sine_of_reduced(double a, bool negative, double &result) {
    // The pair carries the size of r in hi and lo and its sign apart, in negative, so the value
    // handed to nearest_node is not negative. Of k, the code below reads the two lowest bits
    // alone: the signs and the choice of function repeat after four quarter turns.
    const sine_detail::Pair r = sine_detail::reduce_short(a);
    // For k = 0, 1, 2, 3 modulo 4, sin(k pi/2 + r) is sin r, cos r, -sin r, -cos r. The lowest bit
    // of k therefore picks the function, and the next one the sign.
    const bool cosine = (r.k & 1) != 0;
    // Three sign changes are combined by inequality, which acts as exclusive or: the sign of x,
    // the half turn in k, and the sign of r, which counts for the sine but not for the even
    // cosine. For x = 3, k is 2 and r about -0.1416: the last two cancel and the result is +sin
    // 0.1416. For x = -4, k is 3 and r about -0.712: the first two cancel and the result is +cos
    // 0.712, about 0.757.
    negative = (negative != ((r.k & 2) != 0)) != (!cosine && r.negative);
    double y, e;
    // The function is evaluated for the positive size of r, which gives a positive y as the
    // rounding test requires. Here rl is a real correction, so the instantiation with the reduced
    // terms is the one to use.
    evaluate<true>(r.hi, r.lo, cosine, y, e);
    // Negation is exact and rounding to nearest is symmetric about zero, so attaching the sign
    // after rounding gives the same double as rounding the signed value would.
    result = negative ? -y : y;
    // The test looks at the unsigned y and e, not at result. Note that result has been written
    // even when the answer is false; it may then be one ulp off, and the caller must not return
    // it.
    return rounds_surely(y, e);
}

} // namespace

// The sine is odd, so the fast path works on |x| and puts the sign back at the end. The order of
// the steps matters: tiny and non-finite arguments leave first, so that table lookup and reduction
// see finite values of at least 2^-26. A result of the fast path is returned only after
// rounds_surely has accepted it; both of its branches otherwise end in accurate_sine.
double sine(double x) {
    // Classifying x by its bits needs no floating-point operation, so NaN, subnormals and signed
    // zeros need no special care in the comparisons below.
    const uint64_t bits = tabfunc::bit_cast<uint64_t>(x);
    // Clearing the top bit drops the sign. The remaining integers are ordered just as the absolute
    // values are, with infinity above every finite number and the NaNs above infinity, so one
    // integer comparison settles each class.
    const uint64_t magnitude = bits & 0x7FFFFFFFFFFFFFFF;
    // The exponent field 0x3E5 is 997, and 997 - 1023 = -26, so this is the bit pattern of 2^-26
    // itself; that value goes on to the fast path. Returning x untouched also keeps the sign of
    // -0, which arithmetic on |x| would have to restore.
    if (magnitude < 0x3E50000000000000) // below 2^-26: zeros, subnormals, tiny
        return x;
    // The constant is the pattern of infinity. Subtracting x from itself turns an infinity into a
    // NaN, raising the invalid flag as usual for a sine without a value, and lets a NaN stay one.
    // This has to come before the comparison with unreduced_limit, which is false for a NaN and
    // would send it into the reduction.
    if (magnitude >= 0x7FF0000000000000) // NaN, infinities
        return x - x;
    // The absolute value is rebuilt from the bits already masked. It is finite and at least 2^-26
    // from here on.
    const double a = tabfunc::bit_cast<double>(magnitude);
    // Shared by both branches: the first fills it with the unsigned result, the second with one
    // that already has its sign.
    double y;
    // The comparison must be strict. At exactly 301.5/128 = 2.35546875, 128 a is a tie that rounds
    // to the even 302, one past the last row; the next double below still rounds to 301. Raising
    // the limit would therefore need more rows as well, and the sine shrinks towards pi, which
    // weakens the relative error bounds.
    if (a < unreduced_limit) {
        double e;
        // The argument is exact, so the tail is 0 and the template leaves its terms out. The limit
        // lies below pi, so the sine is positive and y meets the precondition of rounds_surely.
        evaluate<false>(a, 0, false, y, e);
        // When the test fails, control drops out of the whole if statement to the accurate path;
        // the reduction branch is not tried. Comparing x with 0 is enough to find the sign,
        // because zeros and NaNs have already been returned.
        if (rounds_surely(y, e))
            return x < 0 ? -y : y;
    } else if (sine_of_reduced(a, x < 0, y)) {
        // No sign is applied here: sine_of_reduced was given the sign of x and has merged it with
        // those of the quadrant and the remainder. Negating again for negative x would undo that.
        return y;
    }
    // Reached from either branch when the fast result could lie on the wrong side of a rounding
    // boundary. It starts afresh from the signed x and takes over nothing from the first attempt,
    // neither y nor the reduced argument.
    return sine_detail::accurate_sine(x);
}

} // namespace tabfunc
