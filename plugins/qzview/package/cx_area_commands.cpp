// Commands 2 to 8, 19 to 27 and 30 to 32: areas made off screen, redrawn
// and named, their options, the methods run on area events, on area actions
// and on errors, the last error, the package settings, and the actions run
// and switched; 254 to 257: the lists of what an area accepts by drag.
#include <optional>
#include <vector>

#include "framework/core/host/host_arrays.h"

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// The document of a non-zero area reference (a scope is open on it), or
// null for 0: the command then acts on the package.
class OptionalScope {
 public:
  // With reference 0 the optional stays empty and no scope is opened. Otherwise the scope lives as
  // long as this object, that is, to the end of the command.
  OptionalScope(CXPackage* package, uint32_t reference) {
    if (reference != 0) scope_.emplace(package, reference);
  }
  CXDocument* Document() const { return scope_ ? scope_->Document() : nullptr; }
  // Raises through the document when there is one.
  [[noreturn]] void Raise(int32_t code) const {
    if (CXDocument* document = Document()) document->RaiseError(code);
    CXRaise(code);
  }

 private:
  std::optional<CommandScope> scope_;
};

// Event numbers run from 0 to kCXEventCount - 1. The commands call this before they read a method
// name or look a method up.
void CheckEvent(const OptionalScope& scope, int32_t event) {
  if (event < 0 || event >= kCXEventCount) scope.Raise(kCXErrorBadEvent);
}

}  // namespace

bool CXIsActionNumber(int32_t action, bool firstEight) {
  // In effect this adds just the number 8, since 1 to 7 are in the table as well. The commands
  // that set or read an action's method pass true and accept 8; those that run, switch or query an
  // action pass false and refuse it.
  if (firstEight && action >= 1 && action <= 8) return true;
  struct Span {
    int16_t first, last;
  };
  // Both ends of a span belong to it: 136 and 139 are actions, 137 and 138 are not.
  static constexpr Span kActions[] = {{1, 7},     {10, 11},   {20, 20},   {30, 33},   {100, 136},
                                      {139, 157}, {170, 170}, {173, 215}, {217, 223}, {230, 235}};
  for (const Span& span : kActions)
    if (action >= span.first && action <= span.last) return true;
  return false;
}

int32_t CXNewArea(CXPackage* package, const CXCommandArgs&) {
  CXPlugIn* area = package->MakeOffscreenArea();
  // The token is the area reference that the other commands take as their first argument, and
  // CXDeleteArea finds the area again by it.
  return int32_t(package->AreaToken(area));
}

int32_t CXDeleteArea(CXPackage* package, const CXCommandArgs& args) {
  // The area is looked up without opening a scope on it. When the package declines to delete what
  // the token led to, the caller gets kCXErrorNotAnArea.
  CXPlugIn* area = package->AreaOfToken(uint32_t(args.Long(0)));
  if (!package->DeleteOffscreenArea(area)) CXRaise(kCXErrorNotAnArea);
  return 0;
}

int32_t CXRedrawArea(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  // Nothing is left for the idle turn: the sheet is drawn now.
  scope.Document()->ClearChanged();
  scope.Document()->Invalidate(kInvalNative);
  scope.Area()->RefreshControls(true);
  return 0;
}

int32_t CXSetAreaName(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> name;
  args.Text(1, &name);
  // The name must be in place before the loop below, which visits each document of the package and
  // not just the renamed area's own.
  scope.Area()->SetName(&name);
  // Formulas that name the area by its new name now follow its cells.
  for (CXDocument* document : package->Documents()) document->LinkToNamedAreas();
  return 0;
}

int32_t CXGetAreaName(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<79> name;
  // An area without a name answers an empty text.
  if (const VString* own = scope.Area()->GetName()) name.SetString(own);
  args.ResultText(&name, 79);
  return 0;
}

int32_t CXSetEventMethod(CXPackage* package, const CXCommandArgs& args) {
  OptionalScope scope(package, uint32_t(args.Long(0)));
  const int32_t event = args.Long(1);
  CheckEvent(scope, event);
  // An empty name takes the method away: a document is then given a null pointer, while the
  // package is given the empty name itself. A method object created here is handed to the
  // document, and this function keeps no pointer to it.
  VStr<255> name;
  args.Text(2, &name);
  if (CXDocument* document = scope.Document())
    document->SetEventMethod(event, name.GetLength() > 0 ? new VHostMethod(&name) : nullptr);
  else
    package->SetEventMethod(event, &name);
  return 0;
}

int32_t CXGetEventMethod(CXPackage* package, const CXCommandArgs& args) {
  OptionalScope scope(package, uint32_t(args.Long(0)));
  const int32_t event = args.Long(1);
  CheckEvent(scope, event);
  const VHostMethod* method = nullptr;
  // For an area the answer is the document's own method. The package's method is not looked up in
  // its place, so an empty answer can mean that the area has none of its own.
  if (CXDocument* document = scope.Document())
    method = document->OwnEventMethod(event);
  else
    method = package->EventMethod(event);
  VStr<39> name;
  if (method) name.SetString(method->GetName());
  args.ResultText(&name, 39);
  return 0;
}

int32_t CXSetActionMethod(CXPackage* package, const CXCommandArgs& args) {
  OptionalScope scope(package, uint32_t(args.Long(0)));
  const int32_t action = args.Long(1);
  // The number is checked before the name is read, so a refused action changes neither the
  // document nor the package.
  if (!CXIsActionNumber(action, true)) scope.Raise(kCXErrorBadAction);
  VStr<255> name;
  args.Text(2, &name);
  if (CXDocument* document = scope.Document())
    document->SetActionMethod(action, name.GetLength() > 0 ? new VHostMethod(&name) : nullptr);
  else
    package->SetActionMethod(action, &name);
  return 0;
}

int32_t CXGetActionMethod(CXPackage* package, const CXCommandArgs& args) {
  OptionalScope scope(package, uint32_t(args.Long(0)));
  const int32_t action = args.Long(1);
  if (!CXIsActionNumber(action, true)) scope.Raise(kCXErrorBadAction);
  const VHostMethod* method = nullptr;
  if (CXDocument* document = scope.Document())
    method = document->OwnActionMethod(action);
  else
    method = package->ActionMethod(action);
  VStr<31> name;
  if (method) name.SetString(method->GetName());
  args.ResultText(&name, 31);
  return 0;
}

int32_t CXSetErrorMethod(CXPackage* package, const CXCommandArgs& args) {
  // There is one error method for the whole package, so no area reference comes first and the name
  // is in slot 0.
  VStr<255> name;
  args.Text(0, &name);
  package->SetErrorMethod(&name);
  return 0;
}

int32_t CXGetErrorMethod(CXPackage* package, const CXCommandArgs& args) {
  VStr<31> name;
  if (const VHostMethod* method = package->ErrorMethod()) name.SetString(method->GetName());
  args.ResultText(&name, 31);
  return 0;
}

int32_t CXGetLastError(CXPackage* package, const CXCommandArgs& args) {
  const uint32_t reference = uint32_t(args.Long(0));
  // Reference 0 asks for the package's last error. A reference that leads to no document does not
  // raise: kCXErrorNotAnArea is handed back as the code, with its text, like any other answer.
  int32_t code = package->LastError();
  if (reference != 0) {
    // No scope: the document's own last error is read as it stands.
    CXPlugIn* area = package->AreaOfToken(reference);
    CXDocument* document = area ? area->Document() : nullptr;
    code = document ? document->LastError() : kCXErrorNotAnArea;
  }
  VStr<255> text;
  package->ErrorText(code, &text);
  args.SetLong(1, code);
  args.SetText(2, &text, 79);
  return 0;
}

int32_t CXSetSetting(CXPackage* package, const CXCommandArgs& args) {
  // The package itself judges the setting's number and value; its refusal is turned into an error
  // here.
  if (!package->SetSetting(args.Long(0), args.Long(1))) CXRaise(kCXErrorBadSetting);
  return 0;
}

int32_t CXGetSetting(CXPackage* package, const CXCommandArgs& args) {
  int32_t value = 0;
  if (!package->GetSetting(args.Long(0), &value)) CXRaise(kCXErrorBadSetting);
  return value;
}

int32_t CXSetAreaOption(CXPackage* package, const CXCommandArgs& args) {
  const uint32_t reference = uint32_t(args.Long(0));
  const int32_t option = args.Long(1), value = args.Long(2);
  // With an area reference the option goes straight to that area. With 0 it becomes a default, and
  // the number and the value are both checked here before the package stores it.
  if (reference != 0) {
    CommandScope scope(package, reference);
    scope.Area()->SetOption(option, value);
    return 0;
  }
  // A default for the documents made from now on; option 40 has none.
  if (option < 0 || option >= 40) CXRaise(kCXErrorBadSetting);
  // A result other than 0 is itself the error code to raise.
  if (const int16_t error = CXPlugIn::OptionValueError(option, value)) CXRaise(error);
  package->SetDefaultOption(option, value);
  return 0;
}

int32_t CXGetAreaOption(CXPackage* package, const CXCommandArgs& args) {
  // Unlike the setter, this has no branch for reference 0: a scope is opened whatever the
  // reference.
  CommandScope scope(package, uint32_t(args.Long(0)));
  return scope.Area()->GetOption(args.Long(1));
}

int32_t CXRunAction(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t action = args.Long(1);
  if (!CXIsActionNumber(action, false)) scope.Document()->RaiseError(kCXErrorBadAction);
  CXPlugIn* area = scope.Area();
  // The states as the sheet stands now decide whether the action may run.
  area->UpdateControlStates();
  const VCommand* command = area->GetAttachedObject(action);
  // An action switched off, or one whose command is disabled, is passed over quietly and the
  // caller still gets 0. An action with no attached command is not held back by that and runs.
  if (area->IsActionOff(action) || (command && !command->IsEnabled())) return 0;
  (void)area->DoAction(nullptr, action, 0);
  // Running the action may have changed what other controls should show, so they are refreshed
  // after it.
  area->RefreshControls(true);
  return 0;
}

int32_t CXSwitchAction(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t action = args.Long(1);
  if (!CXIsActionNumber(action, false)) scope.Document()->RaiseError(kCXErrorBadAction);
  scope.Document()->SwitchAction(action, args.Word(2) != 0);
  return 0;
}

int32_t CXGetActionState(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t action = args.Long(1);
  if (!CXIsActionNumber(action, false)) scope.Document()->RaiseError(kCXErrorBadAction);
  // These values stand when no command is attached to the action: disabled, unmarked and with an
  // empty title, without an error.
  int16_t enabled = 0, mark = 0;
  VStr<79> title;
  if (const VCommand* command = scope.Area()->GetAttachedObject(action)) {
    enabled = command->IsEnabled() ? 1 : 0;
    mark = command->GetLongValue() != 0 ? 1 : 0;
    command->GetTitle(&title);
  }
  args.SetWord(2, enabled);
  args.SetWord(3, mark);
  args.SetText(4, &title, 79);
  return 0;
}

namespace {

// Serves all four drag commands: which picks list 0 or 1, and set picks the direction. The array's
// tag is checked for both directions, since one reads from the array and the other resizes and
// fills it.
int32_t AcceptListCommand(CXPackage* package, const CXCommandArgs& args, int32_t which, bool set) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  auto* array = static_cast<TaggedValue*>(args.slots[1]);
  if (!IsNumericArrayTag(array)) scope.Document()->RaiseError(kCXErrorNotATextArray);
  CXPlugIn* area = scope.Area();
  if (set) {
    std::vector<int32_t> items;
    // Array elements count from 1 and the vector from 0, hence the shift by one in the loop that
    // copies back.
    for (int32_t i = 1, count = ArrayCount(array); i <= count; ++i) items.push_back(ArrayGetLong(array, i));
    area->SetDragAcceptList(which, std::move(items));
    return 0;
  }
  const std::vector<int32_t>& items = area->DragAcceptList(which);
  // The array is cut or grown to the list's exact length, so an empty list leaves an empty array.
  if (!ArrayResize(array, int32_t(items.size()))) scope.Document()->RaiseError(kCXErrorHostFailed);
  for (size_t i = 0; i < items.size(); ++i) ArraySetLong(array, int32_t(i + 1), items[i]);
  return 0;
}

}  // namespace

int32_t CXSetDragAcceptFirst(CXPackage* package, const CXCommandArgs& args) {
  return AcceptListCommand(package, args, 0, true);
}
int32_t CXGetDragAcceptFirst(CXPackage* package, const CXCommandArgs& args) {
  return AcceptListCommand(package, args, 0, false);
}
int32_t CXSetDragAcceptSecond(CXPackage* package, const CXCommandArgs& args) {
  return AcceptListCommand(package, args, 1, true);
}
int32_t CXGetDragAcceptSecond(CXPackage* package, const CXCommandArgs& args) {
  return AcceptListCommand(package, args, 1, false);
}
