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
void SelectObject(SelPtr *list, int16_t objnum);
void UnSelectObject(SelPtr *list, int16_t objnum);
int IsSelected(SelPtr list, int16_t objnum);
void ForgetSelection(SelPtr *list);
void HighlightSelection(int16_t objtype, SelPtr list);
int16_t GetMaxObjectNum(int16_t objtype);
int16_t GetCurObject(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
SelPtr SelectObjectsInBox(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void HighlightObject(int16_t objtype, int16_t objnum, int16_t color);
int IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// ---- Creating, deleting, copying and moving --------------------------------
// Appends one object of the type: a fresh one when templ < 0, else a copy of
// object templ. Vertices go exactly to (x, y) with templ -2, else snapped.
void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos);
void DeleteObject(int16_t objtype, int16_t objnum);
void DeleteObjects(int16_t objtype, SelPtr *list);
void CopyObjects(int16_t objtype, SelPtr *list);
int MoveObjectsToCoords(int16_t objtype, SelPtr list, int16_t newx, int16_t newy, int16_t grid);
void GetObjectCoords(int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos);
void RotateAndScaleObjects(int16_t objtype, SelPtr list, double angle, double scale);
int16_t FindFreeTag();
