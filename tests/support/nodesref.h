// A plain node builder for the tests, written as the rules read: linked lists,
// recursion, every candidate against every seg. The program's builder must
// produce exactly what this one does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nodesref {

struct Seg {
  Seg *next = nullptr;
  int16_t start = 0, end = 0, angle = 0, lineDef = 0, flip = 0, offset = 0;
};

struct Node {
  int16_t x = 0, y = 0, dx = 0, dy = 0;
  int16_t minY1 = 0, maxY1 = 0, minX1 = 0, maxX1 = 0;
  int16_t minY2 = 0, maxY2 = 0, minX2 = 0, maxX2 = 0;
  int16_t child1 = 0, child2 = 0;
  Node *node1 = nullptr, *node2 = nullptr;
};

struct SSector {
  int16_t numSegs, firstSeg;
};

struct Level {
  struct V {
    int16_t x, y;
  };
  struct L {
    int16_t start, end, side1, side2;
  };
  std::vector<V> vertexes;
  std::vector<L> lineDefs;
};

// What a build leaves, in the order the lumps are written.
struct Result {
  int status = 0;                  // CreateNodes' result
  std::vector<Level::V> vertexes;  // with the split points
  std::vector<Seg> segs;           // in sub-sector order (next unused)
  std::vector<SSector> ssectors;
  std::vector<Node> nodes;  // post-order, children as lump numbers
};

class Builder {
 public:
  Builder(const Level &level, int splitFactor);
  Result Build();

  // The seg chosen for the initial seg list of the level, as an index into
  // that list, or -1.
  int FirstChoice();

 private:
  int PointSide(const Seg *p, int16_t px, int16_t py) const;
  int SegSide(const Seg *p, const Seg *s) const;
  int Intersect(const Seg *p, const Seg *s, int16_t *x, int16_t *y) const;
  Seg *FindNodeLine(Seg *list);
  Seg *FindNodeLineFrom(Seg *list, int64_t best, bool *maySplit);
  int CreateNodes(Node **np, int16_t *child, Seg *list);
  int16_t CreateSSector(Seg *list);
  void Box(Seg *list, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) const;
  Seg *InitialList();
  int16_t Save(Node *n, Result *r);

  std::vector<Level::V> v_;
  const Level &level_;
  int splitFactor_;
  std::vector<std::unique_ptr<Seg>> segPool_;
  std::vector<std::unique_ptr<Node>> nodePool_;
  std::vector<Seg *> out_;
  std::vector<SSector> ssectors_;
};

}  // namespace nodesref

namespace nodesref {
// The linedefs and vertices of a level of a WAD file, read as the editor
// reads them: vertices that no linedef uses are dropped, the others
// renumbered in file order. Empty when the level is not there.
Level ReadLevel(const std::string &wadPath, const std::string &mapName);
}  // namespace nodesref
