// Form objects: the records of a form loaded for use.
//
// A loaded form is a FormHeader (kind 17) whose page table heads chains of
// FormObject records, one chain per page; page 0's objects belong to every
// page. Each record lives in a relocatable handle and is viewed in place, so
// the layouts are packed, fixed-width and checked offset by offset below.
// Handle-carrying fields are widened to 64 bits and read through
// FormHandleAt / SetFormHandle; numbers are in machine order (the readers
// convert stored bytes explicitly).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// ObjectKind.
constexpr uint8_t kObjField = 1;
constexpr uint8_t kObjRect = 2;
constexpr uint8_t kObjRoundRect = 3;
constexpr uint8_t kObjOval = 4;
constexpr uint8_t kObjText = 5;
constexpr uint8_t kObjLine = 6;
constexpr uint8_t kObjVariable = 9;
constexpr uint8_t kObjPicture = 10;
constexpr uint8_t kObjSubform = 11;
constexpr uint8_t kObjFormHeader = 17;
constexpr uint8_t kObjGroup = 18;
constexpr uint8_t kObjGrid = 19;
constexpr uint8_t kObjGroupBox = 20;
constexpr uint8_t kObjLibraryPicture = 21;

// Default event masks of entry objects without a stored mask.
constexpr uint32_t kDefaultEntryEventMask = 0x009801F0u;
constexpr uint32_t kDefaultActiveEventMask = 0x009801FAu;
// Event masks of a new form header, with and without the form-events option.
constexpr uint32_t kNewFormEventMask = 0xFEFD27FFu;
constexpr uint32_t kNewFormEventMaskNoFormEvents = 0xFEFD3FFFu;
// First 32 bits of the frame pattern of a shape without a frame.
constexpr uint32_t kNoFramePattern = 0x01020304u;

inline Handle HandleFromBits(uint64_t bits) {
  return reinterpret_cast<Handle>(static_cast<uintptr_t>(bits));
}
inline uint64_t BitsFromHandle(Handle h) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h));
}

class DataLinkList;

// What a plug-in area object (an active object of type 10 or 11) holds in
// `areaObject`: the plug-in's instance, and the area's data link (owned:
// deleted with the instance). The release of the area deletes it, and so
// does the disposal of an object never released.
class FormAreaObject {
 public:
  virtual ~FormAreaObject();
  DataLinkList* dataLink = nullptr;
};

#pragma pack(push, 1)

struct FormObjectHead {
  uint64_t next;  // handle of the next object of the chain, 0 at the end
  uint8_t runMark;
  uint8_t kind;
  uint8_t runByte1;  // hidden
  uint8_t runByte2;   // pending redraw: hidden or shown since last drawn
  uint8_t objectFlag;   // resize options, carried from the chunk
  uint8_t resizeSides;  // sides moved during a resize
  int16_t sourceTable;  // inherited objects: where they come from
  int16_t sourceForm;
  uint8_t name[32];  // PString of at most 31; the header's title
  Rect rect;
};

// Kinds 2, 3, 4 and 6.
struct ShapeObject {
  FormObjectHead head;
  int16_t penWidth;
  int16_t penHeight;
  uint8_t filled;  // for a line: ascending
  uint8_t penHidden;
  uint8_t fillPattern[8];
  uint8_t framePattern[8];
  int32_t foreColor;
  int32_t backColor;
  uint64_t lookProc;
  int32_t borderStyle;
};

// Kind 19.
struct GridObject {
  FormObjectHead head;
  int16_t penWidth;
  int16_t penHeight;
  uint8_t filled;
  uint8_t penHidden;
  uint8_t fillPattern[8];
  uint8_t framePattern[8];
  int32_t foreColor;
  int32_t backColor;
  int16_t stepH;
  int16_t stepV;
  uint64_t lookProc;
  int32_t borderStyle;
};

// Kinds 5 and 20.
struct TextObject {
  FormObjectHead head;
  uint8_t fillPattern[8];
  uint8_t textStyle;
  uint8_t spare1;
  int16_t fontNumber;
  int16_t fontSize;
  int16_t justification;  // 0 and 10 default, else v - 10
  int32_t foreColor;
  int32_t backColor;
  int16_t savedLength;  // length of the source text while expanded
  uint8_t filled;
  uint8_t spare2;
  uint64_t text;  // handle of the characters, owned
  int32_t savedSource;  // token of the source text while expanded, 0 none (owned)
  int16_t textLength;
  uint8_t spare3[2];
  uint64_t lookProc;
  int32_t borderStyle;
};

// Kinds 10 and 21.
struct PictureObject {
  FormObjectHead head;
  uint64_t picture;  // QuickDraw picture, owned (kind 10 only)
  uint8_t transparent;
  uint8_t spare1;
  int16_t pictureNumber;     // kind 21
  uint8_t pictureName[32];   // kind 21, PString
  int16_t pictureDisplay;
  int32_t pictureId;
};

// Kind 18.
struct GroupObject {
  FormObjectHead head;
  uint64_t members;  // own chain, 0 when the members follow in the page chain
  uint64_t lookProc;
  int32_t borderStyle;
};

// Kind 11.
struct SubformObject {
  FormObjectHead head;
  int16_t subformWord;
  uint8_t spare1[2];
  int16_t subformTable;  // 0 or less: negated related table; above 0: subtable field
  uint8_t listFormName[32];
  uint8_t detailFormName[32];
  uint64_t lookProc;
  int32_t borderStyle;
  uint8_t spare2[2];
};

// Kind 1. The record ends with its display format and is grown to hold it.
struct FieldObject {
  FormObjectHead head;
  uint8_t textStyle;
  uint8_t spare1;
  int16_t fontNumber;
  int16_t fontSize;
  int16_t fieldNumber;
  uint8_t entryByte1;
  uint8_t tableNumber;
  uint8_t kept1;
  uint8_t justification;
  uint8_t entryByte2;
  uint8_t spare2;
  int32_t foreColor;
  int32_t backColor;  // -2: transparent
  int16_t methodId;
  int16_t kept2;
  uint64_t lookProc;
  int32_t borderStyle;
  uint8_t enterable;
  uint8_t modifiable;
  uint8_t spare3[2];
  uint8_t modified;
  uint8_t spare4;
  uint64_t scrollBar;
  uint64_t options;  // ObjectOptions, owned
  int16_t scrollOffset;
  int16_t refNumber;
  int16_t refWord1;
  int16_t refWord2;
  uint32_t eventMask;
  uint8_t transparentEntry;
  uint8_t spare5;
  int32_t extraValue;
  uint64_t styleHelper;  // owned
  uint8_t displayFormat[1];  // PString, length byte first
};

// Kind 9. Ends with its display format like a field.
struct VariableObject {
  FormObjectHead head;
  int32_t unread;
  uint8_t enterable;
  uint8_t modifiable;
  int16_t kept1;
  int16_t kept2;
  int16_t fontNumber;
  uint8_t textStyle;
  uint8_t spare1;
  int16_t fontSize;
  uint8_t entryByte1;
  uint8_t justification;
  int32_t foreColor;
  int32_t backColor;
  uint8_t displayType;
  uint8_t action;
  int16_t methodId;
  uint8_t entryByte2;
  uint8_t kept3;
  uint8_t typeByte1;
  uint8_t typeByte2;
  int16_t typeWord;
  int16_t kept4;
  uint64_t lookProc;
  int32_t borderStyle;
  uint64_t options;  // ObjectOptions, owned
  uint64_t scrollBar;
  uint8_t typeByteC;
  uint8_t linkedEntry;
  uint8_t modified;
  uint8_t kept5;
  uint8_t interprocess;
  uint8_t spare2;
  int16_t areaEntered;  // run time: a plug-in area holds the entry
  int16_t scrollOffset;
  uint64_t groupLink;  // previous scrollable area of the group
  uint8_t hasScrollBar;
  uint8_t kept7;
  int16_t lineHeight;
  int16_t refNumber;
  int16_t refWord1;
  int16_t refWord2;
  int16_t minusOne;  // -1 in a new record
  uint8_t spare3[2];
  int32_t kept8;
  uint8_t variableName[32];
  uint32_t eventMask;
  uint64_t areaObject;
  uint64_t defaultStyle;  // string list, owned
  uint8_t transparentEntry;
  uint8_t spare4;
  int32_t extraValue;
  int32_t kept9;
  int32_t kept10;
  uint64_t styleHelper;
  uint8_t displayFormat[1];
};

struct FormPageEntry {
  uint64_t first;  // handles of the page chain's ends
  uint64_t last;
};

// Kind 17: heads a loaded form; grown to pageCount + 1 page entries.
struct FormHeader {
  FormObjectHead head;
  int16_t pageCount;  // page 0 not counted
  uint32_t eventMask;
  uint8_t limitsOn;
  uint8_t fixedWidth;
  uint8_t fixedHeight;
  uint8_t eventsOff;  // set: the form's own method runs for events 0 and 2 only
  int16_t minWidth;
  int16_t minHeight;
  int16_t maxWidth;
  int16_t maxHeight;
  int16_t width;  // until settled: above 0 a fixed size, else a margin
  int16_t height;
  uint64_t lookProc;
  int16_t inheritedTable;
  uint8_t inheritedFormName[30];  // PString of at most 29
  uint8_t listParams[46];  // the print markers: kFormMarkerSlots 16-bit positions
  uint8_t kept1;
  uint8_t spare2;
  FormPageEntry pages[1];
};

#pragma pack(pop)

#define QZ_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
QZ_AT(FormObjectHead, next, 0);
QZ_AT(FormObjectHead, runMark, 8);
QZ_AT(FormObjectHead, kind, 9);
QZ_AT(FormObjectHead, runByte1, 10);
QZ_AT(FormObjectHead, runByte2, 11);
QZ_AT(FormObjectHead, objectFlag, 12);
QZ_AT(FormObjectHead, resizeSides, 13);
QZ_AT(FormObjectHead, sourceTable, 14);
QZ_AT(FormObjectHead, sourceForm, 16);
QZ_AT(FormObjectHead, name, 18);
QZ_AT(FormObjectHead, rect, 50);
static_assert(sizeof(FormObjectHead) == 58);

QZ_AT(ShapeObject, penWidth, 58);
QZ_AT(ShapeObject, penHeight, 60);
QZ_AT(ShapeObject, filled, 62);
QZ_AT(ShapeObject, penHidden, 63);
QZ_AT(ShapeObject, fillPattern, 64);
QZ_AT(ShapeObject, framePattern, 72);
QZ_AT(ShapeObject, foreColor, 80);
QZ_AT(ShapeObject, backColor, 84);
QZ_AT(ShapeObject, lookProc, 88);
QZ_AT(ShapeObject, borderStyle, 96);
static_assert(sizeof(ShapeObject) == 100);

QZ_AT(GridObject, backColor, 84);
QZ_AT(GridObject, stepH, 88);
QZ_AT(GridObject, stepV, 90);
QZ_AT(GridObject, lookProc, 92);
QZ_AT(GridObject, borderStyle, 100);
static_assert(sizeof(GridObject) == 104);

QZ_AT(TextObject, fillPattern, 58);
QZ_AT(TextObject, textStyle, 66);
QZ_AT(TextObject, spare1, 67);
QZ_AT(TextObject, fontNumber, 68);
QZ_AT(TextObject, fontSize, 70);
QZ_AT(TextObject, justification, 72);
QZ_AT(TextObject, foreColor, 74);
QZ_AT(TextObject, backColor, 78);
QZ_AT(TextObject, savedLength, 82);
QZ_AT(TextObject, filled, 84);
QZ_AT(TextObject, spare2, 85);
QZ_AT(TextObject, text, 86);
QZ_AT(TextObject, savedSource, 94);
QZ_AT(TextObject, textLength, 98);
QZ_AT(TextObject, spare3, 100);
QZ_AT(TextObject, lookProc, 102);
QZ_AT(TextObject, borderStyle, 110);
static_assert(sizeof(TextObject) == 114);

QZ_AT(PictureObject, picture, 58);
QZ_AT(PictureObject, transparent, 66);
QZ_AT(PictureObject, spare1, 67);
QZ_AT(PictureObject, pictureNumber, 68);
QZ_AT(PictureObject, pictureName, 70);
QZ_AT(PictureObject, pictureDisplay, 102);
QZ_AT(PictureObject, pictureId, 104);
static_assert(sizeof(PictureObject) == 108);

QZ_AT(GroupObject, members, 58);
QZ_AT(GroupObject, lookProc, 66);
QZ_AT(GroupObject, borderStyle, 74);
static_assert(sizeof(GroupObject) == 78);

QZ_AT(SubformObject, subformWord, 58);
QZ_AT(SubformObject, spare1, 60);
QZ_AT(SubformObject, subformTable, 62);
QZ_AT(SubformObject, listFormName, 64);
QZ_AT(SubformObject, detailFormName, 96);
QZ_AT(SubformObject, lookProc, 128);
QZ_AT(SubformObject, borderStyle, 136);
QZ_AT(SubformObject, spare2, 140);
static_assert(sizeof(SubformObject) == 142);

QZ_AT(FieldObject, textStyle, 58);
QZ_AT(FieldObject, spare1, 59);
QZ_AT(FieldObject, fontNumber, 60);
QZ_AT(FieldObject, fontSize, 62);
QZ_AT(FieldObject, fieldNumber, 64);
QZ_AT(FieldObject, entryByte1, 66);
QZ_AT(FieldObject, tableNumber, 67);
QZ_AT(FieldObject, kept1, 68);
QZ_AT(FieldObject, justification, 69);
QZ_AT(FieldObject, entryByte2, 70);
QZ_AT(FieldObject, spare2, 71);
QZ_AT(FieldObject, foreColor, 72);
QZ_AT(FieldObject, backColor, 76);
QZ_AT(FieldObject, methodId, 80);
QZ_AT(FieldObject, kept2, 82);
QZ_AT(FieldObject, lookProc, 84);
QZ_AT(FieldObject, borderStyle, 92);
QZ_AT(FieldObject, enterable, 96);
QZ_AT(FieldObject, modifiable, 97);
QZ_AT(FieldObject, spare3, 98);
QZ_AT(FieldObject, modified, 100);
QZ_AT(FieldObject, spare4, 101);
QZ_AT(FieldObject, scrollBar, 102);
QZ_AT(FieldObject, options, 110);
QZ_AT(FieldObject, scrollOffset, 118);
QZ_AT(FieldObject, refNumber, 120);
QZ_AT(FieldObject, refWord1, 122);
QZ_AT(FieldObject, refWord2, 124);
QZ_AT(FieldObject, eventMask, 126);
QZ_AT(FieldObject, transparentEntry, 130);
QZ_AT(FieldObject, spare5, 131);
QZ_AT(FieldObject, extraValue, 132);
QZ_AT(FieldObject, styleHelper, 136);
QZ_AT(FieldObject, displayFormat, 144);
static_assert(sizeof(FieldObject) == 145);

QZ_AT(VariableObject, unread, 58);
QZ_AT(VariableObject, enterable, 62);
QZ_AT(VariableObject, modifiable, 63);
QZ_AT(VariableObject, kept1, 64);
QZ_AT(VariableObject, kept2, 66);
QZ_AT(VariableObject, fontNumber, 68);
QZ_AT(VariableObject, textStyle, 70);
QZ_AT(VariableObject, spare1, 71);
QZ_AT(VariableObject, fontSize, 72);
QZ_AT(VariableObject, entryByte1, 74);
QZ_AT(VariableObject, justification, 75);
QZ_AT(VariableObject, foreColor, 76);
QZ_AT(VariableObject, backColor, 80);
QZ_AT(VariableObject, displayType, 84);
QZ_AT(VariableObject, action, 85);
QZ_AT(VariableObject, methodId, 86);
QZ_AT(VariableObject, entryByte2, 88);
QZ_AT(VariableObject, kept3, 89);
QZ_AT(VariableObject, typeByte1, 90);
QZ_AT(VariableObject, typeByte2, 91);
QZ_AT(VariableObject, typeWord, 92);
QZ_AT(VariableObject, kept4, 94);
QZ_AT(VariableObject, lookProc, 96);
QZ_AT(VariableObject, borderStyle, 104);
QZ_AT(VariableObject, options, 108);
QZ_AT(VariableObject, scrollBar, 116);
QZ_AT(VariableObject, typeByteC, 124);
QZ_AT(VariableObject, linkedEntry, 125);
QZ_AT(VariableObject, modified, 126);
QZ_AT(VariableObject, kept5, 127);
QZ_AT(VariableObject, interprocess, 128);
QZ_AT(VariableObject, spare2, 129);
QZ_AT(VariableObject, areaEntered, 130);
QZ_AT(VariableObject, scrollOffset, 132);
QZ_AT(VariableObject, groupLink, 134);
QZ_AT(VariableObject, hasScrollBar, 142);
QZ_AT(VariableObject, kept7, 143);
QZ_AT(VariableObject, lineHeight, 144);
QZ_AT(VariableObject, refNumber, 146);
QZ_AT(VariableObject, refWord1, 148);
QZ_AT(VariableObject, refWord2, 150);
QZ_AT(VariableObject, minusOne, 152);
QZ_AT(VariableObject, spare3, 154);
QZ_AT(VariableObject, kept8, 156);
QZ_AT(VariableObject, variableName, 160);
QZ_AT(VariableObject, eventMask, 192);
QZ_AT(VariableObject, areaObject, 196);
QZ_AT(VariableObject, defaultStyle, 204);
QZ_AT(VariableObject, transparentEntry, 212);
QZ_AT(VariableObject, spare4, 213);
QZ_AT(VariableObject, extraValue, 214);
QZ_AT(VariableObject, kept9, 218);
QZ_AT(VariableObject, kept10, 222);
QZ_AT(VariableObject, styleHelper, 226);
QZ_AT(VariableObject, displayFormat, 234);
static_assert(sizeof(VariableObject) == 235);

QZ_AT(FormPageEntry, first, 0);
QZ_AT(FormPageEntry, last, 8);
static_assert(sizeof(FormPageEntry) == 16);

QZ_AT(FormHeader, pageCount, 58);
QZ_AT(FormHeader, eventMask, 60);
QZ_AT(FormHeader, limitsOn, 64);
QZ_AT(FormHeader, fixedWidth, 65);
QZ_AT(FormHeader, fixedHeight, 66);
QZ_AT(FormHeader, eventsOff, 67);
QZ_AT(FormHeader, minWidth, 68);
QZ_AT(FormHeader, minHeight, 70);
QZ_AT(FormHeader, maxWidth, 72);
QZ_AT(FormHeader, maxHeight, 74);
QZ_AT(FormHeader, width, 76);
QZ_AT(FormHeader, height, 78);
QZ_AT(FormHeader, lookProc, 80);
QZ_AT(FormHeader, inheritedTable, 88);
QZ_AT(FormHeader, inheritedFormName, 90);
QZ_AT(FormHeader, listParams, 120);
QZ_AT(FormHeader, kept1, 166);
QZ_AT(FormHeader, spare2, 167);
QZ_AT(FormHeader, pages, 168);
static_assert(sizeof(FormHeader) == 184);
#undef QZ_AT

// Bytes of a header with room for pages 0 to pageCount.
constexpr int32_t FormHeaderSize(int16_t pageCount) {
  return int32_t(offsetof(FormHeader, pages)) + int32_t(sizeof(FormPageEntry)) * (int32_t(pageCount) + 1);
}

// The record as its head (locked by the caller while used).
inline FormObjectHead* ObjectHead(Handle h) { return reinterpret_cast<FormObjectHead*>(*h); }
template <typename T>
inline T* ObjectAs(Handle h) {
  return reinterpret_cast<T*>(*h);
}

// The rectangle a new form header takes, and whether the form-events option
// is on (it selects the header's first event mask). Set by the application.
void SetDefaultFormRect(const Rect& rect);
Rect DefaultFormRect();
void SetFormEventsOption(bool on);
bool FormEventsOption();

// Allocators, one per kind: a new record, or null with the memory error in
// LastOSError. Kinds 1 and 9 are grown to hold the display format (a
// PString, may be null for none).
Handle NewShapeObject(uint8_t kind);  // 2, 3, 4 or 6
Handle NewGridObject();
Handle NewTextObject(uint8_t kind);  // 5 or 20
Handle NewPictureObject(uint8_t kind);  // 10 or 21
Handle NewGroupObject();
Handle NewSubformObject();
Handle NewFieldObject(ConstStringPtr displayFormat);
Handle NewVariableObject(ConstStringPtr displayFormat);
// A header with room for pages 0 to pageCount (0 or more), page entries 0.
Handle NewFormHeader(int16_t pageCount);
// Grows the header to pages 0 to pageCount; new entries are 0. Answers the
// memory error.
OSErr SetFormPageCount(Handle header, int16_t pageCount);

// The display format of a field or variable record (its last bytes).
ConstStringPtr ObjectDisplayFormat(Handle object);

// The source text of a static text or group box whose references were
// expanded for a record: kept through a 32-bit token in the record. Set
// replaces nothing (the caller checks SavedSourceText first); Take hands the
// handle back and clears the slot. Null and 0 when none.
Handle SavedSourceText(Handle textObject);
void SetSavedSourceText(Handle textObject, Handle source, int16_t length);
Handle TakeSavedSourceText(Handle textObject, int16_t* length);

// Frees a chain and all its objects own. With the header case, a chain
// that starts with a FormHeader frees every page chain and the header.
// Answers the error of the last free (also left in LastOSError).
OSErr DisposeObjectChain(Handle chain, bool headerCase);
OSErr DisposeObjectList(Handle chain);
// How many chains have been freed so far in the program. A walk over a chain
// that calls out (a plug-in area asked to draw may close its window) compares
// it before and after: a change means its objects may be gone.
uint32_t ObjectChainDisposals();

// The print markers of a form printed as a list: 16-bit vertical positions
// in machine order, one slot per marker, kept in the header's listParams.
constexpr int32_t kFormMarkerSlots = 23;
static_assert(kFormMarkerSlots * 2 == sizeof(FormHeader::listParams));
// Null for a handle that heads no form (or one too short for its header).
uint8_t* FormMarkerBytes(Handle header);
