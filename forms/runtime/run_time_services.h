// What the run-time tables, the form events, the object defaults and the
// walk over objects by binding need of the form run time's drawing, layout
// and entry steps. The drawing and layout steps, and the shell's showing of
// a pending window, are installed by default;
// an operation left null answers as a form with nothing to draw: no refresh,
// values prepared, an object moved by writing its rectangle, no window
// pending, no help, the entry's value confirmed.
#pragma once

#include <cstdint>

#include "forms/runtime/form_geometry.h"
#include "platform/base/types.h"

struct FormWindow;
struct FormEventContext;
struct RecordBuffer;


struct FormRunTimeServices {
  // The refresh step after methods ran (run: the methods ran outside a value
  // check).
  void (*refreshAfterRecordChange)(bool run, FormWindow* form);
  // Redraws the objects whose values changed, the focused object and its
  // editor (objects null: only the window's pending update region).
  void (*refreshFormValues)(FormWindow* form, Handle objects, Handle table, RecordBuffer* record,
                            Handle focused, Handle editor, int16_t tableNumber);
  // Prepares the variables of a list's active objects before drawing.
  bool (*prepareObjectValues)(Handle objects, Handle table, RecordBuffer* record);
  // Moves an object to a rectangle, redrawing it when asked.
  void (*moveFormObject)(FormWindow* form, Handle object, const Rect& rect, bool redraw);
  // Confirms the focused object's typed value in place.
  void (*confirmEntryValue)(FormEventContext* context);
  // The help system's answer to a help key.
  bool (*showHelpForKey)(int16_t key, int16_t code, int16_t modifiers, FormWindow* form);
  // Sends an area event to one plug-in area (mode 1), with the record given
  // as its data (null: the argument 0).
  void (*sendAreaEventToObject)(FormWindow* form, Handle area, int16_t mode, int16_t event,
                                const void* argument);
  // Shows a window the process has pending.
  void (*flushPendingWindow)();
};
void InstallFormRunTimeServices(const FormRunTimeServices* services);  // copied; null: the defaults
const FormRunTimeServices& FormRunTime();
