// The rows of QZODBC's two-column lists (a name, and a description with up
// to three small pictures at the row's right end), drawn by the list
// definition the dialogs' lists are made with (id 11760).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzodbc {

// The part of a list its definition reads: the cells' data (a cell's bytes
// at its offset) and the definition's own settings, hung on the list when it
// is made. The list's owner frees both.
struct ListRecord {
  Handle cells;
  Handle userHandle;
};
using ListHandle = ListRecord**;

// The settings the definition makes at initialisation (24 bytes).
struct ListSettings {
  int16_t tab;           // where the second column starts, from the cell's left
  int16_t firstSize;
  int16_t secondSize;
  int16_t firstFont;
  int16_t secondFont;
  int16_t unusedWord;
  uint8_t firstStyle;
  uint8_t secondStyle;
  int16_t drawingMode;   // set by the owner: kListWithPictures shows the pictures
  Rect offsetRect;       // the cell being drawn
};
static_assert(sizeof(ListSettings) == 24, "the list settings are 24 bytes");

constexpr int16_t kListWithPictures = 100;

// The list definition's messages.
constexpr int16_t kListInitialise = 0;
constexpr int16_t kListDraw = 1;
constexpr int16_t kListHighlight = 2;

// A cell's data: the name as a PString, at once followed by the description
// as a PString; a tab ends each one's visible text, and in the description
// the byte after the tab is the picture code (1 to 12). Draws in the current
// port. Other messages do nothing.
void TwoColumnListDef(int16_t message, bool selected, const Rect* cellRect, Point cell, int16_t dataOffset,
                      int16_t dataLength, ListHandle list);

}  // namespace qzodbc
