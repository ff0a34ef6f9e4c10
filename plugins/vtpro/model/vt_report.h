// The report document in memory: one relocatable block (`VTReportDocument`)
// owning its print record, object list, guide list, section table, three
// script texts and two print extras. Lengths are points (1/72 inch) in the
// layout's space, whose origin is the top-left of the chosen page area.
//
// Records keep the fields and order of the stored form with their handle
// fields native; only the codecs of vt_storage.h turn them into bytes. The
// guide list and the print record have no handles: they are kept as the
// stored bytes in machine order.
//
// Ownership: the document owns every handle it names; an object owns its
// content and extras handles; a section record owns its extras. Dispose and
// copy follow that tree. Errors are 16-bit codes (0, -8001 no memory).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kVTNoMemory = -8001;
constexpr int32_t kVTPrintRecordBytes = 120;
constexpr int32_t kVTSectionCount = 16;
// Section numbers: 0 page header, 1-6 break headers, 7 detail, 8-13 break
// footers (level L is 14 - L), 14 summary, 15 page footer.
constexpr int16_t kVTDetailSection = 7;

struct VTRect {
  int16_t top, left, bottom, right;
};

struct VTRGB {
  uint16_t red, green, blue;
};

struct VTReportDocument {
  uint8_t sourceName[32];
  VTRect layoutBounds;
  double unitStep;  // grid step in points
  Handle printRecord;
  Handle objectList;
  Handle guideList;
  Handle sectionTable;
  Handle startScript;
  Handle stepScript;
  Handle endScript;
  int16_t reserved76, reserved78;
  int16_t marginLeft, marginTop, marginRight, marginBottom;
  int16_t layoutHeight, layoutWidth;
  int16_t usePaperRect, showMargins, unitKind, showGrid, reserved100;
  int16_t guidesShown, guidesLocked, reserved106, sectionBarsShown, sectionsLocked;
  int16_t dataSourceKind, sourceValue, showObjectFrames;
  Handle printExtraA;
  Handle printExtraB;
};

struct VTSectionRecord {
  uint8_t sectionName[32];
  VTRect markerRect;
  Handle sectionExtras;  // owned text block of the section's texts
  int32_t sectionOptions;  // 1 = keep together
  int16_t sectionKind, sectionActive, printSection, pageBreakMode, printWhen;
  int16_t breakSourceKind, breakTableNumber, breakFieldNumber, sectionIndex, minSpace;
};

struct VTSectionLabel {
  uint8_t text[32];
  int16_t width, height, offsetA, offsetB;
};

struct VTSectionTable {
  VTSectionRecord records[kVTSectionCount];
  VTSectionLabel labels[kVTSectionCount];
};

struct VTObjectRecord {
  uint8_t objectName[32];
  uint8_t displayFilter[64];
  uint8_t fontName[32];
  uint8_t recordVariable[32];
  VTRGB foreColor;
  VTRGB backColor;
  VTRect bounds;
  int32_t kind;
  int32_t objectFlags;
  int32_t reserved188;
  int32_t order;        // 1-based along the used list
  int32_t sourceIndex;  // -1 until resolved against the area's lists
  Handle contentHandle;  // text (kind 1) or picture (kind 8)
  Handle extrasHandle;   // text block
  int16_t selected, next, prev, reserved214;
  int16_t tableNumber, fieldNumber, variableType, variableElement, reserved224;
  int16_t modeIndex, fontSize, fontStyle, framePattern, fillPattern, textAlign;
  int16_t rowCount, columnCount, lineWidth, hOffset, vOffset, recordMode;
};

// Head of the object list handle; `capacity` records follow it. Used slots
// are linked through next/prev from firstObject; free ones through next
// from firstFree. -1 ends every chain.
struct VTObjectList {
  int32_t capacity, firstObject, lastObject, firstFree;
};

// The change of attributes applied to a selection; also an area's drawing
// defaults for new objects.
struct VTAttributeBlock {
  uint8_t fontName[32];
  VTRGB foreColor, backColor;
  int32_t flags;
  int16_t fontSize, fontStyle, framePattern, fillPattern, textAlign, lineWidth;
};

enum VTObjectKind : int32_t {
  kVTText = 1, kVTField, kVTVariable, kVTLine, kVTRectangle, kVTOval, kVTFramedText, kVTPicture
};
constexpr int32_t kVTRectangleSides = 0xF;

inline VTReportDocument* VTDoc(Handle h) { return reinterpret_cast<VTReportDocument*>(*h); }
inline VTSectionTable* VTSections(Handle h) { return reinterpret_cast<VTSectionTable*>(*h); }
inline VTObjectList* VTObjects(Handle h) { return reinterpret_cast<VTObjectList*>(*h); }
inline VTObjectRecord* VTObjectAt(Handle list, int32_t index) {
  return reinterpret_cast<VTObjectRecord*>(*list + sizeof(VTObjectList)) + index;
}
int32_t VTObjectListBytes(int32_t capacity);

// A new report with the defaults: an empty object and guide list, the
// default section table (labels given, 16 of them), no scripts, a print
// record with both rectangles {0, 0, 100, 100}, then filled from the current
// printer when `printerDefaults`. Null when memory is short.
Handle VTNewReport(bool printerDefaults, const VTSectionLabel* labels);
void VTDisposeReport(Handle document);
// A deep copy; an owned handle that cannot be duplicated is 0 in the copy.
Handle VTCopyReport(Handle document);

// The page (printable) and paper rectangles of a print record, in points;
// empty for a record too short.
VTRect VTPageRect(Handle printRecord);
VTRect VTPaperRect(Handle printRecord);
// Layout size, margins and bounds from the print record and usePaperRect.
void VTComputePageMetrics(VTReportDocument* doc);
void VTSetUnitKind(VTReportDocument* doc, int16_t kind);
// The printer's defaults into a print record, bracketed for the host.
void VTTakePrinterDefaults(Handle printRecord);

Handle VTNewSectionTable(const VTSectionLabel* labels);
void VTDisposeSectionTable(Handle table);
Handle VTCopySectionTable(Handle table);

// A list of `slots` free slots chained in index order (`firstFree` 0), or
// none (`firstFree` -1); null when the block cannot be had.
Handle VTNewObjectList(int16_t slots = 0);
// Frees both handles of every slot, used or free, then the list; null is
// nothing.
void VTDisposeObjectList(Handle list);
// A slot-for-slot deep copy (free slots and chains kept); null when any
// part cannot be copied.
Handle VTCopyObjectList(Handle list);
// A record with the drawing defaults; the creator sets bounds and kind.
void VTInitObjectRecord(VTObjectRecord* record, const VTAttributeBlock& defaults);
// Appends a copy of the record (handles move into the list) at the back of
// the used list, reusing a free slot before growing. The slot's index, or
// kVTNoMemory. Loaders and fixtures build lists in stored order with it.
int32_t VTAppendObject(Handle list, const VTObjectRecord& record);
// Unlinks the slot, frees its handles and chains it as free.
void VTDeleteObject(Handle list, int32_t index);
// `order` 1, 2, 3 ... along the used list; null is nothing.
void VTRenumberObjects(Handle list);

// The list's primitives. The used list runs front (`firstObject`, drawn
// last) to back; a null list counts 0.
int16_t VTObjectListCapacity(Handle list);
int32_t VTCountObjects(Handle list);
int32_t VTCountSelected(Handle list);
// Takes the record out of the used list; its own links stay as they were.
void VTUnlinkObject(Handle list, int32_t index);
// An unlinked record becomes the head of the free chain, its handles freed.
void VTFreeObjectSlot(Handle list, int32_t index);
// Where an unlinked record goes: the front, the back, just before or just
// after the anchor. Any other value links nothing.
constexpr int16_t kVTLinkFront = -1, kVTLinkBack = -2, kVTLinkBefore = -3, kVTLinkAfter = -4;
void VTLinkObject(Handle list, int32_t index, int16_t where, int32_t anchor);
// Stores the record in a slot (the free chain's head first, else one more
// slot) at the front, selected when `select` > 0, and renumbers. The
// caller's record takes the new links and selection. The index, or -1
// after two beeps when the list cannot grow (the list unchanged then).
int32_t VTAddObject(Handle list, VTObjectRecord* record, int16_t select);
// Each handle of the record replaced by a copy of its block; a handle that
// cannot be copied becomes 0. False when one could not.
bool VTDuplicateObjectHandles(VTObjectRecord* record);
// A compact list of the selected records (all selected) in their order;
// null for a null list, no selection or no memory. With `duplicate` the
// copies own copies of the handles, else they share the source's.
Handle VTCopySelectedObjects(Handle list, bool duplicate);
// A compact list of every record in order, selections kept; `nonEmpty` 1
// when there was one. Null for a null list or no memory. `complete`, when
// given, is false after a handle could not be duplicated.
Handle VTCopyObjectList(Handle list, bool duplicate, int16_t* nonEmpty, bool* complete = nullptr);

// Guide list: a 32-bit count, then {16-bit v, 16-bit h} entries.
Handle VTNewGuideList();

// Duplicate of any handle (null for null or when memory is short).
Handle VTDuplicate(Handle h);
void VTFreeHandle(Handle* h);
