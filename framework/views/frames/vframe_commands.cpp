// The frame's shorthands for the command of a number (vcommand.h), found
// through the frame chain.
#include "framework/core/strings/vstring.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"

// The command is looked up afresh through the virtual GetAttachedObject and no pointer is kept
// between calls. A result of 0 can mean either a missing command or a command whose value is 0.
int32_t VFrame::GetCommandLong(int32_t id) {
  const VCommand* command = GetAttachedObject(id);
  return command ? command->GetLongValue() : 0;
}

void VFrame::SetCommandLong(int32_t id, int32_t value, int16_t mode) {
  if (VCommand* command = GetAttachedObject(id)) command->SetLongValue(nullptr, value, mode);
}

void VFrame::SetCommandText(int32_t id, const VString* text, int16_t mode) {
  if (VCommand* command = GetAttachedObject(id)) command->SetStringValue(nullptr, text, mode);
}

void VFrame::GetCommandText(int32_t id, VString* text) {
  if (!text) return;
  // Reset before the lookup, so a string the caller reuses does not keep its old text when no
  // command has this id.
  text->SetCString("", 1);
  if (const VCommand* command = GetAttachedObject(id)) command->GetValueText(text);
}

// A missing command counts as disabled.
bool VFrame::IsCommandEnabled(int32_t id) {
  const VCommand* command = GetAttachedObject(id);
  return command && command->IsEnabled();
}

void VFrame::SetCommandEnabled(int32_t id, bool flag, int16_t mode) {
  VCommand* command = GetAttachedObject(id);
  // Setting the state the command already has stops here, so SetEnabled is not called and nothing
  // is redrawn for it.
  if (command && command->IsEnabled() != flag) command->SetEnabled(flag, mode);
}

void VFrame::SetCommandTitle(int32_t id, const VString* title) {
  if (VCommand* command = GetAttachedObject(id)) command->SetTitle(title);
}

void VFrame::GetCommandTitle(int32_t id, VString* title) {
  if (!title) return;
  title->SetCString("", 1);
  if (const VCommand* command = GetAttachedObject(id)) command->GetTitle(title);
}

// Answers null without a command, so callers must test the pointer; GetCommandTitle hands back a
// reset string in that case.
const VString* VFrame::GetCommandTitleString(int32_t id) {
  const VCommand* command = GetAttachedObject(id);
  return command ? command->GetTitleString() : nullptr;
}
