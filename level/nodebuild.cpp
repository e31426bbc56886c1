// The node builder's engine. The tree, the splits and every number it makes
// are those of the plain recursive procedure (choose the seg whose line
// scores best, split, recurse right then left); only the way of getting
// there is faster.
//
// Order. A split sends the two pieces of a seg to different sides, so a list
// never holds two pieces of one original seg, and its order is the order of
// the original segs. Each entry carries that rank; the entries themselves
// are kept in spatial order (the root list sorted along a Morton curve, each
// child list filtered from its parent), and the rank decides wherever list
// order matters: ties between candidates, the order of splits (which numbers
// the new vertices) and the order of segs in a sub-sector.
//
// Scoring. Candidates lying on one infinite line classify every other seg
// alike (the crossing point of a seg with the line does not depend on which
// candidate spans it), so each line is scored once for all its candidates;
// only a crossing within 7 units of a candidate's own ends is told apart per
// candidate. Segs are scored in chunks of 32 spatial neighbours: a chunk
// whose box lies wholly on one side of the line counts whole, and only the
// segs of the chunks that the line crosses are tested, in vector kernels.
// Scores only grow as segs are counted, so a line is abandoned as soon as a
// lower bound of its candidates' scores passes the best score so far; lines
// are tried in order of such a bound, the likeliest first, and the rest are
// mostly dismissed on the bound alone. The result is the lowest score, ties
// to the earliest candidate, whatever order the lines are tried in.
//
// Threads. The subtrees of a node are built independently; only the side
// effects (new vertices, nodes, sub-sectors, progress) must come in the
// order of the sequential build, right subtree before left. So the left
// subtree of a large node may be built by a helper thread that records those
// side effects instead of carrying them out; the main thread builds the right
// subtree meanwhile and then carries out the helper's record in order, which
// gives the very same vertex, seg, sub-sector and node numbers.
//
// Lists whose points lie more than 32767 units apart (too far for the 16-bit
// arithmetic of the kernels) and negative split factors (where a partial
// score may shrink, so that abandonment depends on the order of candidates)
// take the plain path, candidate by candidate in list order.
//
// The recursion runs on an explicit stack, so no input can exhaust the call
// stack.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <vector>

#include "gfx/gfx.h"
#include "level/nodekernel.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"

namespace {

inline uint32_t Pack(int16_t x, int16_t y) {
  return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
}
inline int16_t PX(uint32_t p) { return int16_t(uint16_t(p & 0xFFFF)); }
inline int16_t PY(uint32_t p) { return int16_t(uint16_t(p >> 16)); }

inline bool Near7(int x, int y, int px, int py) {
  return std::abs(x - px) <= 7 && std::abs(y - py) <= 7;
}

// The crossing of the two infinite lines, in double precision, truncated
// toward zero to 16 bits; 0 when they are parallel. Every product and sum
// here is a whole number below 2^53, so the quotients are correctly rounded
// values of the exact ones.
inline int Crossing(int16_t p1x, int16_t p1y, int16_t p2x, int16_t p2y, int16_t q1x, int16_t q1y,
                    int16_t q2x, int16_t q2y, int16_t *outx, int16_t *outy) {
  double dx1 = double(p2x) - p1x, dy1 = double(p2y) - p1y;
  double dx2 = double(q2x) - q1x, dy2 = double(q2y) - q1y;
  double det = dy1 * dx2 - dx1 * dy2;
  if (det == 0) return 0;
  double c1 = p1y * dx1 - p1x * dy1;
  double c2 = q1y * dx2 - q1x * dy2;
  double x = (dx1 * c2 - dx2 * c1) / det;
  double y = (dy1 * c2 - dy2 * c1) / det;
  *outx = int16_t(uint16_t(uint64_t(int64_t(x))));
  *outy = int16_t(uint16_t(uint64_t(int64_t(y))));
  return 1;
}

// ---- The builder -----------------------------------------------------------------

constexpr int64_t kNoScore = INT64_MAX;
constexpr int32_t kResolveRun = 32;  // crossings resolved between two checks
constexpr int32_t kShortList = 12;   // lists scored candidate by candidate
// Threads to use (0: one per processor) and the shortest lists handed to a
// helper: both sides of a node at least this long.
constexpr int32_t kHandOffSize = 800;
int32_t ThreadsWanted = 0;
int32_t HandOffSize = kHandOffSize;
constexpr int32_t kPending = 0x40000000;  // vertex numbers of splits a helper made

// The line a seg lies on: reduced direction (u, v) with u > 0, or u = 0 and
// v > 0, and the constant c = x*v - y*u of its points; orient tells whether
// the seg runs along (u, v) or against it.
struct SegLine {
  int32_t u, v;
  int64_t c;
  int8_t orient;
  bool degenerate;  // start and end at the same place
  int32_t id;       // the line's number, the same for all segs on it
};

struct LineKey {
  int32_t u, v;
  int64_t c;
  bool operator==(const LineKey &o) const { return u == o.u && v == o.v && c == o.c; }
};
struct LineKeyHash {
  size_t operator()(const LineKey &k) const {
    uint64_t h = uint64_t(k.c) * 0x9E3779B97F4A7C15ull ^
                 (uint64_t(uint32_t(k.u)) << 32 | uint32_t(k.v)) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h ^ (h >> 29));
  }
};

// One infinite line of the current list and the candidates on it.
struct LineRec {
  int32_t firstRank;            // earliest candidate on it
  int32_t canonRank, canonPos;  // earliest candidate along (du, dv), or -1
  int32_t revRank, revPos;      // earliest candidate against it, or -1
  int32_t numCanon, numRev;
  int32_t memberStart;  // its candidates in members_ (positions in the list)
  int32_t sortedStart;  // its candidates' ends sorted along the line, or -1
  int64_t bound;        // a lower bound of its candidates' scores
  int16_t du, dv;
  uint32_t p1, p2;  // a candidate's start and end
};

struct EndPoint {
  int64_t t;  // position along the line
  int16_t x, y;
};

// A crossing near a candidate's end: a split for the other candidates, whole
// for the ones it is near.
struct Exception {
  int16_t x, y;
  bool startRight;  // the seg starts right of the line's direction
};

struct Scratch {
  std::vector<int32_t> crossing, straddlers;
  std::vector<Exception> exceptions;
};

// The packed best (score, rank, position): the lower the better, so the
// minimum wins and ties go to the earliest candidate.
inline uint64_t PackBest(int64_t score, int32_t rank, int32_t pos) {
  if (score > 0x7FFFFFFE) score = 0x7FFFFFFE;
  return uint64_t(score) << 32 | uint64_t(uint16_t(rank)) << 16 | uint16_t(pos);
}
inline int64_t BestScore(uint64_t b) { return int64_t(b >> 32); }
inline int32_t BestRank(uint64_t b) { return int32_t(uint16_t(b >> 16)); }
inline int32_t BestPos(uint64_t b) { return int32_t(uint16_t(b)); }
constexpr uint64_t kNoBest = ~uint64_t(0);

inline void OfferBest(uint64_t &best, uint64_t cand) {
  if (cand < best) best = cand;
}

// Whether a line whose candidates score at least bound, the earliest of rank
// firstRank, can still win against best.
inline bool CanWin(int64_t bound, int32_t firstRank, uint64_t best) {
  if (best == kNoBest) return true;
  return bound < BestScore(best) || (bound == BestScore(best) && firstRank < BestRank(best));
}

struct Box {
  int minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;
  void Add(uint32_t p) {
    minx = std::min(minx, int(PX(p)));
    maxx = std::max(maxx, int(PX(p)));
    miny = std::min(miny, int(PY(p)));
    maxy = std::max(maxy, int(PY(p)));
  }
};

struct TooLarge {};

// Where a subtree goes: the node pointer and child reference to fill, or, in
// a helper's record, the recorded node (-1 for the subtree's root) and side.
struct Slot {
  Node **nodeptr;
  int16_t *childref;
  int32_t parent;
  int8_t side;
};

// One side effect of a helper's build, in the order the build made it.
struct Event {
  enum Kind : uint8_t { SPLIT, NODE, SSECTOR } kind;
  int8_t side;
  int32_t parent;
  int32_t a, b;  // split point x, y; node number; first and count of segs
};

class Builder {
 public:
  // A helper's builder records its side effects instead of carrying them out.
  explicit Builder(bool recording = false) : kernel_(BestKernel()), recording_(recording) {
    unsigned hc = std::thread::hardware_concurrency();
    threads_ = ThreadsWanted > 0 ? ThreadsWanted : int32_t(std::min(hc ? hc : 1u, 8u));
  }
  ~Builder() { StopHelpers(); }

  // Takes the records of the list into the pool, as the list to build.
  void LoadList(Seg *list);
  int32_t ListSize() const { return int32_t(wid_.size()); }
  Seg *Record(int32_t pos) const { return rec_[size_t(wid_[size_t(pos)])]; }
  Box ListBox(int32_t lo, int32_t hi) const {
    Box b;
    for (int32_t i = lo; i < hi; i++) {
      b.Add(wS_[size_t(i)]);
      b.Add(wE_[size_t(i)]);
    }
    return b;
  }

  // Position of the best partition seg of the list [lo, hi), or -1.
  int32_t FindBest(int32_t lo, int32_t hi, const Box &box);

  // Runs the whole build on the loaded list.
  int Build(Node **nodeptr, int16_t *childref);

 private:
  struct Task {
    int32_t lo, hi;
    Box box;
    Slot slot;
    int32_t helper;  // >= 0: the subtree is the record of that helper
  };
  struct Helper {
    std::unique_ptr<Builder> builder;
    std::thread thread;
  };

  int32_t NewSeg(Seg *rec, int32_t rank, int16_t sx, int16_t sy, int16_t ex, int16_t ey);
  void SetCoords(int32_t id, int16_t sx, int16_t sy, int16_t ex, int16_t ey);
  int32_t RankAt(int32_t pos) const { return rank_[size_t(wid_[size_t(pos)])]; }
  void LoadPart(const Builder &from, int32_t lo, int32_t hi);

  int64_t ScoreCandidate(const std::vector<int32_t> &order, int32_t ci, int64_t best,
                         bool *valid) const;
  int32_t FindBestPlain(int32_t lo, int32_t hi);
  int32_t FindBestShort(int32_t lo, int32_t hi);
  void MakeChunks(int32_t lo, int32_t hi);
  void GroupLines(int32_t lo, int32_t hi);
  void Bound(LineRec &line);
  void ScoreLine(const LineRec &line, int32_t lo, int32_t hi, uint64_t &best);
  bool NearCandidateEnd(const LineRec &line, int16_t x, int16_t y) const;

  void Run(std::vector<Task> &tasks);
  void Partition(int32_t lo, int32_t hi, int32_t ci, Node *node, Box *rightBox, Box *leftBox,
                 int32_t *nr, int32_t *nl);
  int32_t SplitVertex(int16_t x, int16_t y);
  void MakeNode(const Node &data, const Slot &slot, Slot *right, Slot *left);
  void MakeLeaf(int32_t lo, int32_t hi, const Slot &slot);
  void HandOff(int32_t lo, int32_t hi, const Box &box, const Slot &slot, std::vector<Task> &tasks);
  void Replay(int32_t helper, const Slot &slot);
  void StopHelpers();
  void Abandon(Node **nodeptr);

  const KernelFns &kernel_;
  const bool recording_;
  std::atomic<bool> cancel_{false};

  // Pool, by seg number: the points, the line, the rank in list order, and
  // the seg's fields (vertex numbers of a helper's splits are kPending + k).
  std::vector<Seg *> rec_;  // the record, or null for a piece not given one yet
  std::vector<uint32_t> ps_, pe_;
  std::vector<SegLine> line_;
  std::vector<int32_t> rank_, sv_, ev_;
  std::vector<int16_t> angle_, lineDef_, flip_, offset_;

  // Work arrays, by position: the pending lists lie one after another, the one
  // to build next on top.
  std::vector<int32_t> wid_;
  std::vector<uint32_t> wS_, wE_;

  // Chunks of the current list: corners (min x, min y), (min x, max y),
  // (max x, min y), (max x, max y) of each, and sizes.
  std::vector<uint32_t> corner_[4];
  std::vector<int32_t> chunkSize_;
  int32_t chunkCount_ = 0;

  // Lines of the current list.
  std::vector<LineRec> lines_;
  std::vector<uint64_t> order_;  // lines in order of their bounds
  std::vector<int32_t> shortOrder_;
  std::vector<int32_t> lineOf_, members_, degenerate_, fill_;
  std::vector<EndPoint> sorted_;
  std::unordered_map<LineKey, int32_t, LineKeyHash> lineIds_;
  std::vector<uint32_t> lineStamp_;  // by line number: stamp_ when in this list
  std::vector<int32_t> lineLocal_;   // its index in lines_ then
  uint32_t stamp_ = 0;
  Scratch scratch_;

  // Partition work.
  std::vector<int8_t> sideOf_;
  std::vector<int32_t> pieceOf_, splits_;
  std::vector<int16_t> crossX_, crossY_;
  std::vector<int32_t> rightIds_, leftIds_;

  int32_t totalSegs_ = 0;

  // The main builder's helpers, and what it made.
  std::vector<Helper> helpers_;
  int32_t threads_ = 1, busyHelpers_ = 0;
  std::vector<Node *> nodes_;
  std::vector<Seg *> extraRecs_;  // records made for a helper's pieces

  // A helper's record.
  std::vector<Event> events_;
  std::vector<Node> recNodes_;
  std::vector<int32_t> recIds_;
  int32_t pendingVertexes_ = 0;
  bool tooLarge_ = false, bug_ = false;
};

SegLine LineOf(int16_t sx, int16_t sy, int16_t ex, int16_t ey) {
  SegLine l{};
  int32_t dx = int32_t(ex) - sx, dy = int32_t(ey) - sy;
  if (dx == 0 && dy == 0) {
    l.degenerate = true;
    return l;
  }
  int32_t g = std::gcd(dx, dy);
  int32_t u = dx / g, v = dy / g;
  l.orient = 1;
  if (u < 0 || (u == 0 && v < 0)) {
    u = -u;
    v = -v;
    l.orient = -1;
  }
  l.u = u;
  l.v = v;
  l.c = int64_t(sx) * v - int64_t(sy) * u;
  return l;
}

void Builder::SetCoords(int32_t id, int16_t sx, int16_t sy, int16_t ex, int16_t ey) {
  ps_[size_t(id)] = Pack(sx, sy);
  pe_[size_t(id)] = Pack(ex, ey);
  SegLine l = LineOf(sx, sy, ex, ey);
  if (!l.degenerate) {
    auto found = lineIds_.emplace(LineKey{l.u, l.v, l.c}, int32_t(lineIds_.size()));
    l.id = found.first->second;
    if (size_t(l.id) >= lineStamp_.size()) {
      lineStamp_.resize(size_t(l.id) + 1, 0);
      lineLocal_.resize(size_t(l.id) + 1, 0);
    }
  }
  line_[size_t(id)] = l;
}

int32_t Builder::NewSeg(Seg *rec, int32_t rank, int16_t sx, int16_t sy, int16_t ex, int16_t ey) {
  int32_t id = int32_t(rec_.size());
  rec_.push_back(rec);
  rank_.push_back(rank);
  ps_.push_back(0);
  pe_.push_back(0);
  line_.push_back(SegLine{});
  sv_.push_back(0);
  ev_.push_back(0);
  angle_.push_back(0);
  lineDef_.push_back(0);
  flip_.push_back(0);
  offset_.push_back(0);
  SetCoords(id, sx, sy, ex, ey);
  return id;
}

// Interleaves the bits of x and y.
inline uint32_t Morton(uint16_t x, uint16_t y) {
  auto spread = [](uint32_t v) {
    v = (v | v << 8) & 0x00FF00FF;
    v = (v | v << 4) & 0x0F0F0F0F;
    v = (v | v << 2) & 0x33333333;
    v = (v | v << 1) & 0x55555555;
    return v;
  };
  return spread(x) | spread(y) << 1;
}

void Builder::LoadList(Seg *list) {
  ObjectsNeeded(OBJ_VERTEXES, 0);
  int32_t n = 0;
  for (Seg *s = list; s; s = s->next) {
    if (s->startVertex < 0 || s->startVertex >= NumVertexes || s->endVertex < 0 ||
        s->endVertex >= NumVertexes)
      ProgError("seg of LineDef #%d refers to a vertex that does not exist", s->lineDef);
    const Vertex &a = Vertexes[s->startVertex];
    const Vertex &b = Vertexes[s->endVertex];
    int32_t id = NewSeg(s, n, a.x, a.y, b.x, b.y);
    sv_[size_t(id)] = s->startVertex;
    ev_[size_t(id)] = s->endVertex;
    angle_[size_t(id)] = s->angle;
    lineDef_[size_t(id)] = s->lineDef;
    flip_[size_t(id)] = s->flip;
    offset_[size_t(id)] = s->offset;
    n++;
  }
  // Spatial neighbours next to each other, along a Morton curve through the
  // segs' middles.
  std::vector<uint64_t> keys(static_cast<size_t>(n));
  for (int32_t id = 0; id < n; id++) {
    int mx = (PX(ps_[size_t(id)]) + PX(pe_[size_t(id)])) >> 1;
    int my = (PY(ps_[size_t(id)]) + PY(pe_[size_t(id)])) >> 1;
    keys[size_t(id)] = uint64_t(Morton(uint16_t(mx + 32768), uint16_t(my + 32768))) << 32 |
                       uint32_t(id);
  }
  std::sort(keys.begin(), keys.end());
  wid_.resize(size_t(n));
  wS_.resize(size_t(n) + KERNEL_PAD);
  wE_.resize(size_t(n) + KERNEL_PAD);
  for (int32_t i = 0; i < n; i++) {
    int32_t id = int32_t(uint32_t(keys[size_t(i)]));
    wid_[size_t(i)] = id;
    wS_[size_t(i)] = ps_[size_t(id)];
    wE_[size_t(i)] = pe_[size_t(id)];
  }
  totalSegs_ = n;
}

// A helper's copy of the list [lo, hi) of another builder, in its order.
void Builder::LoadPart(const Builder &from, int32_t lo, int32_t hi) {
  int32_t n = hi - lo;
  wid_.resize(size_t(n));
  wS_.resize(size_t(n) + KERNEL_PAD);
  wE_.resize(size_t(n) + KERNEL_PAD);
  for (int32_t i = 0; i < n; i++) {
    size_t f = size_t(from.wid_[size_t(lo + i)]);
    uint32_t s = from.ps_[f], e = from.pe_[f];
    int32_t id = NewSeg(from.rec_[f], from.rank_[f], PX(s), PY(s), PX(e), PY(e));
    sv_[size_t(id)] = from.sv_[f];
    ev_[size_t(id)] = from.ev_[f];
    angle_[size_t(id)] = from.angle_[f];
    lineDef_[size_t(id)] = from.lineDef_[f];
    flip_[size_t(id)] = from.flip_[f];
    offset_[size_t(id)] = from.offset_[f];
    wid_[size_t(i)] = id;
    wS_[size_t(i)] = s;
    wE_[size_t(i)] = e;
  }
  totalSegs_ = n;
}

// The score of the candidate at position ci, counting the segs at the
// positions of order one by one, exactly as the rules read. Returns kNoScore
// when the running score passes best; valid tells whether the candidate left
// segs on both sides.
int64_t Builder::ScoreCandidate(const std::vector<int32_t> &order, int32_t ci, int64_t best,
                                bool *valid) const {
  int16_t x = PX(wS_[size_t(ci)]), y = PY(wS_[size_t(ci)]);
  int16_t x2 = PX(wE_[size_t(ci)]), y2 = PY(wE_[size_t(ci)]);
  int32_t dx = x2 - x, dy = y2 - y;
  int64_t splits = (dx != 0 && dy != 0) ? 1 : 0;
  int64_t right = 0, left = 0;
  for (int32_t i : order) {
    if (i == ci) {
      right++;
    } else {
      int16_t sx = PX(wS_[size_t(i)]), sy = PY(wS_[size_t(i)]);
      int16_t ex = PX(wE_[size_t(i)]), ey = PY(wE_[size_t(i)]);
      int s = PointSide(x, y, dx, dy, sx, sy);
      int e = PointSide(x, y, dx, dy, ex, ey);
      int16_t ix, iy;
      if (s != 0 && e != 0 && s != e && IntersectCoords(x, y, x2, y2, sx, sy, ex, ey, &ix, &iy)) {
        splits++;
        right++;
        left++;
      } else if (SegSide(x, y, dx, dy, sx, sy, ex, ey) > 0) {
        right++;
      } else {
        left++;
      }
    }
    if (std::max(right, left) + int64_t(SplitFactor) * splits > best) {
      *valid = false;
      return kNoScore;
    }
  }
  *valid = right > 0 && left > 0;
  return std::max(right, left) + int64_t(SplitFactor) * splits;
}

// Candidate by candidate in list order, the best score starting at 32767.
// Should no candidate score below that although some split the list, the
// lowest score is taken all the same: leaving such a list whole would make a
// sub-sector that is not convex. A candidate given up above 32767 may be one
// that splits the list, so then every candidate is scored again in full.
int32_t Builder::FindBestPlain(int32_t lo, int32_t hi) {
  std::vector<int32_t> order(static_cast<size_t>(hi - lo));
  std::iota(order.begin(), order.end(), lo);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return RankAt(a) < RankAt(b); });
  for (int64_t start : {int64_t(32767), kNoScore}) {
    int64_t best = start;
    int32_t chosen = -1;
    bool anyValid = false, anyGivenUp = false;
    for (int32_t c : order) {
      bool valid;
      int64_t score = ScoreCandidate(order, c, best, &valid);
      if (score == kNoScore) {
        anyGivenUp = true;
        continue;
      }
      if (valid) anyValid = true;
      if (valid && score < best) {
        best = score;
        chosen = c;
      }
    }
    if (chosen >= 0 || (!anyValid && !anyGivenUp)) return chosen;
  }
  return -1;
}

// A short list, candidate by candidate: the lowest score, ties to the
// earliest candidate.
int32_t Builder::FindBestShort(int32_t lo, int32_t hi) {
  std::vector<int32_t> &order = shortOrder_;
  order.resize(size_t(hi - lo));
  std::iota(order.begin(), order.end(), lo);
  int64_t best = kNoScore;
  int32_t chosen = -1, chosenRank = 0;
  for (int32_t c = lo; c < hi; c++) {
    bool valid;
    int64_t score = ScoreCandidate(order, c, best, &valid);
    if (score == kNoScore || !valid) continue;
    if (score < best || RankAt(c) < chosenRank) {
      best = score;
      chosen = c;
      chosenRank = RankAt(c);
    }
  }
  return chosen;
}

void Builder::MakeChunks(int32_t lo, int32_t hi) {
  int32_t n = hi - lo, count = (n + KERNEL_CHUNK - 1) / KERNEL_CHUNK;
  chunkCount_ = count;
  for (auto &c : corner_) c.resize(size_t(count) + KERNEL_PAD);
  chunkSize_.resize(size_t(count) + KERNEL_PAD);
  for (int32_t c = 0; c < count; c++) {
    int32_t a = lo + c * KERNEL_CHUNK, b = std::min(hi, a + KERNEL_CHUNK);
    Box box = ListBox(a, b);
    corner_[0][size_t(c)] = Pack(int16_t(box.minx), int16_t(box.miny));
    corner_[1][size_t(c)] = Pack(int16_t(box.minx), int16_t(box.maxy));
    corner_[2][size_t(c)] = Pack(int16_t(box.maxx), int16_t(box.miny));
    corner_[3][size_t(c)] = Pack(int16_t(box.maxx), int16_t(box.maxy));
    chunkSize_[size_t(c)] = b - a;
  }
}

// Sorts the candidates of the list by the line they lie on.
void Builder::GroupLines(int32_t lo, int32_t hi) {
  int32_t n = hi - lo;
  lines_.clear();
  degenerate_.clear();
  lineOf_.assign(size_t(n), -1);
  if (++stamp_ == 0) {
    std::fill(lineStamp_.begin(), lineStamp_.end(), 0);
    stamp_ = 1;
  }
  for (int32_t k = 0; k < n; k++) {
    int32_t pos = lo + k;
    int32_t id = wid_[size_t(pos)];
    const SegLine &l = line_[size_t(id)];
    int32_t rank = rank_[size_t(id)];
    if (l.degenerate) {
      degenerate_.push_back(k);
      continue;
    }
    int32_t li;
    if (lineStamp_[size_t(l.id)] != stamp_) {
      lineStamp_[size_t(l.id)] = stamp_;
      li = lineLocal_[size_t(l.id)] = int32_t(lines_.size());
      LineRec r{};
      r.firstRank = rank;
      r.canonRank = r.revRank = r.canonPos = r.revPos = -1;
      r.sortedStart = -1;
      r.du = int16_t(l.u);
      r.dv = int16_t(l.v);
      r.p1 = wS_[size_t(pos)];
      r.p2 = wE_[size_t(pos)];
      lines_.push_back(r);
    } else {
      li = lineLocal_[size_t(l.id)];
    }
    lineOf_[size_t(k)] = li;
    LineRec &r = lines_[size_t(li)];
    r.firstRank = std::min(r.firstRank, rank);
    if (l.orient > 0) {
      r.numCanon++;
      if (r.canonRank < 0 || rank < r.canonRank) {
        r.canonRank = rank;
        r.canonPos = pos;
      }
    } else {
      r.numRev++;
      if (r.revRank < 0 || rank < r.revRank) {
        r.revRank = rank;
        r.revPos = pos;
      }
    }
  }
  // Candidates of each line.
  int32_t at = 0;
  for (auto &r : lines_) {
    r.memberStart = at;
    at += r.numCanon + r.numRev;
  }
  members_.resize(size_t(at));
  fill_.assign(lines_.size(), 0);
  for (int32_t k = 0; k < n; k++) {
    int32_t li = lineOf_[size_t(k)];
    if (li < 0) continue;
    members_[size_t(lines_[size_t(li)].memberStart + fill_[size_t(li)]++)] = lo + k;
  }
  // The ends of the candidates of crowded lines, sorted along the line.
  sorted_.clear();
  for (auto &r : lines_) {
    int32_t m = r.numCanon + r.numRev;
    if (m <= 4) continue;
    r.sortedStart = int32_t(sorted_.size());
    for (int32_t j = 0; j < m; j++) {
      int32_t pos = members_[size_t(r.memberStart + j)];
      for (uint32_t p : {wS_[size_t(pos)], wE_[size_t(pos)]})
        sorted_.push_back(EndPoint{int64_t(PX(p)) * r.du + int64_t(PY(p)) * r.dv, PX(p), PY(p)});
    }
    std::sort(sorted_.begin() + r.sortedStart, sorted_.end(),
              [](const EndPoint &a, const EndPoint &b) { return a.t < b.t; });
  }
}

bool Builder::NearCandidateEnd(const LineRec &line, int16_t x, int16_t y) const {
  int32_t m = line.numCanon + line.numRev;
  if (line.sortedStart < 0) {
    for (int32_t j = 0; j < m; j++) {
      int32_t pos = members_[size_t(line.memberStart + j)];
      if (Near7(x, y, PX(wS_[size_t(pos)]), PY(wS_[size_t(pos)])) ||
          Near7(x, y, PX(wE_[size_t(pos)]), PY(wE_[size_t(pos)])))
        return true;
    }
    return false;
  }
  // Within 7 units in both axes means within 7 * (|du| + |dv|) along the line.
  int64_t t = int64_t(x) * line.du + int64_t(y) * line.dv;
  int64_t reach = 7 * (int64_t(std::abs(line.du)) + std::abs(line.dv));
  auto first = sorted_.begin() + line.sortedStart, last = first + 2 * m;
  auto it = std::lower_bound(first, last, t - reach,
                             [](const EndPoint &a, int64_t v) { return a.t < v; });
  for (; it != last && it->t <= t + reach; ++it)
    if (Near7(x, y, it->x, it->y)) return true;
  return false;
}

// What every line needs to know about the zero-length segs, the members and
// the counts so far, and the scores it implies.
struct LineTally {
  int64_t mc, mr, onLine, diag, sf;
  bool revTakesZero;
  int64_t pos = 0, neg = 0, splitR = 0, splitL = 0;
  // Right and left of a candidate along (du, dv) and of one against it.
  int64_t rC() const { return pos + mc + splitL; }
  int64_t lC() const { return neg + mr + onLine + splitR; }
  int64_t rR() const { return neg + mr + (revTakesZero ? onLine : 0) + splitR; }
  int64_t lR() const { return pos + mc + (revTakesZero ? 0 : onLine) + splitL; }
  int64_t Splits() const { return splitR + splitL + diag; }
  // The lowest score any candidate of the line can reach from here.
  int64_t Low(size_t exceptions) const {
    int64_t low = kNoScore, sp = sf * Splits();
    if (mc > 0) low = std::max(rC(), lC()) + sp;
    if (mr > 0) low = std::min(low, std::max(rR(), lR()) + sp);
    return low - (sf + 1) * int64_t(exceptions);
  }
};

// A lower bound of the scores of the line's candidates from the chunks that
// lie wholly on one side.
void Builder::Bound(LineRec &line) {
  Scratch &sc = scratch_;
  KernelLine kl{line.p1, Pack(line.dv, int16_t(-line.du))};
  int rightmost = (line.dv > 0 ? 2 : 0) + (line.du > 0 ? 0 : 1);
  KernelCounts counts{0, 0};
  int32_t nchunks = chunkCount_;
  if (sc.crossing.size() < size_t(nchunks)) sc.crossing.resize(size_t(nchunks));
  kernel_.chunks(kl, corner_[rightmost].data(), corner_[3 - rightmost].data(), chunkSize_.data(),
                 nchunks, &counts, sc.crossing.data());
  LineTally t{line.numCanon, line.numRev, 0, (line.du != 0 && line.dv != 0) ? 1 : 0, SplitFactor,
              line.dv >= 0};
  t.pos = counts.pos;
  t.neg = counts.neg;
  line.bound = t.Low(0);
}

// Scores every candidate of one line and offers the best of them.
void Builder::ScoreLine(const LineRec &line, int32_t lo, int32_t hi, uint64_t &best) {
  Scratch &sc = scratch_;
  const int32_t n = hi - lo;
  const uint32_t *S = wS_.data() + lo;
  const uint32_t *E = wE_.data() + lo;
  const int16_t du = line.du, dv = line.dv;
  const int16_t ox = PX(line.p1), oy = PY(line.p1);
  const int16_t p2x = PX(line.p2), p2y = PY(line.p2);
  KernelLine kl{line.p1, Pack(dv, int16_t(-du))};
  auto side = [&](uint32_t p) {
    int64_t f = int64_t(PX(p) - ox) * dv - int64_t(PY(p) - oy) * du;
    return f > 0 ? 1 : (f < 0 ? -1 : 0);
  };

  // Zero-length segs on the line are on it both ways round: a candidate along
  // (du, dv) puts them left, one against it right when dv >= 0.
  int64_t onLine = 0;
  for (int32_t k : degenerate_)
    if (side(S[k]) == 0) onLine++;
  LineTally t{line.numCanon, line.numRev, onLine, (du != 0 && dv != 0) ? 1 : 0, SplitFactor,
              dv >= 0};

  // The chunks the line crosses, then their segs.
  int32_t nchunks = chunkCount_;
  if (sc.crossing.size() < size_t(nchunks)) sc.crossing.resize(size_t(nchunks));
  if (sc.straddlers.size() < size_t(n)) sc.straddlers.resize(size_t(n));
  int rightmost = (dv > 0 ? 2 : 0) + (du > 0 ? 0 : 1);
  KernelCounts counts{0, 0};
  int32_t ncross = kernel_.chunks(kl, corner_[rightmost].data(), corner_[3 - rightmost].data(),
                                  chunkSize_.data(), nchunks, &counts, sc.crossing.data());
  int32_t nstrad = kernel_.segs(kl, S, E, n, sc.crossing.data(), ncross, &counts,
                                sc.straddlers.data());
  t.pos = counts.pos;
  t.neg = counts.neg;
  sc.exceptions.clear();
  if (!CanWin(t.Low(0), line.firstRank, best)) return;

  // Crossings: a split adds the seg to the side of its end as well, and costs
  // the split factor.
  for (int32_t j = 0; j < nstrad; j++) {
    int32_t i = sc.straddlers[size_t(j)];
    int16_t q1x = PX(S[i]), q1y = PY(S[i]), q2x = PX(E[i]), q2y = PY(E[i]);
    int16_t x, y;
    if (Crossing(ox, oy, p2x, p2y, q1x, q1y, q2x, q2y, &x, &y) && !Near7(x, y, q1x, q1y) &&
        !Near7(x, y, q2x, q2y)) {
      bool startRight = side(S[i]) > 0;
      if (NearCandidateEnd(line, x, y)) sc.exceptions.push_back(Exception{x, y, startRight});
      (startRight ? t.splitR : t.splitL)++;
    }
    if ((j + 1) % kResolveRun == 0 &&
        !CanWin(t.Low(sc.exceptions.size()), line.firstRank, best))
      return;
  }
  const int64_t rC = t.rC(), lC = t.lC(), rR = t.rR(), lR = t.lR();
  const int64_t sf = t.sf, splits = t.Splits();
  if (sc.exceptions.empty()) {
    if (line.numCanon > 0 && rC > 0 && lC > 0)
      OfferBest(best, PackBest(std::max(rC, lC) + sf * splits, line.canonRank, line.canonPos - lo));
    if (line.numRev > 0 && rR > 0 && lR > 0)
      OfferBest(best, PackBest(std::max(rR, lR) + sf * splits, line.revRank, line.revPos - lo));
    return;
  }
  // Crossings near a candidate's own ends leave that candidate's seg whole.
  int32_t m = line.numCanon + line.numRev;
  for (int32_t j = 0; j < m; j++) {
    int32_t pos = members_[size_t(line.memberStart + j)];
    int16_t ax = PX(wS_[size_t(pos)]), ay = PY(wS_[size_t(pos)]);
    int16_t bx = PX(wE_[size_t(pos)]), by = PY(wE_[size_t(pos)]);
    int64_t xr = 0, xl = 0;
    for (const Exception &e : sc.exceptions)
      if (Near7(e.x, e.y, ax, ay) || Near7(e.x, e.y, bx, by)) (e.startRight ? xr : xl)++;
    int64_t r, l;
    if (line_[size_t(wid_[size_t(pos)])].orient > 0) {
      r = rC - xl;
      l = lC - xr;
    } else {
      r = rR - xr;
      l = lR - xl;
    }
    if (r > 0 && l > 0)
      OfferBest(best, PackBest(std::max(r, l) + sf * (splits - xr - xl), RankAt(pos), pos - lo));
  }
}

int32_t Builder::FindBest(int32_t lo, int32_t hi, const Box &box) {
  int32_t n = hi - lo;
  if (n < 2) return -1;  // a lone seg leaves nothing on its left
  if (SplitFactor < 0 || box.maxx - box.minx > 32767 || box.maxy - box.miny > 32767)
    return FindBestPlain(lo, hi);
  if (n <= kShortList) return FindBestShort(lo, hi);
  MakeChunks(lo, hi);
  GroupLines(lo, hi);

  uint64_t best = kNoBest;
  if (!degenerate_.empty()) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), lo);
    for (int32_t k : degenerate_) {
      bool valid;
      int64_t limit = best == kNoBest ? kNoScore : BestScore(best);
      int64_t score = ScoreCandidate(order, lo + k, limit, &valid);
      if (score != kNoScore && valid) OfferBest(best, PackBest(score, RankAt(lo + k), k));
    }
  }
  // Bounds first, then the lines in order of their bounds: once a bound
  // cannot win, neither can any after it.
  for (LineRec &line : lines_) Bound(line);
  order_.resize(lines_.size());
  for (size_t i = 0; i < lines_.size(); i++)
    order_[i] = PackBest(lines_[i].bound, lines_[i].firstRank, int32_t(i));
  std::sort(order_.begin(), order_.end());
  for (uint64_t key : order_) {
    const LineRec &line = lines_[size_t(uint16_t(key))];
    if (!CanWin(line.bound, line.firstRank, best)) break;
    ScoreLine(line, lo, hi, best);
  }
  return best == kNoBest ? -1 : lo + BestPos(best);
}

// The number of a new vertex at a split point. A helper only notes the
// point: its number is known once the main thread carries out the record.
int32_t Builder::SplitVertex(int16_t x, int16_t y) {
  if ((!recording_ && NumVertexes >= MAX_BSP_OBJECTS) || totalSegs_ >= MAX_BSP_OBJECTS)
    throw TooLarge{};
  totalSegs_++;
  if (recording_) {
    events_.push_back(Event{Event::SPLIT, 0, 0, x, y});
    return kPending + pendingVertexes_++;
  }
  InsertObject(OBJ_VERTEXES, -2, x, y);
  ShowProgress(4);
  return NumVertexes - 1;
}

// Splits the list [lo, hi) by the line of the seg at ci into the right list,
// which goes on top of the work arrays, and the left list below it.
void Builder::Partition(int32_t lo, int32_t hi, int32_t ci, Node *node, Box *rightBox,
                        Box *leftBox, int32_t *nr, int32_t *nl) {
  int16_t x = PX(wS_[size_t(ci)]), y = PY(wS_[size_t(ci)]);
  int16_t x2 = PX(wE_[size_t(ci)]), y2 = PY(wE_[size_t(ci)]);
  int32_t dx = x2 - x, dy = y2 - y;
  int32_t n = hi - lo;
  sideOf_.resize(size_t(n));
  pieceOf_.assign(size_t(n), -1);
  crossX_.resize(size_t(n));
  crossY_.resize(size_t(n));
  splits_.clear();
  for (int32_t k = 0; k < n; k++) {
    int32_t i = lo + k;
    int16_t sx = PX(wS_[size_t(i)]), sy = PY(wS_[size_t(i)]);
    int16_t ex = PX(wE_[size_t(i)]), ey = PY(wE_[size_t(i)]);
    int s = PointSide(x, y, dx, dy, sx, sy);
    int e = PointSide(x, y, dx, dy, ex, ey);
    if (s != 0 && e != 0 && s != e &&
        IntersectCoords(x, y, x2, y2, sx, sy, ex, ey, &crossX_[size_t(k)], &crossY_[size_t(k)])) {
      sideOf_[size_t(k)] = int8_t(s);
      splits_.push_back(k);
    } else {
      sideOf_[size_t(k)] = int8_t(SegSide(x, y, dx, dy, sx, sy, ex, ey));
    }
  }
  // The splits in list order, which numbers the new vertices.
  std::sort(splits_.begin(), splits_.end(),
            [&](int32_t a, int32_t b) { return RankAt(lo + a) < RankAt(lo + b); });
  for (int32_t k : splits_) {
    size_t id = size_t(wid_[size_t(lo + k)]);
    int16_t ix = crossX_[size_t(k)], iy = crossY_[size_t(k)];
    uint32_t start = ps_[id], end = pe_[id];
    int32_t v = SplitVertex(ix, iy);
    int32_t piece = NewSeg(nullptr, rank_[id], ix, iy, PX(end), PY(end));
    size_t p = size_t(piece);
    sv_[p] = v;
    ev_[p] = ev_[id];
    angle_[p] = angle_[id];
    lineDef_[p] = lineDef_[id];
    flip_[p] = flip_[id];
    // The piece's distance from the seg's start comes from the exact
    // differences: taken in 16 bits they wrap on levels more than 32767 units
    // wide. The sum is kept modulo 2^16, as the lump's field holds it.
    int32_t pdx = int32_t(ix) - int32_t(PX(start)), pdy = int32_t(iy) - int32_t(PY(start));
    int32_t dist = int32_t(std::hypot(double(pdx), double(pdy)) + 0.5);
    offset_[p] = int16_t(uint16_t(uint32_t(int32_t(offset_[id]) + dist)));
    ev_[id] = v;
    SetCoords(int32_t(id), PX(start), PY(start), ix, iy);
    pieceOf_[size_t(k)] = piece;
  }
  // Both lists keep the spatial order; a piece takes its seg's place.
  rightIds_.clear();
  leftIds_.clear();
  for (int32_t k = 0; k < n; k++) {
    int32_t id = wid_[size_t(lo + k)];
    bool right = sideOf_[size_t(k)] > 0;
    (right ? rightIds_ : leftIds_).push_back(id);
    if (pieceOf_[size_t(k)] >= 0) (right ? leftIds_ : rightIds_).push_back(pieceOf_[size_t(k)]);
  }
  *nr = int32_t(rightIds_.size());
  *nl = int32_t(leftIds_.size());
  if (*nr == 0 || *nl == 0) {
    if (recording_) {
      bug_ = true;
      throw TooLarge{};
    }
    ProgError("could not split the Segs list (this is a BUG!)");
  }
  size_t top = size_t(lo) + rightIds_.size() + leftIds_.size();
  if (wid_.size() < top) {
    wid_.resize(top);
    wS_.resize(top + KERNEL_PAD);
    wE_.resize(top + KERNEL_PAD);
  }
  size_t pos = size_t(lo);
  for (auto *ids : {&leftIds_, &rightIds_}) {
    Box &box = ids == &rightIds_ ? *rightBox : *leftBox;
    box = Box{};
    for (int32_t id : *ids) {
      wid_[pos] = id;
      wS_[pos] = ps_[size_t(id)];
      wE_[pos] = pe_[size_t(id)];
      box.Add(wS_[pos]);
      box.Add(wE_[pos]);
      pos++;
    }
  }
  *node = Node{};
  node->x = x;
  node->y = y;
  node->dx = int16_t(dx);
  node->dy = int16_t(dy);
  node->minX1 = int16_t(rightBox->minx);
  node->maxX1 = int16_t(rightBox->maxx);
  node->minY1 = int16_t(rightBox->miny);
  node->maxY1 = int16_t(rightBox->maxy);
  node->minX2 = int16_t(leftBox->minx);
  node->maxX2 = int16_t(leftBox->maxx);
  node->minY2 = int16_t(leftBox->miny);
  node->maxY2 = int16_t(leftBox->maxy);
}

void Builder::MakeNode(const Node &data, const Slot &slot, Slot *right, Slot *left) {
  if (recording_) {
    int32_t k = int32_t(recNodes_.size());
    recNodes_.push_back(data);
    events_.push_back(Event{Event::NODE, slot.side, slot.parent, k, 0});
    *right = Slot{nullptr, nullptr, k, 1};
    *left = Slot{nullptr, nullptr, k, 2};
    return;
  }
  Node *node = static_cast<Node *>(GetMemory(sizeof(Node)));
  *node = data;
  node->node1 = node->node2 = nullptr;
  nodes_.push_back(node);
  *slot.nodeptr = node;
  *slot.childref = 0;
  *right = Slot{&node->node1, &node->child1, -1, 0};
  *left = Slot{&node->node2, &node->child2, -1, 0};
}

// The list [lo, hi) becomes a sub-sector, its segs in list order.
void Builder::MakeLeaf(int32_t lo, int32_t hi, const Slot &slot) {
  std::sort(wid_.begin() + lo, wid_.begin() + hi,
            [&](int32_t a, int32_t b) { return rank_[size_t(a)] < rank_[size_t(b)]; });
  if (recording_) {
    events_.push_back(Event{Event::SSECTOR, slot.side, slot.parent, int32_t(recIds_.size()), hi - lo});
    recIds_.insert(recIds_.end(), wid_.begin() + lo, wid_.begin() + hi);
    return;
  }
  Seg *head = nullptr, *tail = nullptr;
  for (int32_t i = lo; i < hi; i++) {
    size_t id = size_t(wid_[size_t(i)]);
    if (!rec_[id]) rec_[id] = static_cast<Seg *>(GetFarMemory(sizeof(Seg)));
    Seg *s = rec_[id];
    *s = Seg{nullptr, int16_t(sv_[id]), int16_t(ev_[id]), angle_[id], lineDef_[id], flip_[id], offset_[id]};
    StoreInSegList(s, &head, &tail);
  }
  *slot.nodeptr = nullptr;
  *slot.childref = int16_t(0x8000 | CreateSSector(head));
}

// Hands the list [lo, hi) to a helper thread, which builds its subtree into a
// record, and leaves in its place a task that carries out the record.
void Builder::HandOff(int32_t lo, int32_t hi, const Box &box, const Slot &slot,
                      std::vector<Task> &tasks) {
  size_t h = 0;
  while (h < helpers_.size() && helpers_[h].builder) h++;
  if (h == helpers_.size()) helpers_.emplace_back();
  Helper &helper = helpers_[h];
  helper.builder = std::make_unique<Builder>(true);
  helper.builder->LoadPart(*this, lo, hi);
  Builder *b = helper.builder.get();
  helper.thread = std::thread([b, box] {
    std::vector<Task> sub;
    sub.push_back(Task{0, b->ListSize(), box, Slot{nullptr, nullptr, -1, 0}, -1});
    try {
      b->Run(sub);
    } catch (const TooLarge &) {
      b->tooLarge_ = true;
    }
  });
  busyHelpers_++;
  tasks.push_back(Task{lo, hi, box, slot, int32_t(h)});
}

// Carries out a helper's record: the same side effects, in the same order, as
// building its subtree here.
void Builder::Replay(int32_t h, const Slot &slot) {
  Helper &helper = helpers_[size_t(h)];
  helper.thread.join();
  busyHelpers_--;
  std::unique_ptr<Builder> b = std::move(helper.builder);
  if (b->bug_) ProgError("could not split the Segs list (this is a BUG!)");
  if (b->tooLarge_) throw TooLarge{};
  std::vector<int32_t> vertex;
  std::vector<Node *> made;
  auto place = [&](const Event &e) -> Slot {
    if (e.parent < 0) return slot;
    Node *p = made[size_t(e.parent)];
    return e.side == 1 ? Slot{&p->node1, &p->child1, -1, 0} : Slot{&p->node2, &p->child2, -1, 0};
  };
  auto number = [&](int32_t v) { return v >= kPending ? vertex[size_t(v - kPending)] : v; };
  for (const Event &e : b->events_) {
    switch (e.kind) {
      case Event::SPLIT:
        vertex.push_back(SplitVertex(int16_t(e.a), int16_t(e.b)));
        break;
      case Event::NODE: {
        Slot right, left;
        MakeNode(b->recNodes_[size_t(e.a)], place(e), &right, &left);
        made.push_back(nodes_.back());
        break;
      }
      case Event::SSECTOR: {
        Seg *head = nullptr, *tail = nullptr;
        for (int32_t k = 0; k < e.b; k++) {
          size_t id = size_t(b->recIds_[size_t(e.a + k)]);
          Seg *s = b->rec_[id];
          if (!s) {
            s = static_cast<Seg *>(GetFarMemory(sizeof(Seg)));
            extraRecs_.push_back(s);
          }
          *s = Seg{nullptr, int16_t(number(b->sv_[id])), int16_t(number(b->ev_[id])), b->angle_[id],
                   b->lineDef_[id], b->flip_[id], b->offset_[id]};
          StoreInSegList(s, &head, &tail);
        }
        Slot at = place(e);
        *at.nodeptr = nullptr;
        *at.childref = int16_t(0x8000 | CreateSSector(head));
        break;
      }
    }
  }
}

void Builder::Run(std::vector<Task> &tasks) {
  while (!tasks.empty()) {
    if (cancel_.load(std::memory_order_relaxed)) throw TooLarge{};
    Task t = tasks.back();
    tasks.pop_back();
    if (t.helper >= 0) {
      Replay(t.helper, t.slot);
      continue;
    }
    int32_t c = FindBest(t.lo, t.hi, t.box);
    if (c < 0) {
      MakeLeaf(t.lo, t.hi, t.slot);
      continue;
    }
    Node data;
    int32_t nr, nl;
    Box rightBox, leftBox;
    Partition(t.lo, t.hi, c, &data, &rightBox, &leftBox, &nr, &nl);
    Slot right, left;
    MakeNode(data, t.slot, &right, &left);
    if (!recording_ && busyHelpers_ + 1 < threads_ && nl >= HandOffSize && nr >= HandOffSize)
      HandOff(t.lo, t.lo + nl, leftBox, left, tasks);
    else
      tasks.push_back(Task{t.lo, t.lo + nl, leftBox, left, -1});
    tasks.push_back(Task{t.lo + nl, t.lo + nl + nr, rightBox, right, -1});
  }
}

void Builder::StopHelpers() {
  for (Helper &h : helpers_)
    if (h.builder) h.builder->cancel_ = true;
  for (Helper &h : helpers_)
    if (h.thread.joinable()) h.thread.join();
  helpers_.clear();
  busyHelpers_ = 0;
}

// Releases everything built: every seg record, the sub-sectors and the nodes.
void Builder::Abandon(Node **nodeptr) {
  StopHelpers();
  for (Seg *s : rec_) FreeFarMemory(s);
  for (Seg *s : extraRecs_) FreeFarMemory(s);
  rec_.clear();
  extraRecs_.clear();
  for (SSector *ss = SSectors; ss;) {
    SSector *next = ss->next;
    FreeMemory(ss);
    ss = next;
  }
  for (Node *nd : nodes_) FreeMemory(nd);
  nodes_.clear();
  Segs = LastSeg = nullptr;
  SSectors = LastSSector = nullptr;
  NumSegs = NumSSectors = 0;
  *nodeptr = nullptr;
}

int Builder::Build(Node **nodeptr, int16_t *childref) {
  if (totalSegs_ > MAX_BSP_OBJECTS) {
    Abandon(nodeptr);
    return NODES_TOO_LARGE;
  }
  std::vector<Task> tasks;
  tasks.push_back(Task{0, ListSize(), ListBox(0, ListSize()), Slot{nodeptr, childref, -1, 0}, -1});
  try {
    Run(tasks);
  } catch (const TooLarge &) {
    Abandon(nodeptr);
    return NODES_TOO_LARGE;
  }
  return *nodeptr ? 1 : 0;
}

}  // namespace

// ---- Entry points ------------------------------------------------------------------

int IntersectCoords(int16_t p1x, int16_t p1y, int16_t p2x, int16_t p2y, int16_t q1x, int16_t q1y,
                    int16_t q2x, int16_t q2y, int16_t *outx, int16_t *outy) {
  int16_t x, y;
  if (!Crossing(p1x, p1y, p2x, p2y, q1x, q1y, q2x, q2y, &x, &y)) return 0;
  *outx = x;
  *outy = y;
  return !(Near7(x, y, p1x, p1y) || Near7(x, y, p2x, p2y) || Near7(x, y, q1x, q1y) ||
           Near7(x, y, q2x, q2y));
}

void SetNodesThreads(int threads, int32_t handOff) {
  ThreadsWanted = threads;
  HandOffSize = handOff > 0 ? handOff : kHandOffSize;
}

int CreateNodes(Node **nodeptr, int16_t *childref, Seg *seglist) {
  Builder b;
  b.LoadList(seglist);
  return b.Build(nodeptr, childref);
}

Seg *FindNodeLine(Seg *seglist) {
  Builder b;
  b.LoadList(seglist);
  int32_t c = b.FindBest(0, b.ListSize(), b.ListBox(0, b.ListSize()));
  return c < 0 ? nullptr : b.Record(c);
}
