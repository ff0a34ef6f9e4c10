// Swap templates: numbered, declarative descriptions of structures (16- and
// 32-bit integers, bytes to skip, strings, arrays, nested structures and
// variants) that convert them between file order (big-endian) and machine
// order in place.
//
// The description text is "ByteSwap.TXT" in the folder given at start-up when
// it is there (it then replaces the application's resource 'Swap' 256 and is
// deleted), else that resource. Its keywords are the entries of string list
// 10132: entry k + 1 is the keyword of element kind k; a line whose first word
// is no keyword starts a template ("Name number"), whose fields follow up to
// the end keyword.
//
// Counts that steer a conversion (arrays counted by an earlier field, variant
// selectors) are taken in machine order: after the conversion going to
// machine order, before it going to file order. A conversion with a size
// limit never touches a byte at or past the limit; with no limit (-1) the
// caller vouches that the data hold all the template describes.
//
// The table lives until the end of the process. Elements remember the last
// value they converted, so a template is not re-entrant (everything runs on
// the main thread).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr int16_t kSwapKeywordList = 10132;
constexpr ResType kSwapTemplateType = FourCC("Swap");
constexpr int16_t kSwapTemplateId = 256;
// Answered when a template covered more than the size limit.
constexpr OSErr kSwapOverflowError = -193;
// The mode for data already in machine order: nothing is converted.
constexpr int32_t kSwapNativeMode = -1;

// Set when a conversion ran past the end of its data (here and in the
// by-type conversions); cleared at the start of each conversion.
extern uint8_t SwapOverflow;

// Reads the templates (see above) from the folder's volume and folder id.
// 0 when loaded; otherwise the read error or the resource error (a missing
// 'Swap' 256 gives -192). Malformed lines make elements that convert little or
// nothing; they are not reported. A template number given again is replaced.
OSErr LoadSwapTemplates(const FileSpec* folder);

// Converts `data` in place with template `number`, file order to machine
// order. `covered` (may be null) receives the bytes the template spans.
// `limit` is the data's size, or -1 for none. Number 0, a number without a
// template and mode -1 do nothing and answer 0; -193 (and SwapOverflow) when
// the template spans more than the limit.
OSErr SwapByTemplate(int16_t number, void* data, int32_t mode, int32_t* covered, int32_t limit);
// The same, machine order to file order.
OSErr SwapByTemplateToFile(int16_t number, void* data, int32_t mode, int32_t* covered,
                           int32_t limit);
