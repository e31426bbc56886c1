// Object operations: selection lists, picking and highlighting, inserting,
// deleting, copying, moving, rotating and scaling objects.
#pragma once

#include <cstdint>

#include "level/levels.h"  // InsertObject and IsLineDefInside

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

// ---- Creating, deleting, copying and moving --------------------------------
// (InsertObject is the level's own, in level/levels.h.)

// Inserts sides vertices on the circle of the radius around the centre,
// counter-clockwise from east.
void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius);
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

// ---- Topology ----------------------------------------------------------------
// The sector seen across from a side of the linedef (firstside 1: the first
// side, else the second), or -1.
int16_t GetOppositeSector(int16_t ldnum, int firstside);
// Swaps the sidedefs of each listed linedef, and with swapvertices also its
// start and end vertices.
void FlipLineDefs(SelPtr obj, int swapvertices);
// Removes each listed vertex that joins exactly two linedefs end to start.
void DeleteVerticesJoinLineDefs(SelPtr obj);
// Merges every listed vertex into the first one.
void MergeVertices(SelPtr *list);
// Merges coincident vertices, splits the linedefs passing through the listed
// vertices and merges superimposed linedefs; 1 if anything was found.
int AutoMergeVertices(SelPtr *list);
// Splits each listed linedef in two at its midpoint.
void SplitLineDefs(SelPtr obj);
// Adds a linedef from vertex1 to vertex2 that divides their sector in two.
void SplitSector(int16_t vertex1, int16_t vertex2);
// Splits both linedefs and divides the sector between the two new vertices.
void SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2);
// Merges every listed sector into the first one.
void MergeSectors(SelPtr *slist);
// Merges the two sectors of each listed linedef, then deletes the linedefs.
void DeleteLineDefsJoinSectors(SelPtr *ldlist);

// ---- Doors, lifts, texture alignment and heights ----------------------------
void MakeDoorFromSector(int16_t sector);
void MakeLiftFromSector(int16_t sector);
// The reference height for the vertical alignment of the sidedef.
int GetTextureRefHeight(int16_t sidedef);
// Both consume the sidedef list.
void AlignTexturesY(SelPtr *sdlist);
void AlignTexturesX(SelPtr *sdlist);
void DistributeSectorFloors(SelPtr slist);
void DistributeSectorCeilings(SelPtr slist);
