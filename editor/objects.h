// Object operations: selection lists, picking and highlighting, inserting,
// deleting, copying, moving, rotating and scaling objects.
#pragma once

#include <cstdint>

// One node of a selection list; newest first, each number at most once.
struct SelectionList {
  SelectionList *next;
  int16_t objectNumber;
};
using SelPtr = SelectionList *;

// ---- Selection lists, picking and highlighting -----------------------------
// Puts the number at the front of the list (callers test IsSelected first).
void SelectObject(SelPtr *list, int16_t objnum);
// Removes the number from the list; nothing happens when it is absent.
void UnSelectObject(SelPtr *list, int16_t objnum);
int IsSelected(SelPtr list, int16_t objnum);
void ForgetSelection(SelPtr *list);
// Highlights every entry in green, from the front of the list.
void HighlightSelection(int16_t objtype, SelPtr list);
// Highest valid number of the type, or -1.
int16_t GetMaxObjectNum(int16_t objtype);
// The object inside the box (corners in any order): the lowest-numbered thing,
// vertex or linedef found there, or for sectors the sector on the facing side
// of the first linedef that a ray from the box centre towards +X meets; -1
// when there is none.
int16_t GetCurObject(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// A fresh list of the objects inside the box (corners in any order).
SelPtr SelectObjectsInBox(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Draws the highlight of an object in XOR mode: a second identical call
// erases it. Linedefs and sectors also highlight their tagged partners in
// light red.
void HighlightObject(int16_t objtype, int16_t objnum, int16_t color);
// 1 if the linedef touches the box (x0 <= x1, y0 <= y1, edges included).
// LineDefs and Vertexes must be resident.
int IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// ---- Creating, deleting, copying and moving --------------------------------
// Appends one object of the type: a fresh one when templ < 0, else a copy of
// object templ. Vertices go exactly to (x, y) with templ -2, else snapped.
void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos);
void DeleteObject(int16_t objtype, int16_t objnum);
// Deletes every listed object with what depends on it, renumbering the rest;
// the list is emptied.
void DeleteObjects(int16_t objtype, SelPtr *list);
// Appends a copy of every listed object; the entries then name the copies.
void CopyObjects(int16_t objtype, SelPtr *list);
// Moves the listed objects by (newx, newy) minus the reference point, after
// snapping the point to the grid; a null list only sets the reference point.
// Returns 0 when nothing moved.
int MoveObjectsToCoords(int16_t objtype, SelPtr list, int16_t newx, int16_t newy, int16_t grid);
void GetObjectCoords(int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos);
// Rotates (radians) and scales the listed objects about their centre.
void RotateAndScaleObjects(int16_t objtype, SelPtr list, double angle, double scale);
// The smallest tag >= 1 that no linedef and no sector uses.
int16_t FindFreeTag();
