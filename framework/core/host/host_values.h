// Host values and framework values: the host's value records (TaggedValue)
// and the typed result of a host call made into framework values and back,
// the tables between framework value kinds and the host's value tags, and
// the small conversions between framework strings or pictures and host
// handles. Records are read and written in place; only picture records call
// the host (entry code 254, to an enhanced metafile).
//
// Kinds without a class in the framework core have no conversion: a binary
// record (tag 30) and a record value (tag 23) give null, and a binary or
// record value leaves a host record untouched.
//
// Text values carry at most 31999 bytes of 8-bit text. The host's picture
// form is the picture data with 6 trailing bytes.
//
// A typed result (entry codes 17, 559 and others): +272 the tag; alpha at
// +310 (a PString), real at +288, text, picture and binary the handle at +394
// with its size at +392 (-1 for binary: the handle's whole size), date at
// +298, boolean and integer at +308, longint and time at +304. The host keeps
// its handles: the value gets copies.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"

struct EntryParamBlock;
class VPicture;
class VString;
class VValue;

// A new framework value of the record, or null (no conversion, a damaged
// array record, or memory out; the record is then as it was). With consume
// the record's text, picture and text-array handles move into the value and
// are cleared in the record; without, the value gets copies.
VValue* HostValueToValue(TaggedValue* record, bool consume);
// Fills a record from the value (new handles); false, the record untouched,
// for kinds without a host form.
bool ValueToHostValue(const VValue* value, TaggedValue* record);
// Into an existing record: an undefined record takes the tag of the value's
// kind (unless the open database runs compiled: then nothing happens); the
// record's tag decides what is stored. A failed resize of an array leaves
// its count unchanged.
void AssignValueToHostValue(const VValue* value, TaggedValue* record);
// Element i of an array record as a new single value; null for other tags.
VValue* ArrayElementToValue(const TaggedValue* record, int32_t i);

// A new framework value, or null for a tag without one (or memory out).
VValue* TypedResultToValue(const EntryParamBlock* block);

int16_t ValueKindToHostTag(int32_t kind);
int32_t HostTagToValueKind(int16_t tag);

// Text pairs: a u16 byte count followed by a handle, as in a text record (at
// +2) and a text-array element. The handle holds the 8-bit text without a
// terminator.
// A new handle of the string's text, or null when memory is out.
Handle StringToTextHandle(const VString* text);
// Reuses the pair's handle; the count is 0 when no handle could be had.
void StringToTextPair(const VString* text, uint8_t* pair);
void TextPairToString(const uint8_t* pair, VString* text);
void FreeTextPair(uint8_t* pair);
// The string as a PString of at most `room` characters (and 255) at out.
void StringToCutPString(const VString* text, uint8_t* out, int32_t room);

// Pictures handed to the host: layer handles, which the caller owns, made
// from the picture's data through the framework's memory manager (inside a
// plug-in that is the plug-in's own, so the bytes are copied out of it).
// A PICT picture's handle: a copy with copy, otherwise its data, which the
// picture gives up. An enhanced metafile gives a new PICT drawn from it
// (through the views' conversion; null while the views have not started).
// Null for other kinds.
Handle PictureToPictHandle(VPicture* picture, bool copy);
// A copy in the host's picture form, or null.
Handle PictureToHostPicture(VPicture* picture);
// A copy of the picture's PICT bytes (an enhanced metafile drawn into one
// first), 6 zero bytes more with the trailer; null for other kinds.
Handle PictureToHandle(VPicture* picture, bool withTrailer);
