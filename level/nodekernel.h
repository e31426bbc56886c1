// The inner loops of the node builder: the sides of many segs, and of many
// boxes of segs, against one line at once. Internal to the node builder.
#pragma once

#include <cstdint>

// Segs are scored in chunks of this many consecutive entries.
enum { KERNEL_CHUNK = 32 };

// One line, as the kernels need it. Points are packed as x | y << 16 (16-bit
// halves), so that one 32-bit lane holds a point. The kernels are exact when
// all points and the origin lie within 32767 units of each other and
// |du|, |dv| <= 32767.
struct KernelLine {
  uint32_t origin;  // a point of the line
  uint32_t normal;  // dv | (-du) << 16: f(P) = (Px-ox)*dv - (Py-oy)*du
};

// pos/neg count the segs whose side (start, else end) is right/left,
// segs crossing the line included by their start.
struct KernelCounts {
  int32_t pos, neg;
};

// The arrays given to the kernels must stay readable up to the next
// multiple of 8 entries past their end (the vector kernels read whole
// vectors and ignore the lanes beyond).
enum { KERNEL_PAD = 8 };

struct KernelFns {
  // Chunks given by their corner farthest to the right of the line
  // (rightmost) and farthest to the left (leftmost): a chunk wholly on one
  // side adds its size to the counts; the indices of the others go to crossing
  // (room for n). Returns their number.
  int32_t (*chunks)(const KernelLine &line, const uint32_t *rightmost, const uint32_t *leftmost,
                    const int32_t *size, int32_t n, KernelCounts *counts, int32_t *crossing);
  // The segs of the listed chunks (chunk c holds segs c * KERNEL_CHUNK up to
  // the chunk's end or total), given by packed start and end points: adds to
  // the counts, and stores the indices of the segs whose ends lie strictly on
  // opposite sides in straddlers. Returns their number. Segs on the line count
  // in neither pos nor neg.
  int32_t (*segs)(const KernelLine &line, const uint32_t *start, const uint32_t *end,
                  int32_t total, const int32_t *chunks, int32_t nchunks, KernelCounts *counts,
                  int32_t *straddlers);
};

extern const KernelFns ScalarKernel;
#if defined(__x86_64__) || defined(__i386__)
extern const KernelFns SSE2Kernel;
extern const KernelFns AVX2Kernel;
#endif

// The fastest kernels that this processor runs.
const KernelFns &BestKernel();
