// The consistency checks of the level: closed sectors, cross-references,
// missing textures and texture names. Each walks the objects in number order
// and shows the faults in that order; the scans are organised so that large
// levels are checked at once (no pairwise comparisons of all objects).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/checks.h"
#include "editor/edit.h"
#include "editor/objects.h"
#include "editor/oppositesectors.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"

namespace {

// What the checks need of a linedef, copied out so that other arrays can be
// made resident while it is looked at.
struct LineRefs {
  int16_t start, end, flags, side1, side2;
};

std::vector<LineRefs> CopyLineRefs() {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  std::vector<LineRefs> refs(size_t(std::max<int16_t>(NumLineDefs, 0)));
  for (int16_t i = 0; i < NumLineDefs; i++) {
    const LineDef &ld = LineDefs[i];
    refs[size_t(i)] = {ld.startVertex, ld.endVertex, ld.flags, ld.sideDef1, ld.sideDef2};
  }
  return refs;
}

// A texture or flat field that holds exactly "-".
bool NoTexture(const char name[8]) { return name[0] == '-' && name[1] == '\0'; }

// The repair of a missing texture: the default name, at most 8 characters,
// the rest of the field zero-filled.
void SetTexture(char field[8], const char *name) {
  memset(field, 0, 8);
  memcpy(field, name, strnlen(name, 8));
}

// The name of a field (at most 8 characters) as a C string.
std::string FieldName(const char name[8]) { return std::string(name, strnlen(name, 8)); }

// The key under which IsTextureNameInList would find a name: its first 8
// characters up to a NUL, letters in upper case.
std::string NameKey(const char *name) {
  std::string key = FieldName(name);
  for (char &c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

// A name list made ready for many lookups; it answers as IsTextureNameInList.
std::unordered_set<std::string> NameSet(char **list, int16_t numelems) {
  std::unordered_set<std::string> set;
  for (int16_t i = 0; i < numelems; i++) set.insert(NameKey(list[i]));
  return set;
}

// Asks the question of a repair, or answers yes for an expert.
bool RepairWanted(const char *prompt1, const char *prompt2) {
  return Expert || Confirm(-1, -1, prompt1, prompt2);
}

// Offers the deletion of the listed objects; the list is emptied either way.
void OfferDeletion(int16_t objtype, SelPtr *list, const char *prompt1, const char *prompt2) {
  if (!*list) return;
  if (RepairWanted(prompt1, prompt2))
    DeleteObjects(objtype, list);
  else
    ForgetSelection(list);
}

// Offers to set (or clear) the flag bit in each listed linedef.
void OfferFlagRepair(SelPtr *list, int16_t bit, bool set, const char *prompt1,
                     const char *prompt2) {
  if (!*list) return;
  if (RepairWanted(prompt1, prompt2)) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (SelPtr cur = *list; cur; cur = cur->next) {
      int16_t &flags = LineDefs[cur->objectNumber].flags;
      flags = set ? int16_t(flags | bit) : int16_t(flags & ~bit);
    }
  }
  ForgetSelection(list);
}

// The numbers below count whose mark is clear, listed highest first, as if
// all had been listed and the marked ones taken out again.
SelPtr UnmarkedList(const std::vector<bool> &marked) {
  SelPtr list = nullptr;
  for (size_t n = 0; n < marked.size(); n++)
    if (!marked[n]) SelectObject(&list, int16_t(n));
  return list;
}

}  // namespace

// ---- Closed sectors -----------------------------------------------------------

void CheckSectors() {
  char msg1[80], msg2[80];
  CheckingObjects(-1, -1);
  LogMessage("\nVerifying Sectors...\n");
  // One mark per vertex: bit 1 when a side of the sector under test starts
  // there, bit 2 when one ends there.
  uint8_t *ends = static_cast<uint8_t *>(GetFarMemory(size_t(std::max<int16_t>(NumVertexes, 1))));
  memset(ends, 0, size_t(std::max<int16_t>(NumVertexes, 1)));
  const std::vector<LineRefs> lines = CopyLineRefs();

  // The marks that each sector's sides make, gathered sector by sector in
  // linedef order, so that each sector only visits its own vertices.
  struct SideMark {
    int16_t sector, vertex;
    uint8_t bit;
  };
  std::vector<SideMark> marks;
  marks.reserve(lines.size() * 4);
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  for (const LineRefs &l : lines) {
    if (l.side1 >= 0) {
      const int16_t s = SideDefs[l.side1].sector;
      marks.push_back({s, l.start, 1});
      marks.push_back({s, l.end, 2});
    }
    if (l.side2 >= 0) {
      const int16_t s = SideDefs[l.side2].sector;
      marks.push_back({s, l.end, 1});
      marks.push_back({s, l.start, 2});
    }
  }
  // A sidedef facing no existing sector belongs to none of the sectors tested.
  std::erase_if(marks, [](const SideMark &m) { return m.sector < 0 || m.sector >= NumSectors; });
  std::stable_sort(marks.begin(), marks.end(),
                   [](const SideMark &a, const SideMark &b) { return a.sector < b.sector; });

  std::vector<int16_t> touched;
  for (size_t first = 0; first < marks.size();) {
    const int16_t sector = marks[first].sector;
    size_t last = first;
    touched.clear();
    for (; last < marks.size() && marks[last].sector == sector; last++) {
      const SideMark &m = marks[last];
      if (!ends[m.vertex]) touched.push_back(m.vertex);
      ends[m.vertex] |= m.bit;
    }
    std::sort(touched.begin(), touched.end());
    for (int16_t v : touched) {
      if (ends[v] != 1 && ends[v] != 2) continue;
      snprintf(msg1, sizeof msg1, "Sector #%d is not closed!", sector);
      snprintf(msg2, sizeof msg2,
               ends[v] == 1 ? "There is no SideDef ending at Vertex #%d"
                            : "There is no SideDef starting at Vertex #%d",
               v);
      if (CheckFailed(-1, -1, msg1, msg2, 0)) {
        FreeFarMemory(ends);
        GoToObject(OBJ_VERTEXES, v);
        return;
      }
    }
    for (int16_t v : touched) ends[v] = 0;
    first = last;
  }
  FreeFarMemory(ends);

  // Each side must see its own sector when it looks out across the map
  // (the sector that GetOppositeSector finds, for all sides at once).
  const OppositeSectorTable opposite;
  for (int16_t i = 0; i < int16_t(lines.size()); i++) {
    for (int firstside = 1; firstside >= 0; firstside--) {
      const int16_t sd = firstside ? lines[size_t(i)].side1 : lines[size_t(i)].side2;
      if (sd < 0) continue;
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      const int16_t own = SideDefs[sd].sector;
      const int16_t seen = opposite.Find(i, firstside);
      if (seen == own) continue;
      const char *which = firstside ? "first" : "second";
      if (seen < 0) {
        snprintf(msg1, sizeof msg1, "Sector #%d is not closed!", own);
        snprintf(msg2, sizeof msg2, "Check LineDef #%d (%s SideDef: #%d)", i, which, sd);
      } else {
        snprintf(msg1, sizeof msg1, "Sectors #%d and #%d are not closed!", own, seen);
        snprintf(msg2, sizeof msg2, "Check LineDef #%d (%s SideDef: #%d) and the one facing it",
                 i, which, sd);
      }
      if (CheckFailed(-1, -1, msg1, msg2, 0)) {
        GoToObject(OBJ_LINEDEFS, i);
        return;
      }
    }
  }
}

// ---- Cross-references -----------------------------------------------------------

void CheckCrossReferences() {
  char msg[80];
  CheckingObjects(-1, -1);
  LogMessage("\nVerifying cross-references...\n");

  // 1. Faults that crash the game end the check at the first one.
  std::vector<LineRefs> lines = CopyLineRefs();
  for (int16_t i = 0; i < int16_t(lines.size()); i++) {
    const LineRefs &l = lines[size_t(i)];
    if (l.side1 < 0)
      snprintf(msg, sizeof msg, "ERROR: LineDef #%d has no first SideDef!", i);
    else if (l.side1 == l.side2)
      snprintf(msg, sizeof msg, "ERROR: LineDef #%d uses the same SideDef twice (#%d)", i, l.side1);
    else if (l.start == l.end)
      snprintf(msg, sizeof msg, "ERROR: LineDef #%d uses the same Vertex twice (#%d)", i, l.start);
    else
      continue;
    CheckFailed(-1, -1, msg, nullptr, 1);
    GoToObject(OBJ_LINEDEFS, i);
    return;
  }

  // 2. Of each group of linedefs between the same two vertices (in either
  // direction) the lowest-numbered one stays: sorting by the pair finds the
  // groups, and the others are listed from the highest number down.
  CheckingObjects(-1, -1);
  SelPtr list = nullptr;
  {
    std::vector<std::pair<uint32_t, int16_t>> byPair;
    byPair.reserve(lines.size());
    for (int16_t i = 0; i < int16_t(lines.size()); i++) {
      const LineRefs &l = lines[size_t(i)];
      const uint16_t lo = uint16_t(std::min(l.start, l.end)), hi = uint16_t(std::max(l.start, l.end));
      byPair.push_back({uint32_t(lo) << 16 | hi, i});
    }
    std::sort(byPair.begin(), byPair.end());
    std::vector<bool> redundant(lines.size(), false);
    for (size_t k = 1; k < byPair.size(); k++)
      if (byPair[k].first == byPair[k - 1].first) redundant[size_t(byPair[k].second)] = true;
    for (int16_t i = int16_t(lines.size() - 1); i >= 1; i--)
      if (redundant[size_t(i)]) SelectObject(&list, i);
  }
  OfferDeletion(OBJ_LINEDEFS, &list, "There are multiple LineDefs between the same Vertices",
                "Do you want to delete the redundant LineDefs?");

  // 3-5. Flags that disagree with the sidedefs present.
  struct FlagStep {
    int16_t bit;
    bool set;
    bool (*applies)(const LineRefs &);
    const char *prompt1, *prompt2;
  };
  static const FlagStep flagSteps[] = {
      {1, true, [](const LineRefs &l) { return !(l.flags & 1) && l.side2 < 0; },
       "Some LineDefs have only one side but their Im bit is not set",
       "Do you want to set the 'Impassible' flag?"},
      {4, false, [](const LineRefs &l) { return (l.flags & 4) && l.side2 < 0; },
       "Some LineDefs have only one side but their 2S bit is set",
       "Do you want to clear the 'two-sided' flag?"},
      {4, true, [](const LineRefs &l) { return !(l.flags & 4) && l.side2 >= 0; },
       "Some LineDefs have two sides but their 2S bit is not set",
       "Do you want to set the 'two-sided' flag?"},
  };
  for (const FlagStep &step : flagSteps) {
    CheckingObjects(-1, -1);
    lines = CopyLineRefs();
    for (int16_t i = 0; i < int16_t(lines.size()); i++)
      if (step.applies(lines[size_t(i)])) SelectObject(&list, i);
    OfferFlagRepair(&list, step.bit, step.set, step.prompt1, step.prompt2);
  }

  // 6. Vertices that no linedef uses.
  CheckingObjects(-1, -1);
  lines = CopyLineRefs();
  {
    std::vector<bool> used(size_t(std::max<int16_t>(NumVertexes, 0)), false);
    for (const LineRefs &l : lines) {
      if (l.start >= 0 && l.start < NumVertexes) used[size_t(l.start)] = true;
      if (l.end >= 0 && l.end < NumVertexes) used[size_t(l.end)] = true;
    }
    list = UnmarkedList(used);
  }
  OfferDeletion(OBJ_VERTEXES, &list, "Some Vertices are not bound to any LineDef",
                "Do you want to delete these unused Vertices?");

  // 7. SideDefs that no linedef uses.
  CheckingObjects(-1, -1);
  lines = CopyLineRefs();
  {
    std::vector<bool> used(size_t(std::max<int16_t>(NumSideDefs, 0)), false);
    for (const LineRefs &l : lines)
      for (int16_t sd : {l.side1, l.side2})
        if (sd >= 0 && sd < NumSideDefs) used[size_t(sd)] = true;
    list = UnmarkedList(used);
  }
  OfferDeletion(OBJ_SIDEDEFS, &list, "Some SideDefs are not bound to any LineDef",
                "Do you want to delete these unused SideDefs?");

  // 8. Sectors that no sidedef of a linedef faces.
  CheckingObjects(-1, -1);
  lines = CopyLineRefs();
  {
    std::vector<bool> used(size_t(std::max<int16_t>(NumSectors, 0)), false);
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    for (const LineRefs &l : lines)
      for (int16_t sd : {l.side1, l.side2})
        if (sd >= 0 && sd < NumSideDefs) {
          const int16_t s = SideDefs[sd].sector;
          if (s >= 0 && s < NumSectors) used[size_t(s)] = true;
        }
    list = UnmarkedList(used);
  }
  OfferDeletion(OBJ_SECTORS, &list, "Some Sectors are not bound to any SideDef",
                "Do you want to delete these unused Sectors?");
}

// ---- Missing textures -------------------------------------------------------------

void CheckTextures() {
  char msg1[80], msg2[80];
  CheckingObjects(-1, -1);
  LogMessage("\nVerifying textures...\n");

  // 1. Sectors that the game cannot draw.
  ObjectsNeeded(OBJ_SECTORS, 0);
  for (int16_t s = 0; s < NumSectors; s++) {
    const Sector &sec = Sectors[s];
    const char *second = "You probaly used a brain-damaged editor to do that...";
    if (NoTexture(sec.ceilingTexture)) {
      snprintf(msg1, sizeof msg1, "Error: Sector #%d has no ceiling texture", s);
    } else if (NoTexture(sec.floorTexture)) {
      snprintf(msg1, sizeof msg1, "Error: Sector #%d has no floor texture", s);
    } else if (sec.ceilingHeight < sec.floorHeight) {
      snprintf(msg1, sizeof msg1, "Error: Sector #%d has its ceiling lower than its floor", s);
      second = "The textures will never be displayed if you cannot go there";
    } else if (int16_t(sec.ceilingHeight - sec.floorHeight) > 1023) {
      snprintf(msg1, sizeof msg1, "Error: Sector #%d has its ceiling too high", s);
      second = "The maximum difference allowed is 1023 (ceiling - floor)";
    } else {
      continue;
    }
    CheckFailed(-1, -1, msg1, second, 1);
    GoToObject(OBJ_SECTORS, s);
    return;
  }

  // 2. Wall textures that a side shows but that are missing. Each repair
  // takes effect before the next test, which may then find nothing.
  const std::vector<LineRefs> lines = CopyLineRefs();
  for (int16_t i = 0; i < int16_t(lines.size()); i++) {
    const int16_t sd1 = lines[size_t(i)].side1, sd2 = lines[size_t(i)].side2;
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    const int16_t s1 = sd1 >= 0 ? SideDefs[sd1].sector : int16_t(-1);
    const int16_t s2 = sd2 >= 0 ? SideDefs[sd2].sector : int16_t(-1);
    enum Field { UPPER, LOWER, NORMAL };
    struct Test {
      bool applies;
      int16_t sd;
      Field field;
      const char *format;
      const char *defaultName;
    };
    for (int t = 0; t < 5; t++) {
      ObjectsNeeded(OBJ_SIDEDEFS, OBJ_SECTORS, 0);
      const bool both = s1 >= 0 && s2 >= 0;
      bool sky = false;
      if (both)
        sky = strncmp(Sectors[s1].ceilingTexture, "F_SKY1", 8) == 0 &&
              strncmp(Sectors[s2].ceilingTexture, "F_SKY1", 8) == 0;
      Test test{};
      switch (t) {
        case 0:
          test = {s1 >= 0 && s2 < 0, sd1, NORMAL,
                  "Error in one-sided Linedef #%d: SideDef #%d has no normal texture",
                  DefaultWallTexture};
          break;
        case 1:
          test = {both && !sky && Sectors[s1].ceilingHeight > Sectors[s2].ceilingHeight, sd1, UPPER,
                  "Error in first SideDef of Linedef #%d: SideDef #%d has no upper texture",
                  DefaultUpperTexture};
          break;
        case 2:
          test = {both && Sectors[s1].floorHeight < Sectors[s2].floorHeight, sd1, LOWER,
                  "Error in first SideDef of Linedef #%d: SideDef #%d has no lower texture",
                  DefaultLowerTexture};
          break;
        case 3:
          test = {both && !sky && Sectors[s2].ceilingHeight > Sectors[s1].ceilingHeight, sd2, UPPER,
                  "Error in second SideDef of Linedef #%d: SideDef #%d has no upper texture",
                  DefaultUpperTexture};
          break;
        default:
          test = {both && Sectors[s2].floorHeight < Sectors[s1].floorHeight, sd2, LOWER,
                  "Error in second SideDef of Linedef #%d: SideDef #%d has no lower texture",
                  DefaultLowerTexture};
          break;
      }
      if (!test.applies) continue;
      SideDef &side = SideDefs[test.sd];
      char *field = test.field == UPPER   ? side.upperTexture
                    : test.field == LOWER ? side.lowerTexture
                                          : side.normalTexture;
      if (!NoTexture(field)) continue;
      snprintf(msg1, sizeof msg1, test.format, i, test.sd);
      snprintf(msg2, sizeof msg2, "Do you want to set the texture to \"%.8s\" and continue?",
               test.defaultName);
      if (CheckFailed(-1, -1, msg1, msg2, 0)) {
        GoToObject(OBJ_LINEDEFS, i);
        return;
      }
      ObjectsNeeded(OBJ_SIDEDEFS, OBJ_SECTORS, 0);
      SideDef &again = SideDefs[test.sd];
      SetTexture(test.field == UPPER   ? again.upperTexture
                 : test.field == LOWER ? again.lowerTexture
                                       : again.normalTexture,
                 test.defaultName);
      CheckingObjects(-1, -1);
    }
  }
}

// ---- Texture names ------------------------------------------------------------------

void CheckTextureNames() {
  char msg1[80], msg2[80];
  LogMessage("\nVerifying texture names...\n");
  const std::unordered_set<std::string> flats = NameSet(FTexture, NumFTexture);
  const std::unordered_set<std::string> walls = NameSet(WTexture, NumWTexture);

  ObjectsNeeded(OBJ_SECTORS, 0);
  for (int16_t s = 0; s < NumSectors; s++) {
    for (int floor = 0; floor <= 1; floor++) {
      ObjectsNeeded(OBJ_SECTORS, 0);
      const char *name = floor ? Sectors[s].floorTexture : Sectors[s].ceilingTexture;
      if (flats.count(NameKey(name))) continue;
      snprintf(msg1, sizeof msg1, floor ? "Invalid floor texture in Sector #%d"
                                        : "Invalid ceiling texture in Sector #%d",
               s);
      snprintf(msg2, sizeof msg2, "The name \"%s\" is not a floor/ceiling texture",
               FieldName(name).c_str());
      if (CheckFailed(-1, -1, msg1, msg2, 0)) {
        GoToObject(OBJ_SECTORS, s);
        return;
      }
      CheckingObjects(-1, -1);
    }
  }

  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  for (int16_t sd = 0; sd < NumSideDefs; sd++) {
    for (int part = 0; part < 3; part++) {
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      const SideDef &side = SideDefs[sd];
      const char *name = part == 0   ? side.upperTexture
                         : part == 1 ? side.lowerTexture
                                     : side.normalTexture;
      if (walls.count(NameKey(name))) continue;
      snprintf(msg1, sizeof msg1,
               part == 0   ? "Invalid upper texture in SideDef #%d"
               : part == 1 ? "Invalid lower texture in SideDef #%d"
                           : "Invalid normal texture in SideDef #%d",
               sd);
      snprintf(msg2, sizeof msg2, "The name \"%s\" is not a wall texture", FieldName(name).c_str());
      if (CheckFailed(-1, -1, msg1, msg2, 0)) {
        GoToObject(OBJ_SIDEDEFS, sd);
        return;
      }
      CheckingObjects(-1, -1);
    }
  }
}
