// CommandTarget: the root of the interface toolkit's objects (widgets,
// windows, window handlers).
//
// Its four operations are the toolkit's message paths; each answers whether
// it handled the message, and the root handles nothing: Notify passes its
// arguments on to HandleNotify, the others answer false. Arguments that may
// carry an object (a window's DoCommand gets the sending widget first, a
// notification's data may be a block) are pointer-wide.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class CommandTarget : public VObject {
 public:
  CommandTarget() = default;
  ~CommandTarget() override;

  virtual bool HandleMessage(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
  virtual bool Notify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data);
  virtual bool HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data);
  virtual bool DoCommand(intptr_t a, int32_t b, int32_t c);

 protected:
  int32_t reserved = 0;  // set to 0 and never read
};

// A toolkit call-back that always agrees.
bool ToolkitAlwaysTrue();
// The toolkit's shared default slots: one ignoring its argument, one
// answering 0, one doing nothing.
void ToolkitIgnoreArgument(int32_t value);
int32_t ToolkitAnswerZero();
void ToolkitDoNothing();
