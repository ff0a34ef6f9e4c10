// Dialogs of the layer made from 'DLOG' and 'DITL' resources (big-endian as
// stored), their items, and the parameter texts.
//
// 'DLOG': bounds (4 x 16-bit: top, left, bottom, right, global), window
// definition (16), visible (byte), pad, close box (byte), pad, reference
// (32), item list id (16), title (length-prefixed).
// 'DITL': item count - 1 (16), then per item: 4 reserved bytes, the item's
// box (4 x 16-bit, local), type (byte), data length (byte), the data padded
// to an even length (the text of text and button items).
//
// LoadDialogResource makes a hidden window record of kind 2 (the dialog
// window kind) and keeps its items beside it until DisposeDialogRecord. A
// missing or short resource gives null; a damaged item list gives no items.
// Items are numbered from 1; calls with another number do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

// Item types (the low 7 bits; 128 marks a disabled item).
constexpr int16_t kUserItem = 0;
constexpr int16_t kButtonItem = 4;
constexpr int16_t kStaticTextItem = 8;
constexpr int16_t kEditTextItem = 16;

using UserItemProc = void (*)(WindowPtr dialog, int16_t item);

// One entry of a 'DITL' as stored: the type byte (disabled bit included), the
// box and the item's data bytes.
struct DialogItemEntry {
  int16_t type = 0;
  Rect box{};
  std::string text;
};
// Reads a 'DITL' handle's entries, each checked against the bytes there.
// False (and no entries) for a null, short or damaged list; a count word
// below zero is a list without items.
bool ReadDialogItemList(Handle list, std::vector<DialogItemEntry>* entries);

WindowPtr LoadDialogResource(int16_t id, void* storage, WindowPtr behind);
// An alert's dialog from 'ALRT' (bounds as in 'DLOG', item list id (16),
// stages (16)): a hidden, untitled dialog of the plain box definition (1)
// whose text items have "^0" to "^3" replaced by the parameter texts. Null
// as LoadDialogResource.
WindowPtr LoadAlertResource(int16_t id, WindowPtr behind);
void DisposeDialogRecord(WindowPtr dialog);
bool IsDialogRecord(WindowPtr window);

int16_t CountDialogItems(WindowPtr dialog);
// False for an unknown dialog or item.
bool GetDialogItem(WindowPtr dialog, int16_t item, int16_t* type, Rect* box);
void SetDialogItemText(WindowPtr dialog, int16_t item, ConstStringPtr text);
void GetDialogItemText(WindowPtr dialog, int16_t item, StringPtr text);
// Moves the item to the box, keeping its type, text and routine.
void SetDialogItemBox(WindowPtr dialog, int16_t item, const Rect* box);
// A control item's highlight: 0 active, 1 to 253 the part pressed, 255
// dimmed (0 for an unknown item).
void SetDialogItemHilite(WindowPtr dialog, int16_t item, uint8_t hilite);
uint8_t DialogItemHilite(WindowPtr dialog, int16_t item);
// Makes the item a user item drawn by `proc`.
void SetDialogUserItem(WindowPtr dialog, int16_t item, UserItemProc proc);
UserItemProc DialogUserItem(WindowPtr dialog, int16_t item);

// The four texts that "^0" to "^3" in item texts stand for.
void SetParamText(ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2, ConstStringPtr t3);
void GetParamText(int16_t index, StringPtr text);
