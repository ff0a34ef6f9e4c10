// The run-time state of a form's objects for one record: default values of
// field and variable objects, static texts and group box titles with their
// "<...>" references expanded, plug-in areas initialised; and the release
// that puts the texts back and tells the areas to go.
//
// Ownership: an expanded text object owns its expanded copy and, in its
// saved field, the source text; ReleaseObjectChain returns it to owning the
// source alone. A plug-in area owns the area object it holds (deleted by the
// release) and with it its data link.
//
// Errors: a field number outside the table, a missing record, a field or
// variable type without a conversion leave the value unchanged; nothing here
// fails otherwise (a copy that cannot be made leaves the text unexpanded).
#pragma once

#include <cstdint>

#include "forms/model/form_object.h"
#include "platform/base/types.h"

struct RecordBuffer;

// Set while a form is refreshed for another record of the same window: plug-in
// areas are then neither initialised nor released.
extern int16_t FormReloading;

// The data link of a plug-in area object (types 10 and 11); null when it has
// none or the object is no plug-in area.
DataLinkList* PluginAreaDataLink(Handle object);
// Gives the area the link (owned from then on), deleting the one it held;
// null only deletes. The area's instance is made when it has none. False,
// with the link deleted, for an object that is no plug-in area or when
// memory runs out.
bool SetPluginAreaDataLink(Handle object, DataLinkList* link);

// Modes of InitFormObjects.
constexpr uint8_t kInitEverything = 0;
constexpr uint8_t kInitTextsOnly = 1;    // no field or variable is changed
constexpr uint8_t kInitNoTextExpansion = 2;

// Reply byte of a plug-in area at its initialisation.
constexpr uint8_t kAreaCapabilityReply = 101;
constexpr int16_t kAreaInitEvent = 20;
constexpr int16_t kAreaReleaseKind = 2;
constexpr int16_t kAreaReleaseMessage = 130;

// Default value texts are read up to this many characters.
constexpr int32_t kDefaultTextMax = 80;

// `form` a form header (every page, each with its index) or one chain (page
// index 1). `newRecord` asks for default values, `withFocus` is handed to
// plug-in areas. The ignored flag is never read.
void InitFormObjects(Handle table, RecordBuffer* record, Handle form, uint8_t ignoredFlag,
                     uint8_t newRecord, uint8_t withFocus, uint8_t mode);
void ReleaseFormObjects(Handle table, Handle form);

struct ObjectInitSetting {
  Handle table;
  RecordBuffer* record;
  uint8_t newRecord;
  uint8_t withFocus;
  uint8_t mode;
};
void InitObjectChain(Handle chain, int16_t page, const ObjectInitSetting& setting);
void ReleaseObjectChain(Handle chain);

// The conversion of an expanded default text by the kind chosen for a
// variable (exposed for the variable objects' own checks). `declared` is the
// maximum of a fixed-length string. False when the kind has no conversion.
bool DefaultTextToValue(ConstStringPtr text, uint8_t kind, uint16_t declared, struct TaggedValue* value);
