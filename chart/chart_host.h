// The chart package's host services: the structure and records it charts,
// formulas, project methods, the current process and a few host queries, each
// one entry code through ChartHostCallBlock (a cleared block, the named
// fields in, the named fields out).
//
// Unless a result is named, an operation answers the host's error word.
// Operations that answer through a cell store 0 there (-1 for
// ChartFieldType) whenever the error word is not 0, so a caller may test the
// cell alone. Tables and fields are 16-bit numbers; +284 = 911 asks for the
// user's view of the structure.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct TaggedValue;

// A typed value as the chart reads it from the host.
struct ChartFieldValue {
  int16_t type;  // 0 alpha, 1 real, 2 text, 3 picture, 4 date, 6 boolean, 8 integer,
                 // 9 long integer, 11 time; -1 none
  union {
    uint8_t alpha[256];  // PString
    double real;
    struct {
      int16_t length;
      Handle handle;
    } text;
    Handle picture;
    uint8_t date[6];  // 32-bit day number, 16-bit part
    uint8_t boolean;
    int16_t integer;
    int32_t longValue;  // long integer and time
  } value;
};
constexpr int16_t kChartNoValue = -1;

// Structure and records.
int16_t ChartTableCount(int16_t* count);
int16_t ChartFieldCount(int16_t table, int16_t* count);
// visible: with a host of version 1104 or later, the host's +272 is not 1;
// with an older host every table is visible. name may be null.
int16_t ChartTableInfo(int16_t table, uint8_t* visible, StringPtr name);
int16_t ChartFieldLength(int16_t table, int16_t field, int16_t* length);
int16_t ChartFieldType(int16_t table, int16_t field, int16_t* type);
// flags: bit 8 set for an invisible field. name may be null.
int16_t ChartFieldInfo(int16_t table, int16_t field, int16_t* type, int16_t* flags, StringPtr name, bool userView);
int16_t ChartFindName(ConstStringPtr name, int16_t* table, int16_t* field);
bool ChartViewDefined();
int16_t ChartViewTableToReal(int16_t table);
int16_t ChartViewFieldToReal(int16_t table, int16_t field);
int16_t ChartSelectionSize(int16_t table, int32_t* size);
int16_t ChartSelectedRecordNumber(int16_t table, int32_t* number);
int16_t ChartFirstRecord(int16_t table);
int16_t ChartNextRecord(int16_t table);
// 4002 when the number is outside the selection.
int16_t ChartGotoSelectedRecord(int16_t table, int32_t number);
int16_t ChartQueryTable(int16_t table);
int16_t ChartSortTable(int16_t table);

// Field values.
int16_t ChartGetFieldValue(int16_t table, int16_t field, ChartFieldValue* value);
int16_t ChartGetFieldHandle(int16_t table, int16_t field, Handle* cell);
// Drawn through the package's off-screen port, clipped to it.
int16_t ChartSetFieldPicture(int16_t table, int16_t field, Handle picture);

// Formulas, methods and variables.
int16_t ChartExecuteText(const uint8_t* text, int32_t length);
int16_t ChartEvaluateText(ChartFieldValue* result, const uint8_t* text, int32_t length);
int16_t ChartRunFormula(ChartFieldValue* result, Handle formula);
int16_t ChartTokenizeFormula(Handle text, Handle* formula);
int16_t ChartFormulaPicture(Handle formula, Handle* picture);
// A host value as a ChartFieldValue (type -1 for what the chart does not read).
void ChartValueFromResult(const TaggedValue* value, ChartFieldValue* out);
// The value as text by the formats; *text receives a new handle of exactly
// the text's length, or null on any failure.
int16_t ChartValueToText(const ChartFieldValue* value, int16_t dateFormat, int16_t timeFormat,
                         ConstStringPtr numberFormat, Handle* text);
int16_t ChartFindMethod(ConstStringPtr name, int32_t* number);
int16_t ChartExecuteMethod(int32_t number, Handle parameters, int16_t count);
// n + 1 cleared entries of 260 bytes, entry 0 (the method's result) undefined.
int16_t NewMethodParams(int16_t count, Handle* cell);
TaggedValue* MethodParamAt(int16_t index, Handle parameters);

// Processes, windows and others.
// Fills gChart's host version word and the host-storage byte (bit 26).
int16_t ChartReadHostInfo();
int16_t ChartCurrentProcess(int32_t* number);
// The free stack of the calling process in bytes (code 255), compared by the
// host with `needed`; the host's error word when less is free.
int16_t ChartStackLeft(int32_t needed, int32_t* left);
int16_t ChartWindowProcess(Handle window, int32_t* number);
bool ChartUpdatePending();
// The next event of the mask through the host's event wait (code 361), so
// that the other processes run meanwhile; without a host to serve it, the
// layer's own wait. True when an event came; *refused is set when the host
// will not wait (the process is ending).
bool ChartWaitNextEvent(int16_t mask, EventRecord* event, int32_t sleepTicks, bool* refused);
// One pass of a tracking loop (a slice or the legend dragged): the host's
// event wait (code 361, 2 ticks of sleep) gives its scheduler a turn; the
// mouse's place in the current port goes into *mouse. False when the button
// has come up or the host answers no wait (the loop ends then; *mouse stays
// as it was when the host did not answer).
bool ChartTrackMouse(Point* mouse);
int16_t ChartSetWindowTitle(Handle window, ConstStringPtr title);
int16_t ChartStructureFileName(StringPtr name, int16_t* value);
int16_t ChartLoadFromHandle(Handle h);
// Gives a window to a process (0: to none, so that no process's end
// closes it).
int16_t ChartSetWindowProcess(void* window, int32_t process);
// The path the host keeps for the package's files (entry 411): a folder,
// or a file whose folder is meant.
int16_t ChartHostFilePath(StringPtr path);
bool ChartToolBarShown();
// Whether the calling process has been asked to end (code 414); false when
// the host does not say.
bool ChartProcessEnding();
void ChartSetToolBar(int16_t state);
// Codes this host does not serve: the chart gets 0 or -1 and acts as if
// nothing were there.
int16_t ChartFieldAtPoint(int16_t h, int16_t v, int16_t* table, int16_t* field);
int16_t ChartHostQuery65();
int32_t ChartHostQuery80();
int16_t ChartHostQuery100(ConstStringPtr name, int32_t* cell);
int16_t ChartHostQuery101(ConstStringPtr name, int32_t a, int32_t b, int32_t c, int32_t d);
int16_t ChartHostQuery127(ConstStringPtr name, int32_t a, int32_t b, uint8_t* cell);

// Printing: the host's code, then the toolbox driver (its last error).
int16_t ChartPrintOpen();
void ChartPrintClose();

// Hot links: a link record is a 32-bit id followed by its length-prefixed
// name. This system has no hot-link service: none of these calls the host,
// and each answers what a cleared block reads as.
struct ChartHotLink {
  int32_t id;
  uint8_t name[256];
};
bool ChartHotLinkCheck(const ChartHotLink* link);
int16_t ChartHotLinkNew(const ChartHotLink* link, int16_t a, int16_t b, int16_t c, const uint8_t* text, int32_t d,
                        int32_t e);
int16_t ChartHotLinkRelease(const ChartHotLink* link);
int16_t ChartHotLinkClose(const ChartHotLink* link);
int16_t ChartHotLinkRead(const ChartHotLink* link, int32_t unused);
int16_t ChartHotLinkRegister(uint8_t flag, Handle list, const ChartHotLink* link);
// The link takes the (empty) chosen name and the given id; 1: nothing chosen.
int16_t ChartHotLinkChoose(ChartHotLink* link, int32_t id, int16_t count, int32_t value);
bool ChartHotLinkSameCheck(const ChartHotLink* first, const ChartHotLink* second);
int16_t ChartHotLinkInfo(int32_t* first, int32_t* second, const ChartHotLink* link);

// Names of tables and fields.
// The opening delimiter, the table's name, the closing delimiter, the
// field's name; "??" for a name the host cannot give.
void ChartFieldReferenceText(int16_t table, int16_t field, StringPtr out);
// "[" table "]" field. Untouched when the table's name cannot be read,
// emptied when the field's cannot.
void ChartFieldReferenceText2(int16_t table, int16_t field, StringPtr out);
// The number of the n-th visible table; n itself when n < 1.
int16_t ChartTableFromVisibleIndex(int16_t n);
// The number of the n-th usable field (visible unless a user view is
// defined, its type character not in excluded); -1 without a field count.
int16_t ChartFieldFromVisibleIndex(int16_t table, int16_t n, const char* excluded);
void ChartAppendPString(StringPtr destination, ConstStringPtr source);
bool IsAllZero(int32_t count, const void* bytes);
