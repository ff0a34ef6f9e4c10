// Picture buttons (display type 27) and picture pop-up menus (17): one cell
// (frame) of a picture divided into equal cells, named by a picture
// reference text in the object's display format:
//   picture button:  columns;rows;picture;flags;ticks
//   pop-up menu:     columns;rows;picture;horizontal margin;vertical margin;flags
// (fields split by the language's parameter separator; a missing number is 0).
// The picture is ":n" ('PICT' n of the open resource files from the
// language's top resource file), "?n" ('PICT' n of the structure) or the
// name of a picture variable (interprocess by its prefix). Without one the
// object shows a dotted frame.
//
// A picture button's variable holds the frame shown less one; a pop-up's
// holds the chosen cell (1-based). Timing is in ticks of the layer's clock.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"

struct FormWindow;
struct FormEventContext;

// Flags of a picture button.
constexpr int32_t kPictureKeepStepping = 0x01;
constexpr int32_t kPictureWrapAround = 0x02;
constexpr int32_t kPictureRollOver = 0x10;
constexpr int32_t kPictureSwitchBack = 0x20;
constexpr int32_t kPictureTransparent = 0x40;
constexpr int32_t kPictureLastWhenDisabled = 0x80;

struct PictureRef {
  PicHandle picture;  // not owned: the resource's or the variable's
  int32_t hMargin;
  int32_t vMargin;
  int32_t columns;
  int32_t rows;
  int32_t flags;
  int32_t ticks;  // 0: no idle animation
};
// The records shared by the picture buttons (popUp 0) and by the picture
// pop-up menu (1) while its menu is up.
PictureRef* SharedPictureRef(uint8_t popUp);

// Fills `record` (null: the shared one of the kind) from the text. A
// negative tick count is 0; the pop-up's margins are held within 0 to 2000.
void ParsePictureRef(PictureRef* record, ConstStringPtr text, uint8_t popUp);
// The flags of a picture button's reference (its picture not looked up); 0
// for other objects.
int32_t PictureButtonFlags(Handle object);
// The command library's choice of the language's top resource file, made
// current while a ":n" picture is looked up (null: the lookup starts at the
// current file). The previous current file is restored afterwards.
// test seam; default: none: the lookup starts at the current file.
void InstallTopResourceFileSelector(void (*select)());

// The rectangle of cell `cell` (1-based, row by row) in the picture's
// rectangle; false (out untouched) outside 1 .. columns x rows or for an
// empty grid.
uint8_t PictureCellRect(int32_t cell, const Rect& pictureRect, Rect* out, int32_t columns, int32_t rows);
// The cell under `pt` in the rectangle; `defaultCell` outside it.
int16_t PictureCellAt(const Rect& rect, int32_t columns, int32_t rows, int16_t defaultCell, Point pt);

// Draws cell `cell` of the record's picture onto the object's rectangle
// (a dotted frame without a picture); `dimmed` greys it over.
void DrawPictureFrame(const PictureRef& ref, uint8_t transparent, const Rect& objectRect, int32_t cell,
                      uint8_t dimmed);
void DrawPictureButton(Handle object, const Rect& rect);
void DrawPicturePopUp(Handle object, const Rect& rect);

// The frames a button steps through: columns x rows (at least 2), less the
// disabled frame (bit 7) and the roll-over frame (bit 4, while above 2).
int32_t PictureButtonFrameCount(const PictureRef& ref);

// A mouse-down on a picture button: 1 when the value changed or the button
// switched back.
uint8_t TrackPictureButton(FormEventContext* context, Handle object, const EventRecord* event);
// Idle: roll-over and animation; 1 when the button must be redrawn.
uint8_t AnimatePictureButton(FormWindow* window, Handle object, const Rect& rect, RgnHandle updateRegion);

// The idle redraw of picture buttons (InvalidateType27Objects): the part
// shown when AnimatePictureButton asks for a redraw, else an empty
// rectangle. InstallPictureButtonIdle installs it as that redraw test.
Rect PictureButtonRedrawPart(Handle object, const Rect& shown);
void InstallPictureButtonIdle();

// A mouse-down on a picture pop-up menu: 1 when a cell was chosen.
uint8_t ClickPicturePopUp(Handle object, const EventRecord* event);
// The pop-up's menu definition (messages of platform/tbx/menus.h).
void PicturePopUpMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point point, int16_t* chosenItem);

// Run-time bytes of a picture button object.
bool PictureButtonRolledOver(Handle object);
void SetPictureButtonRolledOver(Handle object, bool over);
int32_t PictureButtonLastStep(Handle object);
void SetPictureButtonLastStep(Handle object, int32_t ticks);
