// References in text objects and the document's other dynamic objects.
//
// A reference is a field run of a text object (chart_text_objects.h) read
// as: run start (1-based, as the text code keeps it) and length, then two
// 16-bit numbers: at 4 the field, at 6 the table of a field reference; a
// variable or an expression has -3 at 6 and, at 4, 0 for a variable named
// by the run's text or -1 for an expression whose run text is its token
// block. Bytes 12 and 13 hold the display format's kind and option used in
// values mode; the display format string follows the name.
//
// A reference shows its name (names mode) or its current value (values
// mode, the document's item display byte). Pictures bound to a field and
// objects subscribed to a published source (chart_hot_links.h) are the
// other dynamic objects.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int16_t kReferenceOtherTable = -3;
constexpr int16_t kReferenceVariable = 0;
constexpr int16_t kReferenceExpression = -1;
constexpr int32_t kReferenceFormatKind = 12;
constexpr int32_t kReferenceFormatFlag = 13;
// The longest selection a reference is made from.
constexpr int32_t kReferenceSelectionLongest = 253;
// The host version from which selected text is taken as an expression.
constexpr int16_t kExpressionHostVersion = 1104;

int16_t ReferenceTable(Handle reference);
int16_t ReferenceField(Handle reference);

// A zero-filled reference of 14 + both lengths bytes with its numbers set.
int16_t NewTextReference(int16_t table, int16_t field, int32_t textLength, int32_t formatLength, Handle* reference);
// "[Table]Field" naming an existing field gives a field reference; other
// text a variable (host before 1104) or an expression in tokens. Errors of
// the look-up, the tokenising or memory; *reference null then.
int16_t NewReferenceFromText(ConstStringPtr text, Handle* reference);

// New handles of the display text (the characters alone): the name between
// the reference delimiters (with ";" and the format when there is one), or
// the value formatted (one space for an empty value or any failure).
Handle ReferenceNameText(ChartDocument* document, Handle reference);
Handle ReferenceValueText(ChartDocument* document, Handle reference);
Handle ReferenceDisplayText(ChartDocument* document, Handle reference);

// The action run for each reference n (1-based) of the range.
using ReferenceAction = void (*)(ChartDocument* document, Handle object, int32_t n, void* context);
// Runs the action over all references, or over those the text selection
// touches, with nothing drawn meanwhile; then lays the text out again and
// marks the object changed (its frame invalidated before and after with
// redraw).
void RefreshTextObject(ChartDocument* document, bool all, bool redraw, Handle object, ReferenceAction action,
                       void* context);
// Every reference shows its display text.
void RefreshTextReferences(Handle object, bool redraw, ChartDocument* document);
void SetReferenceFormat(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format, bool all,
                        bool redraw, Handle object);
void SetListReferenceFormat(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format, Handle list);
// The text being edited (its selection's references), else the selected
// objects.
void SetFormatOfSelection(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format);

// The references become plain text (in names mode their names first).
void FreezeReferences(Handle object, ChartDocument* document);
// Every dynamic object of the list made plain: subscriptions dropped,
// references frozen, pictures unbound. True when any changed.
bool FreezeDynamic(ChartDocument* document, Handle list);

// A reference from the edited text's selection (1-253 characters touching
// no reference) put in its place. The reference's error, or 0 when there
// is nothing to make.
int16_t MakeReferenceFromSelection(ChartDocument* document);
// Puts the reference (taken) over [start, end) of the object's text.
void InsertReference(ChartDocument* document, bool redraw, int32_t start, int32_t end, Handle reference,
                     Handle object);

bool HasDynamicContent(Handle list);
bool RefreshDynamicObjects(ChartDocument* document, bool redraw, Handle list);
bool RefreshIfDynamic(ChartDocument* document, bool redraw, Handle list);
// Appends (table, field) per field reference and per bound picture, and
// (-3, 0), (-2, 0) per variable or expression, to *out (made when null).
int16_t CollectDependencies(ChartDocument* document, Handle* out, Handle list);
