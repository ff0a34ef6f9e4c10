// The language commands of the report writer that are built so far: the
// report transfer commands that make a report value, save an area's report
// into one and take one back, the commands that make and dispose of an
// area without window, and the number of a display format by name. A
// report value (a BLOB) is the stored container with the exchange swap of
// its first ten bytes.
//
// BLOB parameters are slots holding the value's handle; the handle the
// host lends stays the host's: a command that gives a report back rewrites
// that handle's bytes, or puts a new handle in an empty slot.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kVTEmptyBlob = -8000;
constexpr int32_t kVTNotAnArea = -8008;

struct VTCommandCall {
  void** params;
  Handle package;
  Handle context;  // the guarded or looked-up area, else null
  intptr_t* result = nullptr;  // the host's result slot (a string result's buffer)
};

int32_t VTSaveAreaToBlob(const VTCommandCall& call);       // 6
int32_t VTNewReportToBlob(const VTCommandCall& call);      // 13
int32_t VTReplaceAreaFromBlob(const VTCommandCall& call);  // 25
int32_t VTNewOffscreenAreaCommand(const VTCommandCall& call);  // 41
int32_t VTDisposeAreaCommand(const VTCommandCall& call);   // 42
int32_t VTDisplayFormatCommand(const VTCommandCall& call);  // 77

// The report into the BLOB slot in exchange form; 0 or the writer's error
// (the slot unchanged then).
int32_t VTStoreReportInBlob(Handle document, Handle* slot);

// A text parameter: its length and the handle of its characters.
struct VTTextParam {
  int16_t length;
  Handle text;
};
// The handle's bytes into the text (an empty or missing handle empties it
// and frees its characters); the text's characters into *handle, made or
// resized to their count. 0, the memory error, or -50 for a missing
// pointer.
OSErr VTCopyHandleToText(Handle from, VTTextParam* to);
OSErr VTCopyTextToHandle(const VTTextParam* from, Handle* to);

constexpr int32_t kVTCancelled = -8003;
constexpr int32_t kVTUnknownKind = -8006;

int32_t VTFileToBlobCommand(const VTCommandCall& call);      // 3
int32_t VTAreaFileNameCommand(const VTCommandCall& call);    // 4
int32_t VTLoadFileCommand(const VTCommandCall& call);        // 9
int32_t VTPackageDataCommand(const VTCommandCall& call);     // 16
int32_t VTSaveFileCommand(const VTCommandCall& call);        // 24

// Loads a report document file into the area: an empty path asks for one.
// The chosen path comes back in `path` and its volume in `volume`. 0 (also
// for an empty file), -8003 cancelled or no such file, -8006 a document of
// the older kind, else the layer's file or memory error.
int32_t VTLoadReportFile(Handle context, StringPtr path, int16_t* volume);
// Saves the area's report into a document file (asking for the name when
// the path is empty or `askAlways` is 1). The report is written beside the
// old file first and put in its place only when wholly written, so a
// failed save leaves the old file as it was.
int32_t VTSaveReportFile(Handle context, StringPtr path, int16_t askAlways);
// A dialog's chosen name ending in ".vtp" and one character more loses the
// ".vtp" before that character.
void VTTrimDialogExtension(StringPtr name);

// Tests: called with each document file the commands open for writing,
// right after it opened (to make its writes fail).
void VTSetReportFileOpenHook(void (*hook)(int16_t fileNumber));
