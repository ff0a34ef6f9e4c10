// QZWriteCallbacks: the user methods of the language that the word
// processor calls, as the package keeps them: the error method, the global
// command, menu and event methods, and the choice between those and an
// area's or a document's own.
//
// Every call first asks the host for the free stack of the process: below
// 16000 bytes no method is called and message 18 of the package's message
// list (base + 6) is shown instead. Each registration has a guard, set
// while its method runs, so that a method that raises its own callback
// again falls through to the next candidate (or to none).
//
// Event methods: 12 slots, slot 0 for every event, slot e + 1 for event e
// (0 to 10). Parameters: area reference, Shift, Alt, Control (0 or 1),
// event and value (all integers but the reference; event 0's typed
// character in the host's 8-bit set); a defined non-zero answer means
// handled. Command methods get (area reference, command);
// menu methods (area reference, menu code, modifiers: 256 Control, 512
// Shift, 1024 Caps Lock, 2048 Alt), the code from the menu code table.
// The error method gets (area reference, error, error text: string
// error - 999 of the error list, base + 22).
#pragma once

#include <cstdint>
#include <functional>

#include "plugins/qzwrite/model/qzwrite_command_site.h"

class VResFile;
class VValue;

constexpr int32_t kQZWriteEventSlots = 12;
constexpr int32_t kQZWriteMinimumStack = 16000;

struct QZWriteEventMethods {
  QZWriteMethodSlot slots[kQZWriteEventSlots];
};

class QZWriteCallbacks {
 public:
  // resources: the package's resource file (not owned; null: no texts, no
  // alert); baseId: the number its lists are counted from.
  QZWriteCallbacks(VResFile* resources, int16_t baseId) : resources_(resources), baseId_(baseId) {}

  // Everything cleared, the current callback command -1.
  void Reset();

  QZWriteMethodSlot& ErrorMethod() { return errorMethod_; }
  QZWriteMethodSlot& CommandMethod() { return commandMethod_; }
  QZWriteMethodSlot& MenuMethod() { return menuMethod_; }
  QZWriteEventMethods& EventMethods() { return eventMethods_; }
  bool InErrorMethod() const { return inErrorMethod_ != 0; }
  int32_t CurrentCallbackCommand() const { return currentCallbackCommand_; }

  // Whether a method may be called now; when not, the alert is shown.
  bool StackAllows();
  // A command's error to the error method (when one is set and it is not
  // running); nothing for 0.
  void ReportError(uint32_t area, int16_t error);
  // The area's methods (null: none) before the global ones; true when a
  // method handled the event.
  bool CallEventMethod(QZWriteEventMethods* areaMethods, uint32_t area, int16_t event, int32_t value);
  // The document's method before the global one; true when one was
  // chosen (also when the stack was short, for the menu method).
  bool CallCommandMethod(QZWriteMethodSlot* documentMethod, uint32_t area, int32_t command);
  bool CallMenuMethod(QZWriteMethodSlot* documentMethod, uint32_t area, int32_t command);

  // The menu code table: the first pair with the code or the command; 0
  // when there is none.
  static int32_t CommandOfMenuCode(int32_t code);
  static int32_t MenuCodeOfCommand(int32_t command);

  // Around every method call (true before, false after): the package keeps
  // its command's context over it.
  void SetAroundCall(std::function<void(bool before)> around) { around_ = std::move(around); }

  // The method called by name with the values; its answer (null when it
  // has none). A test seam: default the framework's method call.
  virtual VValue* RunMethod(const VString* name, const VValue* const* values, int32_t count);
  virtual ~QZWriteCallbacks() = default;

 private:
  // The slot's method with its guard set, the context kept around it.
  VValue* Call(QZWriteMethodSlot& slot, const VValue* const* values, int32_t count);
  static uint32_t Modifiers();
  // The own method, else the global one, called for the command; false
  // when neither is free (a short stack calls nothing and answers true).
  bool CallForCommand(QZWriteMethodSlot* own, QZWriteMethodSlot& global, int32_t command,
                      const VValue* const* values, int32_t count);

  VResFile* resources_;
  int16_t baseId_;
  QZWriteMethodSlot errorMethod_, commandMethod_, menuMethod_;
  QZWriteEventMethods eventMethods_;
  uint8_t inErrorMethod_ = 0;
  int32_t currentCallbackCommand_ = -1;
  std::function<void(bool)> around_;
};
