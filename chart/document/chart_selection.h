// A chart document's selection, its edited text, the numbering of new
// objects, the modified flags and the one pending undo step.
//
// The selection is a group object (kind 9) whose member list holds the
// selected top-level objects; the members stay the document's, the shell
// and its list belong to the selection. It is rebuilt from the objects'
// selected bits (flag bit 1) after every change. Objects marked for removal
// carry flag bit 15.
//
// Undo keeps one step. Its kind says what the saved data is and what
// finishing it frees:
//   1       the new objects: finished while undone, they leave the document
//   2, 3    the document list from before a deletion: finished while in
//           effect, the deleted (marked) objects are disposed
//   4-7     the saved list is dropped
//   8       a value list (its elements with it)
//   9       a data handle
//   10      a text step: its text-edit record and handle list
//   11, 12  finished in effect: links left without objects go
//   13      finished in effect: removal marks are cleared
//   14      dissolved groups: finished in effect, their shells are disposed
//   15      a chart part was edited: nothing saved
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"

// Undo kinds.
constexpr uint8_t kChartUndoNone = 0;
constexpr uint8_t kChartUndoNewObjects = 1;
constexpr uint8_t kChartUndoDelete = 2;
constexpr uint8_t kChartUndoCut = 3;
constexpr uint8_t kChartUndoValues = 8;
constexpr uint8_t kChartUndoData = 9;
constexpr uint8_t kChartUndoText = 10;
constexpr uint8_t kChartUndoUngroup = 14;
constexpr uint8_t kChartUndoChartPart = 15;

// The last action kinds the selection records.
constexpr int16_t kActionCreated = 5;
constexpr int16_t kActionDeleted = 6;

// Flag bit 13: the selected bit an object had when the step began.
constexpr uint16_t kObjectWasSelected = 0x2000;
// Flag bit 4 of a text object: its text is being edited (no marks meanwhile).
constexpr uint16_t kTextEditingFlag = 0x0010;

// Modified state and undo.
void MarkChartModified(ChartDocument* document);
void BeginUndoAction(ChartDocument* document, uint8_t kind);
void FinishUndo(ChartDocument* document);
void RecordNewObjectUndo(ChartDocument* document, Handle object);
// Every object of the list (members too) keeps its selected bit in bit 13.
void RememberSelectedBits(Handle list);
// Keeps the Edit menu's undo item in step with the pending step; the menu
// state installs it (null: nothing to update).
using UndoItemUpdater = void (*)(ChartDocument* document);
void SetUndoItemUpdater(UndoItemUpdater updater);
void UpdateUndoMenuItem(ChartDocument* document);

// Objects and lists.
int32_t PurgeMarkedObjects(ChartDocument* document, bool dispose, Handle list);
void DisposeMarkedGroupShells(ChartDocument* document, Handle list);
// Takes the list block (its entries are the document's objects).
void DeleteObjects(ChartDocument* document, uint8_t kind, Handle list);
void DeleteSelection(ChartDocument* document);
int16_t CopyObjectListHandle(ChartDocument* document, Handle list, Handle* cell);
int16_t AddObjectToChart(ChartDocument* document, Handle object);
// A new object id for the document: one past the last given and past every
// id its objects hold.
int32_t TakeNextObjectId(ChartDocument* document);
int16_t AddObjectsToChart(ChartDocument* document, Handle list);
void RenumberObjects(ChartDocument* document, Handle list);

// Selection.
Handle CollectSelectedObjects(ChartDocument* document, Handle list);
void RebuildSelection(ChartDocument* document);
void UpdateSelectionBounds(ChartDocument* document);
void SelectAll(ChartDocument* document);
Handle ClearSelection(ChartDocument* document);
// Mode 0: the object's pixel frame lies inside the rectangle; mode 1: the
// two touch. Action 0 deselects, 1 selects, 2 toggles what is hit.
void SelectInRect(ChartDocument* document, int16_t mode, bool deselectOutside, int16_t action, const Rect* rect);
void SelectInRectFlag(ChartDocument* document, uint8_t touching, bool deselectOutside, int16_t action,
                      const Rect* rect);
bool IsSingleSelection(ChartDocument* document);
// The selected top-level objects (the selection's member list, or null).
Handle SelectionMembers(ChartDocument* document);

// Text editing and chart parts.
void BeginTextObjectEdit(ChartDocument* document, Handle object);
void EndTextObjectEdit(ChartDocument* document, Handle object);
void SetTextEditing(Handle object, bool editing);
// The part of a chart that is selected (0 none).
int32_t ChartPartSelection(Handle chart);
void SetChartPartSelection(ChartDocument* document, int32_t part, Handle chart);
bool ClearChartPartSelection(Handle chart, ChartDocument* document);
void ClearChartPartSelections(ChartDocument* document);
bool ToggleChartPart(bool flag, ChartDocument* document, Handle chart, Point point);

// Marks (exclusive-or: the same call erases them again).
void DrawObjectMarks(ChartDocument* document, Handle object);
void DrawListMarks(ChartDocument* document, Handle list);
void DrawSelectionMarks(ChartDocument* document);

// Links at close.
void CloseAllLinks(ChartDocument* document);
void RemoveEmptyLinks(ChartDocument* document);
