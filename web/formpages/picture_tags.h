// The image tags of pictures held in variables and fields, and the numbers
// that keep browsers from reusing an old picture.
//
// Contract:
// - Every tag answered is a new handle and the caller's; null when memory
//   fails. Names inside a URL are HTML-escaped.
// - The session fields read (UseCookies, the session number and page number)
//   are the current web process's; outside a web process the URL has no
//   marker and is absolute.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// Changes with every call: the first takes |random + ticks|, later ones add
// 1; never 0, never negative.
int32_t NextPictureNumber();
// Starts the counter afresh (tests).
void ResetPictureNumber();

// For a value that reads as a longint other than 0: a fresh picture number
// when the chart engine gives a picture for that chart, else 0.
int32_t ChartPictureNumber(const TaggedValue* value);

// "<IMG Src="..." >" for the picture of a variable (name as the object
// keeps it; `interprocess` for scope 2).
Handle PictureVariableImgTag(const TaggedValue* value, ConstStringPtr variable, uint8_t interprocess);
// The same for a field of a record: the field's input name, "*", the record.
Handle FieldPictureImgTag(const TaggedValue* value, int16_t table, int16_t field, int32_t record);
// "<IMG SRC="/QZImgField/table.field.record-number">", a URL that needs no
// session.
Handle PictureFieldImgTag(const TaggedValue* value, int16_t table, int16_t field, int32_t record);
