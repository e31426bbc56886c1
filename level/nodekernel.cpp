// The node builder's kernels: lane by lane, and in 128-bit vectors.
#include "level/nodekernel.h"

namespace {

// PX and PY split a packed point back into its signed 16-bit halves. The low half is x and the
// high half is y, so 0xFFFE0003 gives x = 3 and y = -2.
inline int16_t PX(uint32_t p) { return int16_t(uint16_t(p & 0xFFFF)); }
inline int16_t PY(uint32_t p) { return int16_t(uint16_t(p >> 16)); }

// f as the vector units compute it: 16-bit differences, 32-bit products.
inline int64_t F(const KernelLine &line, uint32_t p) {
  // Each difference is cut to 16 bits before the multiply, as _mm_sub_epi16 does, so this
  // lane-by-lane form sorts points the way the vector kernels do. Example: origin (10, 20), dv =
  // 3, -du = -2, point (14, 25): 4*3 + 5*(-2) = 2, so the point is on the pos side.
  return int64_t(int16_t(PX(p) - PX(line.origin))) * PX(line.normal) +
         int64_t(int16_t(PY(p) - PY(line.origin))) * PY(line.normal);
}

// A chunk counts pos when even its leftmost corner has f > 0, and neg when even its rightmost
// corner has f < 0. A corner exactly on the line leaves the chunk in crossing, whose segs the
// caller must score one by one.
int32_t ScalarChunks(const KernelLine &line, const uint32_t *rightmost, const uint32_t *leftmost,
                     const int32_t *size, int32_t n, KernelCounts *counts, int32_t *crossing) {
  int32_t found = 0;
  for (int32_t i = 0; i < n; i++) {
    if (F(line, leftmost[i]) > 0)
      counts->pos += size[i];
    else if (F(line, rightmost[i]) < 0)
      counts->neg += size[i];
    else
      crossing[found++] = i;
  }
  return found;
}

// Only the listed chunks are walked. A short last chunk is clamped to total: for total = 70, chunk
// 2 covers segs 64 to 69.
int32_t ScalarSegs(const KernelLine &line, const uint32_t *start, const uint32_t *end,
                   int32_t total, const int32_t *chunks, int32_t nchunks, KernelCounts *counts,
                   int32_t *straddlers) {
  int32_t found = 0;
  for (int32_t c = 0; c < nchunks; c++) {
    int32_t base = chunks[c] * KERNEL_CHUNK;
    int32_t stop = base + KERNEL_CHUNK < total ? base + KERNEL_CHUNK : total;
    for (int32_t i = base; i < stop; i++) {
      int64_t fs = F(line, start[i]), fe = F(line, end[i]);
      int s = fs > 0 ? 1 : (fs < 0 ? -1 : 0);
      int e = fe > 0 ? 1 : (fe < 0 ? -1 : 0);
      // A seg takes its start's sign, or its end's sign when the start lies on the line. With both
      // ends on the line, side stays 0 and the seg is counted nowhere.
      int side = s != 0 ? s : e;
      if (side > 0) counts->pos++;
      if (side < 0) counts->neg++;
      // s * e is negative only for strictly opposite signs, so a seg with an end on the line is
      // never a straddler.
      if (s * e < 0) straddlers[found++] = i;
    }
  }
  return found;
}

}  // namespace

const KernelFns ScalarKernel = {&ScalarChunks, &ScalarSegs};

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>

namespace {

// 0x4E swaps the 64-bit halves and 0xB1 swaps neighbouring lanes. After both adds, lane 0 holds
// the sum of all four lanes.
inline int32_t Sum4(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
  return _mm_cvtsi128_si32(v);
}

// All lanes at or past stop are masked off.
inline __m128i Valid(int32_t i, int32_t stop) {
  // Lane k stays set while k < stop - i. With i = 28 and stop = 30 only lanes 0 and 1 stay set, so
  // the padding read past the end adds nothing.
  return _mm_cmpgt_epi32(_mm_set1_epi32(stop - i), _mm_setr_epi32(0, 1, 2, 3));
}

int32_t SSE2Chunks(const KernelLine &line, const uint32_t *rightmost, const uint32_t *leftmost,
                   const int32_t *size, int32_t n, KernelCounts *counts, int32_t *crossing) {
  // The broadcast packed values let _mm_sub_epi16 subtract x from x and y from y within each lane.
  // _mm_madd_epi16 then multiplies by dv and -du and adds the pair into one 32-bit f.
  const __m128i origin = _mm_set1_epi32(int32_t(line.origin));
  const __m128i normal = _mm_set1_epi32(int32_t(line.normal));
  const __m128i zero = _mm_setzero_si128();
  __m128i accPos = zero, accNeg = zero;
  int32_t found = 0;
  for (int32_t i = 0; i < n; i += 4) {
    __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rightmost + i));
    __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i *>(leftmost + i));
    __m128i sz = _mm_loadu_si128(reinterpret_cast<const __m128i *>(size + i));
    __m128i fr = _mm_madd_epi16(_mm_sub_epi16(r, origin), normal);
    __m128i fl = _mm_madd_epi16(_mm_sub_epi16(l, origin), normal);
    __m128i valid = Valid(i, n);
    __m128i allRight = _mm_and_si128(valid, _mm_cmpgt_epi32(fl, zero));
    __m128i allLeft = _mm_and_si128(valid, _mm_cmpgt_epi32(zero, fr));
    // Masks are all ones or zero, so ANDing with sz adds a size only in lanes wholly on that side.
    // Lane sums are folded once, after the loop.
    accPos = _mm_add_epi32(accPos, _mm_and_si128(allRight, sz));
    accNeg = _mm_add_epi32(accNeg, _mm_and_si128(allLeft, sz));
    __m128i cross = _mm_andnot_si128(_mm_or_si128(allRight, allLeft), valid);
    // movemask gives one bit per lane. Each turn stores the lowest set bit and clears it: m =
    // 0b1010 stores i + 1, then i + 3.
    unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(cross)));
    while (m) {
      crossing[found++] = i + int32_t(__builtin_ctz(m));
      m &= m - 1;
    }
  }
  counts->pos += Sum4(accPos);
  counts->neg += Sum4(accNeg);
  return found;
}

int32_t SSE2Segs(const KernelLine &line, const uint32_t *start, const uint32_t *end, int32_t total,
                 const int32_t *chunks, int32_t nchunks, KernelCounts *counts,
                 int32_t *straddlers) {
  const __m128i origin = _mm_set1_epi32(int32_t(line.origin));
  const __m128i normal = _mm_set1_epi32(int32_t(line.normal));
  const __m128i zero = _mm_setzero_si128();
  __m128i accPos = zero, accNeg = zero;
  int32_t found = 0;
  for (int32_t c = 0; c < nchunks; c++) {
    int32_t base = chunks[c] * KERNEL_CHUNK;
    int32_t stop = base + KERNEL_CHUNK < total ? base + KERNEL_CHUNK : total;
    // base is a multiple of 32, so no 4-lane load mixes two chunks; only the tail before total
    // needs Valid.
    for (int32_t i = base; i < stop; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + i));
      __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(end + i));
      __m128i fs = _mm_madd_epi16(_mm_sub_epi16(s, origin), normal);
      __m128i fe = _mm_madd_epi16(_mm_sub_epi16(e, origin), normal);
      __m128i valid = Valid(i, stop);
      __m128i ps = _mm_and_si128(valid, _mm_cmpgt_epi32(fs, zero));
      __m128i ns = _mm_and_si128(valid, _mm_cmpgt_epi32(zero, fs));
      __m128i pe = _mm_cmpgt_epi32(fe, zero), ne = _mm_cmpgt_epi32(zero, fe);
      __m128i vpe = _mm_and_si128(valid, pe), vne = _mm_and_si128(valid, ne);
      // A mask lane of -1 makes each subtraction add one. ps and ns exclude each other, so this is
      // the start-else-end rule.
      accPos = _mm_sub_epi32(accPos, _mm_or_si128(ps, _mm_andnot_si128(ns, vpe)));
      accNeg = _mm_sub_epi32(accNeg, _mm_or_si128(ns, _mm_andnot_si128(ps, vne)));
      // pe and ne need no mask of their own, since each is ANDed with the masked ps or ns.
      __m128i st = _mm_or_si128(_mm_and_si128(ps, ne), _mm_and_si128(ns, pe));
      unsigned m = unsigned(_mm_movemask_ps(_mm_castsi128_ps(st)));
      while (m) {
        straddlers[found++] = i + int32_t(__builtin_ctz(m));
        m &= m - 1;
      }
    }
  }
  counts->pos += Sum4(accPos);
  counts->neg += Sum4(accNeg);
  return found;
}

}  // namespace

const KernelFns SSE2Kernel = {&SSE2Chunks, &SSE2Segs};

namespace {

// AVX2 in the processor and its registers saved by the system. Asked here,
// when the node builder first runs, rather than through the compiler's
// processor model, whose start-up routine would question the processor at
// every start of the program (costly in a virtual machine).
bool HasAvx2() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const unsigned osxsave = 1u << 27, avx = 1u << 28;
  // Without OSXSAVE the xgetbv below would fault, so both bits are required first.
  if ((c & (osxsave | avx)) != (osxsave | avx)) return false;
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;  // XMM and YMM state
  // Leaf 7 exists only when the highest basic leaf is at least 7; its EBX bit 5 reports AVX2.
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & (1u << 5)) != 0;
}

}  // namespace
#endif

const KernelFns &BestKernel() {
#if defined(__x86_64__) || defined(__i386__)
  // A function-local static is initialised once, on the first call, and C++ makes that
  // thread-safe.
  static const KernelFns *fns = [] { return HasAvx2() ? &AVX2Kernel : &SSE2Kernel; }();
  return *fns;
#else
  return ScalarKernel;
#endif
}
