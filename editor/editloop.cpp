// The editor's polling loop: mouse gestures and menu choices become key
// codes, the object under the pointer is picked, one key is executed per
// pass, the view scrolls at the screen edges and what changed is redrawn.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "editor/editobj.h"
#include "editor/objects.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// Key codes that the menus and the mouse hand to the key table.
enum : uint16_t {
  KEY_ALT_F = 0x2100,
  KEY_ALT_E = 0x1200,
  KEY_ALT_S = 0x1F00,
  KEY_ALT_M = 0x3200,
  KEY_ALT_I = 0x1700,
  KEY_ALT_O = 0x1800,
  KEY_ALT_C = 0x2E00,
  KEY_ALT_H = 0x2300,
  KEY_MENU_NONE = 0xFFFF,  // a menu item without a function (value -1)
  KEY_MENU_PRINT = 0xFFFE,   // File menu: a picture of the map
  KEY_MENU_REPEAT = 0xFFFD,  // Search menu: repeat last find
  KEY_CTRL_Z = 0x2C1A,     // undo (with Shift: redo)
  KEY_CTRL_Y = 0x1519,     // redo
};

const char kCheck = '\xFB';  // check mark of the PC character set

struct EditorState {
  int16_t editMode = OBJ_THINGS;
  int16_t curObject = -1;
  int16_t oldObject = -1;
  SelPtr selected = nullptr;
  bool redraw = true;
  bool infoDeferred = false;
  bool dragging = false;
  bool box = false;
  int16_t boxX = 0, boxY = 0;
  int16_t grid = 0;
  bool gridShown = true;
  bool rangeCircles = false;
  uint16_t key = 0;
  uint8_t shiftState = 0;
  int16_t buttons = 0, oldButtons = 0;
  int16_t shownX = 0, shownY = 0;
  int16_t tens = 0, units = 0;
  bool leave = false;
  bool stepDone = false;  // this pass undid or redid a step
  std::string message;    // what the last undo or redo did, shown once
};

bool SoftPointer(const EditorState &st) { return FakeCursor || st.rangeCircles; }

void Hide() {
  if (UseMouse) HideMousePointer();
}
void Show() {
  if (UseMouse) ShowMousePointer();
}

// Draws (or, drawn again, erases) the software pointer.
void TogglePointer(bool rulers) {
  Hide();
  DrawPointer(rulers ? 1 : 0);
  Show();
}

bool ShiftHeld(const EditorState &st) { return (st.shiftState & (SHIFT_LEFT | SHIFT_RIGHT)) != 0; }

int16_t PointerMapX() { return MapX(PointerX); }
int16_t PointerMapY() { return MapY(PointerY); }

// ---- Commands of the dialogs, checks and Misc operations ---------------------

// F5: the preferences, centred.
void EditPreferences(EditorState &st) {
  Preferences(-1, -1);
  st.redraw = true;
}

// F8 (centred) and the Misc entry (under the bar): the operations apply to the
// selection, or to the current object alone while nothing is selected.
void MiscOperationsAt(EditorState &st, int16_t x0, int16_t y0) {
  if (st.selected) {
    MiscOperations(x0, y0, st.editMode, &st.selected);
  } else {
    if (st.curObject >= 0) SelectObject(&st.selected, st.curObject);
    MiscOperations(x0, y0, st.editMode, &st.selected);
    if (st.curObject >= 0 && IsSelected(st.selected, st.curObject))
      UnSelectObject(&st.selected, st.curObject);
  }
  st.curObject = -1;
  st.dragging = st.box = false;
  st.redraw = true;
}

// F9 (centred) and the Objects entry (under the bar): a shape at the pointer.
// The lines it adds become the selection of the LineDefs mode.
void StandardObjectAt(EditorState &st, int16_t x0, int16_t y0) {
  const int16_t n = NumLineDefs;
  InsertStandardObject(x0, y0, PointerMapX(), PointerMapY());
  if (NumLineDefs > n) {
    ForgetSelection(&st.selected);
    st.editMode = OBJ_LINEDEFS;
    for (int16_t l = n; l < NumLineDefs; l++) SelectObject(&st.selected, l);
    st.curObject = static_cast<int16_t>(NumLineDefs - 1);
    st.oldObject = -1;
    st.dragging = st.box = false;
  }
  st.redraw = true;
}

// F10 and the Check entry.
void CheckLevelAt(EditorState &st, int16_t x0, int16_t y0) {
  CheckLevel(x0, y0);
  st.redraw = true;
}

// Enter and the middle button: the dialog edits the selection, or the current
// object alone while nothing is selected.
void EditObjects(EditorState &st) {
  if (st.selected) {
    EditObjectsInfo(0, 30, st.editMode, st.selected);
  } else {
    SelPtr one = nullptr;
    SelectObject(&one, st.curObject);
    EditObjectsInfo(0, 30, st.editMode, one);
    ForgetSelection(&one);
  }
  st.dragging = st.box = false;
  st.redraw = true;
}

// Vertices placed or dragged are merged with their neighbours and split the
// lines they land on; a merge redraws. Merging deletes vertices and linedefs,
// so a current object or selected numbers past the end are dropped. When the
// list is the current vertex alone, the current vertex follows it into the
// vertex it merged with.
void AutoMerge(EditorState &st, SelPtr *list) {
  if (!AutoMergeVertices(list)) return;
  st.redraw = true;
  if (list != &st.selected && st.editMode == OBJ_VERTEXES && *list && !(*list)->next)
    st.curObject = (*list)->objectNumber;
  const int16_t max = GetMaxObjectNum(st.editMode);
  if (st.curObject > max) st.curObject = -1;
  if (st.oldObject > max) st.oldObject = -1;
  for (SelPtr cur = st.selected; cur;) {
    SelPtr next = cur->next;
    if (cur->objectNumber > max) UnSelectObject(&st.selected, cur->objectNumber);
    cur = next;
  }
}

// After lines were dragged: their start and end vertices (of the selection,
// or of the current line alone) go through the automatic merge.
void AutoMergeLineDefEnds(EditorState &st) {
  SelPtr vertices = nullptr;
  auto add = [&](int16_t ld) {
    if (ld < 0 || ld >= NumLineDefs) return;
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    const int16_t ends[2] = {LineDefs[ld].startVertex, LineDefs[ld].endVertex};
    for (int16_t v : ends)
      if (v >= 0 && !IsSelected(vertices, v)) SelectObject(&vertices, v);
  };
  if (st.selected) {
    for (SelPtr cur = st.selected; cur; cur = cur->next) add(cur->objectNumber);
  } else {
    add(st.curObject);
  }
  AutoMerge(st, &vertices);
  ForgetSelection(&vertices);
}

// ---- Saving -----------------------------------------------------------------

// Every save of the loop goes through here: after a successful one the undo
// history is seen against the new file and the recovery file goes.
void SaveInto(const EditorState &st, const char *outfile) {
  SaveLevelData(outfile);
  if (MadeChanges == 0) {
    UndoLevelSaved();
    RecoverySaved(st.tens, st.units);
  }
}

// F2: the starting positions are checked, then the level is saved into the
// file the user names.
void SaveLevel(EditorState &st) {
  if (CheckStartingPos()) {
    char *outfile = GetWadFileName(st.tens, st.units);
    if (outfile) {
      SaveInto(st, outfile);
      FreeMemory(outfile);
    }
  }
  st.redraw = true;
}

// F3: the level is saved under another MAPxy slot. The target's master
// directory entries are pointed at the current level's lumps first, so that
// the lumps the save copies come from the level being edited.
void SaveLevelAs(EditorState &st) {
  st.redraw = true;
  if (!CheckStartingPos()) return;
  char *outfile = GetWadFileName(st.tens, st.units);
  if (!outfile) return;
  int16_t tens = st.tens, units = st.units;
  SelectLevel(&tens, &units);
  if (tens + units > 0) {
    // A cancelled chooser keeps the digits of the level being edited.
    st.tens = tens;
    st.units = units;
    char name[16];
    snprintf(name, sizeof name, "MAP%d%d", tens, units);
    MasterDirEntry *target = FindMasterDir(MasterDir, name);
    if (target && Level) {
      CopyLevelGroup(Level, target);
      Level = target;
      SaveInto(st, outfile);
    }
  }
  FreeMemory(outfile);
}

// Q with unsaved changes: saved into the file the user names, and the loop is
// left; a cancelled name stays in the editor.
bool SaveBeforeQuit(EditorState &st) {
  char *outfile = GetWadFileName(st.tens, st.units);
  if (!outfile) {
    st.redraw = true;
    return false;
  }
  SaveInto(st, outfile);
  FreeMemory(outfile);
  return true;
}

// ---- Selection helpers ------------------------------------------------------

std::vector<bool> SelectionMask(SelPtr list, int16_t count) {
  std::vector<bool> mask(size_t(count > 0 ? count : 0), false);
  for (SelPtr p = list; p; p = p->next)
    if (p->objectNumber >= 0 && p->objectNumber < count) mask[size_t(p->objectNumber)] = true;
  return mask;
}

int SelectionLength(SelPtr list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

int16_t SideSector(int16_t sd) {
  if (sd < 0 || sd >= NumSideDefs) return -1;
  return SideDefs[sd].sector;
}

// Turns the selection of the old mode into one of the new mode.
void ConvertSelection(int16_t from, int16_t to, SelPtr *list) {
  if (!*list) return;
  SelPtr result = nullptr;
  if (from == OBJ_SECTORS && to == OBJ_LINEDEFS) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    std::vector<bool> sel = SelectionMask(*list, NumSectors);
    auto in = [&](int16_t sd) {
      int16_t s = SideSector(sd);
      return s >= 0 && s < NumSectors && sel[size_t(s)];
    };
    for (int16_t l = 0; l < NumLineDefs; l++) {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
      if (in(LineDefs[l].sideDef1) || in(LineDefs[l].sideDef2)) SelectObject(&result, l);
    }
  } else if (from == OBJ_LINEDEFS && to == OBJ_VERTEXES) {
    std::vector<bool> done(size_t(NumVertexes > 0 ? NumVertexes : 0), false);
    for (SelPtr p = *list; p; p = p->next) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      const int16_t ends[2] = {LineDefs[p->objectNumber].startVertex,
                               LineDefs[p->objectNumber].endVertex};
      for (int16_t v : ends)
        if (v >= 0 && v < NumVertexes && !done[size_t(v)]) {
          done[size_t(v)] = true;
          SelectObject(&result, v);
        }
    }
  } else if (from == OBJ_LINEDEFS && to == OBJ_SECTORS) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    std::vector<bool> sel = SelectionMask(*list, NumLineDefs);
    std::vector<bool> keep(size_t(NumSectors > 0 ? NumSectors : 0), true);
    for (int16_t l = 0; l < NumLineDefs; l++) {
      if (sel[size_t(l)]) continue;
      for (int16_t sd : {LineDefs[l].sideDef1, LineDefs[l].sideDef2}) {
        int16_t s = SideSector(sd);
        if (s >= 0 && s < NumSectors) keep[size_t(s)] = false;
      }
    }
    for (int16_t s = 0; s < NumSectors; s++)
      if (keep[size_t(s)]) SelectObject(&result, s);
  } else if (from == OBJ_VERTEXES && to == OBJ_LINEDEFS) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    std::vector<bool> sel = SelectionMask(*list, NumVertexes);
    auto in = [&](int16_t v) { return v >= 0 && v < NumVertexes && sel[size_t(v)]; };
    for (int16_t l = 0; l < NumLineDefs; l++) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      if (in(LineDefs[l].startVertex) && in(LineDefs[l].endVertex)) SelectObject(&result, l);
    }
  }
  ForgetSelection(list);
  *list = result;
}

void ChangeMode(EditorState &st, uint16_t key, int letter) {
  const int16_t old = st.editMode;
  int16_t mode = old;
  if (key == KEY_TAB) {
    mode = old == OBJ_THINGS     ? OBJ_VERTEXES
           : old == OBJ_VERTEXES ? OBJ_LINEDEFS
           : old == OBJ_LINEDEFS ? OBJ_SECTORS
                                 : OBJ_THINGS;
  } else if (key == KEY_SHIFT_TAB) {
    mode = old == OBJ_THINGS     ? OBJ_SECTORS
           : old == OBJ_SECTORS  ? OBJ_LINEDEFS
           : old == OBJ_LINEDEFS ? OBJ_VERTEXES
                                 : OBJ_THINGS;
  } else {
    mode = letter == 'T' ? OBJ_THINGS : letter == 'V' ? OBJ_VERTEXES : letter == 'L' ? OBJ_LINEDEFS : OBJ_SECTORS;
    ForgetSelection(&st.selected);
  }
  st.editMode = mode;
  ConvertSelection(old, mode, &st.selected);
  st.curObject = (Select0 == 1 && GetMaxObjectNum(mode) >= 0) ? 0 : -1;
  st.oldObject = -1;
  st.dragging = st.box = false;
  st.redraw = true;
}

// ---- Zoom -------------------------------------------------------------------

void ZoomAboutPointer(EditorState &st, float newScale) {
  OrigX = int16_t(OrigX + int(float(PointerX - ScrCenterX) / Scale));
  OrigY = int16_t(OrigY + int(float(ScrCenterY - PointerY) / Scale));
  Scale = newScale;
  OrigX = int16_t(OrigX - int(float(PointerX - ScrCenterX) / Scale));
  OrigY = int16_t(OrigY - int(float(ScrCenterY - PointerY) / Scale));
  st.redraw = true;
}

// ---- Drag mode and the selection box ---------------------------------------

void StartDrag(EditorState &st) {
  st.box = false;
  st.dragging = true;
  if ((st.editMode == OBJ_THINGS || st.editMode == OBJ_VERTEXES) && st.curObject >= 0) {
    int16_t x = 0, y = 0;
    GetObjectCoords(st.editMode, st.curObject, &x, &y);
    MoveObjectsToCoords(st.editMode, nullptr, x, y, 0);
  } else {
    MoveObjectsToCoords(st.editMode, nullptr, PointerMapX(), PointerMapY(), st.grid);
  }
}

void EndDrag(EditorState &st) {
  st.box = false;
  st.dragging = false;
  if (st.editMode == OBJ_VERTEXES) {
    if (st.selected) {
      AutoMerge(st, &st.selected);
    } else if (st.curObject >= 0) {
      SelPtr one = nullptr;
      SelectObject(&one, st.curObject);
      AutoMerge(st, &one);
      ForgetSelection(&one);
    }
  } else if (st.editMode == OBJ_LINEDEFS) {
    AutoMergeLineDefEnds(st);
  }
}

void EndBox(EditorState &st) {
  st.box = false;
  st.redraw = true;
  SelPtr old = st.selected;
  st.selected = nullptr;
  if (!AdditiveSelBox) ForgetSelection(&old);
  st.selected = SelectObjectsInBox(st.editMode, st.boxX, st.boxY, PointerMapX(), PointerMapY());
  if (old) {
    for (SelPtr p = old; p; p = p->next)
      if (!IsSelected(st.selected, p->objectNumber)) SelectObject(&st.selected, p->objectNumber);
    ForgetSelection(&old);
  }
  if (st.selected) {
    st.curObject = st.selected->objectNumber;
    PlaySound(440, 10);
  } else {
    st.curObject = -1;
  }
}

// ---- Insert and delete ------------------------------------------------------

// The first line joining the two vertices in either direction, or a new one
// from v1 to v2.
int16_t FindOrInsertLine(int16_t v1, int16_t v2) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (int16_t l = 0; l < NumLineDefs; l++) {
    const LineDef &ld = LineDefs[l];
    if ((ld.startVertex == v1 && ld.endVertex == v2) || (ld.startVertex == v2 && ld.endVertex == v1))
      return l;
  }
  InsertObject(OBJ_LINEDEFS, -1, 0, 0);
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  const int16_t n = int16_t(NumLineDefs - 1);
  LineDefs[n].startVertex = v1;
  LineDefs[n].endVertex = v2;
  return n;
}

void InsertLinesAlongVertices(EditorState &st) {
  const int16_t first = SelectionLength(st.selected) >= 3 ? st.selected->objectNumber : int16_t(-1);
  st.editMode = OBJ_LINEDEFS;
  SelPtr e = st.selected;
  SelPtr before = nullptr;
  for (; e->next; before = e, e = e->next) e->objectNumber = FindOrInsertLine(e->next->objectNumber, e->objectNumber);
  if (ShiftHeld(st) && first >= 0) {
    e->objectNumber = FindOrInsertLine(first, e->objectNumber);
  } else {
    // Drop the last node itself: its vertex number may equal a line number
    // already in the list.
    before->next = nullptr;
    FreeMemory(e);
  }
  // The current object was a vertex; the next pass picks a line.
  st.curObject = -1;
  st.oldObject = -1;
}

void InsertSectorOnLines(EditorState &st) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (SelPtr p = st.selected; p; p = p->next) {
    const LineDef &ld = LineDefs[p->objectNumber];
    if (ld.sideDef1 >= 0 && ld.sideDef2 >= 0) {
      Beep();
      char msg[80];
      snprintf(msg, sizeof msg, "LineDef #%d already has two SideDefs", p->objectNumber);
      Notify(-1, -1, "Error: cannot add the new Sector", msg);
      return;
    }
  }
  st.editMode = OBJ_SECTORS;
  InsertObject(OBJ_SECTORS, -1, 0, 0);
  const int16_t sector = int16_t(NumSectors - 1);
  st.curObject = sector;
  for (SelPtr p = st.selected; p; p = p->next) {
    InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_SECTORS, 0);
    const int16_t sd = int16_t(NumSideDefs - 1);
    SideDefs[sd].sector = sector;
    LineDef &ld = LineDefs[p->objectNumber];
    if (ld.sideDef1 < 0) {
      ld.sideDef1 = sd;
    } else {
      const int16_t s1 = SideDefs[ld.sideDef1].sector;
      if (s1 >= 0 && s1 < NumSectors) {
        Sector &ns = Sectors[sector];
        const Sector &os = Sectors[s1];
        ns.floorHeight = os.floorHeight;
        ns.ceilingHeight = os.ceilingHeight;
        memcpy(ns.floorTexture, os.floorTexture, 8);
        memcpy(ns.ceilingTexture, os.ceilingTexture, 8);
        ns.light = os.light;
      }
      ld.sideDef2 = sd;
      ld.flags = 4;
      static const char kNone[8] = {'-', 0, 0, 0, 0, 0, 0, 0};
      memcpy(SideDefs[ld.sideDef1].normalTexture, kNone, 8);
      memcpy(SideDefs[sd].normalTexture, kNone, 8);
    }
  }
  ForgetSelection(&st.selected);
  SelectObject(&st.selected, sector);
}

void InsertAtPointer(EditorState &st) {
  ForgetSelection(&st.selected);
  int16_t x = PointerMapX(), y = PointerMapY();
  if (st.grid > 0) {
    x = int16_t((x + st.grid / 2) & -st.grid);
    y = int16_t((y + st.grid / 2) & -st.grid);
  }
  InsertObject(st.editMode, st.curObject, x, y);
  st.curObject = GetMaxObjectNum(st.editMode);
  if (st.editMode == OBJ_LINEDEFS) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    int16_t from = LineDefs[st.curObject].startVertex;
    int16_t to = LineDefs[st.curObject].endVertex;
    if (Input2VertexNumbers(-1, -1, "Choose the two vertices for the new LineDef", &from, &to)) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      LineDefs[st.curObject].startVertex = from;
      LineDefs[st.curObject].endVertex = to;
    } else {
      DeleteObject(OBJ_LINEDEFS, st.curObject);
      st.curObject = -1;
    }
  } else if (st.editMode == OBJ_VERTEXES) {
    SelPtr one = nullptr;
    SelectObject(&one, st.curObject);
    AutoMerge(st, &one);
    ForgetSelection(&one);
  }
}

void InsertKey(EditorState &st) {
  if (st.editMode == OBJ_VERTEXES && SelectionLength(st.selected) >= 2)
    InsertLinesAlongVertices(st);
  else if (st.editMode == OBJ_LINEDEFS && st.selected)
    InsertSectorOnLines(st);
  else
    InsertAtPointer(st);
  st.dragging = st.box = false;
  st.redraw = true;
}

void DeleteKey(EditorState &st) {
  if (st.editMode != OBJ_THINGS && !Expert) {
    const bool many = st.selected != nullptr;
    if (!Confirm(-1, -1,
                 many ? "Do you really want to delete these objects?"
                      : "Do you really want to delete this object?",
                 many ? "This will also delete the objects bound to them."
                      : "This will also delete the objects bound to it.")) {
      st.dragging = st.box = false;
      st.redraw = true;
      return;
    }
  }
  if (st.selected)
    DeleteObjects(st.editMode, &st.selected);
  else
    DeleteObject(st.editMode, st.curObject);
  st.curObject = -1;
  st.dragging = st.box = false;
  st.redraw = true;
}

// ---- Undo and redo ------------------------------------------------------------

// Ctrl+Z undoes the last step, Ctrl+Y and Ctrl+Shift+Z redo it. Not while
// objects are dragged or a box is stretched: that action is not finished.
void UndoKey(EditorState &st, bool redo) {
  const char *what = st.dragging || st.box ? nullptr : UndoStep(redo);
  if (!what) {
    Beep();
    return;
  }
  // Numbers of the other state may name other objects or none.
  ForgetSelection(&st.selected);
  const int16_t max = GetMaxObjectNum(st.editMode);
  if (st.curObject > max) st.curObject = -1;
  st.oldObject = -1;
  st.redraw = true;
  st.stepDone = true;
  st.message = std::string(redo ? "Redone: " : "Undone: ") + what;
}

// The name of the action of a key, for the undo and redo messages. raw is
// the key read, before a menu turned it into another.
const char *ActionName(uint16_t raw, uint16_t key) {
  if (raw == KEY_ALT_I || key == KEY_F8) return "Misc operation";
  if (raw == KEY_ALT_O || key == KEY_F9) return "standard object";
  if (raw == KEY_ALT_C || key == KEY_F10) return "check";
  switch (key) {
    case KEY_DEL: return "deletion";
    case KEY_INS: return "insertion";
    case KEY_ENTER: return "object edit";
    case KEY_ESC: return "drag";
    default: break;
  }
  const int letter = toupper(key & 0xFF);
  if (letter == 'D') return "drag";
  if (letter == 'O') return "copy";
  return "edit";
}

// After each key: the action, when it changed the level, becomes a step. A
// drag becomes one when it ends.
void RecordStep(EditorState &st, uint16_t raw) {
  if (st.dragging) return;
  if (UndoCommit(ActionName(raw, st.key))) st.stepDone = true;
}

// The message of the last undo or redo, under the menu bar, until the next
// redraw.
void DrawStepMessage(EditorState &st) {
  if (st.message.empty()) return;
  const int16_t w = int16_t(8 * st.message.size() + 10);
  const int16_t y = 19;
  DrawScreenBox3D(0, y, w, int16_t(y + 14));
  SetColor(BLACK);
  DrawScreenText(5, int16_t(y + 4), "%s", st.message.c_str());
  st.message.clear();
}

// ---- Pull-down menus --------------------------------------------------------

uint16_t ModesMenu(const EditorState &st) {
  char items[7][32];
  const char *texts[7] = {"  Things              T", "  Linedefs+Sidedefs   L",
                          "  Vertexes            V", "  Sectors             S",
                          "  Next mode         Tab", "  Last mode   Shift+Tab",
                          "  3D Preview          3"};
  for (int i = 0; i < 7; i++) snprintf(items[i], sizeof items[i], "%s", texts[i]);
  const int marked = st.editMode == OBJ_THINGS     ? 0
                     : st.editMode == OBJ_LINEDEFS ? 1
                     : st.editMode == OBJ_VERTEXES ? 2
                                                   : 3;
  items[marked][0] = kCheck;
  return uint16_t(PullDownMenu(178, 19, items[0], 'T', 'T', 3, items[1], 'L', 'L', 3, items[2], 'V',
                               'V', 3, items[3], 'S', 'S', 3, items[4], int(KEY_TAB), 'N', 3,
                               items[5], int(KEY_SHIFT_TAB), 'L', 3, items[6], '3', '3', -1,
                               nullptr));
}

uint16_t HelpMenu() {
  char info[32];
  snprintf(info, sizeof info, "%s", "  Info bar           I");
  if (InfoShown) info[0] = kCheck;
  return uint16_t(PullDownMenu(ScrMaxX, 19, "  Keyboard & mouse  F1", int(KEY_F1), 'K', 3, info, 'I',
                               'I', 3, "  About VEK 2...      ", -1, 'A', -1, nullptr));
}

// Opens the pull-down menu of an Alt key; returns the key to execute.
uint16_t AltKey(EditorState &st, uint16_t key) {
  switch (key) {
    case KEY_ALT_F:
      return uint16_t(PullDownMenu(18, 19, "Save          F2", int(KEY_F2), 'S', 1,
                                   "Save As MAPxy F3", int(KEY_F3), 'A', 6, "Print           ",
                                   int(KEY_MENU_PRINT), 'P', 1, "Quit           Q", 'Q', 'Q', 1, nullptr));
    case KEY_ALT_E:
      if (st.editMode == OBJ_VERTEXES)
        return uint16_t(PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1,
                                     "Add object        Ins", int(KEY_INS), 'A', 1,
                                     "Delete object(s)  Del", int(KEY_DEL), 'D', 1, nullptr));
      return uint16_t(PullDownMenu(66, 19, "Copy object(s)      O", 'O', 'C', 1,
                                   "Add object        Ins", int(KEY_INS), 'A', 1,
                                   "Delete object(s)  Del", int(KEY_DEL), 'D', 1,
                                   "Preferences        F5", int(KEY_F5), 'P', 1, nullptr));
    case KEY_ALT_S:
      return uint16_t(PullDownMenu(114, 19, "Find/Change       F4", int(KEY_F4), 'F', 1,
                                   "Repeat last find    ", int(KEY_MENU_REPEAT), 'R', 1, "Next object        N", 'N',
                                   'N', 1, "Prev object        P", 'P', 'P', 1,
                                   "Jump to object...  J", 'J', 'J', 1, nullptr));
    case KEY_ALT_M:
      return ModesMenu(st);
    case KEY_ALT_I:
      MiscOperationsAt(st, 234, 19);
      return 0;
    case KEY_ALT_O:
      // From the menu bar the shape goes to the centre of the screen.
      if (PointerY < 20) {
        MovePointer(ScrCenterX, ScrCenterY);
        PointerX = ScrCenterX;
        PointerY = ScrCenterY;
      }
      StandardObjectAt(st, 282, 19);
      return 0;
    case KEY_ALT_C:
      CheckLevelAt(st, 354, 19);
      return 0;
    case KEY_ALT_H:
      return HelpMenu();
    default:
      Beep();
      return 0;
  }
}

// ---- The key table ----------------------------------------------------------

void ExecuteKey(EditorState &st) {
  const uint16_t key = st.key;
  const int ascii = key & 0xFF;
  const int letter = (ascii > 32 && ascii < 127) ? toupper(ascii) : 0;
  const bool shift = ShiftHeld(st);

  if (key == KEY_MENU_NONE) {
    NotImplemented();
    st.redraw = true;
    Beep();
  } else if (key == KEY_CTRL_Z || key == KEY_CTRL_Y) {
    UndoKey(st, key == KEY_CTRL_Y || shift);
  } else if (letter == 'Q') {
    ForgetSelection(&st.selected);
    if (!CheckStartingPos())
      st.redraw = true;
    else if (!MadeChanges)
      st.leave = true;
    else if (SaveBeforeQuit(st))
      st.leave = true;
  } else if (key == KEY_ESC) {
    if (st.dragging) {
      st.dragging = false;
    } else if (st.box) {
      st.box = false;
    } else {
      ForgetSelection(&st.selected);
      if (!MadeChanges ||
          Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr))
        st.leave = true;
      else
        st.redraw = true;
    }
  } else if (key == KEY_F1) {
    DisplayHelp(st.editMode, st.grid);
    st.redraw = true;
  } else if (key == KEY_F2) {
    SaveLevel(st);
  } else if (key == KEY_F3) {
    SaveLevelAs(st);
  } else if (key == KEY_F4) {
    FindChange(st.editMode, &st.curObject, &st.selected, false);
    st.oldObject = st.curObject;
    st.redraw = true;
  } else if (key == KEY_MENU_REPEAT) {
    FindChange(st.editMode, &st.curObject, &st.selected, true);
    st.oldObject = st.curObject;
    st.redraw = true;
  } else if (key == KEY_F5) {
    EditPreferences(st);
  } else if (key == KEY_F6) {
    PlayLevel(st.tens, st.units);
    st.redraw = true;
  } else if (key == KEY_MENU_PRINT) {
    PrintMap(st.tens, st.units);
    st.redraw = true;
  } else if (key == KEY_F8) {
    MiscOperationsAt(st, -1, -1);
  } else if (key == KEY_F9) {
    StandardObjectAt(st, -1, -1);
  } else if (key == KEY_F10) {
    CheckLevelAt(st, -1, -1);
  } else if (letter == 'Z') {
    ZoomToFit();
    st.redraw = true;
  } else if (letter == 'I') {
    InfoShown = !InfoShown;
    st.redraw = true;
  } else if ((ascii == '+' || ascii == '=') && Scale < 4) {
    ZoomAboutPointer(st, ZoomedIn(Scale));
  } else if ((ascii == '-' || ascii == '_') && double(Scale) > 0.05) {
    ZoomAboutPointer(st, ZoomedOut(Scale));
  } else if (ascii >= '0' && ascii <= '9') {
    ZoomAboutPointer(st, ascii == '0' ? 0.1f : float(1.0 / (ascii - '0')));
  } else if (key == KEY_UP && PointerY >= MoveSpeed) {
    MovePointer(PointerX, int16_t(PointerY - MoveSpeed));
  } else if (key == KEY_DOWN && PointerY + MoveSpeed <= ScrMaxY) {
    MovePointer(PointerX, int16_t(PointerY + MoveSpeed));
  } else if (key == KEY_LEFT && PointerX >= MoveSpeed) {
    MovePointer(int16_t(PointerX - MoveSpeed), PointerY);
  } else if (key == KEY_RIGHT && PointerX + MoveSpeed <= ScrMaxX) {
    MovePointer(int16_t(PointerX + MoveSpeed), PointerY);
  } else if (key == KEY_PGUP && OrigY < MapMaxY) {
    OrigY = int16_t(OrigY + int(ScrCenterY / Scale));
    st.redraw = true;
  } else if (key == KEY_PGDN && OrigY > MapMinY) {
    OrigY = int16_t(OrigY - int(ScrCenterY / Scale));
    st.redraw = true;
  } else if (key == KEY_HOME && OrigX > MapMinX) {
    OrigX = int16_t(OrigX - int(ScrCenterX / Scale));
    st.redraw = true;
  } else if (key == KEY_END && OrigX < MapMaxX) {
    OrigX = int16_t(OrigX + int(ScrCenterX / Scale));
    st.redraw = true;
  } else if (key == KEY_SPACE) {
    MoveSpeed = MoveSpeed == 1 ? 20 : 1;
  } else if (key == KEY_TAB || key == KEY_SHIFT_TAB || letter == 'T' || letter == 'V' ||
             letter == 'L' || letter == 'S') {
    ChangeMode(st, key, letter);
  } else if (letter == 'G') {
    if (shift)
      st.grid = st.grid == 0 ? 8 : st.grid < 256 ? int16_t(st.grid * 2) : 0;
    else
      st.grid = st.grid == 0 ? 256 : st.grid > 8 ? int16_t(st.grid / 2) : 0;
    st.redraw = true;
  } else if (letter == 'H') {
    if (shift)
      st.grid = 0;
    else
      st.gridShown = !st.gridShown;
    st.redraw = true;
  } else if (letter == 'R') {
    st.rangeCircles = !st.rangeCircles;
  } else if (letter == 'D') {
    if (st.dragging)
      EndDrag(st);
    else
      StartDrag(st);
  } else if (letter == 'N' || ascii == '>') {
    const int16_t max = GetMaxObjectNum(st.editMode);
    st.curObject = st.curObject < max ? int16_t(st.curObject + 1) : int16_t(max >= 0 ? 0 : -1);
    st.redraw = true;
  } else if (letter == 'P' || ascii == '<') {
    st.curObject = st.curObject > 0 ? int16_t(st.curObject - 1) : GetMaxObjectNum(st.editMode);
    st.redraw = true;
  } else if (letter == 'J' || ascii == '#') {
    const int16_t n = InputObjectNumber(-1, -1, st.editMode, st.curObject);
    if (n >= 0) {
      st.curObject = st.oldObject = n;
      GoToObject(st.editMode, n);
    } else {
      st.oldObject = st.curObject;
    }
    st.redraw = true;
  } else if (letter == 'M' && st.box) {
    EndBox(st);
  } else if (letter == 'M' && shift) {
    st.boxX = PointerMapX();
    st.boxY = PointerMapY();
    st.box = true;
    st.dragging = false;
  } else if (letter == 'M' && st.curObject < 0) {
    Beep();
  } else if (letter == 'M') {
    if (IsSelected(st.selected, st.curObject))
      UnSelectObject(&st.selected, st.curObject);
    else
      SelectObject(&st.selected, st.curObject);
    Hide();
    HighlightObject(st.editMode, st.curObject, GREEN);
    Show();
    if (st.selected) PlaySound(440, 10);
    st.dragging = false;
  } else if (letter == 'C') {
    ForgetSelection(&st.selected);
    st.dragging = st.box = false;
    st.redraw = true;
  } else if (letter == 'O' && st.curObject >= 0) {
    if (!st.selected) SelectObject(&st.selected, st.curObject);
    CopyObjects(st.editMode, &st.selected);
    st.curObject = st.selected->objectNumber;
    StartDrag(st);
    st.redraw = true;
  } else if (key == KEY_ENTER && st.curObject >= 0) {
    EditObjects(st);
  } else if (key == KEY_DEL && st.curObject >= 0) {
    DeleteKey(st);
  } else if (key == KEY_INS) {
    InsertKey(st);
  } else if (key != 0) {
    Beep();
  }
}

// ---- One pass of the loop ---------------------------------------------------

void TranslateButtons(EditorState &st) {
  if (st.buttons == 1 && PointerY < 17) {
    st.shiftState = SHIFT_ALT;
    const int16_t x = PointerX;
    if (x < 12) {
      Beep();
      st.shiftState = 0;
    } else if (x < 60) {
      st.key = KEY_ALT_F;
    } else if (x < 108) {
      st.key = KEY_ALT_E;
    } else if (x < 172) {
      st.key = KEY_ALT_S;
    } else if (x < 228) {
      st.key = KEY_ALT_M;
    } else if (x < 276) {
      st.key = KEY_ALT_I;
    } else if (x < 348) {
      st.key = KEY_ALT_O;
    } else if (x < 406) {
      st.key = KEY_ALT_C;
    } else if (x >= ScrMaxX - 43) {
      st.key = KEY_ALT_H;
    } else {
      Beep();
      st.shiftState = 0;
    }
  } else if (st.buttons != st.oldButtons) {
    switch (st.buttons) {
      case 1:
        st.key = SwapButtons ? uint16_t(KEY_ENTER) : uint16_t('M');
        break;
      case 2:
        if (!st.dragging) st.key = 'D';
        break;
      case 3:
      case 4:
        st.key = SwapButtons ? uint16_t('M') : uint16_t(KEY_ENTER);
        break;
      default:
        if (st.box) st.key = 'M';
        if (st.dragging) st.key = 'D';
        break;
    }
    st.shiftState = ShiftState();
  }
  st.oldButtons = st.buttons;
}

void DragStep(EditorState &st) {
  if (!IsSelected(st.selected, st.curObject)) {
    ForgetSelection(&st.selected);
  } else if (st.selected->objectNumber != st.curObject) {
    UnSelectObject(&st.selected, st.curObject);
    SelectObject(&st.selected, st.curObject);
  }
  bool temporary = false;
  if (!st.selected && st.curObject >= 0) {
    SelectObject(&st.selected, st.curObject);
    temporary = true;
  }
  if (st.selected) {
    if (MoveObjectsToCoords(st.editMode, st.selected, PointerMapX(), PointerMapY(), st.grid))
      st.redraw = true;
    if (temporary) ForgetSelection(&st.selected);
  } else {
    Beep();
    st.dragging = false;
  }
}

void DrawBoxOutline(const EditorState &st) {
  const int16_t x = PointerMapX(), y = PointerMapY();
  DrawMapLine(st.boxX, st.boxY, st.boxX, y);
  DrawMapLine(st.boxX, y, x, y);
  DrawMapLine(x, y, x, st.boxY);
  DrawMapLine(x, st.boxY, st.boxX, st.boxY);
}

void BoxStep(const EditorState &st) {
  Hide();
  ScreenSetWriteMode(SCR_XOR);
  SetColor(CYAN);
  DrawBoxOutline(st);
  Show();
  DelayMs(50);
  Hide();
  SetColor(CYAN);
  DrawBoxOutline(st);
  ScreenSetWriteMode(SCR_COPY);
  Show();
}

void EdgeScroll(EditorState &st) {
  // The pointer of a mouse that left the window stays at the edge where it
  // left; that is no request to scroll.
  if (UseMouse && !MousePointerInside()) return;
  const int top = UseMouse ? 2 : 20;
  const int side = UseMouse ? 8 : 20;
  const int16_t step = int16_t(int(float(MoveSpeed * 2) / Scale));
  if (PointerY < top && OrigY < MapMaxY) {
    OrigY = int16_t(OrigY + step);
    if (!UseMouse) PointerY = int16_t(PointerY + MoveSpeed);
    st.redraw = true;
  }
  if (PointerY > ScrMaxY - side && OrigY > MapMinY) {
    OrigY = int16_t(OrigY - step);
    if (!UseMouse) PointerY = int16_t(PointerY - MoveSpeed);
    st.redraw = true;
  }
  if (PointerX < side && OrigX > MapMinX) {
    OrigX = int16_t(OrigX - step);
    if (!UseMouse) PointerX = int16_t(PointerX + MoveSpeed);
    st.redraw = true;
  }
  if (PointerX > ScrMaxX - side && OrigX < MapMaxX) {
    OrigX = int16_t(OrigX + step);
    if (!UseMouse) PointerX = int16_t(PointerX - MoveSpeed);
    st.redraw = true;
  }
}

void Pass(EditorState &st) {
  st.key = 0;
  st.shiftState = 0;

  // 1. The mouse.
  if (UseMouse) {
    int16_t x = PointerX, y = PointerY;
    GetMouseCoords(&x, &y, &st.buttons);
    if (x != PointerX || y != PointerY) {
      // Erasing and redrawing in place would change nothing on the screen.
      const bool soft = SoftPointer(st);
      if (soft) TogglePointer(st.rangeCircles);
      PointerX = x;
      PointerY = y;
      if (soft) TogglePointer(st.rangeCircles);
    }
    TranslateButtons(st);
  }

  // 2. Dragging, the selection box, or picking.
  if (st.dragging) {
    DragStep(st);
  } else if (st.box) {
    BoxStep(st);
  } else if (!st.infoDeferred) {
    st.oldObject = st.curObject;
    // Holding Shift freezes the current object while the pointer moves.
    if (!(ShiftState() & (SHIFT_LEFT | SHIFT_RIGHT))) {
      const int16_t n =
          GetCurObject(st.editMode, MapX(int16_t(PointerX - 4)), MapY(int16_t(PointerY - 4)),
                       MapX(int16_t(PointerX + 4)), MapY(int16_t(PointerY + 4)));
      if (n >= 0) st.curObject = n;
    }
  }

  // 3. What changed is drawn.
  const bool redraw = st.redraw;
  const bool changed = st.curObject != st.oldObject;
  const bool moved = PointerX != st.shownX || PointerY != st.shownY;
  if (redraw || changed || st.infoDeferred || moved) {
    Hide();
    if (redraw) {
      DrawMap(st.editMode, st.grid, st.gridShown ? 1 : 0);
      HighlightSelection(st.editMode, st.selected);
      DrawStepMessage(st);
    }
    if (redraw || changed || st.infoDeferred) {
      st.infoDeferred = false;
      if (!redraw && st.oldObject >= 0) HighlightObject(st.editMode, st.oldObject, YELLOW);
      if (changed) {
        PlaySound(50, 10);
        st.oldObject = st.curObject;
      }
      if (st.curObject >= 0) HighlightObject(st.editMode, st.curObject, YELLOW);
      // A waiting key (a held-down one, say) goes first; the panel follows
      // on a later pass.
      if (KeyWaiting())
        st.infoDeferred = true;
      else
        DisplayObjectInfo(st.editMode, st.curObject);
    }
    if (redraw && SoftPointer(st)) DrawPointer(st.rangeCircles ? 1 : 0);
    if (redraw || moved) {
      SetColor(LIGHTGRAY);
      DrawScreenBox(int16_t(ScrMaxX - 170), 4, int16_t(ScrMaxX - 50), 12);
      SetColor(BLUE);
      DrawScreenText(int16_t(ScrMaxX - 170), 4, "%d, %d", PointerMapX(), PointerMapY());
      st.shownX = PointerX;
      st.shownY = PointerY;
    }
    Show();
  }
  st.redraw = false;

  // 4. The key.
  st.stepDone = false;
  if (st.key != 0 || KeyWaiting()) {
    if (st.key == 0) {
      st.key = ReadKey();
      st.shiftState = ShiftState();
    }
    const uint16_t raw = st.key;
    if (st.shiftState & SHIFT_ALT) {
      st.key = AltKey(st, st.key);
      st.redraw = true;
    }
    const bool soft = SoftPointer(st);
    if (soft) TogglePointer(st.rangeCircles);
    ExecuteKey(st);
    if (st.leave) return;
    RecordStep(st, raw);
    if (SoftPointer(st)) TogglePointer(st.rangeCircles);
  }

  // 5. Scrolling at the screen edges.
  if (!(ShiftState() & SHIFT_SCROLLLOCK)) EdgeScroll(st);

  // 6. The recovery file is kept up to date.
  RecoveryPass(st.tens, st.units, st.stepDone);
}

}  // namespace

int16_t MapX(int16_t px) { return int16_t(int(float(px - ScrCenterX) / Scale) + OrigX); }
int16_t MapY(int16_t py) { return int16_t(int(float(ScrCenterY - py) / Scale) + OrigY); }

float ZoomedIn(float scale) {
  return scale < 1 ? float(1.0 / (1.0 / scale - 1.0)) : scale * 2;
}
float ZoomedOut(float scale) {
  return scale < 1 ? float(1.0 / (1.0 / scale + 1.0)) : scale / 2;
}

void MovePointer(int16_t x, int16_t y) {
  if (UseMouse) {
    SetMouseCoords(x, y);
  } else {
    PointerX = x;
    PointerY = y;
  }
}

void CenterMapAroundCoords(int16_t xpos, int16_t ypos) {
  OrigX = xpos;
  OrigY = ypos;
  PointerX = ScrCenterX;
  PointerY = ScrCenterY;
}

void EditorLoop(int16_t tens, int16_t units) {
  MadeChanges = MadeMapChanges = 0;
  if (convflag) {
    // A first-Doom level just read from a patch file: its wall textures are
    // translated and it is saved to a temporary file, without a question.
    // Should reading have renumbered its vertices, the BSP data must be
    // rebuilt, which is then done without asking.
    convflag = 0;
    ConvertSidedefs();
    ClearScreen();
    char *name = GetTemporary();
    const int16_t expert = Expert;
    Expert = 1;
    SaveLevelData(name);
    Expert = expert;
    FreeMemory(name);
    return;
  }
  if (InitialScale < 1) InitialScale = 1;
  if (InitialScale > 20) InitialScale = 20;
  Scale = float(1.0 / InitialScale);
  CenterMapAroundCoords(int16_t((MapMinX + MapMaxX) / 2), int16_t((MapMinY + MapMaxY) / 2));
  EditorState st;
  st.tens = tens;
  st.units = units;
  if (UseMouse) {
    ResetMouseLimits();
    SetMouseCoords(PointerX, PointerY);
    ShowMousePointer();
    st.oldButtons = 0;
  } else {
    FakeCursor = 1;
  }
  UndoStart();
  RecoveryStart(tens, units);
  while (!st.leave) Pass(st);
  RecoveryEnd(st.tens, st.units);
  UndoForget();
  ForgetSelection(&st.selected);
}
