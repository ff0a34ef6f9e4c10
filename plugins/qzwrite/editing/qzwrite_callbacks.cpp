/*
 * Runs the user's methods by name for errors, commands, menu choices and events. The entry points
 * pack their arguments into values on the stack, pick a slot that is set and not already running,
 * an own one before the global one, and check the free stack only then, so no alert appears when
 * there is nothing to call. Call then runs the method with its slot guarded; the error method goes
 * round Call and is protected by inErrorMethod_ instead. Answers belong to the caller and are
 * deleted after use.
 */
#include "plugins/qzwrite/editing/qzwrite_callbacks.h"

#include <memory>

#include "framework/core/host/host_language.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vword.h"

namespace qzwrite_callbacks {

constexpr int16_t kMessageListOffset = 6;
constexpr int16_t kErrorListOffset = 22;
constexpr int16_t kShortStackMessage = 18;

// Language menu code, internal command; ended by a zero code.
constexpr int32_t kMenuCodeTable[][2] = {
    {101, 101}, {102, 102}, {103, 103}, {104, 104}, {106, 110}, {108, 802}, {110, 106}, {115, 107}, {111, 108},
    {112, 109}, {114, 20},  {201, 1},   {203, 3},   {204, 4},   {205, 5},   {206, 6},   {208, 7},   {210, 316},
    {211, 315}, {213, 105}, {219, 404}, {401, 501}, {402, 502}, {403, 503}, {404, 522}, {406, 504}, {407, 506},
    {408, 507}, {418, 751}, {419, 613}, {423, 755}, {9901, 602}, {9902, 603}, {9903, 606}, {9904, 607},
    {9907, 605}, {9908, 613}, {9801, 755}, {501, 208}, {502, 209}, {503, 210}, {504, 211}, {505, 212},
    {507, 309}, {509, 807}, {601, 321}, {602, 322}, {603, 323}, {605, 311}, {606, 317}, {608, 406}, {610, 701},
    {611, 702}, {613, 711}, {614, 712}, {615, 713}, {616, 714}, {618, 721}, {619, 722}, {620, 723}, {701, 407},
    {703, 407}, {704, 412}, {705, 411}, {706, 402}, {710, 314}, {711, 407}, {713, 804}, {0, 0}};

// A typed character (UTF-16) in the host's 8-bit set; as it is when the
// converter has no byte for it.
int32_t HostCharacter(int32_t unit) {
  // ASCII is the same in both sets, and a value above 0xFFFF does not fit the single UTF-16 unit
  // converted below.
  if (unit < 0x80 || unit > 0xFFFF || gTextConverter == nullptr) return unit;
  const char16_t character = char16_t(unit);
  const char16_t* from = &character;
  uint8_t byte = 0;
  uint8_t* to = &byte;
  // Success alone is not enough: the converter must also have moved the output pointer, or no byte
  // was written.
  return gTextConverter->ToMacFromUnicodeChar(from, to, &byte + 1) && to != &byte ? byte : unit;
}

// No answer, a null one and kinds not listed, such as text, count as not handled. Any number other
// than 0 does handle the event, so -1 and 0.5 both do.
bool Handled(const VValue* answer) {
  if (answer == nullptr || answer->IsNull()) return false;
  switch (answer->GetValueKind()) {
    case kValueKindBoolean: return answer->GetBoolean();
    case kValueKindWord:
    case kValueKindLong: return answer->GetLong() != 0;
    case kValueKindBigInt: return answer->GetLong8() != 0;
    case kValueKindReal: return answer->GetReal() != 0;
    default: return false;
  }
}

}  // namespace qzwrite_callbacks

using namespace qzwrite_callbacks;

// The registrations and the running state go; the resource file, the list base and the around-call
// function stay.
void QZWriteCallbacks::Reset() {
  errorMethod_ = QZWriteMethodSlot{};
  commandMethod_ = QZWriteMethodSlot{};
  menuMethod_ = QZWriteMethodSlot{};
  eventMethods_ = QZWriteEventMethods{};
  inErrorMethod_ = 0;
  currentCallbackCommand_ = -1;
}

int32_t QZWriteCallbacks::CommandOfMenuCode(int32_t code) {
  for (int32_t i = 0; code != 0 && kMenuCodeTable[i][0] != 0; ++i)
    if (kMenuCodeTable[i][0] == code) return kMenuCodeTable[i][1];
  return 0;
}

// Table order matters here, as several codes share a command: 407 stands under 701, 703 and 711
// and answers 701, and 613 answers 419 rather than 9908.
int32_t QZWriteCallbacks::MenuCodeOfCommand(int32_t command) {
  for (int32_t i = 0; kMenuCodeTable[i][0] != 0; ++i)
    if (kMenuCodeTable[i][1] == command) return kMenuCodeTable[i][0];
  return 0;
}

// Without a resource file the refusal is silent.
bool QZWriteCallbacks::StackAllows() {
  // Asked with no minimum, the host only tells the free bytes.
  if (StackCheck(0) >= kQZWriteMinimumStack) return true;
  if (resources_ != nullptr)
    (void)AlertFromResource(resources_, int16_t(baseId_ + kMessageListOffset), kShortStackMessage);
  return false;
}

// The callers put the answer in a unique_ptr, so an override must return null or a value that may
// be deleted.
VValue* QZWriteCallbacks::RunMethod(const VString* name, const VValue* const* values, int32_t count) {
  VHostMethod method(name);
  return CallMethod(&method, values, count);
}

// The slot is written once more after the method returns, so it must outlive the call.
VValue* QZWriteCallbacks::Call(QZWriteMethodSlot& slot, const VValue* const* values, int32_t count) {
  // The registration may change while its method runs: the name is the
  // one it was called by.
  const VStr<31> name(&slot.name);
  slot.guard = 1;
  if (around_) around_(true);
  VValue* answer = RunMethod(&name, values, count);
  if (around_) around_(false);
  slot.guard = 0;
  return answer;
}

// The values are separate bits, so Control with Shift gives 768. Without a system object no key
// counts as down.
uint32_t QZWriteCallbacks::Modifiers() {
  uint32_t sum = 0;
  if (gSystem == nullptr) return sum;
  if (gSystem->IsControlDown()) sum += 256;
  if (gSystem->IsShiftDown()) sum += 512;
  if (gSystem->IsCapsLockOn()) sum += 1024;
  if (gSystem->IsAltDown()) sum += 2048;
  return sum;
}

void QZWriteCallbacks::ReportError(uint32_t area, int16_t error) {
  // The flag stops an error raised while the error method runs from calling that method again.
  if (error == 0 || !errorMethod_.set || inErrorMethod_) return;
  if (!StackAllows()) return;
  VStr<255> text;
  // Error 1000 is string 1 of the list and 1003 is string 4; lower numbers have no text there.
  if (resources_ != nullptr && error >= 1000)
    resources_->GetIndString(&text, int16_t(baseId_ + kErrorListOffset), int16_t(error - 999));
  VLong reference{int32_t(area)}, code{error};
  const VValue* values[3] = {&reference, &code, &text};
  inErrorMethod_ = 1;
  // The error method has no guard of its own: a failing command inside it
  // is stopped by the flag above.
  const VStr<31> name(&errorMethod_.name);
  // The context function is called here as well, because this path does not go through Call.
  if (around_) around_(true);
  std::unique_ptr<VValue> answer(RunMethod(&name, values, 3));
  if (around_) around_(false);
  inErrorMethod_ = 0;
}

bool QZWriteCallbacks::CallEventMethod(QZWriteEventMethods* areaMethods, uint32_t area, int16_t event,
                                       int32_t value) {
  // Keeps event + 1 inside the 12 slots: event 10 uses slot 11, the last one.
  if (event < 0 || event >= kQZWriteEventSlots - 1) return false;
  // For event 3 the order is the area's slot 4, the area's slot 0, the global slot 4, the global
  // slot 0. Only the first ready one is called; when it answers that it did not handle the event,
  // the others are not tried.
  QZWriteMethodSlot* candidates[4] = {
      areaMethods ? &areaMethods->slots[event + 1] : nullptr, areaMethods ? &areaMethods->slots[0] : nullptr,
      &eventMethods_.slots[event + 1], &eventMethods_.slots[0]};
  QZWriteMethodSlot* chosen = nullptr;
  for (QZWriteMethodSlot* slot : candidates)
    if (chosen == nullptr && slot != nullptr && slot->Ready()) chosen = slot;
  if (chosen == nullptr || !StackAllows()) return false;
  const bool shift = gSystem && gSystem->IsShiftDown(), alt = gSystem && gSystem->IsAltDown(),
             control = gSystem && gSystem->IsControlDown();
  VLong reference{int32_t(area)};
  // Only event 0 carries a typed character to convert; other values are passed on, cut to 16 bits.
  VWord shiftValue{int16_t(shift)}, altValue{int16_t(alt)}, controlValue{int16_t(control)}, eventValue{event},
      argument{int16_t(event == 0 ? HostCharacter(value) : value)};
  const VValue* values[6] = {&reference, &shiftValue, &altValue, &controlValue, &eventValue, &argument};
  std::unique_ptr<VValue> answer(Call(*chosen, values, 6));
  return Handled(answer.get());
}

// The method's answer is deleted unread: having called it is what counts as taking the command.
bool QZWriteCallbacks::CallForCommand(QZWriteMethodSlot* own, QZWriteMethodSlot& global, int32_t command,
                                      const VValue* const* values, int32_t count) {
  QZWriteMethodSlot* chosen = own && own->Ready() ? own : global.Ready() ? &global : nullptr;
  if (chosen == nullptr) return false;
  if (!StackAllows()) return true;
  // Set before the call so that the method can ask for it, and kept afterwards until the next
  // command call or Reset.
  currentCallbackCommand_ = command;
  std::unique_ptr<VValue> answer(Call(*chosen, values, count));
  return true;
}

bool QZWriteCallbacks::CallCommandMethod(QZWriteMethodSlot* documentMethod, uint32_t area, int32_t command) {
  VLong reference{int32_t(area)}, number{command};
  const VValue* values[2] = {&reference, &number};
  return CallForCommand(documentMethod, commandMethod_, command, values, 2);
}

// A command without a menu code never reaches a menu method; command 20, for example, is passed as
// code 114.
bool QZWriteCallbacks::CallMenuMethod(QZWriteMethodSlot* documentMethod, uint32_t area, int32_t command) {
  const int32_t code = MenuCodeOfCommand(command);
  if (code == 0) return false;
  VLong reference{int32_t(area)}, menuCode{code}, modifiers{int32_t(Modifiers())};
  const VValue* values[3] = {&reference, &menuCode, &modifiers};
  return CallForCommand(documentMethod, menuMethod_, command, values, 3);
}
