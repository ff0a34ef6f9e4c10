/*
 * Carries reports between open documents, BLOBs lent by the host and files on disk, mostly as
 * handlers that unpack a command's parameters. All routes share one serialized form, written by
 * VTWriteReport and read by VTReadReport. BLOBs additionally have their picture header swapped on
 * the way in and out, while files do not. Loading or replacing a report is followed by applying
 * the document's settings and updating the scroll ranges. Context pointers are taken again from
 * the handle after calls that may move its block.
 */
#include "plugins/vtpro/entry/vt_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_formats.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

// The parameter points at the host's handle variable, so a command can put a new handle there as
// well as fill the existing one.
Handle* BlobSlot(void* param) { return static_cast<Handle*>(param); }

// Locks an area's context for one command and gives the handle back the
// lock state it had.
class HandleLockGuard {
 public:
  // The flags are read before the handle is locked. That order lets guards nest: an inner guard on
  // an already locked handle leaves it locked.
  explicit HandleLockGuard(Handle h) : h_(h), state_(GetHandleFlags(h)) { LockHandle(h); }
  ~HandleLockGuard() { SetHandleFlags(h_, state_); }
  // A copy would restore the flags twice, the first time while the other guard still counts on the
  // lock.
  HandleLockGuard(const HandleLockGuard&) = delete;
  HandleLockGuard& operator=(const HandleLockGuard&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

}  // namespace

// Serializes the document into the slot. The document itself is not changed hands with and remains
// the caller's.
int32_t VTStoreReportInBlob(Handle document, Handle* slot) {
  Handle stored = nullptr;
  const int16_t err = VTWriteReport(document, &stored);
  if (err != 0) return err;
  // Must be matched by the same swap when the BLOB is read, as VTReplaceAreaFromBlob does on its
  // copy.
  VTSwapPictureHeader(stored);
  // An empty slot takes over the new handle, so it must not be freed here. A filled slot keeps its
  // own handle and receives the bytes, because the host may hold that handle elsewhere.
  if (*slot == nullptr) {
    *slot = stored;
    return 0;
  }
  const int32_t size = HandleByteSize(stored);
  ResizeHandle(*slot, size);
  const int16_t grown = LastMemoryError();
  if (grown == 0) std::memcpy(**slot, *stored, size_t(size));
  // The temporary is released whether or not the slot could be resized.
  FreeHandle(stored);
  return grown;
}

int32_t VTSaveAreaToBlob(const VTCommandCall& call) {
  return VTStoreReportInBlob(VTContext(call.context)->document, BlobSlot(call.params[1]));
}

// Text longer than 32767 bytes is cut: a 40000-byte handle gives 32767 bytes. The source is only
// read.
OSErr VTCopyHandleToText(Handle from, VTTextParam* to) {
  if (to == nullptr) return -50;
  const int32_t size = from ? HandleByteSize(from) : 0;
  // The text's length is 16 bits wide.
  const int16_t length = int16_t(std::min<int32_t>(size, 32767));
  // Empty text is kept as a null handle with length 0, so a null or empty source frees what was
  // there. This also means the copy below never sees a null source.
  if (length == 0) {
    if (to->text) FreeHandle(to->text);
    to->text = nullptr;
    to->length = 0;
    return 0;
  }
  if (to->text == nullptr) {
    to->text = AllocHandle(length);
    if (to->text == nullptr) return LastMemoryError();
  } else {
    // The length field is updated only after the resize and the copy have succeeded.
    ResizeHandle(to->text, length);
    if (const OSErr err = LastMemoryError()) return err;
  }
  std::memcpy(*to->text, *from, size_t(length));
  to->length = length;
  return 0;
}

OSErr VTCopyTextToHandle(const VTTextParam* from, Handle* to) {
  if (from == nullptr || to == nullptr) return -50;
  // The size comes from the handle and not from the length field, so nothing is cut at 32767 here.
  // A null text counts as 0 bytes.
  const int32_t size = from->text ? HandleByteSize(from->text) : 0;
  if (*to == nullptr) {
    *to = AllocHandle(size);
    // Unlike the other direction, empty text still yields a handle, one of size 0.
    if (*to == nullptr) return LastMemoryError();
  } else {
    ResizeHandle(*to, size);
    if (const OSErr err = LastMemoryError()) return err;
  }
  if (size > 0) std::memcpy(**to, *from->text, size_t(size));
  return 0;
}

int32_t VTNewReportToBlob(const VTCommandCall& call) {
  Handle document = VTNewReport(true, call.package ? VTPackage(call.package)->defaultSectionLabels : nullptr);
  if (document == nullptr) return kVTNoMemory;
  const int32_t err = VTStoreReportInBlob(document, BlobSlot(call.params[0]));
  // The BLOB holds a serialized copy, so the document is disposed of on success and failure alike.
  VTDisposeReport(document);
  return err;
}

// Replaces the area's document, then brings its linked area into line. Previews are left before
// the change and asked for again afterwards, since they show the old document.
int32_t VTReplaceAreaFromBlob(const VTCommandCall& call) {
  HandleLockGuard locked(call.context);
  VTAreaContext* c = VTContext(call.context);
  const VTSectionLabel* labels = VTPackage(call.package)->defaultSectionLabels;
  int16_t zoom = 0;
  if (c->viewMode == kVTPreviewView) {
    zoom = c->previewZoom;
    VTLeavePreview(call.context);
  }
  Handle blob = *BlobSlot(call.params[1]);
  // A null handle and a handle of size 0 both mean an empty report, which takes VTReplaceDocument
  // and no reading.
  const bool empty = blob == nullptr || HandleByteSize(blob) == 0;
  int32_t err = 0;
  if (empty) {
    err = VTReplaceDocument(call.context);
  } else {
    // Read from a copy: the BLOB stays as the host lent it.
    Handle copy = VTDuplicate(blob);
    if (copy == nullptr) return kVTNoMemory;
    // The swap changes the bytes in place, which is why it is done on the copy and never on the
    // host's BLOB.
    VTSwapPictureHeader(copy);
    err = VTReadReport(VTContext(call.context)->document, copy, 1, labels);
    FreeHandle(copy);
    VTApplyDocumentSettings(call.context);
    VTUpdateScrollRanges(VTContext(call.context));
    // Settings and scroll ranges are refreshed even after a failed read, but only a successful one
    // marks the area for redrawing and as modified.
    if (err == 0) {
      VTContext(call.context)->redrawAll = 1;
      VTContext(call.context)->modified = 2;
    }
  }
  c = VTContext(call.context);
  // A zoom of 0 means the area was not in preview when the command began.
  if (zoom != 0) c->pendingPreview = zoom;
  // The content no longer comes from a file, so the area forgets the name of the one it had.
  c->fileName[0] = 0;
  Handle twin = c->linkedPreview ? c->linkedPreview : c->linkedEditor;
  // The link is checked against the package's live areas before it is used, as the linked area may
  // be gone.
  if (twin != nullptr && VTIsLiveAreaContext(call.package, twin)) {
    HandleLockGuard twinLocked(twin);
    // Read before the copy to the twin, so it reflects the twin's view before its document
    // changes.
    const int16_t twinZoom = VTContext(twin)->viewMode == kVTPreviewView ? VTContext(twin)->previewZoom : 0;
    (void)VTCopyToTwin(call.context, twin);
    if (twinZoom != 0) {
      VTLeavePreview(twin);
      // The twin returns to preview only if there is a report to show.
      if (!empty) VTContext(twin)->pendingPreview = twinZoom;
    }
  }
  return err;
}

// The language gets the area's reference number; 0 says that no area could be made.
int32_t VTNewOffscreenAreaCommand(const VTCommandCall& call) {
  Handle context = VTNewOffscreenArea(call.package);
  return context ? int32_t(VTContext(context)->reference) : 0;
}

int32_t VTDisposeAreaCommand(const VTCommandCall& call) {
  VTDisposeAreaContext(call.context);
  return 0;
}

int32_t VTDisplayFormatCommand(const VTCommandCall& call) {
  return VTDisplayFormatNumber(call.package, *static_cast<const int16_t*>(call.params[1]),
                               static_cast<ConstStringPtr>(call.params[0]));
}

// ---------------------------------------------------------------------------
// Report document files.

namespace {

constexpr int16_t kSavePromptItem = 31, kDefaultNameItem = 37;
constexpr OSType kOlderReportType = 0x67565431;  // 'gVT1'

// Called by the save path only, with the open file's number before anything is written. It is
// shared by all areas and may be null.
void (*gFileOpenHook)(int16_t) = nullptr;

// Compares exactly n bytes and knows nothing of lengths, so the caller must make sure both sides
// have that many.
bool EqualNoCase(const uint8_t* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (std::tolower(a[i]) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The full path of a file: its folder's path and its name.
void FullPathText(const FileSpec& spec, StringPtr out) {
  VTFolderPathText(spec, out);
  // With no folder path to be had, the name alone is the answer.
  if (out[0] == 0) {
    VTCopyText(out, spec.name);
    return;
  }
  VTAppendText(out, spec.name);
}

// A path names its file; a plain name one in the default folder.
OSErr SpecOfPath(ConstStringPtr path, FileSpec* spec) {
  bool plain = true;
  for (int i = 1; i <= path[0]; ++i) plain = plain && path[i] != '\\' && path[i] != '/' && path[i] != ':';
  // A file record's name holds at most 63 bytes, so a longer plain name goes through the path
  // conversion instead.
  if (plain && path[0] <= 63) return MakeFileSpec(0, 0, path, spec);
  char cpath[256];
  VTToCText(cpath, path);
  return PathToFileSpec(cpath, spec);
}

// The file dialogs answer with a path; false when cancelled.
bool AskFile(bool save, ConstStringPtr prompt, ConstStringPtr defaultName, const char* extension,
             FileSpec* chosen) {
  // The buffer works both ways: it goes in with the suggested name and comes back with the chosen
  // path.
  char file[1024] = {0};
  VTToCText(file, defaultName);
  char title[256];
  VTToCText(title, prompt);
  // The dialog expects pairs of label and pattern, each ended by a zero byte, with one more zero
  // at the end. For an extension "abc" that is "Reports", "*.abc" and the closing zero. The string
  // is kept in a local because the dialog reads it during the call.
  std::string filter = std::string("Reports") + '\0' + "*." + extension + '\0' + '\0';
  win::OPENFILENAMEA d{};
  d.structSize = sizeof d;
  d.filter = filter.c_str();
  d.filterIndex = 1;
  d.file = file;
  d.maxFile = sizeof file;
  d.title = title;
  d.flags = win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | (save ? 0 : win::OFN_FILEMUSTEXIST);
  const win::BOOL ok = save ? win::GetSaveFileNameA(&d) : win::GetOpenFileNameA(&d);
  if (!ok) return false;
  Str255 name;
  VTCToPText(file, name);
  if (save) VTTrimDialogExtension(name);
  const OSErr err = SpecOfPath(name, chosen);
  // Error -43, file not found, is accepted because the name chosen for a save usually does not
  // exist yet.
  return err == 0 || err == -43;
}

void AfterReportLoaded(Handle context, const FileSpec* file) {
  VTApplyDocumentSettings(context);
  VTAreaContext* c = VTContext(context);
  VTUpdateScrollRanges(c);
  c->redrawAll = 1;
  c->modified = 2;
  // Only this kind of window takes the file's name as its title, cut to 31 bytes, and counts as
  // unmodified after the load.
  if (c->ownWindow == 3 && file != nullptr) {
    const int n = file->name[0] < 31 ? file->name[0] : 31;
    c->windowTitle[0] = uint8_t(n);
    std::memcpy(c->windowTitle + 1, file->name + 1, size_t(n));
    c->modified = 0;
  }
}

// A scratch area with no window and no printer set-up.
Handle NewScratchArea(Handle package) {
  const EventRecord creation{};
  return VTNewAreaContext(creation, {0, 0, 100, 100}, reinterpret_cast<ConstStringPtr>("\x00"), package, false);
}

OSErr WriteWhole(int16_t file, Handle data) {
  int32_t count = HandleByteSize(data);
  const int32_t wanted = count;
  OSErr err = FSWrite(file, &count, *data);
  // The write call lowers the count when it stores less than asked. A short write without an error
  // is turned into -36, so that a truncated file is not taken for a good one.
  if (err == 0 && count != wanted) err = -36;
  return err;
}

}  // namespace

void VTSetReportFileOpenHook(void (*hook)(int16_t)) { gFileOpenHook = hook; }

void VTTrimDialogExtension(StringPtr name) {
  const int n = name[0];
  if (n < 5 || !EqualNoCase(name + 1 + n - 5, ".vtp", 4)) return;
  name[n - 4] = name[n];
  name[0] = uint8_t(n - 4);
}

// The path works both ways: if it is empty the user is asked for a file, and after a successful
// load it holds the full path. The buffer must therefore have room for a full Str255.
int32_t VTLoadReportFile(Handle context, StringPtr path, int16_t* volume) {
  VTAreaContext* c = VTContext(context);
  const VTPackageGlobals* package = VTPackage(c->package);
  FileSpec spec{};
  if (path[0] == 0) {
    Str255 prompt{0};
    if (!AskFile(false, prompt, prompt, package->reportExtension, &spec)) return kVTCancelled;
  } else {
    if (SpecOfPath(path, &spec) != 0) return kVTCancelled;
  }
  std::string posix;
  Str63 name;
  // The catalog call gets its own copy of the name, so the file record used for opening below
  // cannot be altered through it.
  std::memcpy(name, spec.name, sizeof name);
  CatInfoBlock info{};
  info.name = name;
  info.volume = spec.volume;
  info.folderId = spec.folderId;
  if (NativePathOfSpec(&spec, &posix) != 0 || PBGetCatInfo(&info) != 0) return kVTCancelled;
  OSType type = 0, creator = 0;
  GetTypeAndCreator(posix, &type, &creator);
  // Files of this type are turned away by type alone, before they are opened.
  if (type == kOlderReportType) return kVTUnknownKind;

  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(&spec, 1, &file);
  if (err != 0) return err;
  int32_t length = 0;
  err = GetEOF(file, &length);
  Handle data = nullptr;
  if (err == 0 && length > 0) data = AllocHandle(length);
  if (err == 0 && data != nullptr) {
    int32_t count = length;
    err = FSRead(file, &count, *data);
    // Fewer bytes than the file's length is an error, -39, so a partly read report never reaches
    // VTReadReport.
    if (err == 0 && count != length) err = -39;
  }
  const OSErr closed = FSClose(file);
  // The file is closed whatever happened before, and an earlier error takes precedence over one
  // from closing.
  if (err == 0) err = closed;
  if (err == 0 && data != nullptr) {
    // The context need not be locked here: VTFileToBlobCommand calls without a guard, so the
    // pointer taken at the start may be out of date.
    c = VTContext(context);
    err = VTReadReport(c->document, data, 1, package->defaultSectionLabels);
    if (err == 0) AfterReportLoaded(context, &spec);
  }
  if (data) FreeHandle(data);
  if (err != 0) return err;
  Str255 full;
  FullPathText(spec, full);
  VTCopyText(path, full);
  if (volume) *volume = spec.volume;
  c = VTContext(context);
  // The area takes on the file's name and volume only after the whole load has succeeded.
  VTCopyText(c->fileName, full);
  c->fileVolume = spec.volume;
  return 0;
}

int32_t VTSaveReportFile(Handle context, StringPtr path, int16_t askAlways) {
  VTAreaContext* c = VTContext(context);
  const VTPackageGlobals* package = VTPackage(c->package);
  FileSpec spec{};
  // The dialog appears when there is no path or when askAlways is exactly 1. Otherwise the save
  // goes straight to the given path.
  if (path[0] != 0 && askAlways != 1) {
    const OSErr made = SpecOfPath(path, &spec);
    // A missing file is fine, since the save creates it; other errors end the save before anything
    // is written.
    if (made != 0 && made != -43) return made;
  } else {
    Str255 prompt, name;
    // The package's resource file is put in front so that the prompt and default name come from
    // it. It has to be popped again before the dialog runs.
    VTPushResourceFile(c->package);
    VTPluginString(prompt, kVTPluginStrings, kSavePromptItem);
    if (path[0] != 0) {
      VTCopyText(name, path);
    } else {
      VTPluginString(name, kVTPluginStrings, kDefaultNameItem);
      VTAppendCText(name, package->reportExtension);
    }
    VTPopResourceFile(c->package);
    if (!AskFile(true, prompt, name, package->reportExtension, &spec)) return kVTCancelled;
  }
  // Written beside the old file, then put in its place.
  FileSpec temporary{};
  // If the suffix cannot be added, the temporary name is cut to 62 bytes ending in '~'. A 63-byte
  // name thus keeps its first 61 bytes.
  if (!FileSpecWithSuffix(spec, "~", &temporary)) {
    temporary = spec;
    temporary.name[0] = 62;
    temporary.name[62] = '~';
  }
  (void)DeleteFileFromSpec(&temporary);
  OSErr err = CreateFileFromSpec(&temporary, package->fileCreator, package->reportFileType, 0);
  if (err != 0) return err;
  int16_t file = 0;
  err = OpenDataForkFromSpec(&temporary, 2, &file);
  if (err == 0) {
    if (gFileOpenHook) gFileOpenHook(file);
    Handle data = nullptr;
    err = VTWriteReport(VTContext(context)->document, &data);
    if (err == 0) err = WriteWhole(file, data);
    if (data) FreeHandle(data);
    // Closed before the replacement below, and an error from closing counts as a failed save,
    // because the last data may only be written then.
    const OSErr closed = FSClose(file);
    if (err == 0) err = closed;
  }
  // The old file is touched only once the new one is complete, so a failure up to this point
  // leaves it as it was.
  if (err == 0) err = ReplaceFileFromSpec(&temporary, &spec);
  if (err != 0) {
    (void)DeleteFileFromSpec(&temporary);
    return err;
  }
  Str255 full;
  FullPathText(spec, full);
  VTCopyText(path, full);
  c = VTContext(context);
  VTCopyText(c->fileName, full);
  c->fileVolume = spec.volume;
  // An unmodified area stays at 0 and any other state becomes 2; a window that takes the file's
  // name is then set to 0 in any case.
  if (c->modified != 0) c->modified = 2;
  if (c->ownWindow == 3) {
    const int n = spec.name[0] < 31 ? spec.name[0] : 31;
    c->windowTitle[0] = uint8_t(n);
    std::memcpy(c->windowTitle + 1, spec.name + 1, size_t(n));
    c->modified = 0;
  }
  return 0;
}

// Loads the file into a temporary area and serializes that area's document, so no visible area is
// affected. As in VTLoadReportFile, an empty path brings up the dialog and the full path is
// written back to the parameter.
int32_t VTFileToBlobCommand(const VTCommandCall& call) {
  Handle scratch = NewScratchArea(call.package);
  if (scratch == nullptr) return kVTNoMemory;
  StringPtr path = static_cast<StringPtr>(call.params[0]);
  int32_t err = VTLoadReportFile(scratch, path, nullptr);
  if (err == 0) err = VTStoreReportInBlob(VTContext(scratch)->document, BlobSlot(call.params[1]));
  // Reached on failure too, so the temporary area never outlives the command.
  VTDisposeAreaContext(scratch);
  return err;
}

int32_t VTAreaFileNameCommand(const VTCommandCall& call) {
  VTCopyText(static_cast<StringPtr>(call.params[1]), VTContext(call.context)->fileName);
  return 0;
}

int32_t VTLoadFileCommand(const VTCommandCall& call) {
  HandleLockGuard locked(call.context);
  return VTLoadReportFile(call.context, static_cast<StringPtr>(call.params[1]), nullptr);
}

int32_t VTPackageDataCommand(const VTCommandCall& call) {
  // The package record is known to the language by a 32-bit value: the
  // low half of its handle, never 0 for a live package.
  if (call.package == nullptr) return 0;
  const uint32_t low = uint32_t(uintptr_t(call.package));
  // A handle value such as 0x500000000 has a low half of 0 and gives 1, which keeps 0 free to mean
  // no package.
  return int32_t(low != 0 ? low : 1);
}

// The third parameter is the askAlways value: 1 brings up the dialog even when a path is given.
int32_t VTSaveFileCommand(const VTCommandCall& call) {
  HandleLockGuard locked(call.context);
  return VTSaveReportFile(call.context, static_cast<StringPtr>(call.params[1]),
                          *static_cast<const int16_t*>(call.params[2]));
}
