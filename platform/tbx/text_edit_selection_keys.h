// Keyboard moves of a text-edit record's insertion point and selection:
// arrows, Home and End, shift extending the selection from an anchor, the
// command key moving by words or to the ends. Entry areas of forms and the
// in-place editing of hierarchical lists send their keys here.
//
// The anchor (the end that stays while shift extends) is one per process:
// it belongs to the record that last took a selection key and is taken
// again from the selection whenever neither end is the anchor any more.
#pragma once

#include <cstdint>

#include "platform/tbx/text_edit.h"

constexpr int16_t kSelectionKeyCommand = 0x100;
constexpr int16_t kSelectionKeyShift = 0x200;

// Handles 1 (Home), 4 (End), 28 to 31 (left, right, up, down); 5, 11, 12 and
// 16 leave the selection alone; any other key goes to TextEditKey. True when
// the key was one of the selection keys (or one left alone).
bool TextEditKeyWithSelection(int16_t key, int16_t modifiers, TextEditRecord* te);

// One character back or forward, clamped to the text, never stopping between
// the two bytes of a double-byte character.
int32_t PrevCharOffset(int32_t offset, const TextEditRecord* te);
int32_t NextCharOffset(int32_t offset, const TextEditRecord* te);
// Spaces are skipped first, then a run of word characters or of others. Word
// characters are those of the application's word-break table for the system
// script ('wbrk') when there is one, else the program's own set.
int32_t PrevWordStart(const TextEditRecord* te, int32_t offset);
int32_t NextWordEnd(const TextEditRecord* te, int32_t offset);
// The start of the line holding offset (clamped to the text), or with next
// the start of the following line; past the last line, the line's own start.
int32_t LineBoundary(const TextEditRecord* te, int32_t offset, bool next);
// Drops the anchor when it belongs to this record (called as it is disposed).
void ForgetSelectionAnchor(const TextEditRecord* te);
