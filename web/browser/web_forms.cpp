/*
 * Keeps a form alive for a web session, whose process sleeps between requests instead of reading a
 * keyboard. AskSessionForPage, run by another connection's process, puts a request in the
 * session's fields and wakes it. WaitForWebForm then writes the wanted page or hands a posted form
 * on, and ApplyPostedForm turns the posted pairs into variable values, field values, clicks and
 * the end of the form. What one form gathers between requests sits in WebFormState, made by
 * OpenWebFormContext and dropped by CloseWebFormContext. The two processes share the
 * SessionHandshake flags, so the order in which Busy and Waiting change matters.
 */
#include "web/browser/web_forms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/alerts.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/formpages/form_pages.h"
#include "web/formpages/object_layout.h"
#include "web/http/url_decode.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/pages/web_values.h"
#include "web/server/reply_sending.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/sessions/web_sessions.h"

namespace {

// Keyed by window and filled by OpenWebFormContext alone. Pointers to an entry survive later
// insertions, since an unordered_map doesn't move its elements, but not the erase in
// CloseWebFormContext.
std::unordered_map<FormWindow*, WebFormState> formStates;
// The forms whose objects the web's open loaded, with the header it loaded
// (its close frees them; a form that holds another header is not ours).
std::unordered_map<FormWindow*, Handle> formsLoadedForWeb;
// The posted field texts of a list-entry form, by field number.
std::unordered_map<FormWindow*, std::map<int16_t, Handle>> listFieldTexts;

// Active object types named here.
constexpr uint8_t kTypeEntered = 0;
constexpr uint8_t kTypeButton = 2;
constexpr uint8_t kTypeRadio = 3;
constexpr uint8_t kTypeCheckBox = 4;
constexpr uint8_t kTypePopup = 5;
constexpr uint8_t kTypeList = 6;
constexpr uint8_t kTypeInvisibleButton = 7;
constexpr uint8_t kTypeHighlightButton = 8;
constexpr uint8_t kTypePluginArea = 11;
constexpr uint8_t kTypeTab = 16;
constexpr uint8_t kTypePictureButton = 18;
constexpr uint8_t kTypeLibraryList = 21;
constexpr uint8_t kTypePictureGrid = 22;
constexpr uint8_t kTypeDropDown = 26;
constexpr uint8_t kTypeDefaultButton = 28;
constexpr uint8_t kTypeQueuedButton = 29;

WebConnectionFields* Own() { return CurrentWebFields(); }

// Tested after calls that may give up control, because the process can be told to stop while it
// sleeps. A missing context counts as ending too.
bool Ending() { return !CurrentProcessContext || CurrentProcessContext->abortRequested || quitFlag; }

// This sets the abort flag and the error code and then returns like any function, so a caller has
// to leave by itself afterwards.
void EndRunningMethod() {
  if (CurrentProcessContext) CurrentProcessContext->abortRequested = 1;
  LastRuntimeError = kUserAbortCode;
}

void FlushWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

// The wait of the session process for the next request: true when one was
// handed over, false on the time-out (OK 0, the process ends) or the end.
bool WaitForRequest(WebConnectionFields* f) {
  // Clearing Busy releases the process that asked for the previous answer, so this call is also
  // the signal that the answer is complete. Kind is cleared first, so a stale request cannot be
  // taken for a new one. The asker clears Waiting to hand over the next request.
  f->ShowsForm = 1;
  f->SessionEvent.Kind = 0;
  f->SessionHandshake.Busy = 0;
  f->SessionHandshake.Waiting = 1;
  const bool handed = WaitOnOwnFlag(&f->SessionHandshake.Waiting, f->SessionTimeout);
  f->SessionHandshake.Waiting = 0;
  // A time-out is told apart from a stop: when the process is already ending, OK is left as it is.
  if (!handed && !Ending()) {
    SetOKValue(0);
    EndRunningMethod();
  } else if (handed) {
    // Busy stays set from here until the next wait, which keeps the asker blocked while its
    // request is being worked on.
    f->SessionHandshake.Busy = 1;
  }
  f->ShowsForm = 0;
  // A request that arrives together with a stop is reported as none, so callers don't start work
  // in an ending process.
  return handed && !Ending();
}

// The form in the run state goes first, and RunningFormWindow is the fallback when there is no
// state or it names no form.
FormWindow* CurrentFormWindow() {
  const FormRunState* state = CurrentFormRunState();
  return state && state->currentFormWindow ? state->currentFormWindow : RunningFormWindow();
}

// The click a plug-in area receives from a browser: the tick count and the
// point in the area.
struct WebAreaClick {
  uint32_t tick;
  Point click;
};
constexpr int16_t kAreaClickEvent = 131;

// Returns the page writer's status, where WaitForWebForm takes 0 as success and sends the reply
// only then.
int16_t WriteFormPageFor(MemStream* stream) {
  FormWindow* form = CurrentFormWindow();
  // A selection shown as a list goes to the browser as the list page, whose
  // rows open their records; a list being edited is a form page.
  if (form && form->listMode && !form->listEditing) return WriteListPage(1, nullptr, nullptr, stream);
  return WriteFormPage(1, form ? form->objects : nullptr, stream);
}

// The size test is what makes the cast in AsVariable valid: an object of the right kind but too
// short is refused. Call it before AsVariable on an object whose kind isn't known.
bool IsVariableObject(Handle o) {
  return o && *o && ObjectHead(o)->kind == kObjVariable && HandleByteSize(o) >= int32_t(sizeof(VariableObject));
}

// The pointer leads into the handle's own block, so it must not be kept across anything that may
// resize, move or free that block.
const VariableObject* AsVariable(Handle o) { return reinterpret_cast<const VariableObject*>(*o); }

// The walk has no early stop. Visitors that want the first match keep it in a captured handle and
// ignore later objects. The next link is read after the visit, so a visitor must not free the
// object it is given.
template <typename Visit>
void ForEachPageObject(FormWindow* form, Visit visit) {
  if (!form) return;
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next)) visit(o);
}

// Lengths above 31 are cut so the copy fits a Str31. Code that compares names relies on the same
// limit, which is why ApplyPostedVariable cuts the posted name as well.
void NameOf(const VariableObject* v, Str31 name) {
  name[0] = v->variableName[0] > 31 ? 31 : v->variableName[0];
  std::memcpy(name + 1, v->variableName + 1, name[0]);
}

VariableTable* TableOfScope(int16_t scope) {
  return scope == kScopeInterprocess ? &InterprocessVariables : ProcessVariableTable();
}

void ReadVariable(ConstStringPtr name, int16_t scope, TaggedValue* value) {
  // Starting from undefined gives callers a defined tag to test, and AssignText reads a tag still
  // undefined as no such variable.
  MakeUndefinedValue(value);
  if (scope == kScopeInterprocess) GetInterprocessVariable(name, value);
  else GetProcessVariable(name, value);
}

// Stores a value that owns nothing of the variable (a number, a new text).
void StoreVariable(ConstStringPtr name, int16_t scope, TaggedValue* value) {
  VariableRef ref;
  MakeNamedVariableRef(name, scope, &ref);
  // The pending error is set aside and put back, so a store that fails while a form is applied
  // neither hides an earlier error nor leaves a new one.
  const int16_t saved = LastRuntimeError;
  LastRuntimeError = 0;
  ReplaceVariableValue(&ref, value);
  LastRuntimeError = saved;
}

// 1 (or 0) as a longint when the variable holds one, else as a real.
void SetButtonVariable(ConstStringPtr name, int16_t scope, int32_t number) {
  // The present value is read just for its type: a longint variable stays a longint, and anything
  // else, undefined included, receives a real. The number can exceed 1 when a picture grid passes
  // a cell number.
  TaggedValue held;
  ReadVariable(name, scope, &held);
  TaggedValue value;
  if (held.tag == kTagLongint) MakeLongintValue(&value, number);
  else MakeRealValue(&value, number);
  StoreVariable(name, scope, &value);
}

// The selected element of an array variable; the value shares its
// elements, so storing it back frees nothing.
void SelectArrayElement(ConstStringPtr name, int16_t scope, int32_t element) {
  TaggedValue held;
  ReadVariable(name, scope, &held);
  // Plain variables are left alone, and so are two-dimensional arrays.
  if (!IsArrayValue(&held) || held.tag == kTagArray2D) return;
  // Element 0 means no selection. With 5 elements, a posted 9 selects 5 and a posted -2 selects 0;
  // with 40000 elements, a posted 35000 ends at 32767.
  const int32_t count = ValueArrayCount(&held);
  if (element < 0) element = 0;
  if (element > count) element = count;
  // The selected element is kept in 16 bits: a longer array's later
  // elements cannot be selected (wrapped, the number would be negative).
  if (element > INT16_MAX) element = INT16_MAX;
  SetValueArrayCurrent(&held, int16_t(element));
  AssignVariableIn(TableOfScope(scope), name, &held);
}

// A posted text converted to the variable's type and assigned.
void AssignText(ConstStringPtr name, int16_t scope, Handle text) {
  TaggedValue held;
  ReadVariable(name, scope, &held);
  if (held.tag == kTagUndefined) return;  // only existing variables take posted values
  // These types take no posted text, so the variable keeps what it holds.
  if (IsArrayValue(&held) || held.tag == kTagPicture || held.tag == kTagBlob || held.tag == kTagPointer) return;
  // An empty value of the variable's own type is prepared as the target of the conversion, so a
  // longint variable is given a longint even though the browser sent characters.
  TaggedValue value;
  MakeUndefinedValue(&value);
  switch (held.tag) {
    case kTagReal: MakeRealValue(&value, 0); break;
    case kTagDate: MakeDateValue(&value, DateRec{}); break;
    case kTagBoolean: MakeBooleanValue(&value, false); break;
    case kTagInteger: MakeIntegerValue(&value, 0); break;
    case kTagLongint: MakeLongintValue(&value, 0); break;
    case kTagTime: MakeTimeValue(&value, 0); break;
    default: break;  // a text
  }
  TextToTypedValue(text, &value);
  StoreVariable(name, scope, &value);
}

// Setting bit 0x20 folds upper and lower case, which is exact when the word consists of letters,
// as the words searched for here do. A text shorter than the word gives false without a
// comparison.
bool ContainsNoCase(const uint8_t* text, int32_t length, const char* word) {
  const int32_t n = int32_t(std::strlen(word));
  for (int32_t i = 0; i + n <= length; ++i) {
    int32_t k = 0;
    while (k < n && (text[i + k] | 0x20) == (word[k] | 0x20)) ++k;
    if (k == n) return true;
  }
  return false;
}

bool HandleContainsNoCase(Handle h, const char* word) {
  return h && ContainsNoCase(reinterpret_cast<const uint8_t*>(*h), HandleByteSize(h), word);
}

// The maximum must not exceed 255, since the length goes into one byte. A null handle gives an
// empty string, and a longer text is cut.
void ToPString(Handle h, StringPtr out, int32_t maximum) {
  int32_t n = h ? HandleByteSize(h) : 0;
  if (n > maximum) n = maximum;
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, *h, size_t(n));
}

// A decoded name or value, without the byte 1 that leads it (posted text is
// never HTML): every such byte goes, since a text still led by one would be
// written into pages as HTML.
Handle DecodePart(const uint8_t* bytes, int32_t length) {
  // The result is a new handle that the caller must dispose of. Null means that memory or the
  // decoding failed, and ApplyPostedForm then skips the pair.
  Handle raw = MemNewHandleQuiet(length);
  if (!raw) return nullptr;
  if (length > 0) std::memcpy(*raw, bytes, size_t(length));
  Handle decoded = UrlDecodeToInternal(raw);
  MemDisposeHandle(raw);
  if (!decoded) return nullptr;
  const int32_t size = HandleByteSize(decoded);
  // Bytes 1, 1, 'A', 'B' give lead 2: the last two bytes move to the front and the size becomes 2.
  // A text made up of such bytes alone becomes empty.
  int32_t lead = 0;
  while (lead < size && uint8_t((*decoded)[lead]) == 1) ++lead;
  if (lead > 0) {
    std::memmove(*decoded, *decoded + lead, size_t(size - lead));
    // Shrinking a handle cannot run out of memory.
    (void)MemSetHandleSizeQuiet(decoded, size - lead);
  }
  return decoded;
}

// A posted number held to 32 bits.
int32_t NumberOf(Handle text) { return text ? ClampedNumberOfText(*text, HandleByteSize(text)) : 0; }

// Nothing is closed here. The end is written to the state, which WaitForWebFormAnswer reads, and
// to the window, whose closeRequested tells the run loop. Without a state, as with a null form,
// the call does nothing.
void EndForm(FormWindow* form, bool cancelled, int16_t action) {
  WebFormState* st = WebFormStateOf(form);
  if (!st) return;
  st->done = 1;
  st->cancelled = cancelled ? 1 : 0;
  st->action = action;
  form->cancelled = st->cancelled;
  // Action 1 is turned into the cancel reason, while other numbers pass unchanged, so an accepted
  // post (action 2) ends with reason 2.
  form->endReason = action == 1 ? uint8_t(kEndCancel) : uint8_t(action);
  form->closeRequested = 1;
}

FormEventContext ContextFor(FormWindow* form, Handle object) {
  FormEventContext context{};
  context.formWindow = form;
  context.hitObject = object;
  MakeUndefinedValue(&context.value);
  return context;
}

// The form's data entry check before an accepting button ends it.
bool WebFormEntryHasError(FormWindow* form, Handle object) {
  // The hook answers true when the record passes, hence the negation. Without a hook the entry
  // counts as correct.
  if (!FormRun().checkRecord) return false;
  FormEventContext context = ContextFor(form, object);
  return !FormRun().checkRecord(&context);
}

// The object's method, then the form's method for the click.
void RunWebObjectClickMethods(FormWindow* form, Handle object) {
  if (!FormRun().objectClick) return;
  FormEventContext context = ContextFor(form, object);
  FormRun().objectClick(&context);
}

// The text is a Pascal string whose first byte, 0x0d, is its length of 13. The literal is in two
// parts because a hexadecimal escape takes in as many digits as follow, and the A of "Are" would
// be read as one.
bool ConfirmWebFormCancel() { return ConfirmDialog(reinterpret_cast<ConstStringPtr>("\x0d" "Are you sure?")); }

constexpr int16_t kFormEventRefreshObject = 27;

void RefreshWebForm(FormWindow* form) {
  if (!FormRun().runFormEvent || !form) return;
  FormEventContext context = ContextFor(form, nullptr);
  FormRun().runFormEvent(&context, kFormEventRefreshObject);
}

// The cell of a picture button grid under the point: its format gives the
// columns and rows; cells count from 1, row by row.
int32_t PictureGridCell(Handle object, int32_t h, int32_t v) {
  // For a rect from (10, 20) to (110, 80) with 4 columns and 3 rows, a cell is 25 by 20. The point
  // h 70, v 45 falls in column 60 / 25 = 2 and row 25 / 20 = 1, counted from 0, so the result is 1
  // * 4 + 2 + 1 = 7.
  const VariableObject* button = AsVariable(object);
  double columns = 1, rows = 1;
  ParseIndicatorRange(button->displayFormat, &columns, &rows, nullptr, nullptr, nullptr, nullptr);
  // A count outside 1 to 1000 becomes 1, which avoids a division by zero and a conversion of a
  // huge double to an integer. Fractions are dropped.
  const int32_t across = columns >= 1 && columns <= 1000 ? int32_t(columns) : 1;
  const int32_t down = rows >= 1 && rows <= 1000 ? int32_t(rows) : 1;
  const Rect& r = ObjectHead(object)->rect;
  // At least one pixel per cell, so a grid with more columns than pixels doesn't divide by zero
  // below.
  const int32_t width = std::max<int32_t>(1, (r.right - r.left) / across);
  const int32_t height = std::max<int32_t>(1, (r.bottom - r.top) / down);
  // The clamp catches the pixels the division leaves over: 103 pixels in 4 columns make cells of
  // 25, and offset 102 would give column 4 where the last is 3. Points outside the rect go to the
  // nearest edge cell.
  const int32_t column = std::min<int32_t>(across - 1, std::max<int32_t>(0, (h - r.left) / width));
  const int32_t row = std::min<int32_t>(down - 1, std::max<int32_t>(0, (v - r.top) / height));
  return row * across + column + 1;
}

// Values are compared as the text they would have on a page. If either conversion fails the answer
// is false, so the caller stores the value rather than losing it.
bool SameText(const TaggedValue* a, const TaggedValue* b) {
  Handle ta = WebValueToText(a, 0, nullptr), tb = WebValueToText(b, 0, nullptr);
  const bool same = ta && tb && HandleByteSize(ta) == HandleByteSize(tb) &&
                    std::memcmp(*ta, *tb, size_t(HandleByteSize(ta))) == 0;
  MemDisposeHandle(ta);
  MemDisposeHandle(tb);
  return same;
}

// The field of the table's current record from a posted text, by the
// field's type; stored (and so marked modified) only when it changes, a
// text field always.
void SetFieldFromWebText(int16_t table, int16_t field, Handle text) {
  // The current value is read first because its tag decides how the text is converted and whether
  // there is anything to store. Errors raised on the way are dropped, and the caller's
  // LastRuntimeError is put back on both ways out.
  Token token;
  InitToken(&token, kTokenField);
  SetTokenFieldRef(&token, uint16_t(field), uint16_t(table), 0, nullptr);
  TaggedValue old;
  MakeUndefinedValue(&old);
  const int16_t saved = LastRuntimeError;
  LastRuntimeError = 0;
  if (GetFieldRefValue(&token, &old) != 0 || old.tag == kTagUndefined) {
    ClearValue(&old);
    LastRuntimeError = saved;
    return;
  }
  TaggedValue value;
  MakeUndefinedValue(&value);
  bool usable = true;
  switch (old.tag) {
    case kTagBoolean: {
      // A boolean is true just for the text "on", in either case, which is what browsers send for
      // a ticked box without a value of its own. A null or different text means false.
      const bool on = text && HandleByteSize(text) == 2 && ((*text)[0] | 0x20) == 'o' && ((*text)[1] | 0x20) == 'n';
      MakeBooleanValue(&value, on);
      break;
    }
    case kTagReal: MakeRealValue(&value, 0); break;
    case kTagDate: MakeDateValue(&value, DateRec{}); break;
    case kTagInteger: MakeIntegerValue(&value, 0); break;
    case kTagLongint: MakeLongintValue(&value, 0); break;
    case kTagTime: MakeTimeValue(&value, 0); break;
    case kTagText:
    case kTagAlpha:
    case kTagFixedString: break;
    default: usable = false; break;  // pictures, BLOBs, subtables
  }
  if (usable && old.tag != kTagBoolean) TextToTypedValue(text, &value);
  // The comparison is made after conversion, so an integer field holding 5 that is posted as "05"
  // counts as unchanged and the record isn't marked modified.
  if (usable && (old.tag == kTagText || !SameText(&old, &value))) SetFieldRefValue(&token, &value);
  ClearValue(&value);
  ClearValue(&old);
  LastRuntimeError = saved;
}

// A form without a proper header counts as one page, which makes requests for other pages fall
// outside the range in GoToWebFormPage.
int32_t FormPageCount(FormWindow* form) {
  if (!form->formHeader || ObjectHead(form->formHeader)->kind != kObjFormHeader) return 1;
  return ObjectAs<FormHeader>(form->formHeader)->pageCount;
}

// A page change asked by a button: within the form's pages, through the run
// time (which closes and opens the page around it).
void GoToWebFormPage(FormWindow* form, int32_t page) {
  const int32_t last = FormPageCount(form);
  // On page 3 of 3, a next-page button asks for 4 and nothing happens. Callers can therefore pass
  // the current page plus or minus 1, or 0 for no page, without checking.
  if (page < 1 || page > last || page == form->currentPage) return;
  form->requestedPage = int16_t(page);
  if (!FormRun().goToPage) return;
  FormEventContext context = ContextFor(form, nullptr);
  FormRun().goToPage(&context, int16_t(page));
}

int32_t WebObjectIdOf(Handle object, Handle pageObjects) { return WebObjectId(object, pageObjects); }

}  // namespace

bool WaitOnOwnFlag(WaitedFlag* flag, int32_t ticks) {
  // Sleeps once at most and then tells whether the flag was cleared; false means the time ran out
  // or the process was woken for something else. Callers that must go on waiting call it in a loop
  // and check between rounds that the other process still lives.
  if (!*flag) return true;
  WaitOnFlag(flag);
  DelayProcess(currentProcess, ticks);
  Yield();
  // The registration is withdrawn before returning, so the scheduler no longer watches a flag this
  // process has stopped waiting for.
  WaitOnFlag(nullptr);
  return *flag == 0;
}

WebFormState* WebFormStateOf(FormWindow* form) {
  auto found = formStates.find(form);
  return found == formStates.end() ? nullptr : &found->second;
}

// The handle stays the property of the map, so the caller must not free it. It goes away when the
// same field is posted again or the page or form closes. Null means the field wasn't posted.
Handle WebFormPostedFieldText(FormWindow* form, int16_t field) {
  auto texts = listFieldTexts.find(form);
  if (texts == listFieldTexts.end()) return nullptr;
  auto found = texts->second.find(field);
  return found == texts->second.end() ? nullptr : found->second;
}

// Requests the session can answer alone are handled inside the loop. Any other kind ends the call
// with SessionEvent still filled in for the caller. It returns in the same way when the process is
// ending, so callers test Ending before they read the event.
void WaitForWebForm() {
  WebConnectionFields* f = Own();
  if (!f) {
    EndRunningMethod();
    return;
  }
  for (;;) {
    FlushWindow();
    if (f->AuthPending || f->request.Sessionless) {
      // Nobody will post this form back: a sessionless dialog's page goes
      // out as the reply, and the method ends.
      if (f->request.Sessionless && !f->CurrentSoapRequest && FormShell().inDialogContext &&
          FormShell().inDialogContext() && !f->ReplySent) {
        // The session index names this process just while the page is written and sent, then gets
        // its former value back.
        const int32_t savedIndex = f->request.SessionIndex;
        f->request.SessionIndex = currentProcess;
        MemStreamOpen(&f->ReplyStream, 0, 0);
        if (WriteFormPageFor(&f->ReplyStream) == 0) {
          WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
          SendWebReply(&sender);
        }
        f->request.SessionIndex = savedIndex;
      }
      EndRunningMethod();
      return;
    }
    // Each pass returns here, and the wait itself reports the previous answer as finished by
    // clearing Busy.
    if (!WaitForRequest(f)) return;
    switch (f->SessionEvent.Kind) {
      case kSessionKindMethod:
      case kSessionKindRunMethod: RunSessionMethod(f->SessionEvent.Kind); break;
      // A null page means the pending page goes on being served; with none pending the call
      // returns at once.
      case kSessionKindFile: ShowWebPage(nullptr); break;
      case kSessionKindFormPage:
        // Received is the asker's own stream. The page is written straight into it while the asker
        // waits on Busy.
        if (f->SessionEvent.Received) WriteFormPageFor(f->SessionEvent.Received);
        break;
      case kSessionKindListPage:
        if (f->SessionEvent.Received) WriteListPage(1, nullptr, nullptr, f->SessionEvent.Received);
        break;
      default: return;
    }
    if (Ending()) return;
  }
}

// The answer 0 means the form is still open with no row chosen. An end recorded in the state goes
// before a chosen record, and an abort goes before both.
int16_t WaitForWebFormAnswer(FormWindow* form, int32_t* chosenRow) {
  WaitForWebForm();
  WebConnectionFields* f = Own();
  if (!f || Ending()) return kWebFormAborted;
  int16_t answer = 0;
  switch (f->SessionEvent.Kind) {
    case kSessionEventDataEntry: ApplyPostedForm(form, f->SessionEvent.Received); break;
    case kSessionKindTab:
    case kSessionKindRefresh: ApplyWebFormRequest(form, f->FormData); break;
    case kSessionKindRecord:
      if (chosenRow) *chosenRow = f->SessionEvent.Number;
      answer = kSessionKindRecord;
      break;
    default: break;
  }
  // Applying a post can run form and object methods, and one of those may have stopped the
  // process, so this is tested again.
  if (Ending()) return kWebFormAborted;
  const WebFormState* st = form ? WebFormStateOf(form) : nullptr;
  if (st && st->done) return st->cancelled ? kWebFormCancelled : kWebFormValidated;
  return answer;
}

// The result is the language's OK value. Where no further request can come, because there is no
// connection or the request has no session, OK becomes 0 and the method is ended instead of
// sleeping.
int16_t WaitForPageRequest() {
  WebConnectionFields* f = Own();
  if (!f || f->AuthPending || f->request.Sessionless) {
    SetOKValue(0);
    SetOK();
    EndRunningMethod();
    return 0;
  }
  if (!WaitForRequest(f)) {
    // With the session over nobody will fetch the page, so it is freed.
    MemDisposeHandleVar(&f->PendingPage);
    SetOKValue(0);
  }
  SetOK();
  return CurrentLanguageState() ? CurrentLanguageState()->okValue : 0;
}

// Takes over the page handle: it is freed at once without a connection, and otherwise becomes the
// pending page in place of the previous one. The result is 1 when the page cannot be shown or the
// process is ending, else 0.
int16_t ShowWebPage(Handle page) {
  WebConnectionFields* f = Own();
  if (!f) {
    MemDisposeHandle(page);
    return 1;
  }
  if (page) {
    MemDisposeHandle(f->PendingPage);
    f->PendingPage = page;
    f->LastPageFolderRef = {};
  }
  // Without a session there is no later request to wait for, so the page is left in PendingPage
  // and the method goes on.
  if (f->request.Sessionless || !f->PendingPage) return 0;
  // The page stays on show while requests come in, and the loop ends when PendingPage has become
  // empty or the process stops. A method run from here may itself clear or replace the page.
  for (;;) {
    WaitForPageRequest();
    if (Ending()) return 1;
    const int16_t kind = f->SessionEvent.Kind;
    if (kind == kSessionKindMethod || kind == kSessionKindPostedForm || kind == kSessionKindRunMethod) {
      RunSessionMethod(kind);
    }
    if (!f->PendingPage || Ending()) break;
  }
  return Ending() ? 1 : 0;
}

void RunSessionMethod(int16_t code) {
  WebConnectionFields* f = Own();
  if (!f) return;
  const int16_t method = f->SessionEvent.Method;
  Handle params = nullptr;
  // A count of -1 says that no parameter block is passed, which differs from a block holding zero
  // values.
  int16_t count = -1;
  if (code == kSessionKindPostedForm) {
    ApplyPostedForm(nullptr, f->SessionEvent.Received);
  } else {
    // The block is detached from the connection before the method runs. The method may wait for
    // further requests, and these must not find or free parameters that are still in use.
    params = f->PostedValues;
    count = params ? f->PostedValueCount : -1;
    f->PostedValues = nullptr;
    f->PostedValueCount = 0;
  }
  MethodEntry entry;
  // An unknown method number skips the run, but the parameters are still freed and the window
  // flushed below.
  if (method > 0 && GetMethodEntry(ProjectMethods, method, &entry)) {
    int16_t blocks = 0;
    Handle codeBlocks = LoadFormCCQZ(entry.id, &blocks, nullptr);
    if (codeBlocks) {
      ProcessContext* self = CurrentProcessContext;
      void* currentForm = self ? self->forms.currentForm : nullptr;
      // The method runs with no current form, so its commands don't act on the form that was
      // interrupted. The old form is put back afterwards.
      if (self) self->forms.currentForm = nullptr;
      // Must be matched by the callChainPop after the call, or the call chain would keep an entry
      // for a method that has ended.
      CurrentDebugHooks().callChainPushCode(method, 0);
      ExecuteDatabaseMethod(codeBlocks, blocks, count, params, method);
      CurrentDebugHooks().callChainPop();
      if (self) self->forms.currentForm = currentForm;
      MemDisposeHandleList(&codeBlocks, &blocks);
    }
  }
  // The block is the method's for the call only: cleared and freed.
  DisposeWebMethodParams(params, count);
  FlushWindow();
  // An abort ends the called method, not the form that was waiting, so the code is cleared. The
  // abortRequested flag is left alone, and Ending still sees a real stop.
  if (LastRuntimeError == kUserAbortCode) LastRuntimeError = 0;
}

// Here f belongs to the asking connection and s to the session. The result is -109 without a
// connection or stream, and otherwise 0 or the status of sending the reply. A session that is
// missing or ends meanwhile gives 0 with no reply sent from here.
OSErr AskSessionForPage(MemStream* stream, int16_t kind) {
  WebConnectionFields* f = Own();
  if (!f || !stream) return -109;
  const int32_t index = f->request.SessionIndex;
  WebConnectionFields* s = index >= 1 ? webSessionServices.fieldsOf(index) : nullptr;
  if (!s) return 0;
  ProcessContext* session = ProcessContextAt(int16_t(index));
  // Evaluated afresh after each sleep, since the session may end while this process waits for it
  // and would then never clear Busy.
  auto sessionEnding = [&] { return !session || !session->inUse || session->ended || session->abortRequested; };
  while (s->SessionHandshake.Busy && !sessionEnding() && !Ending()) WaitOnOwnFlag(&s->SessionHandshake.Busy, 60);
  if (sessionEnding()) return 0;
  // The request is filled in completely before this process next gives up control. The session
  // reads these fields as soon as it wakes, and clearing Waiting is what tells it that a request
  // was handed over rather than timed out.
  s->SessionHandshake.Waiting = 0;
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kind;
  s->SessionEvent.Received = stream;
  // The session writes the page from its own request fields, so it borrows the asker's identity
  // for this one answer. Index and number are cleared again below.
  s->request.SessionIndex = f->request.SessionIndex;
  s->request.SessionNumber = f->request.SessionNumber;
  s->request.PageNumber = f->request.PageNumber;
  // A delay of 0 ends the session's sleep now, rather than when its time-out expires.
  DelayProcess(int16_t(index), 0);
  while (s->SessionHandshake.Busy && !sessionEnding() && !Ending()) WaitOnOwnFlag(&s->SessionHandshake.Busy, 60);
  if (sessionEnding()) return 0;
  // The stream belongs to the asker and may be gone after this call, so the session must not keep
  // a pointer to it.
  s->SessionEvent.Received = nullptr;
  s->request.SessionIndex = 0;
  s->request.SessionNumber = 0;
  int16_t result = 0;
  // A page written into the asker's reply stream is sent from here, unless a reply has already
  // gone out. For another stream the caller decides what to do with the contents.
  if (stream == &f->ReplyStream && !f->ReplySent) {
    WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
    result = SendWebReply(&sender);
  }
  return result;
}

int16_t OpenWebFormContext(Rect* rect, FormWindow* form, uint8_t pageChange) {
  if (rect) *rect = Rect{50, 50, 300, 300};
  if (!form) return 0;
  WebFormState& st = formStates[form];
  // The state is reset for each page because clickedObject refers to objects of the page shown
  // before. Just the page set aside at the first opening is carried over, since it has to last
  // until the form closes.
  const Handle kept = st.savedPendingPage;
  st = WebFormState{};
  st.savedPendingPage = kept;
  WebConnectionFields* f = Own();
  if (f) {
    // A page that was on show steps aside while the form is open, and CloseWebFormContext puts it
    // back. On a page change it is already set aside.
    if (!pageChange && f->PendingPage) {
      MemDisposeHandle(st.savedPendingPage);
      st.savedPendingPage = f->PendingPage;
      f->PendingPage = nullptr;
    }
    f->LastPageFolderRef = {};
  }
  if (rect) form->windowRect = *rect;
  if (form->currentPage == 0) form->currentPage = 1;
  // A dialog comes with its form loaded but no page shown yet: the page's
  // objects are the ones its page is written from.
  if (!form->objects && form->formHeader && HandleByteSize(form->formHeader) >= int32_t(sizeof(FormHeader))) {
    const int16_t pages = ObjectAs<FormHeader>(form->formHeader)->pageCount;
    // A page number beyond the last falls back to the first, or to 0 when the form has no pages.
    if (form->currentPage > pages) form->currentPage = pages >= 1 ? 1 : 0;
    form->objects = FormPageObjects(form->formHeader, form->currentPage);
  }
  // The variables start from a known state and the page's lists are filled
  // before a page is written.
  if (!pageChange && !ProcessVariablesSwapped()) ResetFormVariables(&form->formHeader);
  FillObjectLists(form->objects);
  // Changing pages stops here: variables keep their values and the load event isn't run a second
  // time.
  if (pageChange) return 0;
  // The event methods get the address of the record pointer and may replace it, so the result is
  // written back to the form.
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  RunLoadedFormEventMethods(form->table, &record, form->formNumber, form->formNumber, form->tableNumber, kOnLoad,
                            form->formHeader, form);
  form->record = record;
  return 0;
}

// The close event runs and the posted list texts are freed on a page change as well. The code
// tokens, the state and the page set aside go when the form itself closes.
void CloseWebFormContext(FormWindow* form, uint8_t pageChange) {
  if (!form) return;
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  RunLoadedFormEventMethods(form->table, &record, form->formNumber, form->formNumber, form->tableNumber,
                            kOnCloseForm, form->formHeader, form);
  form->record = record;
  auto texts = listFieldTexts.find(form);
  if (texts != listFieldTexts.end()) {
    for (auto& [field, text] : texts->second) MemDisposeHandle(text);
    listFieldTexts.erase(texts);
  }
  if (pageChange) return;
  // The form's and its table's method tokens go with the form.
  if (form->formCode) MemDisposeHandleList(&form->formCode, &form->formCodeCount);
  if (form->tableCode) MemDisposeHandleList(&form->tableCode, &form->tableCodeCount);
  // Cleared so that a second close finds nothing to free.
  form->formCode = form->tableCode = nullptr;
  form->formCodeCount = form->tableCodeCount = 0;
  auto found = formStates.find(form);
  if (found == formStates.end()) return;
  WebConnectionFields* f = Own();
  // A page the form's methods sent meanwhile is served; else the kept one.
  if (f && !f->PendingPage) f->PendingPage = found->second.savedPendingPage;
  else MemDisposeHandle(found->second.savedPendingPage);
  formStates.erase(found);
}

// Browsers send nothing for a button that wasn't pressed or a box that wasn't ticked. Resetting
// them before a post is applied is what makes their variables read 0, and the posted pairs then
// set the others.
void ResetFormButtons(FormWindow* form) {
  ForEachPageObject(form, [](Handle o) {
    if (!IsVariableObject(o)) return;
    const VariableObject* v = AsVariable(o);
    if (v->variableName[0] == 0) return;
    Str31 name;
    NameOf(v, name);
    const int16_t scope = v->interprocess ? kScopeInterprocess : kScopeProcess;
    switch (v->displayType) {
      case kTypeButton:
      case kTypeRadio:
      case kTypeCheckBox:
      case kTypeDefaultButton:
      case kTypeQueuedButton: SetButtonVariable(name, scope, 0); break;
      case kTypePopup:
      case kTypeList:
      case kTypeTab:
      case kTypeLibraryList:
      case kTypeDropDown: SelectArrayElement(name, scope, 0); break;
      default: break;
    }
  });
  if (WebFormState* st = WebFormStateOf(form)) st->clickedObject = nullptr;
}

// Dots become underscores, so a posted "order.total" goes to the process variable order_total. If
// there is no such variable AssignText ignores the value.
void AssignPostedValue(ConstStringPtr name, Handle value) {
  Str31 variable;
  variable[0] = name[0] > 31 ? 31 : name[0];
  for (int32_t i = 1; i <= variable[0]; ++i) variable[i] = name[i] == '.' ? '_' : name[i];
  AssignText(variable, kScopeProcess, value);
}

void ApplyPostedVariable(FormWindow* form, ConstStringPtr variable, int16_t scope, Handle value) {
  Str255 name;
  std::memcpy(name, variable, size_t(variable[0]) + 1);
  // In a compiled database "0x4142" is read in pairs from the third character: 41 and 42, giving
  // the two bytes 'A' and 'B'. An odd last digit is dropped.
  if (name[0] >= 2 && name[1] == '0' && (name[2] | 0x20) == 'x' && CompiledDatabaseFlag) {
    // A compact reference written as hexadecimal pairs.
    Str255 decoded = {0};
    for (int32_t i = 3; i + 1 <= name[0]; i += 2) {
      const char pair[3] = {char(name[i]), char(name[i + 1]), 0};
      decoded[++decoded[0]] = uint8_t(std::strtol(pair, nullptr, 16));
    }
    std::memcpy(name, decoded, size_t(decoded[0]) + 1);
  }
  if (name[0] > 31) name[0] = 31;
  // This name is a signal and not a variable: its presence accepts the form, whatever value comes
  // with it.
  if (name[0] == 7 && std::memcmp(name + 1, "zzzdone", 7) == 0) {
    EndForm(form, false, 2);
    return;
  }
  Handle bound = nullptr;
  ForEachPageObject(form, [&](Handle o) {
    // The first object that matches in both name and scope is used, and the same name in the other
    // scope doesn't count.
    if (bound || !IsVariableObject(o)) return;
    const VariableObject* v = AsVariable(o);
    const int16_t own = v->interprocess ? kScopeInterprocess : kScopeProcess;
    Str31 objectName;
    NameOf(v, objectName);
    if (own == scope && NameCompare(objectName, name) == 0) bound = o;
  });
  if (!bound) {
    // No object shows it: an existing variable still takes the value.
    AssignText(name, scope, value);
    return;
  }
  const VariableObject* v = AsVariable(bound);
  WebFormState* st = WebFormStateOf(form);
  switch (v->displayType) {
    case kTypeEntered: AssignText(name, scope, value); break;
    case kTypeButton:
    case kTypeRadio:
    case kTypeCheckBox:
    case kTypeDefaultButton:
      // The posted value is ignored, because being posted at all means pressed or ticked. If
      // several such objects are posted, the last one becomes the clicked object whose action is
      // run.
      SetButtonVariable(name, scope, 1);
      if (st) st->clickedObject = bound;
      break;
    // These take the posted number as their selection without counting as clicked, whereas a tab
    // does both.
    case kTypePopup:
    case kTypeList:
    case kTypeLibraryList:
    case kTypeDropDown: SelectArrayElement(name, scope, NumberOf(value)); break;
    case kTypeTab:
      SelectArrayElement(name, scope, NumberOf(value));
      if (st) st->clickedObject = bound;
      break;
    default: break;
  }
}

// "3-7" means field 7 of table 3, and "0-7" means field 7 of the form's own table. A text without
// a dash is ignored.
void ApplyPostedField(FormWindow* form, ConstStringPtr tableAndField, Handle value) {
  if (!form) return;
  char text[64];
  const int32_t n = tableAndField[0] > 63 ? 63 : tableAndField[0];
  std::memcpy(text, tableAndField + 1, size_t(n));
  text[n] = 0;
  char* dash = std::strchr(text, '-');
  if (!dash) return;
  *dash = 0;
  // Numbers outside 16 bits name no table or field (wrapped, they would).
  const long long tableNumber = std::strtoll(text, nullptr, 10);
  const long long fieldNumber = std::strtoll(dash + 1, nullptr, 10);
  if (tableNumber < 0 || tableNumber > 32767 || fieldNumber <= 0 || fieldNumber > 32767) return;
  int16_t table = int16_t(tableNumber);
  const int16_t field = int16_t(fieldNumber);
  if (table == 0) table = form->tableNumber;
  // Storing would change the record current at this moment, while the texts belong to the row
  // being edited. They are held for WebFormPostedFieldText instead.
  if (form->listMode && form->listEditing) {
    // A list-entry form keeps the text for its own table's fields.
    if (table != form->tableNumber) return;
    // Copied because ApplyPostedForm frees the value after each pair. A null value is kept as an
    // empty text, so the field still counts as posted.
    Handle copy = value ? MemDupHandleQuiet(value, nullptr) : MemNewHandleQuiet(0);
    if (!copy) return;
    // Looking up the slot creates it when new. A field posted twice keeps the later text.
    Handle& slot = listFieldTexts[form][field];
    MemDisposeHandle(slot);
    slot = copy;
    return;
  }
  SetFieldFromWebText(table, field, value);
}

// Browsers send a click on an image input as two pairs, such as "12.x" = 34 and "12.y" = 8. Each
// call stores one coordinate for the picture with id 12. False means the name isn't of this form
// or no picture has that id, and the caller then treats it as a variable name.
bool ApplyPostedClickPoint(FormWindow* form, ConstStringPtr name, Handle value) {
  if (!form || name[0] < 3) return false;
  const uint8_t axis = name[name[0]] | 0x20;
  if (name[name[0] - 1] != '.' || (axis != 'x' && axis != 'y')) return false;
  int32_t id = 0;
  for (int32_t i = 1; i <= name[0] - 2; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    id = id * 10 + (name[i] - '0');
    // Checked after each digit, so a long run of digits is refused long before the 32-bit number
    // could overflow.
    if (id > 1000000) return false;
  }
  Handle picture = nullptr;
  ForEachPageObject(form, [&](Handle o) {
    if (picture) return;
    const uint8_t kind = ObjectHead(o)->kind;
    if ((kind == kObjPicture || kind == kObjLibraryPicture) && WebObjectIdOf(o, form->objects) == id) picture = o;
  });
  if (!picture) return false;
  WebFormState* st = WebFormStateOf(form);
  if (!st) return false;
  st->clickedObject = picture;
  const int32_t at = NumberOf(value);
  const int16_t coordinate = int16_t(at < -32768 ? -32768 : at > 32767 ? 32767 : at);
  if (axis == 'x') st->clickH = coordinate;
  else st->clickV = coordinate;
  return true;
}

// The posted point is relative to the picture. A picture at left 40 clicked at 15 gives form
// position 55, which is then looked up among the buttons lying over it.
void ApplyImageClick(FormWindow* form) {
  WebFormState* st = WebFormStateOf(form);
  if (!st || !st->clickedObject) return;
  const Rect& frame = ObjectHead(st->clickedObject)->rect;
  const int32_t h = frame.left + st->clickH, v = frame.top + st->clickV;
  Handle hit = nullptr;
  ForEachPageObject(form, [&](Handle o) {
    if (hit || !IsVariableObject(o)) return;
    const uint8_t type = AsVariable(o)->displayType;
    // These are the button kinds tested for lying under the point. The first match in the object
    // list wins, and the right and bottom edges don't belong to a button.
    if (type != kTypeInvisibleButton && type != kTypeHighlightButton && type != kTypePictureButton &&
        type != kTypePictureGrid)
      return;
    const Rect& r = ObjectHead(o)->rect;
    if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) hit = o;
  });
  if (!hit) {
    // A click on bare picture is no click, so the picture must not remain as the clicked object.
    st->clickedObject = nullptr;
    return;
  }
  const VariableObject* button = AsVariable(hit);
  Str31 name;
  NameOf(button, name);
  const int16_t scope = button->interprocess ? kScopeInterprocess : kScopeProcess;
  int32_t number = 1;
  if (button->displayType == kTypePictureGrid) number = PictureGridCell(hit, h, v);
  // A button without a name has no variable to set, but its action and methods still run.
  if (name[0] > 0) SetButtonVariable(name, scope, number);
  st->clickedObject = hit;
  ApplyObjectClick(form);
}

void ApplyObjectClick(FormWindow* form) {
  WebFormState* st = WebFormStateOf(form);
  if (!st || !st->clickedObject || !IsVariableObject(st->clickedObject)) return;
  // Kept in a local because a page change below resets the state and its clickedObject, while the
  // methods at the end still need the object that was clicked.
  Handle object = st->clickedObject;
  const VariableObject* v = AsVariable(object);
  NameOf(v, st->clickedVariable);
  const uint8_t action = v->action;
  // Actions that end the form return before the click methods run. If the entry check fails or the
  // cancel isn't confirmed, the form stays open and the methods run as for a plain button.
  switch (action) {
    case 1: EndForm(form, true, 1); return;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      if (!WebFormEntryHasError(form, object)) {
        EndForm(form, false, action);
        return;
      }
      break;
    case 7:
      if (ConfirmWebFormCancel()) {
        EndForm(form, true, 1);
        return;
      }
      break;
    case 8: GoToWebFormPage(form, 1); break;
    case 9: GoToWebFormPage(form, form->currentPage - 1); break;
    case 10: GoToWebFormPage(form, form->currentPage + 1); break;
    case 11: GoToWebFormPage(form, FormPageCount(form)); break;
    case 15: {
      TaggedValue value;
      Str31 name;
      NameOf(v, name);
      ReadVariable(name, v->interprocess ? kScopeInterprocess : kScopeProcess, &value);
      const double page = IsArrayValue(&value) ? ValueArrayCurrent(&value) : ValueAsNumber(&value);
      // The button's variable, or the selected element of its array, names the page: 2.7 goes to
      // page 2. Numbers out of range become 0, which GoToWebFormPage ignores, and the test comes
      // before the conversion so a huge double is never cast.
      GoToWebFormPage(form, page >= 1 && page <= 32767 ? int32_t(page) : 0);
      break;
    }
    default: break;
  }
  RunWebObjectClickMethods(form, object);
}

// Values are assigned first, pair by pair, and the end of the form and the click follow, so
// methods that run see all the posted values. A null form is allowed: variables are still set, but
// there is no object, field or end to apply.
void ApplyPostedForm(FormWindow* form, MemStream* posted) {
  // Comes before the test for data, since a post with nothing in it still means that no button is
  // pressed.
  if (form) ResetFormButtons(form);
  if (!posted || !posted->handle) return;
  const auto* data = reinterpret_cast<const uint8_t*>(*posted->handle);
  int32_t length = MemStreamLength(posted);
  // The data ends at its last line end.
  if (length >= 2 && ((data[length - 2] == '\r' && data[length - 1] == '\n') ||
                      (data[length - 2] == '\n' && data[length - 1] == '\r'))) {
    length -= 2;
  } else if (length >= 1 && (data[length - 1] == '\r' || data[length - 1] == '\n')) {
    length -= 1;
  }
  // A copy: assignments may run code that moves the stream's handle.
  std::string body(reinterpret_cast<const char*>(data), size_t(length));
  bool accepted = false, cancelled = false;
  size_t at = 0;
  // Moving past the last pair leaves the position at size + 1, which ends the loop. An empty body
  // makes one pass with an empty pair, which is skipped.
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    at = end + 1;
    if (pair.empty()) continue;
    // Splitting comes before decoding, so an encoded '&' or '=' inside a value isn't taken for a
    // separator. Later '=' signs belong to the value, and a pair without one has an empty value.
    const size_t equals = pair.find('=');
    const std::string rawName = pair.substr(0, equals);
    const std::string rawValue = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    Handle name = DecodePart(reinterpret_cast<const uint8_t*>(rawName.data()), int32_t(rawName.size()));
    Handle value = DecodePart(reinterpret_cast<const uint8_t*>(rawValue.data()), int32_t(rawValue.size()));
    if (!name || !value) {
      MemDisposeHandle(name);
      MemDisposeHandle(value);
      continue;
    }
    // The words are looked for in names and values alike, so a button may carry them in either. If
    // both words turn up in one post, accepting wins below.
    if (HandleContainsNoCase(name, "cancel") || HandleContainsNoCase(value, "cancel")) cancelled = true;
    if (HandleContainsNoCase(name, "accept") || HandleContainsNoCase(value, "accept")) accepted = true;
    const int32_t nameSize = HandleByteSize(name);
    const auto* n = reinterpret_cast<const uint8_t*>(*name);
    // The first '-' anywhere is preferred to the first '.', and the choice also gives the scope:
    // '-' for interprocess, '.' for process. For a name such as QZfield-3-7 the first dash is the
    // separator, which leaves "3-7" for ApplyPostedField.
    int32_t separator = -1;
    for (int32_t i = 0; i < nameSize && separator < 0; ++i)
      if (n[i] == '-') separator = i;
    for (int32_t i = 0; i < nameSize && separator < 0; ++i)
      if (n[i] == '.') separator = i;
    Str255 whole;
    ToPString(name, whole, 255);
    if (separator < 0) {
      AssignPostedValue(whole, value);
    } else {
      const int16_t scope = n[separator] == '-' ? kScopeInterprocess : kScopeProcess;
      Str255 after;
      after[0] = uint8_t(std::min<int32_t>(nameSize - separator - 1, 255));
      std::memcpy(after + 1, n + separator + 1, after[0]);
      // Radio buttons of one group share a name, so the chosen button is identified by the value.
      // The roles are swapped here: the value names the variable, and the part after the separator
      // is passed on as the value.
      if (ContainsNoCase(n, nameSize, "QZradio")) {
        Str255 variable;
        ToPString(value, variable, 255);
        Handle part = MemNewHandleQuiet(after[0]);
        if (part) {
          std::memcpy(*part, after + 1, after[0]);
          ApplyPostedVariable(form, variable, scope, part);
          MemDisposeHandle(part);
        }
      } else if (ContainsNoCase(n, nameSize, "QZvar")) {
        ApplyPostedVariable(form, after, scope, value);
      } else if (ContainsNoCase(n, nameSize, "QZfield")) {
        ApplyPostedField(form, after, value);
      } else if (!ApplyPostedClickPoint(form, whole, value)) {
        AssignPostedValue(whole, value);
      }
    }
    MemDisposeHandle(name);
    MemDisposeHandle(value);
  }
  if (form) {
    if (accepted) EndForm(form, false, 2);
    else if (cancelled) EndForm(form, true, 1);
    WebFormState* st = WebFormStateOf(form);
    if (st && st->clickedObject) {
      // A picture is just where the click landed and the button under the point has yet to be
      // found; other objects were named directly by the post.
      const uint8_t kind = ObjectHead(st->clickedObject)->kind;
      if (kind == kObjPicture || kind == kObjLibraryPicture) ApplyImageClick(form);
      else ApplyObjectClick(form);
    }
  }
}

// Text holding posted variables is copied into a temporary stream, so it takes the same path as a
// real post and the caller keeps its handle. A refresh is passed on just outside a dialog.
void ApplyWebFormRequest(FormWindow* form, Handle text) {
  if (!text) return;
  if (FindTextInHandle("QZVar", text) >= 0) {
    MemStream posted;
    MemStreamOpen(&posted, 0, 0);
    MemStreamWrite(&posted, *text, HandleByteSize(text));
    ApplyPostedForm(form, &posted);
    MemStreamDispose(&posted);
    return;
  }
  if (FindTextInHandle("QZRefresh", text) >= 0 && !(FormShell().inDialogContext && FormShell().inDialogContext())) {
    RefreshWebForm(form);
  }
}

// Called from another process, which works in the session's context for the length of the call.
// Nothing may return between the two switches, or the caller would go on running in the wrong
// context.
void ClickSessionArea(int32_t session, ConstStringPtr variable, uint8_t interprocess, Point click) {
  if (session < 1 || session > 32767 || !FormShell().sendAreaEvent) return;
  ProcessContext* context = LiveProcessContext(int16_t(session));
  FormRunState* state = FormRunStateOf(int16_t(session));
  FormWindow* form = state ? state->currentFormWindow : nullptr;
  if (!context || !form) return;
  ProcessContext* previous = SwitchProcessContext(context);
  Handle area = nullptr;
  ForEachPageObject(form, [&](Handle o) {
    if (area || !IsVariableObject(o)) return;
    const VariableObject* v = AsVariable(o);
    Str31 name;
    NameOf(v, name);
    // The flags are compared as yes or no, since two nonzero values need not be equal.
    if ((v->interprocess != 0) == (interprocess != 0) && NameCompare(name, variable) == 0) area = o;
  });
  if (area && AsVariable(area)->displayType == kTypePluginArea) {
    WebAreaClick data{CurrentTicks(), click};
    FormShell().sendAreaEvent(area, kAreaClickEvent, &data);
  }
  SwitchProcessContext(previous);
}

void OpenWebFormWindow(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form) return;
  // A record form comes from its table's form list, as in a window; a
  // dialog brings its own.
  if (!form->formHeader && form->table) {
    // The chosen number is written back to the form, because the load and close events are later
    // run with it.
    form->formNumber = ChooseFormNumber(form->table, form->tableNumber, form->formNumber, form->listMode != 0);
    FormListEntry entry{};
    Handle header = nullptr;
    if (form->formNumber != 0 && GetFormListEntry(TableFormList(form->table), form->formNumber, &entry))
      header = LoadFormObjects(entry.resource, nullptr, true);
    // A header too small for FormHeader is treated like a failed load, since the page count is
    // read from it further down.
    if (!header || HandleByteSize(header) < int32_t(sizeof(FormHeader))) {
      // Freeing an unsound form before its refusal is reported.
      if (header) (void)DisposeObjectList(header);
      ReportFormNotLoaded();
      form->closeRequested = 1;
      form->cancelled = 1;
      return;
    }
    form->formResourceId = entry.resource;
    form->formHeader = header;
    form->opened = 1;
    // Remembering the header is what lets CloseWebFormWindow free this one and leave alone a
    // header the form brought with it.
    formsLoadedForWeb[form] = header;
    const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
    if (form->currentPage < 1 || form->currentPage > pages) form->currentPage = pages >= 1 ? 1 : 0;
    form->objects = FormPageObjects(header, form->currentPage);
  }
  Rect rect;
  OpenWebFormContext(&rect, form, 0);
}

void CloseWebFormWindow(FormWindow* form) {
  // Goes first because the close event's methods still need the form's header and objects, which
  // are freed below.
  CloseWebFormContext(form, 0);
  if (!form) return;
  auto loaded = formsLoadedForWeb.find(form);
  if (loaded == formsLoadedForWeb.end()) return;
  // If the form has been given another header since, that one has a different owner and is left in
  // place.
  const bool ours = loaded->second == form->formHeader;
  formsLoadedForWeb.erase(loaded);
  if (!ours) return;
  // The header owns every page's objects.
  FormPageObjects(form->formHeader, 0);
  // Freeing a closing form's objects: nothing is left to answer.
  (void)DisposeObjectList(form->formHeader);
  // An empty formHeader is also what makes OpenWebFormWindow load the form again if the window is
  // reused.
  form->formHeader = nullptr;
  form->objects = nullptr;
  form->opened = 0;
}

// The form shell reaches the web versions of opening, closing and waiting through these pointers;
// other hooks in the structure are left untouched.
void FillWebFormShellHooks(FormShellHooks* hooks) {
  hooks->openWebForm = OpenWebFormWindow;
  hooks->closeWebForm = CloseWebFormWindow;
  hooks->waitForWebForm = WaitForWebFormAnswer;
}
