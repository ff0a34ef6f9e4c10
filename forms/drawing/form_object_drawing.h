// Drawing the object lists of a displayed form and its static objects
// (lines, rectangles, rounded rectangles, ovals, static texts, pictures,
// grids, groups, group boxes, subform placeholders) into the current port.
// Fields and active objects are handed to their own drawing (field_drawing.h,
// active_object_drawing.h); what a look draws differently is asked of the
// look through one LookPartRecord.
//
// Drawing state: FormDrawOffset shifts every object's rectangle before it
// is drawn, hit-tested or clipped (the run time's form origin: the negated
// scroll offsets, or a subform row's place); FormClipRect, the form area
// being drawn, and the row-drawing flag belong to the running process
// (FormRunState). Callers set them before drawing.
//
// No operation keeps state between calls; each leaves the port black on
// white with the pen reset, and restores the clip it changed.
#pragma once

#include <cstdint>

#include "foundation/text/colour_codes.h"
#include "forms/model/form_object.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

struct FormWindow;
struct RecordBuffer;

// The drawing offset (h, v): FormOriginH and FormOriginV.
Point FormDrawOffset();
void SetFormDrawOffset(int16_t h, int16_t v);
// The running process's form clip rectangle.
Rect FormClipRect();
void SetFormClipRect(const Rect& rect);
// Set while a subform row is drawn: no object then shows the focus mark.
bool FormRowBeingDrawn();
void SetFormRowBeingDrawn(bool drawing);

// The font, size and baseline offset (from the top; 0: the font's ascent
// and leading) of subform placeholders: the form run time's default font,
// set by the program.
struct SubformPlaceholderFontInfo {
  int16_t font = 3;
  int16_t size = 9;
  int16_t baseline = 0;
};
SubformPlaceholderFontInfo SubformPlaceholderFont();
void SetSubformPlaceholderFont(const SubformPlaceholderFontInfo& font);

// The classic grey of 3-D frames in the classic look.
constexpr uint16_t kClassicGrey = 43690;

// Look elements.
enum : int16_t {
  kLookElementLine = 1,
  kLookElementRect = 2,
  kLookElementPushButton = 4,
  // The looks' own numbers, by which clicks track these parts too.
  kLookElementRadio = 5,
  kLookElementCheckBox = 6,
  kLookElementBoolean = 7,
  kLookElementBorder = 8,
  kLookElementOval = 9,
  kLookElementRoundRect = 10,
  kLookElementIndicator = 11,  // 11, 12, 13 for indicator types 12, 13, 14
  kLookElementHListPopup = 14,
  kLookElementQueued = 17,     // type-29 objects
};
// Part kind of the first, unclipped call made for a boolean field.
constexpr int16_t kLookFirstBooleanCall = 8;

// Fill a look record for one part of an object: part kind 3, result 0, the
// element, the object's border look, the rectangle (already shifted), the
// object's colours, flags 2 (enabled); active objects and fields also give
// their format text, active objects their three-state flag in bit 7. Shapes
// also give their fill flag and the port takes their colours.
void FillShapePart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element);
void FillActiveObjectPart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element);
void FillFieldPart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element);
// Hands the part to the routine, or to LookDraw when it is null.
int32_t CallLook(LookRoutine routine, LookPartRecord* part);

// Draws a list of objects: `table` the table definition of its fields,
// `record` their values (may be null), withData whether fields and active
// objects show values (else active objects are empty frames), drawNames
// for subform placeholders, formWindow (may be null) for the form's
// background look and its current object, skipPlugInAreas handed to the
// active objects, skipObject an object left out (null for none). A static
// text holding a reference ("<" then ">") is left to the run time. A null
// list draws nothing.
void DrawFormObjects(Handle table, RecordBuffer* record, Handle objects, bool withData, bool drawNames,
                     FormWindow* formWindow, bool skipPlugInAreas, Handle skipObject);
// The same for a form shown without a record: fields take their values from
// valueTexts (one 32-bit entry per field of the table); every static text is
// drawn as it is; the port ends in font 1, size 12, plain.
void DrawFormObjectsWithTexts(Handle table, Handle valueTexts, Handle objects, bool withData,
                              FormWindow* formWindow);

// One operation per static kind, each given the object's data (locked or a
// copy); the rectangle is shifted by FormDrawOffset.
void DrawLineObject(const ShapeObject* shape);
void DrawRectObject(const ShapeObject* shape);
void DrawRoundRectObject(const ShapeObject* shape);
void DrawOvalObject(const ShapeObject* shape);
void DrawTextObject(const TextObject* text);
void DrawGridObject(const GridObject* grid);
void DrawGroupObject(const GroupObject* group);
void DrawGroupBoxObject(const TextObject* box);
void DrawSubformPlaceholder(const SubformObject* area, Handle table, bool drawName);
// Kinds 10 and 21 (a library picture is fetched for the time of drawing).
void DrawPictureObject(Handle object);

// Grows rect by what the object paints outside its rectangle.
void ObjectFrameOutset(Rect* rect, Handle object);
// The border-look word of the kinds that have one; 0 for the others.
int32_t ObjectBorderLook(Handle object);

// Whether objects are clipped in the current port (the "Clipping" setting
// against the printing port), and the clip set to `region` when they are.
bool NeedsObjectClip();
void ClipToObjectIfNeeded(RgnHandle region);
// The "Clipping" setting of printing, as the shell reads it at start (3 on
// this system): 0 leaves the printing port unclipped; any other setting
// clips every port.
void SetObjectClipSetting(int16_t clipping);
int16_t ObjectClipSetting();
