/*
 * Turns the chart forms' requests into calls on the host. An operation fills a DialogCall, whose
 * block starts zeroed, sends it under an entry code and reads the answer from the same block. User
 * areas are the exception to that one-way path: ChartDlgSetObjectProc records a routine in a small
 * table shared by the open forms, and the host later calls back into ChartUserAreaRoutine, which
 * looks the routine up by area name. ChartDlgClose removes a dialog's entries again. The two
 * functions at the end open and close a window from dialog resources without using a host block.
 */
#include "chart/chart_dialogs.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_alerts.h"
#include "chart/chart_host_call.h"
#include "chart/chart_memory.h"
#include "chart/forms/chart_object_dialogs.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"
#include "plugins/plugins.h"

namespace {

// The largest length that one length byte can state, so a buffer receiving such a text needs 256
// bytes.
constexpr int32_t kTextMax = 255;
// One byte of the field is the length byte; the limit follows the field if its size changes.
constexpr int32_t kSecondTextMax = int32_t(sizeof(EntryParamBlock::text2)) - 1;
constexpr int32_t kElementTextMax = 80;
constexpr int32_t kMinimumKindNone = 5;
constexpr int32_t kMinimumKindReal = 1;
constexpr int32_t kPictureTrailer = 6;

// A block aimed at one object of a dialog.
struct DialogCall {
  // The braces zero the whole block, so a field that an operation leaves unset reaches the host as
  // 0. p refers into this block: a copied DialogCall would still write to the original's fields,
  // so build each one where it is used.
  ChartHostBlock block{};
  EntryParamBlock& p = block.params;
  DialogCall(ChartDialog dialog, const char* name) {
    // long1 names the dialog for most codes. Calls that aim at no dialog pass 0 here, and some
    // then store an argument of their own in the same field.
    p.long1 = dialog;
    if (name != nullptr) CopyCString(reinterpret_cast<char*>(p.text2), name, int32_t(sizeof p.text2));
  }
  // The host answers into the same block, so results are read from p after this returns, while the
  // DialogCall is still alive.
  void Send(int16_t code) { ChartHostCallBlock(&block, code); }
};

// +310 back as a length-prefixed text, never past the field.
void SecondText(const EntryParamBlock& p, StringPtr out) {
  CopyPStringMax(out, p.text2, kSecondTextMax);
}

// The user areas whose routines the chart's open forms gave: the host
// serves every one through ChartUserAreaRoutine, which finds the routine by
// the area's name (the latest given wins, so a form opened over another
// with a like-named area draws its own). A dialog's entries go when it
// closes.
struct ChartUserArea {
  ChartDialog dialog;
  char name[32];
  intptr_t routine;
};
constexpr int kChartUserAreaRoom = 8;
// Entries 0 to gChartUserAreaCount - 1 are live and stand in the order they were given, oldest
// first. The lookup and the eviction both depend on that order.
ChartUserArea gChartUserAreas[kChartUserAreaRoom];
int gChartUserAreaCount = 0;

// Closes the gaps in place and keeps the order of the rest. With dialogs A, B, A, C, forgetting A
// leaves B, C and a count of 2. A dialog without entries changes nothing.
void ForgetChartUserAreas(ChartDialog dialog) {
  int kept = 0;
  for (int k = 0; k < gChartUserAreaCount; ++k)
    if (gChartUserAreas[k].dialog != dialog) gChartUserAreas[kept++] = gChartUserAreas[k];
  gChartUserAreaCount = kept;
}

// Keeps at most one entry for a pair of dialog and name. An older entry for the pair is taken out
// first, then the new one is appended, so giving a routine again also makes it the newest.
void RememberChartUserArea(ChartDialog dialog, const char* name, intptr_t routine) {
  int at = 0;
  while (at < gChartUserAreaCount &&
         (gChartUserAreas[at].dialog != dialog || std::strcmp(gChartUserAreas[at].name, name) != 0))
    ++at;
  if (at < gChartUserAreaCount) {  // given again: moves to the end as the latest
    for (int k = at; k + 1 < gChartUserAreaCount; ++k) gChartUserAreas[k] = gChartUserAreas[k + 1];
    --gChartUserAreaCount;
  }
  // Routine 0 ends here, after the old entry is gone, which is how a routine is taken away.
  if (routine == 0) return;
  // With 8 entries held, a ninth shifts the others down and drops entry 0, whose area then has no
  // routine unless another entry has the same name.
  if (gChartUserAreaCount == kChartUserAreaRoom) {  // the oldest makes room
    for (int k = 0; k + 1 < gChartUserAreaCount; ++k) gChartUserAreas[k] = gChartUserAreas[k + 1];
    --gChartUserAreaCount;
  }
  ChartUserArea& area = gChartUserAreas[gChartUserAreaCount++];
  area.dialog = dialog;
  CopyCString(area.name, name, int32_t(sizeof area.name));
  area.routine = routine;
}

// Searches from the newest entry back, since the host passes a name but no dialog that could tell
// two like-named areas apart.
intptr_t ChartUserAreaRoutineNamed(ConstStringPtr name) {
  if (name == nullptr) return 0;
  for (int k = gChartUserAreaCount - 1; k >= 0; --k) {
    const char* n = gChartUserAreas[k].name;
    // Lengths are compared first because the host's name has a length byte and no terminator to
    // rely on. This also keeps "Area" from matching "Area1".
    if (std::strlen(n) == name[0] && std::memcmp(n, name + 1, name[0]) == 0) return gChartUserAreas[k].routine;
  }
  return 0;
}

}  // namespace

// Called by the host, not by the forms. The event's message doubles as the return value.
void ChartUserAreaRoutine(int32_t*, ConstStringPtr areaName, const Rect* areaRect, EventRecord* event) {
  if (event == nullptr) return;
  const intptr_t routine = ChartUserAreaRoutineNamed(areaName);
  if (routine == 0) {
    event->message = kChartUserAreaNotHandled;
    return;
  }
  // The routine gets a record on this stack frame, so it must not keep the pointer. A missing
  // rectangle becomes an empty one at 0, 0.
  ChartUserAreaEvent e{int16_t(event->kind), areaRect != nullptr ? *areaRect : Rect{0, 0, 0, 0}, 0};
  reinterpret_cast<void (*)(ChartUserAreaEvent*)>(routine)(&e);
  // An answer of 0 leaves the message as the host set it.
  if (e.answer != 0) event->message = e.answer;
}

ChartDialog ChartDlgNew() {
  DialogCall c(0, nullptr);
  c.Send(EX_DIALOG_NEW);
  return c.p.long1;
}

// The form name travels in text and the title in text2, the field that carries the object name in
// other calls. The dialog to use afterwards is the one returned in long1; it stays 0 if the host
// sets nothing.
ChartDialog ChartDlgOpen(const char* form, ConstStringPtr title, const Rect* rect, int16_t kind, int16_t windowType,
                         uint8_t flag, ChartDialog record) {
  DialogCall c(0, nullptr);
  CopyCString(reinterpret_cast<char*>(c.p.text), form, int32_t(sizeof c.p.text));
  CopyPStringMax(c.p.text2, title, kSecondTextMax);
  c.p.long2 = reinterpret_cast<intptr_t>(rect);
  c.p.shortValue = kind;
  c.p.long3 = windowType;
  c.p.flag = flag;
  c.p.long4 = record;
  c.Send(EX_DIALOG_OPEN);
  return c.p.long1;
}

void ChartDlgClose(ChartDialog dialog) {
  // Forgotten before the host closes the form, so an area event arriving during the close can't
  // reach a routine of this dialog.
  ForgetChartUserAreas(dialog);
  DialogCall(dialog, nullptr).Send(EX_DIALOG_CLOSE);
}

// The result comes from flag2 and the cancelled state from flag, so the two answers are
// independent. hitName and cancelled may each be null when the caller doesn't need them.
bool ChartDlgModalFiltered(ChartDialog dialog, intptr_t filter, StringPtr hitName, uint8_t* cancelled) {
  DialogCall c(dialog, nullptr);
  c.p.long2 = filter;
  // The mark goes along only with a real filter; without one, both long2 and long3 stay 0.
  if (filter != 0) c.p.long3 = kNativeRoutineMark;
  c.Send(EX_DIALOG_MODAL);
  if (hitName != nullptr) SecondText(c.p, hitName);
  if (cancelled != nullptr) *cancelled = c.p.flag;
  return c.p.flag2 != 0;
}

bool ChartDlgModal(ChartDialog dialog, StringPtr hitName, uint8_t* cancelled) {
  return ChartDlgModalFiltered(dialog, 0, hitName, cancelled);
}

void ChartDlgEnterContext(ChartDialog dialog, intptr_t* context) {
  DialogCall c(dialog, nullptr);
  c.Send(EX_DIALOG_CONTEXT_ENTER);
  *context = c.p.long2;
}

void ChartDlgLeaveContext(ChartDialog dialog, intptr_t context) {
  DialogCall c(dialog, nullptr);
  c.p.long2 = context;
  c.Send(EX_DIALOG_CONTEXT_LEAVE);
}

void ChartDlgBeginUpdate(ChartDialog dialog) { DialogCall(dialog, nullptr).Send(EX_DIALOG_UPDATE_BEGIN); }
void ChartDlgEndUpdate(ChartDialog dialog) { DialogCall(dialog, nullptr).Send(EX_DIALOG_UPDATE_END); }

bool ChartDlgHitIs(ConstStringPtr hitName, const char* name) {
  // Compares through the host without naming a dialog: the wanted name goes in text2 and the hit
  // name in text.
  DialogCall c(0, name);
  CopyPStringMax(c.p.text, hitName, kTextMax);
  c.Send(EX_DIALOG_HIT_IS);
  return c.p.flag != 0;
}

void ChartDlgEnable(ChartDialog dialog, const char* name, uint8_t enable) {
  DialogCall c(dialog, name);
  c.p.flag = enable;
  c.Send(EX_DIALOG_OBJECT_ENABLE);
}

void ChartDlgSetObjectFlag(ChartDialog dialog, const char* name, uint8_t flag) {
  DialogCall c(dialog, name);
  c.p.flag = flag;
  c.Send(EX_DIALOG_OBJECT_FLAG);
}

void ChartDlgRedrawObject(ChartDialog dialog, const char* name) { DialogCall(dialog, name).Send(EX_DIALOG_OBJECT_REDRAW); }

void ChartDlgSetObjectProc(ChartDialog dialog, const char* name, intptr_t routine) {
  // Checked first because the table search compares names with strcmp, which can't take null.
  if (name == nullptr) return;
  RememberChartUserArea(dialog, name, routine);
  // One key and one routine serve all the chart's areas, so registering again for a further area
  // gives the same pair.
  RegisterAreaRoutine(kChartUserAreaKey, &ChartUserAreaRoutine);
  // The area's "name#" variable holds the key the host serves it under.
  DialogCall c(dialog, name);
  // The variable receives the shared key, not the routine's address; 0 detaches the area from the
  // key.
  c.p.long2 = routine != 0 ? kChartUserAreaKey : 0;
  c.Send(EX_DIALOG_OBJECT_SETUP);
}

void ChartDlgSetObjectOption(ChartDialog dialog, const char* name, uint8_t option) {
  DialogCall c(dialog, name);
  c.p.long2 = option;
  c.Send(EX_DIALOG_OBJECTS_SHOW);
}

void ChartDlgSetActiveIndex(ChartDialog dialog, int16_t index) {
  DialogCall c(dialog, nullptr);
  c.p.long2 = index;
  c.Send(EX_DIALOG_ACTIVE_INDEX_SET);
}

int32_t ChartDlgGetActiveIndex(ChartDialog dialog) {
  DialogCall c(dialog, nullptr);
  c.Send(EX_DIALOG_ACTIVE_INDEX_GET);
  return int32_t(c.p.long2);
}

void ChartDlgClearMinimum(ChartDialog dialog, const char* name) {
  DialogCall c(dialog, name);
  c.p.long2 = kMinimumKindNone;
  c.Send(EX_DIALOG_ENTRY_MIN_SET);
}

void ChartDlgSetMinimumReal(ChartDialog dialog, const char* name, double minimum) {
  DialogCall c(dialog, name);
  c.p.long2 = kMinimumKindReal;
  uint64_t bits;
  std::memcpy(&bits, &minimum, sizeof bits);
  // The number goes over as its raw 64 bits, low half first. For 1.0, bits 0x3FF0000000000000,
  // longs[0] is 0 and longs[1] is 0x3FF00000.
  c.p.value.longs[0] = int32_t(uint32_t(bits));
  c.p.value.longs[1] = int32_t(uint32_t(bits >> 32));
  c.Send(EX_DIALOG_ENTRY_MIN_SET);
}

void ChartDlgShowObject(ChartDialog dialog, const char* name, uint8_t flag) {
  DialogCall c(dialog, name);
  c.p.long2 = flag;
  c.Send(EX_DIALOG_OBJECTS_SHOW);
}

int32_t ChartDlgGetLong(ChartDialog dialog, const char* name) {
  DialogCall c(dialog, name);
  c.Send(EX_DIALOG_LONG_GET);
  return int32_t(c.p.objectValue);
}

void ChartDlgSetLong(ChartDialog dialog, const char* name, int32_t value) {
  DialogCall c(dialog, name);
  c.p.objectValue = value;
  c.Send(EX_DIALOG_LONG_SET);
}

double ChartDlgGetReal(ChartDialog dialog, const char* name) {
  DialogCall c(dialog, name);
  c.Send(EX_DIALOG_REAL_GET);
  return c.p.value.real;
}

void ChartDlgSetReal(ChartDialog dialog, const char* name, double value) {
  DialogCall c(dialog, name);
  c.p.value.real = value;
  c.Send(EX_DIALOG_REAL_SET);
}

void ChartDlgGetText(ChartDialog dialog, const char* name, StringPtr text) {
  text[0] = 0;
  DialogCall c(dialog, name);
  c.Send(EX_DIALOG_TEXT_GET);
  // Takes up to 255 characters, so text must have room for 256 bytes.
  CopyPStringMax(text, c.p.text, kTextMax);
}

void ChartDlgSetText(ChartDialog dialog, const char* name, ConstStringPtr text) {
  DialogCall c(dialog, name);
  CopyPStringMax(c.p.text, text, kTextMax);
  c.Send(EX_DIALOG_TEXT_SET);
}

void ChartDlgSetPicture(ChartDialog dialog, const char* name, int16_t pictureId) {
  Handle picture = FetchResource(FourCC("PICT"), pictureId);
  if (picture == nullptr) return;
  const int32_t size = HandleByteSize(picture);
  Handle copy = NewChartHandle(size + kPictureTrailer);
  if (copy != nullptr) {
    // Both handles are dereferenced only now, after the allocation; a pointer taken earlier could
    // be stale if allocating moved the block.
    CopyChartBytes(*picture, *copy, size);
    DialogCall c(dialog, name);
    c.p.handle = copy;
    c.Send(EX_DIALOG_VALUE_HANDLE_SET);
    DisposeChartHandle(copy);  // the host keeps a copy of its own
  }
  // Reached also when the copy couldn't be made, so the resource is released on both paths.
  ReleaseResourceData(picture);
}

void ChartDlgSetValue(ChartDialog dialog, const char* name, TaggedValue* value) {
  DialogCall c(dialog, name);
  c.p.handle = value;
  c.Send(EX_DIALOG_OBJECT_VALUE_SET);
}

void ChartDlgGetDate(ChartDialog dialog, const char* name, uint8_t date[6]) {
  DialogCall c(dialog, name);
  c.Send(EX_DIALOG_DATE_GET);
  // The size is taken from the block's field because date, as an array parameter, is really a
  // pointer and sizeof would give the pointer's size.
  std::memcpy(date, c.p.date, sizeof c.p.date);
}

void ChartDlgSetDate(ChartDialog dialog, const char* name, const uint8_t date[6]) {
  DialogCall c(dialog, name);
  std::memcpy(c.p.date, date, sizeof c.p.date);
  c.Send(EX_DIALOG_DATE_SET);
}

void ChartDlgNewTextArray(ChartDialog dialog, const char* name) { DialogCall(dialog, name).Send(EX_DIALOG_STRING_ARRAY_NEW); }
void ChartDlgNewLongArray(ChartDialog dialog, const char* name) { DialogCall(dialog, name).Send(EX_DIALOG_LONG_ARRAY_NEW); }

int32_t ChartDlgArraySize(ChartDialog dialog, const char* name) {
  DialogCall c(dialog, name);
  c.Send(EX_DIALOG_ARRAY_SIZE);
  return int32_t(c.p.long2);
}

void ChartDlgSetArrayRange(ChartDialog dialog, const char* name, int16_t first, int16_t second) {
  DialogCall c(dialog, name);
  c.p.long2 = first;
  c.p.long3 = second;
  c.Send(243);  // the host's two values of an array's range
}

void ChartDlgGetTextElement(ChartDialog dialog, const char* name, int32_t element, StringPtr text) {
  DialogCall c(dialog, name);
  c.p.long2 = element;
  c.Send(EX_DIALOG_ARRAY_TEXT_GET);
  CopyPStringMax(text, c.p.text, kTextMax);
}

int32_t ChartDlgGetNumberElement(ChartDialog dialog, const char* name, int32_t element) {
  DialogCall c(dialog, name);
  c.p.long2 = element;
  c.Send(EX_DIALOG_ARRAY_NUMBER_GET);
  return int32_t(c.p.long3);
}

void ChartDlgSetTextElement(ChartDialog dialog, const char* name, int32_t element, ConstStringPtr text) {
  DialogCall c(dialog, name);
  c.p.long2 = element;
  CopyPStringMax(c.p.text, text, kTextMax);
  c.Send(EX_DIALOG_ARRAY_TEXT_SET);
}

void ChartDlgSetNumberElement(ChartDialog dialog, const char* name, int32_t element, int32_t value) {
  DialogCall c(dialog, name);
  c.p.long2 = element;
  c.p.long3 = value;
  c.Send(EX_DIALOG_ARRAY_NUMBER_SET);
}

void ChartDlgFillList(ChartDialog dialog, const char* name, ResType kind, int16_t id) {
  DialogCall c(dialog, name);
  c.p.long2 = intptr_t(kind);
  c.p.long3 = id;
  c.Send(EX_DIALOG_ARRAY_FROM_RESOURCE);
}

void ChartDlgFillListFromText(ChartDialog dialog, const char* name, Handle text, int32_t split) {
  DialogCall c(dialog, name);
  c.p.handle = text;
  c.p.long2 = split;
  c.Send(EX_DIALOG_ARRAY_FROM_TEXT);
}

void ChartDlgFillTableList(ChartDialog dialog, const char* name, int32_t value, bool everyTable) {
  DialogCall c(dialog, name);
  // The handle field carries a plain number here, not an address.
  c.p.handle = reinterpret_cast<void*>(intptr_t(value));
  // 0 asks for every table; otherwise the list is limited to the user's structure view.
  // ChartDlgFillFieldList makes the same choice for fields.
  c.p.long4 = everyTable ? 0 : kUserStructureView;
  c.Send(EX_DIALOG_LIST_TABLES);
}

void ChartDlgFillFieldList(ChartDialog dialog, const char* name, int16_t table, bool everyField, intptr_t pointer) {
  DialogCall c(dialog, name);
  c.p.first = table;
  c.p.long4 = everyField ? 0 : kUserStructureView;
  c.p.long2 = pointer;
  c.Send(EX_DIALOG_LIST_FIELDS);
}

bool ChartDlgDragReport(ChartDialog dialog, intptr_t* third, intptr_t* fourth, StringPtr source, StringPtr target) {
  DialogCall c(dialog, nullptr);
  c.Send(EX_DIALOG_OBJECT_PAIR);
  if (third != nullptr) *third = c.p.long2;
  if (fourth != nullptr) *fourth = c.p.long3;
  // Takes the smaller of the two limits, so the copy stays within both the 80 characters promised
  // to the caller and the field it is read from.
  CopyPStringMax(source, c.p.text2, kElementTextMax < kSecondTextMax ? kElementTextMax : kSecondTextMax);
  CopyPStringMax(target, c.p.text, kElementTextMax);
  // The test for 0 is needed because an unanswered call leaves long4 at 0, which would otherwise
  // match a dialog of 0.
  return c.p.long4 == dialog && dialog != 0;
}

void ChartHostAlert(ConstStringPtr message) {
  DialogCall c(0, nullptr);
  // The message goes by address, in the field that otherwise names the dialog, so it isn't cut to
  // a text field's length.
  c.p.long1 = reinterpret_cast<intptr_t>(message);
  c.Send(EX_ALERT);
}

bool ChartHostConfirm(ConstStringPtr message) {
  DialogCall c(0, nullptr);
  c.p.long1 = reinterpret_cast<intptr_t>(message);
  c.Send(EX_CONFIRM);
  // Only the low byte of long2 counts as the answer: 1 is true, while 0x100 would be false.
  return uint8_t(c.p.long2) != 0;
}

// Moves the text into a handle without its length byte, and back again afterwards. text is both
// input and output and needs 256 bytes, since the edited formula may be longer than the one passed
// in.
bool ChartFormulaEditor(StringPtr text) {
  Handle h = NewChartHandle(text[0]);
  if (h == nullptr) return false;
  CopyChartBytes(text + 1, *h, text[0]);
  DialogCall c(0, nullptr);
  c.p.handle = h;
  c.p.first = 0;
  c.Send(248);  // the formula editor
  auto edited = static_cast<Handle>(c.p.handle);
  // The text is replaced whenever a handle comes back, whatever the function returns. With null it
  // stays as it was.
  if (edited != nullptr) {
    const int32_t size = HandleByteSize(edited);
    // A longer formula is cut to what a length byte can state: 300 bytes come back as the first
    // 255.
    const int32_t n = size < kTextMax ? size : kTextMax;
    std::memcpy(text + 1, *edited, size_t(n));
    text[0] = uint8_t(n);
    // The host may return the same handle or another one. Only a different one is freed here, as h
    // is disposed of below and must not be freed twice.
    if (edited != h) FreeHandle(edited);
  }
  DisposeChartHandle(h);
  return uint8_t(c.p.long1) != 0;
}

void ChartShowTip(ConstStringPtr tip, const Rect* rect) {
  DialogCall c(0, nullptr);
  CopyPStringMax(c.p.text2, tip, kSecondTextMax);
  c.p.long1 = reinterpret_cast<intptr_t>(rect);
  c.Send(EX_HELP_TIP_SHOW);
}

int32_t ChartStackLeft(int32_t minimum) {
  DialogCall c(0, nullptr);
  c.p.long1 = minimum;
  c.Send(EX_STACK_CHECK);
  return int32_t(c.p.long2);
}

// Shows the window before returning it, so the caller gets it visible and must end it with
// CloseChartDialogWindow.
WindowPtr OpenChartDialogWindow(ChartDocument* document, const GDevice* screen, int16_t id, void* storage) {
  (void)document;
  // A result other than 0 means the resources can't be used, so nothing is placed or loaded.
  if (DialogResourcesExist(id) != 0) return nullptr;
  // The 'DLOG' is placed on the screen first: the dialog opens there.
  Rect placed{};
  PlaceDialogResource(screen, FourCC("DLOG"), id, &placed);
  // The window pointer of -1 is the Toolbox convention for opening in front of all other windows.
  WindowPtr dialog = LoadDialogResource(id, storage, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  if (dialog == nullptr) return nullptr;
  ShowWindowRecord(dialog);
  return dialog;
}

void CloseChartDialogWindow(WindowPtr dialog) {
  // With no window, waiting events are left alone too, so this can be called after a failed open.
  if (dialog == nullptr) return;
  DisposeDialogRecord(dialog);
  // The mask has one bit per event kind: 2 + 4 + 8 + 16 + 32 = 62 covers kinds 1 to 5. Other
  // kinds, such as updates, stay queued.
  DiscardEvents(62);  // mouse down and up, key down and up, auto-key
}
