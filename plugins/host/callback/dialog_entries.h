// The call-back's dialog codes: a package opens, drives and closes dialogs
// built from forms through them. The forms' dialogs sit above the plug-in
// host, so the program installs their operations here at start; without them
// every dialog code answers -1 (not served).
//
// Dialog records a package hands in (+272) are checked with `isLive`: any
// other pointer answers -1 and is not touched.
//
// Codes (block offsets as the framework's wrappers fill them):
//   200 +272 = a new dialog record; 202 and 336 close and free +272 (the
//       variable contexts 215 left entered are left first)
//   203 modal loop of +272 with filter +276 (or 0): +310 the hit name
//       (length-prefixed), +8 cancelled, +9 ended
//   215 +276 = a context record with the dialog's variables entered; 216
//       leaves it (a record 215 did not hand out: -50)
//   385 event +280 with filter +276: +304 taken, +308 done, +310 hit name,
//       +9 ended, +8 cancelled
//   394, 395 horizontal, vertical resize flag +276; 396 size limits: +272
//       horizontal minimum, +276 maximum, +280 vertical minimum, +284 maximum
//   249 alert, 250 confirmation (+276 = 1 accepted), 407 request (+276
//       answer in and out, +280 accept and +284 cancel titles or 0; +8
//       accepted): the message's address at +272, length-prefixed
//   201 open: +284 record of 200 (or +272, or 0), +10 form name, +310
//       title (length-prefixed), +276 rectangle address or 0, +280 window
//       definition, +8 close box, +308 dialog type, +9 hidden when +304 is
//       '6565'; +272 the dialog, error -1 when none opened
//   214 +8 = hit name +10 matches object name +310
//   226, 227 begin and end of an update; 363 close the window
//   233 go to page +276; 234 +276 = the current page
//   237 drop report: +10 target name, +310 source name, +276 view origin,
//       +280 target element, +284 source form window, +304 source element
//   261 +272 = the dialog of window +276
//   358 register modeless with call-back +276, its window entered in the
//       process's window table with kind +280; 359 unregister and close the
//       window; 360 route event +266, +276 = 1 when a dialog took it
//   381 handle event +280: +9 done, +8 the dialog ended accepted
//   397 resize the window to width +276, height +280; 405 +10 = focus name
//   409 timer: period +276, start tick +280
//   Zero-terminated texts handed in (+10 of 201, +310) have at most 81
//   characters; one with no terminator in its first 82 bytes answers -50
//   and nothing changes.
//   416 select object +310; 428 select text +276 to +280 (object +310 first
//       when named); 515 +266 = a copy of the edited text
//   258 +276 becomes the user value of +272, 259 +276 = that value: +272 a
//       dialog record (a dialog's window stands for its dialog) or another
//       window of the layer; anything else answers -1
//   262 on a dialog record's address: +276 = its window's 32-bit token
//       (WindowFromToken gives the window back; 0 while it has none)
//
// Routines a package hands in: the filter of 203 and 385 has the shape of
// PackageFormEventProc and the call-back of 358 that of PackageModelessProc.
// The forms call their own shapes; the host calls the package's routine
// through an adapter of its own, with the dialog record as the dialog's
// reference and the event record being handled: a click's point in screen
// (global) coordinates, a command's event (18) with the command in its
// message (menu in the high word, item in the low).
#pragma once

#include <cstdint>

#include "framework/framework.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct DialogRecord;
struct FormWindow;

struct DialogEntryServices {
  bool (*isLive)(const DialogRecord* dialog);
  DialogRecord* (*openTitled)(const char* form, ConstStringPtr title, const Rect* rect, int16_t dialogType,
                              int16_t windowDefinition, int16_t closeBox, DialogRecord* record, int16_t hidden);
  bool (*hitIs)(ConstStringPtr hitName, const char* name);
  void (*beginUpdate)(DialogRecord* dialog);
  void (*endUpdate)(DialogRecord* dialog);
  void (*gotoPage)(DialogRecord* dialog, int16_t page);
  int16_t (*currentPage)(DialogRecord* dialog);
  void (*dropReport)(DialogRecord* dialog, StringPtr targetName, int32_t* viewOrigin, int32_t* targetElement,
                     FormWindow** sourceForm, StringPtr sourceName, int32_t* sourceElement);
  DialogRecord* (*dialogOfWindow)(WindowPtr window);
  DialogRecord* (*registerModeless)(DialogRecord* dialog, bool (*callback)(DialogRecord*, EventRecord*));
  void (*unregisterModeless)(DialogRecord* dialog);
  uint8_t (*routeEvent)(EventRecord* event);
  void (*closeWindow)(DialogRecord* dialog);
  uint8_t (*handleEvent)(DialogRecord* dialog, EventRecord* event, StringPtr hitName, uint8_t* done, void* filter);
  uint8_t (*ended)(const DialogRecord* dialog);
  void (*focusName)(DialogRecord* dialog, StringPtr name);
  void (*setTimer)(DialogRecord* dialog, int32_t period, uint32_t startTick);
  void (*selectObject)(DialogRecord* dialog, const char* name);
  void (*selectText)(DialogRecord* dialog, int16_t start, int16_t end);
  Handle (*editText)(DialogRecord* dialog);
};
void InstallDialogEntryServices(const DialogEntryServices* services);  // copied; null: none

// The family the dispatcher asks; false for a code it does not serve.
bool DialogEntry(int16_t code, EntryParamBlock* block);

// type: the form event (4 click, 13 double click, 27 timer and the others
// of the forms run time); objectName zero-terminated, "" for none.
using PackageFormEventProc = void (*)(intptr_t dialog, EventRecord* event, const char* objectName, int16_t type);
// Answers whether the event was the dialog's.
using PackageModelessProc = uint8_t (*)(intptr_t dialog, EventRecord* event);

// Code 262's answer for the address of a live dialog record: true with the
// token of its window; false for any other address.
bool DialogWindowToken(const void* address, int32_t* value);
