// The node builder's kernels in 256-bit vectors. This file is compiled for
// AVX2 and only called when the processor has it; it uses nothing but
// intrinsics and plain code, so that no inline function shared with other
// files is built with instructions that other processors lack.
#if defined(__x86_64__) || defined(__i386__)
#pragma GCC target("avx2,popcnt,bmi")
#include <immintrin.h>

#include "level/nodekernel.h"

namespace {

// The upper 128 bits are first added onto the lower. Two shuffle-adds then leave the sum of all
// eight lanes in lane 0.
inline int32_t Sum8(__m256i v) {
  __m128i t = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0x4E));
  t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1));
  return _mm_cvtsi128_si32(t);
}

// All lanes at or past stop are masked off.
inline __m256i Valid(int32_t i, int32_t stop) {
  // With i = 40 and stop = 45 the bound is 5, so lanes 0 to 4 are kept and lanes 5 to 7 are
  // dropped.
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(stop - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight chunks are sorted per pass. A chunk counts pos when f of its leftmost corner is above 0,
// and neg when f of its rightmost corner is below 0. Every other valid chunk goes to crossing in
// rising order.
int32_t Chunks(const KernelLine &line, const uint32_t *rightmost, const uint32_t *leftmost,
               const int32_t *size, int32_t n, KernelCounts *counts, int32_t *crossing) {
  const __m256i origin = _mm256_set1_epi32(int32_t(line.origin));
  const __m256i normal = _mm256_set1_epi32(int32_t(line.normal));
  const __m256i zero = _mm256_setzero_si256();
  __m256i accPos = zero, accNeg = zero;
  int32_t found = 0;
  // Loads reach the next multiple of 8 past n, which is why the arrays need KERNEL_PAD entries of
  // room.
  for (int32_t i = 0; i < n; i += 8) {
    __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rightmost + i));
    __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(leftmost + i));
    __m256i sz = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(size + i));
    // After the 16-bit subtraction each lane holds dx and dy. madd multiplies them by dv and -du
    // and adds the pair into a 32-bit f.
    __m256i fr = _mm256_madd_epi16(_mm256_sub_epi16(r, origin), normal);
    __m256i fl = _mm256_madd_epi16(_mm256_sub_epi16(l, origin), normal);
    __m256i valid = Valid(i, n);
    __m256i allRight = _mm256_and_si256(valid, _mm256_cmpgt_epi32(fl, zero));
    __m256i allLeft = _mm256_and_si256(valid, _mm256_cmpgt_epi32(zero, fr));
    accPos = _mm256_add_epi32(accPos, _mm256_and_si256(allRight, sz));
    accNeg = _mm256_add_epi32(accNeg, _mm256_and_si256(allLeft, sz));
    __m256i cross = _mm256_andnot_si256(_mm256_or_si256(allRight, allLeft), valid);
    // Each turn stores the lowest set lane and clears it, keeping crossing in rising index order.
    unsigned m = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(cross)));
    while (m) {
      crossing[found++] = i + int32_t(__builtin_ctz(m));
      m &= m - 1;
    }
  }
  counts->pos += Sum8(accPos);
  counts->neg += Sum8(accNeg);
  return found;
}

int32_t Segs(const KernelLine &line, const uint32_t *start, const uint32_t *end, int32_t total,
             const int32_t *chunks, int32_t nchunks, KernelCounts *counts, int32_t *straddlers) {
  const __m256i origin = _mm256_set1_epi32(int32_t(line.origin));
  const __m256i normal = _mm256_set1_epi32(int32_t(line.normal));
  const __m256i zero = _mm256_setzero_si256();
  __m256i accPos = zero, accNeg = zero;
  int32_t found = 0;
  for (int32_t c = 0; c < nchunks; c++) {
    int32_t base = chunks[c] * KERNEL_CHUNK;
    int32_t stop = base + KERNEL_CHUNK < total ? base + KERNEL_CHUNK : total;
    // Chunks start at multiples of 32, so each 8-lane load stays inside one chunk; Valid trims a
    // short last chunk.
    for (int32_t i = base; i < stop; i += 8) {
      __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(start + i));
      __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(end + i));
      __m256i fs = _mm256_madd_epi16(_mm256_sub_epi16(s, origin), normal);
      __m256i fe = _mm256_madd_epi16(_mm256_sub_epi16(e, origin), normal);
      __m256i valid = Valid(i, stop);
      __m256i ps = _mm256_and_si256(valid, _mm256_cmpgt_epi32(fs, zero));
      __m256i ns = _mm256_and_si256(valid, _mm256_cmpgt_epi32(zero, fs));
      __m256i pe = _mm256_cmpgt_epi32(fe, zero);
      __m256i ne = _mm256_cmpgt_epi32(zero, fe);
      // Right: start right, or start on the line and end right.
      __m256i vpe = _mm256_and_si256(valid, pe), vne = _mm256_and_si256(valid, ne);
      // A mask lane is -1, so subtracting adds one. The andnot drops the end's vote whenever the
      // start already lies on the other side.
      accPos = _mm256_sub_epi32(accPos, _mm256_or_si256(ps, _mm256_andnot_si256(ns, vpe)));
      accNeg = _mm256_sub_epi32(accNeg, _mm256_or_si256(ns, _mm256_andnot_si256(ps, vne)));
      // A straddler has f strictly above 0 at one end and strictly below 0 at the other. The
      // unmasked pe and ne are ANDed with the masked ns and ps.
      __m256i st = _mm256_or_si256(_mm256_and_si256(ps, ne), _mm256_and_si256(ns, pe));
      unsigned m = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(st)));
      while (m) {
        straddlers[found++] = i + int32_t(__builtin_ctz(m));
        m &= m - 1;
      }
    }
  }
  // The sums of all chunks are added once to what the counts already hold.
  counts->pos += Sum8(accPos);
  counts->neg += Sum8(accNeg);
  return found;
}

}  // namespace

// BestKernel picks this table only when HasAvx2 returns true.
const KernelFns AVX2Kernel = {&Chunks, &Segs};
#endif
