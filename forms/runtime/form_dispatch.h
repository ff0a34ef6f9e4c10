// FormHandleEvent: the one entry through which a form shown in a window
// receives its window's events and the form events posted to it. It sets up
// the process's form context, hands the event to the routine of its kind
// (FormRunHandlers), serves the requests the event or its methods left in the
// form window (page, redraw, drop, focus, pending object, selection, error
// method, refresh) and restores the context.
//
// A request takes effect at the end of the next event for its form window,
// which is why dialogs post kind 37 after setting one. A failed leave of the
// entry drops a page change or a focus request; nothing is retried.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct FormWindow;

// Form window event kinds posted besides the toolbox's.
enum : int16_t {
  kFormEventOpen = 16,
  kFormEventClose = 17,
  kFormEventIdle = 18,
  kFormEventValidateQuery = 19,
  kFormEventRecordLoaded = 21,
  kFormEventRecordUnloading = 22,
  kFormEventBeginUpdate = 31,
  kFormEventEndUpdate = 32,
  kFormEventOutsideCall = 33,
  kFormEventValidateEntry = 34,
  kFormEventResized = 35,
  kFormEventMenuCommand = 36,
  kFormEventServeRequests = 37,
  kFormEventRefresh = 38,
  kFormEventWheel = 39,
  kFormEventHighLevel = 40,
  kFormEventAreasRefresh = 70,
  kFormEventWebAccept = 99,
  kFormEventWebCancel = 100,
};

// Form event run for the whole form after a resize (E2).
constexpr int16_t kFormEventResize = 29;

// The run time's globals, published at every entry: the current form's table
// and object list, the origin of the form's drawing (the negated scroll
// offsets) and the port of the current form.
extern Handle CurrentFormTable;
extern Handle CurrentFormObjects;
extern int16_t FormOriginH;
extern int16_t FormOriginV;

void FormHandleEvent(FormWindow* form, EventRecord* event);

struct FormEventContext;
// The object a request of the language names: the enterable field object
// of requestedField (and requestedFieldTable), else the enterable variable
// object of requestedVariable, else requestedFocusObject. The request is
// left as it is.
Handle FindRequestedFocusObject(FormEventContext* context);

// The language's page and cancel commands (installed as the command library's
// higher services): the first or last page is asked for, the entry ends as
// cancelled. `window` is the running method's form window.
void FormSetRequestedPage(void* window, bool lastPage);
void FormCancelEntry(void* window);
// The accept action: the entry ends as validated.
void FormAcceptEntry(void* window);

// The form nesting level: raised by each begin-update event (31), lowered by
// each end-update event (32) and by PopFormNesting; never below 0.
int16_t FormNestingLevel();
void PopFormNesting();
