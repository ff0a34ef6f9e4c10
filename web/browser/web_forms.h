// Forms and pages shown through the browser, the session process's side:
// the waits for the browser's next request, the page the language sends,
// the methods a request asks the session to run, the hand-over of page
// writing to the session process, the preparation of a form for the
// browser and the application of a posted form.
//
// Contract:
// - The two SessionHandshake flags order the processes: the web connection
//   process writes the request and clears Waiting only after Busy is clear;
//   the session process clears Busy only when it is back in its wait (or
//   ending).
// - The web form state of a form shown through the browser is kept beside
//   its FormWindow (WebFormStateOf), made by OpenWebFormContext and released
//   by CloseWebFormContext.
// - Posted text is data: the bytes 1 that lead it are dropped; names that
//   match no object or variable are assigned only to an existing process
//   variable.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"
#include "shell/shell.h"

struct FormWindow;
struct FormShellHooks;
struct FormEventContext;

// What a form shown through the browser keeps between requests.
struct WebFormState {
  uint8_t done;
  uint8_t cancelled;
  int16_t action;         // 1 cancel, 2 accept, or the clicked button's action
  Handle clickedObject;   // not owned
  int16_t clickH;
  int16_t clickV;
  Str31 clickedVariable;  // the variable name of the last clicked object
  Handle savedPendingPage;  // the process's PendingPage while the form shows
};
// The state of a form opened through the browser; null for other forms.
WebFormState* WebFormStateOf(FormWindow* form);

// The current process sleeps on its own flag for at most `ticks`: true when
// the flag was cleared, false when the time ran out with it still set.
bool WaitOnOwnFlag(WaitedFlag* flag, int32_t ticks);

// Called by the forms' modal loops in a session: returns when a request must
// be handled by the caller, or with the process ending. The request is the
// SessionEvent's kind: 3 and 10 a posted form (ApplyPostedForm with the
// SessionEvent's Received stream), 14 and 15 a request text
// (ApplyWebFormRequest with FormData), 6 a record by number (Number), 7 a
// resync, 1 a menu item (Method); the form state then says whether the form
// is done (WebFormStateOf).
void WaitForWebForm();
// One request waited for; answers the OK value.
int16_t WaitForPageRequest();
// The page-sending command's wait: serves `page` (taken over) at the next
// requests; answers 1 when the process ended.
int16_t ShowWebPage(Handle page);
// Runs the SessionEvent's method for kind 8, 10 or 11.
void RunSessionMethod(int16_t code);
// A web connection process asks its session to write a page (kind 16 form
// page, 17 list page) into `stream`; answers the reply's error, 0 when the
// session ended.
OSErr AskSessionForPage(MemStream* stream, int16_t kind);

// The open and close of a form in a web process; pageChange set around a
// change of page. Open answers the form's load event methods' result.
int16_t OpenWebFormContext(Rect* rect, FormWindow* form, uint8_t pageChange);
void CloseWebFormContext(FormWindow* form, uint8_t pageChange);
// A posted form (form may be null: variables only).
void ApplyPostedForm(FormWindow* form, MemStream* posted);
// A request's query text for the form ("QZVar..." or "QZRefresh").
void ApplyWebFormRequest(FormWindow* form, Handle text);

// The text posted for a field of a list-entry form (null when none); the
// form keeps it.
Handle WebFormPostedFieldText(FormWindow* form, int16_t field);

// The steps of a post, for the page writers and the tests.
void ResetFormButtons(FormWindow* form);
void AssignPostedValue(ConstStringPtr name, Handle value);
void ApplyPostedVariable(FormWindow* form, ConstStringPtr variable, int16_t scope, Handle value);
void ApplyPostedField(FormWindow* form, ConstStringPtr tableAndField, Handle value);
bool ApplyPostedClickPoint(FormWindow* form, ConstStringPtr name, Handle value);
void ApplyImageClick(FormWindow* form);
void ApplyObjectClick(FormWindow* form);

// A click at `click` on the plug-in area of the session's current form that
// is bound to the variable (interprocess or process): the area receives the
// click event.
void ClickSessionArea(int32_t session, ConstStringPtr variable, uint8_t interprocess, Point click);

// The forms' wait for the browser's answer to `form` (the record windows'
// loops): WaitForWebForm, then the request it returned for is applied to the
// form — a posted form (kind 3; a method's post, 10, WaitForWebForm runs
// itself), a request text (14, 15), a record by number (6: its 0-based
// place in *chosenRow). Answers 3 when the form was accepted, 14 when
// cancelled, 6 for a chosen record, 0 when the form goes on, -1 when the
// process ends.
int16_t WaitForWebFormAnswer(FormWindow* form, int32_t* chosenRow);

// The forms' open and close of a form in a web process: a record form
// without objects yet is loaded from its table's form list (the close frees
// it), then OpenWebFormContext; a form that cannot be loaded is reported and
// ends cancelled.
void OpenWebFormWindow(FormEventContext* context);
void CloseWebFormWindow(FormWindow* form);

// The forms' web hooks (open, close, the wait for the browser's answer)
// filled in `hooks`.
void FillWebFormShellHooks(FormShellHooks* hooks);
