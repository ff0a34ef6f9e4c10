/*
 * Wraps the host's form calls in a session object and adds the about box, the message boxes and
 * two small dialog calls. Each request fills a cleared parameter block and goes out through
 * VTSendHost. Filling methods address the context made by the constructor, reading methods the
 * dialog that Run opened, and Run insists that the two are the same value. So the order is
 * construct, check Ready, fill, Run, read, destroy. Refused fills and updates are ignored, while
 * refused reads give 0, an empty text or null.
 */
#include "plugins/vtpro/entry/vt_dialogs.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// The tag the host gives back with a package's own dialog.
constexpr intptr_t kDialogTag = 0x36353635;  // '6565'
constexpr int16_t kHostStrings = 15003, kAboutLine = 158;
constexpr uint8_t kDialogTextRoom = 247;

// Builds a cleared block with the dialog in long1 and the object name in text2 as a C string, cut
// so that its closing zero fits. A null name leaves text2 empty, for calls about the whole dialog.
EntryParamBlock DialogBlock(intptr_t dialog, const char* name) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = dialog;
  if (name != nullptr) {
    const size_t n = std::min(std::strlen(name), sizeof b.text2 - 1);
    std::memcpy(b.text2, name, n);
    b.text2[n] = 0;
  }
  return b;
}

// Both are length-prefixed strings, so `to` needs room + 1 bytes. With room 247, a text of 250
// characters arrives as its first 247.
void CopyCutText(StringPtr to, ConstStringPtr from, uint8_t room) {
  const uint8_t n = std::min<uint8_t>(from[0], room);
  to[0] = n;
  std::memcpy(to + 1, from + 1, n);
}

// The name of a button of a radio group: the prefix and its digit.
void RadioName(char* out, size_t room, const char* prefix, int16_t digit) {
  std::snprintf(out, room, "%s%d", prefix, int(digit));
}

}  // namespace

// The port is captured in the initialiser list, before any host call can change it. A refused
// context leaves 0, which Ready reports; the resource file is pushed either way, so the destructor
// pops it unconditionally.
VTDialogSession::VTDialogSession(Handle package, Handle area)
    : package_(package), area_(area), port_(CurrentPort()) {
  VTPushResourceFile(package_);
  EntryParamBlock b = DialogBlock(0, nullptr);
  context_ = VTSendHost(EX_DIALOG_NEW, &b) == 0 ? b.long1 : 0;
  if (context_ != 0 && area_ != nullptr) VTContext(area_)->openDialog = context_;
}

VTDialogSession::~VTDialogSession() {
  if (context_ != 0) {
    // Cleared before the close, so the area never holds a context that is already closed.
    if (area_ != nullptr) VTContext(area_)->openDialog = 0;
    // The record of the dialog context goes with the dialog, or alone when
    // no dialog took it.
    EntryParamBlock b = DialogBlock(dialog_ != 0 ? dialog_ : context_, nullptr);
    (void)VTSendHost(EX_DIALOG_CLOSE, &b);
  }
  VTPopResourceFile(package_);
  SetCurrentPort(static_cast<GrafPtr>(port_));
}

void VTDialogSession::SetLong(const char* name, int32_t value) {
  // Values are remembered only until the form opens. Run sets dialog_ before it replays them
  // through this method, so the replay adds nothing to the vector it is walking.
  if (dialog_ == 0) numbers_.emplace_back(name, value);
  EntryParamBlock b = DialogBlock(context_, name);
  b.objectValue = value;
  (void)VTSendHost(EX_DIALOG_LONG_SET, &b);
}

void VTDialogSession::SetText(const char* name, ConstStringPtr text) {
  EntryParamBlock b = DialogBlock(context_, name);
  CopyCutText(b.text, text, kDialogTextRoom);
  (void)VTSendHost(EX_DIALOG_TEXT_SET, &b);
}

// Sends a private copy, so the caller's handle is neither handed over nor changed. When the copy
// cannot be allocated the object is left as it was.
void VTDialogSession::SetLongText(const char* name, Handle text) {
  // The host keeps a copy of its own; ours goes at once.
  const int32_t size = text != nullptr ? HandleByteSize(text) : 0;
  Handle copy = AllocHandle(size);
  if (copy == nullptr) return;
  if (size > 0) std::memcpy(*copy, *text, size_t(size));
  EntryParamBlock b = DialogBlock(context_, name);
  b.handle = copy;
  (void)VTSendHost(EX_DIALOG_TEXT_SET_FROM_HANDLE, &b);
  FreeHandle(copy);
}

// Takes ownership of `list`: the caller must not use or free it after this call.
void VTDialogSession::SetList(const char* name, Handle list) {
  if (list == nullptr) list = AllocHandle(0);
  if (list == nullptr) return;
  // A BLOB value record holding the list: the host takes a copy, the
  // record (and with it the list) is released here.
  TaggedValue value{};
  value.tag = kTagBlob;
  SetValueDataSize(&value, uint32_t(HandleByteSize(list)));
  SetValueDataHandle(&value, list);
  EntryParamBlock b = DialogBlock(context_, name);
  b.handle = &value;
  (void)VTSendHost(EX_DIALOG_OBJECT_VALUE_SET, &b);
  ClearValue(&value);
}

void VTDialogSession::SetRadio(const char* prefix, int16_t first, int16_t last, int16_t chosen) {
  char name[64];
  for (int16_t digit = first; digit <= last; ++digit) {
    RadioName(name, sizeof name, prefix, digit);
    // Every button of the range gets a value, so an earlier choice is switched off. With digits 1
    // to 3 and 2 chosen the host receives 0, 1, 0; a choice outside the range clears the whole
    // group.
    SetLong(name, digit == chosen ? 1 : 0);
  }
}

// A refused read also gives 0, so the caller cannot tell it from a stored 0.
int32_t VTDialogSession::Long(const char* name) const {
  EntryParamBlock b = DialogBlock(dialog_, name);
  return VTSendHost(EX_DIALOG_LONG_GET, &b) == 0 ? int32_t(b.objectValue) : 0;
}

// `out` must have room for 256 bytes. It is emptied before the host is asked, so a refused read
// leaves an empty text and not old bytes.
void VTDialogSession::Text(const char* name, StringPtr out) const {
  EntryParamBlock b = DialogBlock(dialog_, name);
  out[0] = 0;
  if (VTSendHost(EX_DIALOG_TEXT_GET, &b) == 0) CopyCutText(out, b.text, 255);
}

Handle VTDialogSession::LongText(const char* name) const {
  EntryParamBlock b = DialogBlock(dialog_, name);
  if (VTSendHost(EX_DIALOG_OBJECT_HANDLE_GET, &b) != 0) return nullptr;
  return static_cast<Handle>(b.handle);
}

int16_t VTDialogSession::Radio(const char* prefix, int16_t first, int16_t last) const {
  char name[64];
  for (int16_t digit = first; digit <= last; ++digit) {
    RadioName(name, sizeof name, prefix, digit);
    // Only the value 1 counts as set, and the lowest digit wins if several are.
    if (Long(name) == 1) return digit;
  }
  return 0;
}

void VTDialogSession::Enable(const char* name, bool on) const {
  EntryParamBlock b = DialogBlock(dialog_, name);
  b.flag = on ? 1 : 0;
  (void)VTSendHost(EX_DIALOG_OBJECT_ENABLE, &b);
}

void VTDialogSession::BeginUpdate() const {
  EntryParamBlock b = DialogBlock(dialog_, nullptr);
  (void)VTSendHost(EX_DIALOG_UPDATE_BEGIN, &b);
}

void VTDialogSession::EndUpdate() const {
  EntryParamBlock b = DialogBlock(dialog_, nullptr);
  (void)VTSendHost(EX_DIALOG_UPDATE_END, &b);
}

void VTDialogSession::SelectWhole(const char* name) const {
  EntryParamBlock b = DialogBlock(dialog_, name);
  (void)VTSendHost(EX_DIALOG_OBJECT_ACTIVATE, &b);
  // The selection request carries no object name, so the object has to be activated first.
  b = DialogBlock(dialog_, nullptr);
  b.long2 = 1;
  b.long3 = 255;
  (void)VTSendHost(EX_DIALOG_TEXT_SELECT, &b);
}

// Opens the form on the session's context, sends the remembered numbers again, then loops on the
// host's modal call until the user cancels or an accepting step is agreed to.
int16_t VTDialogSession::Run(const char* form, ConstStringPtr title, int16_t openWord, const Step& step) {
  if (context_ == 0) return -1;
  static const uint8_t kNoRect[8] = {};
  EntryParamBlock b = DialogBlock(0, nullptr);
  // The form name travels as a C string with its closing zero, 11 bytes for "VT_ABOUT_d", whereas
  // the title goes as a length-prefixed string.
  std::memcpy(b.text, form, std::min(std::strlen(form) + 1, sizeof b.text));
  if (title != nullptr) CopyCutText(b.text2, title, uint8_t(sizeof b.text2 - 1));
  else b.text2[0] = 0;  // the form's own title
  b.long2 = reinterpret_cast<intptr_t>(kNoRect);
  b.long3 = openWord;
  b.shortValue = 1;
  b.long4 = context_;
  b.objectValue = kDialogTag;
  dialog_ = VTSendHost(EX_DIALOG_OPEN, &b) == 0 ? b.long1 : 0;
  // The fills went to context_ and the reads go to dialog_, so a dialog with another value would
  // not show what was filled in. The destructor still closes whatever dialog_ holds.
  if (dialog_ == 0 || dialog_ != context_) return -1;
  if (!numbers_.empty()) {
    BeginUpdate();
    for (const auto& [name, value] : numbers_) SetLong(name.c_str(), value);
    EndUpdate();
  }
  for (;;) {
    b = DialogBlock(dialog_, nullptr);
    b.long2 = 0;
    // A dialog the host stops running counts as cancelled.
    if (VTSendHost(EX_DIALOG_MODAL, &b) != 0) return 0;
    char hit[sizeof b.text2];
    // The hit name comes back length-prefixed, unlike the names sent out in the same field. It is
    // turned into a C string for the step.
    const uint8_t n = std::min<uint8_t>(b.text2[0], uint8_t(sizeof hit - 1));
    std::memcpy(hit, b.text2 + 1, n);
    hit[n] = 0;
    // flag2 says the dialog ended and flag tells how: flag2 1 with flag 0 is an accept, flag2 1
    // with flag 1 a cancel. The step sees the cancel too, but its answer counts only on an accept.
    const bool ended = b.flag2 != 0, accepting = ended && b.flag == 0;
    const bool keep = step ? step(hit, accepting) : true;
    if (!ended) continue;
    if (!accepting) return 0;
    if (keep) return 1;
  }
}

int16_t VTAboutDialog(Handle package) {
  VTDialogSession dialog(package, nullptr);
  if (!dialog.Ready()) return -1;
  Str255 line;
  VTPluginString(line, kHostStrings, kAboutLine);
  Str255 version;
  VTVersionText(version);
  VTAppendText(line, version);
  dialog.SetText("dVT_sVersion", line);
  return dialog.Run("VT_ABOUT_d", nullptr, 1);
}

namespace {

// The alert and confirm boxes: the message's address at +272; the host's
// error answers -1.
int16_t HostBox(Handle package, int16_t code, ConstStringPtr message, intptr_t* answer) {
  GrafPtr kept = CurrentPort();
  VTPushResourceFile(package);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = reinterpret_cast<intptr_t>(message);
  // The error is kept in a variable so that the resource file and the port are restored on failure
  // as well.
  const int16_t error = VTSendHost(code, &b);
  VTPopResourceFile(package);
  SetCurrentPort(kept);
  *answer = b.long2;
  return error != 0 ? -1 : 1;
}

}  // namespace

int16_t VTConfirmBox(Handle package, ConstStringPtr message) {
  intptr_t answer = 0;
  // The failure test comes first because the answer means something only when the box was shown.
  if (HostBox(package, EX_CONFIRM, message, &answer) < 0) return -1;
  return answer != 0 ? 1 : 0;
}

int16_t VTAlertBox(Handle package, ConstStringPtr message) {
  intptr_t answer = 0;
  return HostBox(package, EX_ALERT, message, &answer);
}

intptr_t VTDialogObjectList(intptr_t dialog) {
  if (dialog == 0) return 0;
  EntryParamBlock b = DialogBlock(dialog, nullptr);
  return VTSendHost(EX_DIALOG_CONTEXT_ENTER, &b) == 0 ? b.long2 : 0;
}

void VTDialogCall(int16_t code, intptr_t first, intptr_t second) {
  // A 0 from VTDialogObjectList can be passed here unchecked: no host call is made then.
  if (first == 0 || second == 0) return;
  EntryParamBlock b = DialogBlock(first, nullptr);
  b.long2 = second;
  (void)VTSendHost(code, &b);
}

// The dispatcher's table gives this command no result, so the 0 does not reach the host, nor does
// a box that could not be shown.
int32_t VTAboutCommand(const VTCommandCall& call) {
  (void)VTAboutDialog(call.package);
  return 0;
}
