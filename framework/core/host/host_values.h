// Host values and framework values: the typed result of a host call made
// into a framework value, and the tables between framework value kinds and
// the host's value tags.
//
// A typed result (entry codes 17, 559 and others): +272 the tag; alpha at
// +310 (a PString), real at +288, text, picture and binary the handle at +394
// with its size at +392 (-1 for binary: the handle's whole size), date at
// +298, boolean and integer at +308, longint and time at +304. The host keeps
// its handles: the value gets copies.
#pragma once

#include <cstdint>

struct EntryParamBlock;
class VValue;

// A new framework value, or null for a tag without one (or memory out).
VValue* TypedResultToValue(const EntryParamBlock* block);

int16_t ValueKindToHostTag(int32_t kind);
int32_t HostTagToValueKind(int16_t tag);
