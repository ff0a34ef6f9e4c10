// Commands 2 to 4, 7, 8 and 19 to 27: areas made off screen, redrawn and
// named, the methods run on area events, on area actions and on errors, the
// last error, and the package settings.
#include <optional>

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

void CheckEvent(const OptionalScope& scope, int32_t event) {
  if (event < 0 || event >= kCXEventCount) scope.Raise(kCXErrorBadEvent);
}

}  // namespace

bool CXIsActionNumber(int32_t action, bool firstEight) {
  if (firstEight && action >= 1 && action <= 8) return true;
  struct Span {
    int16_t first, last;
  };
  static constexpr Span kActions[] = {{1, 7},     {10, 11},   {20, 20},   {30, 33},   {100, 136},
                                      {139, 157}, {170, 170}, {173, 215}, {217, 223}, {230, 235}};
  for (const Span& span : kActions)
    if (action >= span.first && action <= span.last) return true;
  return false;
}

int32_t CXNewArea(CXPackage* package, const CXCommandArgs&) {
  CXPlugIn* area = package->MakeOffscreenArea();
  return int32_t(package->AreaToken(area));
}

int32_t CXDeleteArea(CXPackage* package, const CXCommandArgs& args) {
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
  scope.Area()->SetName(&name);
  // Formulas that name the area by its new name now follow its cells.
  for (CXDocument* document : package->Documents()) document->LinkToNamedAreas();
  return 0;
}

int32_t CXGetAreaName(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<79> name;
  if (const VString* own = scope.Area()->GetName()) name.SetString(own);
  args.ResultText(&name, 79);
  return 0;
}

int32_t CXSetEventMethod(CXPackage* package, const CXCommandArgs& args) {
  OptionalScope scope(package, uint32_t(args.Long(0)));
  const int32_t event = args.Long(1);
  CheckEvent(scope, event);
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
  if (!package->SetSetting(args.Long(0), args.Long(1))) CXRaise(kCXErrorBadSetting);
  return 0;
}

int32_t CXGetSetting(CXPackage* package, const CXCommandArgs& args) {
  int32_t value = 0;
  if (!package->GetSetting(args.Long(0), &value)) CXRaise(kCXErrorBadSetting);
  return value;
}
