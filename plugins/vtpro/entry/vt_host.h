// The report writer's reach of the host: the call-back received at
// initialisation and one thin wrapper per host service. Each wrapper clears
// a block of its own, fills what its entry code reads, calls the host and
// answers what the entry fills; host errors surface only where a wrapper
// says so (the cleared fields read as zero otherwise). Without a call-back
// (before initialisation) every wrapper answers as the host's "not served".
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

// Written before anything else at initialisation and never cleared.
extern HostEntryProc gVTHostCallBack;

// The call itself; the block's error (-1 without a call-back).
OSErr VTSendHost(int16_t code, EntryParamBlock* block);
void VTClearParamBlock(EntryParamBlock* block);

// Reals: this host keeps 8-byte doubles; the 10-byte form is the double
// followed by two bytes no reader uses.
void VTDoubleToExtended(double value, uint8_t extended[10]);
double VTExtendedToDouble(const uint8_t extended[10]);
bool VTHostRealsAreDoubles();

// Values by name (a leading byte 215 is passed tokenised, without it).
int32_t VTGetLongByName(ConstStringPtr name);
int32_t VTGetArraySizeByName(ConstStringPtr name);
// A new handle with the text, null for an empty name or text, another kind
// of value, or a host error. The caller owns it.
Handle VTGetTextByName(ConstStringPtr name);
// The kind byte of the named value, -1 when the name gives none.
int16_t VTValueKindByName(ConstStringPtr name);
void VTSetOK(int32_t value);

void VTFirstRecord(int16_t table, int16_t flagA, int16_t flagB);
void VTNextRecord(int16_t table, int16_t flagA, int16_t flagB);
// "[table]field" (the field for field >= 1); answers the field's flags word,
// or for a table alone its first value.
int32_t VTFieldNameText(int16_t table, int16_t field, StringPtr out);
// "[table]field" (the table alone for field 0 or less) of the physical
// numbers, named as the user's structure view names them when one is
// defined; each name at most 63 characters, the whole at most 255. The
// host's error, 0 when both names were found. `attributes` (when given)
// receives the field's attribute word, or for a table alone its invisible
// flag. Built with the structure lists (vt_structure_lists.cpp).
int16_t VTFieldReferenceText(int16_t table, int16_t field, StringPtr out, int16_t* attributes = nullptr);

// Statements of the host language; the current port is kept around them.
void VTRunStatement(const uint8_t* text, int32_t length);
// One statement per CR LF separated line; empty lines are skipped.
void VTRunStatements(Handle text);
// name(reference;event;argument)
void VTCallEventMethod(ConstStringPtr method, uint32_t reference, int32_t event, int32_t argument);

void VTSetProcessObject(void* object);
bool VTHostInfoBit28();
// The host's alert with the text (answers nothing in a host without a screen).
void VTShowAlert(ConstStringPtr text);
// Runs a report script: through project method `method` (above 0) with a
// copy of the text as its second parameter, else line by line. A copy or
// list that cannot be made beeps for 10 ticks.
void VTRunScript(int32_t method, Handle script);
// An event for the editor's own loops. From hosts of version 0x650 the
// host's scheduler waits (`sleep` ticks) unless the current process is
// flagged, which answers kind 33 at once; older hosts use the layer's wait.
bool VTWaitEvent(int16_t mask, EventRecord* event, int32_t sleep = 3);
// A key-down of the character with the command key held (256).
void VTPostCommandKey(uint8_t character);

// Bit (code mod 8) of byte (code / 8) of the layer's keyboard map; 55 is
// the command key, 58 the option key.
bool VTIsKeyDown(uint8_t keyCode);
// The smaller coordinates become top and left.
VTRect VTRectFromPoints(Point a, Point b);
void VTSetBlackForeground();
void VTSetWhiteBackground();
// A colour port of more than 7 bits a pixel: an off-screen world by its own
// depth, any other port by the main screen's.
bool VTIsDeepColorPort(GrafPtr port);

// The printer's defaults into the print record, the driver opened and
// closed between the host's begin and end of printing; the current
// resource file is put back.
void VTPrinterDefaults(Handle printRecord);
