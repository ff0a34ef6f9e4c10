// Chart document objects: the record every drawing object shares (a text
// block, a picture, a chart, an image, a rectangle, a polygon, an arc, a
// line or a group), the lists that hold them, and finding, addressing and
// disposing them.
//
// An object is one chart handle in its 32-bit layout: kind (0), link length
// (1), flags (2), id (4), style (8), bounds top, left, bottom, right (12,
// 32-bit document units, top >= bottom), angle (28), then the kind's data
// and the optional link record. Handle slots hold RefTable tokens
// (chart_layouts.h); a text object's slot at 52 holds the token of its
// text-edit record.
//
// A list is one chart handle: a 16-bit count (at most 32700), then the
// 32-bit slots of the object handles. The top-level list is drawn first to
// last.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/text_edit.h"

enum ChartObjectKind : uint8_t {
  kTextKind = 1,
  kPictureKind = 2,
  kChartKind = 3,
  kImageKind = 4,
  kRectangleKind = 5,
  kPolygonKind = 6,
  kArcKind = 7,
  kLineKind = 8,
  kGroupKind = 9,
};

constexpr int16_t kObjectListLongest = 32700;
constexpr int16_t kObjectListTooLong = 26;
constexpr int16_t kObjectBadNumber = 11;
constexpr int16_t kObjectNoSuchId = 12;
constexpr int16_t kObjectWrongKind = 13;
constexpr int16_t kObjectNoSelection = 15;
constexpr int16_t kObjectNoObjects = 16;

// Flag bits.
constexpr uint16_t kObjectHidden = 0x0001;
constexpr uint16_t kObjectSelected = 0x0002;
constexpr uint16_t kObjectChanged = 0x0004;
// What a stored object keeps of its flags.
constexpr uint16_t kObjectStoredFlags = 0x1FED;

// Kind data offsets.
constexpr int32_t kObjectCachedDrawing = 30;  // text, picture, image
constexpr int32_t kTextEditSlot = 52;
constexpr int32_t kTextReferences = 56;
constexpr int32_t kTextFrameLine = 60;  // the frame's LineStyle
constexpr int32_t kTextFrameWidth = 74;
constexpr int32_t kPictureKeepScale = 52;
constexpr int32_t kPictureFit = 53;
constexpr int32_t kPictureHandle = 54;
constexpr int32_t kChartRecordSlot = 30;
constexpr int32_t kImagePixels = 52;
constexpr int32_t kImageByteSize = 56;
constexpr int32_t kImageTemporary = 60;
constexpr int32_t kImageDepth = 62;
constexpr int32_t kImageRowBytes = 64;
constexpr int32_t kImageBounds = 66;
constexpr int32_t kShapePen = 30;
constexpr int32_t kShapeLineWidth = 44;
constexpr int32_t kShapeFill = 46;
constexpr int32_t kRectangleCorner = 60;
constexpr int32_t kPolygonPoints = 60;
constexpr int32_t kArcRecord = 60;
constexpr int32_t kLineArrow = 47;
constexpr int32_t kLineFirst = 48;
constexpr int32_t kLineSecond = 56;
constexpr int32_t kGroupMemberList = 30;

// Field access.
uint8_t ObjectKind(Handle object);
uint16_t ObjectFlags(Handle object);
int32_t ObjectId(Handle object);

// The fixed part's size by kind (0 for an unknown kind).
int32_t ObjectRecordSize(int32_t kind);
// A zero-filled object of the kind with the document's style number.
int16_t NewChartObject(ChartDocument* document, int32_t kind, Handle* object);
void DisposeChartObject(ChartDocument* document, Handle* object);

// The text-edit record of a text object (null when none) and its store
// (the slot's previous record, if any, is the caller's).
TextEditRecord* ObjectTextEdit(Handle object);
void SetObjectTextEdit(Handle object, TextEditRecord* te);

// Lists.
int16_t NewChartObjectList(int32_t count, Handle* list);
int16_t NewHandleList(int32_t count, Handle* list);
int16_t ResizeChartObjectList(Handle list, int32_t count);
int16_t ResizeHandleList(Handle list, int32_t count);
int16_t AppendToChartObjectList(Handle object, Handle list);
int16_t ListCount(Handle list);
// Entry n (1-based) of an object or handle list; null outside.
Handle ListEntry(Handle list, int32_t n);
void DisposeChartObjectList(ChartDocument* document, Handle* list);
// Frees every entry (a plain handle) and the list.
void DisposeHandleList(Handle* list);
// Frees the list block alone: its entries belong to another list.
void DisposeListShell(Handle* list);

// Front to back over the list, then (when asked) the groups' members, depth
// first.
Handle FindObjectById(bool searchGroups, int32_t id, Handle list);
// The chart commands' addressing: -1 the first object, 0 the first selected
// one, above 0 the top-level object of that id. Errors 11, 12, 13, 15, 16.
OSErr ResolveChartObject(ChartDocument* document, int32_t kind, int32_t number, Handle* object);

// Everything a document's contents hold: the object list, the selection
// shell, the links and the print record. Anchors end null.
void DisposeChartContents(ChartDocument* document);
// Links: a chain of blocks (36-byte record, the slot of a list sharing the
// linked objects, the slot of the next link, then the link's own state:
// changed since last published (44), published to a file (45), the
// offsets of its last publication (46, 48) and the slot of the copy of its
// list kept when linked objects were deleted (52)).
constexpr int32_t kLinkObjects = 36;
constexpr int32_t kLinkNext = 40;
constexpr int32_t kLinkChanged = 44;
constexpr int32_t kLinkHasFile = 45;
constexpr int32_t kLinkOffsetH = 46;
constexpr int32_t kLinkOffsetV = 48;
constexpr int32_t kLinkPreviousObjects = 52;
constexpr int32_t kLinkBlockBytes = 56;
void DisposeLinks(Handle* first);
Handle NextLink(Handle link);

// Flags (the group forms apply to every member, depth first).
void SetObjectVisible(bool visible, Handle object);
bool IsObjectVisible(Handle object);
void SetObjectSelected(bool select, Handle object);
void SetListSelected(bool select, Handle list);
int32_t CountSelected(Handle list);
void SetObjectChanged(bool changed, Handle object);
void SetListChanged(bool changed, Handle list);
void SetObjectId(int32_t id, Handle object);
void SetObjectStyle(int32_t style, Handle object);
void SetObjectAngle(int16_t angle, Handle object);

// Lists.
int16_t ConcatChartObjectLists(Handle source, Handle destination);
void CompactChartObjectList(Handle list);
// -1 the top-level list, 0 the selection's members, above 0 a new one-entry
// list of that object (*isNew: the caller frees the shell).
int16_t ResolveObjectSet(ChartDocument* document, bool searchGroups, int32_t number, bool* isNew, Handle* list);

// Names: the link record behind the fixed part (stamp, type, name).
struct ObjectName {
  uint32_t stamp;
  uint32_t type;
  uint8_t name[256];  // at most 246 characters
};
void GetObjectName(Handle object, ObjectName* out);
int16_t SetObjectName(Handle object, const ObjectName* name);
void ClearObjectName(Handle object);

// Geometry in document units: rectangles are top, left, bottom, right with
// top >= bottom.
struct ObjectRect {
  int32_t top, left, bottom, right;
};
ObjectRect GetStoredBounds(Handle object);
void StoreObjectBounds(const ObjectRect& r, Handle object);
ObjectRect UnionBounds(const ObjectRect& a, const ObjectRect& b);
// Turned objects give the box of their turned corners; a group the union of
// its members.
ObjectRect GetObjectBounds(ChartDocument* document, Handle object);
void GetObjectSize(Handle object, int32_t* width, int32_t* height);
void GetObjectCentre(Handle object, int32_t* v, int32_t* h);
int32_t ObjectIconIndex(Handle object);
void BoundsToReals(ChartDocument* document, const ObjectRect* bounds, int32_t first, double* slots);
void MoveObject(ChartDocument* document, int32_t dh, int32_t dv, Handle object);
void MoveObjects(ChartDocument* document, int32_t dh, int32_t dv, Handle list);
void RecomputeObjectBounds(ChartDocument* document, Handle object);
// Scales about (originH, originV) by 16.16 factors; answers whether the
// layout must be recomputed.
bool ScaleObject(ChartDocument* document, int32_t originH, int32_t originV, int32_t factorH, int32_t factorV,
                 Handle object);
void ScaleRect(int32_t originH, int32_t originV, int32_t factorH, int32_t factorV, ObjectRect* r);
// A target 0 wide or high counts as 576 units.
void ResizeObjectTo(ChartDocument* document, Handle object, const ObjectRect& target);

// Groups: a kind-9 object over the list (its bounds the members' union);
// disposing of a group's shell frees the list block and the group, never
// the members (the selection group shares the selected objects). The
// reference ends null whatever the kind.
int16_t NewGroupObject(ChartDocument* document, Handle members, Handle* group);
void DisposeGroupShell(ChartDocument* document, Handle* object);

// Copies. A duplicate is a deep copy with id 0 and no cached drawing; a
// failed copy leaves nothing behind and answers the error.
int16_t DuplicateChartObject(ChartDocument* document, Handle object, Handle* copy);
// Every object duplicated; a null list gives null and 0.
int16_t DuplicateChartObjectList(ChartDocument* document, Handle list, Handle* copy);
// A copy of the list block alone: its entries share the objects.
int16_t CopyChartObjectList(ChartDocument* document, Handle list, Handle* copy);
// Clones of entries first..last (1-based) of a handle list, each clone's
// leading 16-bit value lowered by `offset`.
int16_t CopyHandleListRange(int32_t first, int32_t last, Handle list, int16_t offset, Handle* copy);

// The link refresh's marks (bits 14 and 15), members too.
constexpr uint16_t kObjectMark14 = 0x4000;
constexpr uint16_t kObjectMark15 = 0x8000;
void SetObjectMark14(bool value, Handle object);
int32_t CountMark14(Handle list);
void SetObjectMark15(bool value, Handle object);
void SetListMark15(bool value, Handle list);
void SetListStyle(int32_t style, Handle list);
// Bit 2 on the object (members too) and the document's redraw flag.
void MarkChanged(ChartDocument* document, Handle object);

// Geometry through the owners of each kind.
void SetObjectBoundsTo(ChartDocument* document, const ObjectRect& r, Handle object);
void RecomputeListBounds(ChartDocument* document, Handle list);
// The pixel box of the (turned) bounds, enlarged by what the kind draws
// outside them (half the line width, a text frame, a line's arrowheads); a
// group's is the union with its members' frames. GetObjectFrame adds the
// 5 pixels of the selection handles; the list form unites its entries'.
Rect GetObjectPixelFrame(ChartDocument* document, Handle object);
Rect GetObjectFrame(ChartDocument* document, Handle object);
Rect GetListUpdateFrame(ChartDocument* document, Handle list);
// Drops the turned image text, picture and image objects keep (the list
// form: every object, groups' members included, last to first).
void DropCachedDrawing(ChartDocument* document, Handle object);
void DropCachedDrawings(ChartDocument* document, Handle list);
