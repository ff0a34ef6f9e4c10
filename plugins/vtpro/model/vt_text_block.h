// The four-part text block (`VTTextBlock`) of scripts, object extras and
// section texts: a head of five 32-bit words (marker 0xAFBFCFDF and the
// four part lengths), then the parts back to back, no terminators. In
// memory the head is in machine order, in storage big-endian; a handle
// whose first word is the marker in neither order is a plain text (part 1).
//
// Every part must lie inside the handle: a head whose lengths run past its
// end is damaged (-8888) and nothing is read from it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kVTTextBlockMarker = 0xAFBFCFDFu;
constexpr int32_t kVTTextBlockHead = 20;
constexpr int16_t kVTDamaged = -8888;

// Makes *h a block in machine order (a null handle becomes an empty block;
// a plain text becomes part 1). 0, -8888 or a memory error.
OSErr VTNormalizeTextBlock(Handle* h);
// The four parts as new handles (an empty part is an empty handle), part
// 1's lone CRs made CR LF; *h is left holding part 1's bytes. Answers the
// size of parts 1 to 3, or a negative error with no part made.
int32_t VTUnpackTextBlock(Handle* h, Handle parts[4]);
// A block of the four parts into *h (made when null), its head big-endian
// when `storage`; the parts are freed. 0 or a memory error (parts freed too).
OSErr VTPackTextBlock(Handle* h, Handle parts[4], bool storage);
// Part 1 becomes a copy of the text, or is freed when the text is null.
void VTSetTextPart(Handle parts[4], Handle text);
void VTFreeTextParts(Handle parts[4]);
// Offset of "<font" in the first 255 bytes of part 1 (which 1) or part 2,
// -1 when absent.
int32_t VTFindFontTag(Handle part1, Handle part2, int16_t which);

// Line ends, direction 1 to memory (a CR not followed by LF gets one, a
// last CR too), 2 to storage (an LF right after a CR goes). The text ends at
// its first zero byte: the handle is cut there.
int16_t VTConvertLineEnds(Handle text, int16_t direction);
// Interprocess marks: 1 every byte 215 becomes "<>", 2 every "<>" becomes 215.
int16_t VTConvertIPMarks(Handle text, int16_t direction);
