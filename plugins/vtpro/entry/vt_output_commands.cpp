#include "plugins/vtpro/entry/vt_output_commands.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "platform/tbx/window_records.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_system_dialogs.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

constexpr int32_t kVTOutOfRange = -8007;
constexpr int16_t kVTOutputPromptItem = 31;

Handle* VTOutBlobSlot(void* param) { return static_cast<Handle*>(param); }
int16_t VTShortParam(void* param) { return *static_cast<const int16_t*>(param); }
int32_t VTLongParam(void* param) { return *static_cast<const int32_t*>(param); }

// A stored report loaded into a scratch area for one command; the area and
// the copy go when it does.
class VTScratchReport {
 public:
  VTScratchReport(Handle package, Handle blob) {
    if (blob == nullptr || HandleByteSize(blob) == 0) {
      error_ = kVTEmptyBlob;
      return;
    }
    Handle copy = VTDuplicate(blob);
    const EventRecord creation{};
    area_ = copy ? VTNewAreaContext(creation, {0, 0, 100, 100}, reinterpret_cast<ConstStringPtr>("\x00"), package,
                                    false)
                 : nullptr;
    if (area_ == nullptr) {
      if (copy) FreeHandle(copy);
      error_ = kVTNoMemory;
      return;
    }
    VTSwapPictureHeader(copy);
    error_ = VTReadReport(VTContext(area_)->document, copy, 0, VTPackage(package)->defaultSectionLabels);
    FreeHandle(copy);
    if (error_ == 0) VTApplyDocumentSettings(area_);
  }
  ~VTScratchReport() {
    if (area_) VTDisposeAreaContext(area_);
  }
  VTScratchReport(const VTScratchReport&) = delete;
  VTScratchReport& operator=(const VTScratchReport&) = delete;

  int32_t error() const { return error_; }
  Handle area() const { return area_; }
  VTReportDocument* doc() const { return VTDoc(VTContext(area_)->document); }
  // The report back into the BLOB: 0 or the writer's error (the BLOB as it
  // was then).
  int32_t SaveInto(Handle* slot) const { return VTStoreReportInBlob(VTContext(area_)->document, slot); }

 private:
  Handle area_ = nullptr;
  int32_t error_ = 0;
};

// Language codes of the record sources by kind (1 to 4).
constexpr int16_t kVTSourceCodes[5] = {0, 1, 2, 4, 8};

void VTReadSourceBack(const VTReportDocument* d, int16_t* code, int32_t* number, StringPtr name) {
  name[0] = 0;
  *number = 0;
  const int16_t kind = d->dataSourceKind;
  *code = kind >= 1 && kind <= 4 ? kVTSourceCodes[kind] : 0;
  if (kind == 1 || kind == 2) *number = d->sourceValue;
  else if (kind == 3 || kind == 4) VTCopyText(name, d->sourceName);
}

// 1 when the code set the source, 0 when it only reads, else the error.
int32_t VTSetSource(VTReportDocument* d, int16_t code, int32_t number, ConstStringPtr name) {
  switch (code) {
    case 1:
    case 2:
      d->dataSourceKind = code;
      d->sourceValue = int16_t(number & 0xFFFF);
      return 1;
    case 4:
    case 8: {
      d->dataSourceKind = code == 4 ? 3 : 4;
      // The document holds 31 characters; a longer name is cut.
      const uint8_t length = name[0] > 31 ? 31 : name[0];
      std::memset(d->sourceName, 0, sizeof d->sourceName);
      d->sourceName[0] = length;
      std::memcpy(d->sourceName + 1, name + 1, length);
      return 1;
    }
    case 0:
      return 0;
    case -1:
      // The record-source dialog has no screen to be shown on here: it
      // answers as cancelled.
      return kVTCancelled;
    default:
      return kVTOutOfRange;
  }
}

// The output settings of a text run on the scratch area.
void VTSetTextOutput(Handle area, int32_t flags, int16_t fieldDelimiter, int16_t recordDelimiter, int32_t options) {
  VTAreaContext* c = VTContext(area);
  c->textScope = (flags & 2) ? 2 : 1;
  c->includeStaticText = (flags & 4) ? 1 : 0;
  c->fieldDelimiter = fieldDelimiter;
  c->recordDelimiter = recordDelimiter;
  c->outputOptions = options;
}

// Commands 19 and 31: the file asked for when there is no path or the
// flags say so, then written; the full path back into the parameter.
int32_t VTWriteTextFile(const VTCommandCall& call, int32_t flags, int32_t mask, int16_t fieldDelimiter,
                        int16_t recordDelimiter, int32_t options) {
  VTScratchReport scratch(call.package, *VTOutBlobSlot(call.params[0]));
  if (scratch.error() != 0) return scratch.error();
  StringPtr path = static_cast<StringPtr>(call.params[1]);
  VTApplySectionMask(VTContext(scratch.area())->document, mask, true);
  VTSetTextOutput(scratch.area(), flags, fieldDelimiter, recordDelimiter, options);
  Str255 target;
  VTCopyText(target, path);
  if (path[0] == 0 || (flags & 1)) {
    // Offered under the last part of the given path.
    int16_t start = path[0];
    while (start > 0 && path[start] != '\\' && path[start] != '/' && path[start] != ':') --start;
    Str255 lastPart;
    lastPart[0] = uint8_t(path[0] - start);
    std::memcpy(lastPart + 1, path + start + 1, lastPart[0]);
    Str255 prompt;
    VTPluginString(prompt, kVTPluginStrings, kVTOutputPromptItem);
    const VTPackageGlobals* package = VTPackage(call.package);
    char extension[4] = {};
    std::memcpy(extension, package->textExtension, 3);
    VTFileRecord chosen;
    if (VTAskFileToSave(lastPart, &chosen, prompt, extension) != 0) {
      VTSetOK(0);
      return kVTCancelled;
    }
    VTFolderPathText(chosen.file, target);
    VTAppendText(target, chosen.file.name);
  }
  int16_t volume = 0;
  const OSErr err = VTRunToTextFile(scratch.area(), target, &volume, 0);
  if (err == 0) VTCopyText(path, target);
  return err;
}

// The pictures runs draw as an area of the front window: its port (when
// there is a window) and drawing on.
void VTDrawInFrontWindow(Handle area) {
  VTAreaContext* c = VTContext(area);
  c->drawingEnabled = 1;
  if (WindowPtr front = FrontWindow()) c->port = &front->port;
}

}  // namespace

void VTApplySectionMask(Handle document, int32_t mask, bool zeroPrintsAll) {
  if (mask == 0 && zeroPrintsAll) mask = 0xFFFF;
  if (mask <= 0) return;
  VTSectionTable* t = VTSections(VTDoc(document)->sectionTable);
  for (int16_t i = 0; i < kVTSectionCount; ++i) t->records[i].printSection = (mask >> i) & 1 ? 1 : 0;
}

int32_t VTSourceOfBlobCommand(const VTCommandCall& call) {
  Handle* slot = VTOutBlobSlot(call.params[0]);
  auto* code = static_cast<int16_t*>(call.params[1]);
  auto* number = static_cast<int32_t*>(call.params[2]);
  auto* name = static_cast<StringPtr>(call.params[3]);
  VTScratchReport scratch(call.package, *slot);
  if (scratch.error() != 0) return scratch.error();
  const int32_t set = VTSetSource(scratch.doc(), *code, *number, name);
  if (set < 0) return set;
  if (set == 1) {
    if (const int32_t err = scratch.SaveInto(slot)) return err;
  }
  VTReadSourceBack(scratch.doc(), code, number, name);
  return 0;
}

int32_t VTSourceOfAreaCommand(const VTCommandCall& call) {
  auto* code = static_cast<int16_t*>(call.params[1]);
  auto* number = static_cast<int32_t*>(call.params[2]);
  auto* name = static_cast<StringPtr>(call.params[3]);
  VTAreaContext* c = VTContext(call.context);
  const int32_t set = VTSetSource(VTDoc(c->document), *code, *number, name);
  if (set < 0) return set;
  if (set == 1) {
    VTContext(call.context)->modified = 1;
    return 0;
  }
  VTReadSourceBack(VTDoc(VTContext(call.context)->document), code, number, name);
  return 0;
}

int32_t VTPageSetupCommand(const VTCommandCall& call) {
  Handle* slot = VTOutBlobSlot(call.params[0]);
  VTScratchReport scratch(call.package, *slot);
  if (scratch.error() != 0) return scratch.error();
  if (!VTPageSetupDialog(scratch.area())) return kVTCancelled;
  VTComputePageMetrics(scratch.doc());
  VTApplyDocumentSettings(scratch.area());
  // A changed paper size would ask, in the adjust dialog, which parts to
  // move by the change; that dialog has no screen here and answers as
  // cancelled, so nothing moves.
  if (const int32_t err = scratch.SaveInto(slot)) return err;
  return 1;
}

int32_t VTCheckPrinterCommand(const VTCommandCall& call) {
  Handle* slot = VTOutBlobSlot(call.params[0]);
  VTScratchReport scratch(call.package, *slot);
  if (scratch.error() == kVTNoMemory) return kVTNoMemory;
  if (scratch.error() != 0) return kVTEmptyBlob;
  const int16_t changed = VTPrintSettingsChanged(scratch.doc()->printRecord);
  if (const int32_t err = scratch.SaveInto(slot)) return err;
  return changed ? 0 : 1;
}

int32_t VTPrintBlobCommand(const VTCommandCall& call) {
  VTScratchReport scratch(call.package, *VTOutBlobSlot(call.params[0]));
  if (scratch.error() != 0) return scratch.error();
  const int32_t options = VTLongParam(call.params[1]);
  VTApplySectionMask(VTContext(scratch.area())->document, VTLongParam(call.params[2]), false);
  VTContext(scratch.area())->runOptions = options;
  return VTRunToPrinter(scratch.area(), options);
}

int32_t VTTextFileCommand(const VTCommandCall& call) {
  const int16_t order = VTShortParam(call.params[6]);
  return VTWriteTextFile(call, VTLongParam(call.params[2]), VTLongParam(call.params[3]), VTShortParam(call.params[4]),
                         VTShortParam(call.params[5]), order == 0 ? kVTOutputObjectOrder : 0);
}

int32_t VTHTMLFileCommand(const VTCommandCall& call) {
  const int16_t order = VTShortParam(call.params[4]);
  return VTWriteTextFile(call, VTLongParam(call.params[2]), VTLongParam(call.params[3]), 0, 13,
                         kVTOutputHTML | (order == 0 ? kVTOutputObjectOrder : 0));
}

int32_t VTTextToBlobCommand(const VTCommandCall& call) {
  VTScratchReport scratch(call.package, *VTOutBlobSlot(call.params[0]));
  if (scratch.error() != 0) return scratch.error();
  const int32_t flags = VTLongParam(call.params[2]);
  VTApplySectionMask(VTContext(scratch.area())->document, VTLongParam(call.params[3]), true);
  VTSetTextOutput(scratch.area(), flags, VTShortParam(call.params[4]), VTShortParam(call.params[5]),
                  (flags & 1) | ((flags & 8) ? 0 : kVTOutputObjectOrder));
  return VTRunToHandle(scratch.area(), VTOutBlobSlot(call.params[1]));
}

int32_t VTPicturesCommand(const VTCommandCall& call) {
  auto* name = static_cast<ConstStringPtr>(call.params[1]);
  // A name that is no picture array is refused before anything is done.
  if (name[0] > 0 && !VTIsPictureArray(name)) return -8002;
  VTScratchReport scratch(call.package, *VTOutBlobSlot(call.params[0]));
  if (scratch.error() != 0) return scratch.error();
  VTApplySectionMask(VTContext(scratch.area())->document, VTLongParam(call.params[3]), false);
  VTDrawInFrontWindow(scratch.area());
  return VTRunToPictures(scratch.area(), name, VTLongParam(call.params[2]));
}

int32_t VTPageCountCommand(const VTCommandCall& call) {
  VTScratchReport scratch(call.package, *VTOutBlobSlot(call.params[0]));
  if (scratch.error() != 0) return scratch.error();
  VTApplySectionMask(VTContext(scratch.area())->document, VTLongParam(call.params[2]), false);
  VTDrawInFrontWindow(scratch.area());
  return VTRunToPictures(scratch.area(), reinterpret_cast<ConstStringPtr>("\x00"), VTLongParam(call.params[1]));
}
