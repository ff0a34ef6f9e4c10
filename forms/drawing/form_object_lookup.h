// Lookups over the object lists of forms: the list of a page, the extent of
// a list, an object by name or by its variable, an object's rectangle, the
// meeting test the drawing uses, and the two helpers of indicator objects
// (their range from the format text and the room their labels take).
//
// A list headed by a form header (kind 17) stands for the whole form: its
// page table heads one chain per page, page 0's objects being shown on every
// page. The other lists are plain chains linked through each object's head.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The list to use for a page of a form header: page 0's objects followed by
// the page's own (page 0's last object is linked to the page's first in
// place), or for page 0 page 0's chain with its last object unlinked (null
// when page 0 is empty). A page past the header's count adds nothing. Any
// other list is returned unchanged. Valid until the next call for another
// page.
Handle FormPageObjects(Handle list, int16_t page);

// The largest right (bottom) edge over the objects of the chain, not
// following later pages; a line counts by the larger of its two ends. At
// least 1.
int16_t GetFormObjectsRight(Handle list);
int16_t GetFormObjectsBottom(Handle list);

// The first object whose name equals `name` under the language's name
// comparison; on a form header pages 0 to the page count are searched in
// order. Null when none.
Handle FindFormObjectByName(Handle list, ConstStringPtr name);
// The same over active objects (kind 9), by their variable name.
Handle FindActiveObjectByVariable(Handle list, ConstStringPtr name);

// The first plug-in area (an active object of type 10 or 11, as areas are
// handed to packages) whose private data is `key`, searched like
// FindFormObjectByName. Key 0 finds nothing: it is the private data of an
// area no package has keyed yet. Null when none.
Handle FindPluginAreaByKey(Handle list, int32_t key);

// Copies the object's rectangle (0, 0, 0, 0 for a null object).
void GetObjectRect(Handle object, Rect* rect);

// Whether `rect` meets `bounds`, edges included, and is not empty; for a
// line (kind 6) the rectangle of its two ends, one pixel wider when vertical
// and one taller when horizontal, must meet the bounds with edges excluded.
bool ObjectTouchesRect(const Rect& bounds, const Rect& rect, uint8_t kind);

// The real an empty field of an indicator's format text stands for.
constexpr double kIndicatorDefaultReal = 0.0;

// Splits an indicator's format text at the language's parameter separator:
// minimum; maximum; step; a fourth real; an integer; the rest. Each real is
// read with the language's text-to-real conversion, an empty field giving
// kIndicatorDefaultReal. step, fourth, integer and rest are written only
// when given (their fields are consumed all the same); the integer is 0 when
// empty; rest receives at most 255 characters. Missing separators leave the
// later fields empty. A null format is an empty one.
void ParseIndicatorRange(ConstStringPtr format, double* minimum, double* maximum, double* step, double* fourth,
                         int32_t* integer, StringPtr rest);

// Bits of an indicator's label flags.
constexpr uint16_t kLabelsBefore = 0x01;  // above, or at the left
constexpr uint16_t kLabelsShown = 0x02;
constexpr uint16_t kLabelsTicks = 0x10;

// Makes room in an indicator's rectangle for its labels (flag 2 or 16),
// measured in the current port's font: "99999" stands for an empty label
// text (null is empty).
void LayoutIndicatorLabels(Rect* rect, uint16_t flags, ConstStringPtr labels);
