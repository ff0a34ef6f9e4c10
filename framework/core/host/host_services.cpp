#include "framework/core/host/host_services.h"

#include <cstring>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/mem/handles.h"

namespace {

enum : int16_t {
  kFolderPath = 427,
  kFilePath = 411,
  kAppPath = 335,
  kStructurePath = 115,
  kFolderByKind = 551,
  kUserName = 403,
  kUserNumber = 400,
  kUserNames = 112,
  kLook = 164,
  kSetting426 = 426,
  kValue432 = 432,
  kValues531 = 531,
  kServerNormal = 535,
  kServerMode = 357,
  kSharedService = 184,
  kReleaseShared = 181,
  kSetShared = 183,
  kQuery80 = 80,
  kCall65 = 65,
  kAlert = 249,
  kConfirm = 250,
  kTip = 305,
  kAreaObjectFocus = 306,
  kEditMenuState = 307,
  kRequestText = 407,
  kToolbarInfo = 178,
  kToolbarShow = 179,
  kPictureConvert = 254,
  kShapeRecord = 180,
  kCompareTexts = 60,
  kDrawText = 534,
  kCompression = 441,
  kApplyOrder = 504,
  kAreaValue = 525,
  kFindArea = 536,
  kSetAreaValue = 524,
  kLog = 137,
  kStopLog142 = 142,
  kStopLog152 = 152,
  kSuspended = 149,
  kSuspend = 443,
  kResume = 444,
  kFlag107 = 107,
  kFlag108 = 108,
  kLogFieldType = 150,
  kLogFieldText = 151,
  kClientRecord = 106,
  kListRefresh = 519,
  kListReplace = 520,
  kListDispose = 521,
  kListBytes = 522,
  kListNew = 526,
  kListAdd = 527,
  kListProperty = 530,
};

constexpr size_t kPathBufferSize = 260;
constexpr size_t kLogPathBufferSize = 512;
constexpr int32_t kListedUserNameSize = 32;
constexpr int32_t kStateBits[] = {1, 2, 4, 8, 16};

OSErr SendEmpty(int16_t code, EntryParamBlock* block) {
  ClearEntryBlock(block);
  return SendHostCode(code, block);
}

void TextOf(int16_t code, VString* text) {
  EntryParamBlock block;
  if (SendEmpty(code, &block) != 0) text->Empty(false);
  else GetBlockText(text, block.text);
}

intptr_t LongOf(int16_t code) {
  EntryParamBlock block;
  return SendEmpty(code, &block) == 0 ? block.long1 : 0;
}

OSErr SendLong(int16_t code, intptr_t value) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = value;
  return SendHostCode(code, &block);
}

OSErr SendHandle(int16_t code, void* handle) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = handle;
  return SendHostCode(code, &block);
}

void* FourCCInHandleField(FourCharCode code) { return reinterpret_cast<void*>(uintptr_t(code)); }

// The index of the last backslash, or -1. The server's character set has
// no double-byte characters, so every backslash byte is one.
int32_t LastBackslash(const VString* text) {
  int32_t last = -1;
  for (int32_t i = 1; i <= text->GetLength(); ++i)
    if (text->GetUniChar(i) == u'\\') last = i;
  return last;
}

bool MessageBox(int16_t code, const VString* text) {
  Str255 message;
  PutBlockText(message, text, 255);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(message);
  return SendHostCode(code, &block) == 0 && block.long2 == 1;
}

bool MessageFromResource(int16_t code, VResFileBase* file, int16_t id, int16_t index) {
  if (!file) return false;
  VStr<255> text;
  file->GetIndString(&text, id, index);
  if (text.GetLength() == 0) return false;
  return MessageBox(code, &text);
}

Handle ConvertPicture(Handle hostPicture, FourCharCode kind) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(hostPicture);
  block.long2 = int32_t(kind);
  if (SendHostCode(kPictureConvert, &block) != 0) return nullptr;
  return reinterpret_cast<Handle>(block.long1);
}

bool ShapeRecord(FourCharCode kind, intptr_t shape, const int32_t object[2], int32_t value, intptr_t extra,
                 uint8_t* out) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = FourCCInHandleField(kind);
  block.long1 = shape;
  block.long2 = value;
  block.long3 = object[0];
  block.long4 = object[1];
  block.objectValue = extra;
  if (SendHostCode(kShapeRecord, &block) != 0 || block.long1 == 0) return false;
  std::memcpy(out, reinterpret_cast<const void*>(block.long1), kShapeRecordSize);
  return true;
}

bool HasWildcard(const uint8_t* text, int32_t length) { return text && std::memchr(text, '@', size_t(length)); }

int32_t Compression(uint8_t compress, int32_t method, void* source, void* destination, int32_t size) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = compress;
  block.handle = reinterpret_cast<void*>(intptr_t(method));
  block.long1 = reinterpret_cast<intptr_t>(source);
  block.long2 = reinterpret_cast<intptr_t>(destination);
  block.long4 = size;
  if (SendHostCode(kCompression, &block) != 0) return 0;
  return int32_t(block.objectValue);
}

// A new layer handle holding a copy of the bytes, or null.
Handle CopyToHandle(const void* data, int32_t size) {
  if (size < 0) return nullptr;
  Handle copy = AllocHandle(size);
  if (copy && size) std::memcpy(*copy, data, size_t(size));
  return copy;
}

// Codes 150 and 151: the stored record image goes in a handle of its own.
bool SendRecordImage(int16_t code, EntryParamBlock* block, int16_t table, int16_t field, const void* data,
                     int32_t size) {
  Handle copy = CopyToHandle(data, size);
  if (!copy) return false;
  block->handle = copy;
  block->long1 = table;
  block->long2 = field;
  block->long3 = 5;
  bool ok = SendHostCode(code, block) == 0;
  FreeHandle(copy);
  return ok;
}

// Codes that write a full path (zero-terminated) into a buffer of ours;
// `flagged`: +272 must also come back non-zero.
bool PathFromHost(int16_t code, FourCharCode selector, char* path, int32_t size, bool flagged) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long2 = int32_t(selector);
  block.long3 = reinterpret_cast<intptr_t>(path);
  block.long4 = size;
  if (SendHostCode(code, &block) != 0 || (flagged && block.long1 == 0)) return false;
  path[size - 1] = 0;
  return true;
}

}  // namespace

void ApplicationPath(VString* path) { TextOf(kAppPath, path); }
void HostFolderPath(VString* path) { TextOf(kFolderPath, path); }
void HostFilePath(VString* path) { TextOf(kFilePath, path); }

void HostFileFolder(VString* path) {
  TextOf(gHostBridge && gHostBridge->FlagD() ? kAppPath : kFilePath, path);
  int32_t last = LastBackslash(path);
  if (last > 0) path->SetLength(last);
}

bool HasBackslash(const VString* text) { return LastBackslash(text) > 0; }

VFolder* StructureFolder() {
  char path[kPathBufferSize] = {};
  if (!PathFromHost(kStructurePath, FourCC("PATH"), path, int32_t(sizeof path), false)) return nullptr;
  return new VFolder(static_cast<const char*>(path));
}

void HostFileOrStructureFolder(VString* folder) {
  HostFileFolder(folder);
  if (folder->GetLength() == 0) {
    if (VFolder* structure = StructureFolder()) {
      structure->GetPath(folder);
      delete structure;
    }
  }
  if (folder->GetLength() > 0 && folder->GetUniChar(folder->GetLength()) != u'\\') folder->AppendUniChar(u'\\');
}

VFolder* FolderByKind(int32_t kind, uint8_t flag) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = kind;
  block.long2 = flag;
  if (SendHostCode(kFolderByKind, &block) != 0) return nullptr;
  return static_cast<VFolder*>(block.handle);
}

VString* CurrentUserName() {
  auto* name = new VStr<255>();
  if (name) TextOf(kUserName, name);
  return name;
}

int16_t CurrentUserNumber() { return int16_t(LongOf(kUserNumber)); }

void UserName(VString* name, int32_t n) {
  EntryParamBlock block;
  bool ok = SendEmpty(kUserNames, &block) == 0;
  auto names = static_cast<Handle>(block.handle);
  int32_t first = int32_t(block.long1);
  if (ok && names && n >= 1 && n <= first && int64_t(n) * kListedUserNameSize <= HandleByteSize(names)) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(*names) + (n - 1) * kListedUserNameSize;
    Str255 text;
    text[0] = entry[0] < kListedUserNameSize ? entry[0] : uint8_t(kListedUserNameSize - 1);
    std::memcpy(text + 1, entry + 1, text[0]);
    name->SetMacPString(text);
  } else {
    name->SetAnsiCString("Unknow");
  }
  if (names) FreeHandle(names);
}

int32_t HostLook() { return int32_t(LongOf(kLook)); }

int32_t HostSetting426() {
  EntryParamBlock block;
  return SendEmpty(kSetting426, &block) == 0 ? int32_t(block.long4) : 0;
}

int32_t HostValue432() { return int32_t(LongOf(kValue432)); }

void HostValues531(int32_t* out1, int32_t* out2) {
  EntryParamBlock block;
  bool ok = SendEmpty(kValues531, &block) == 0;
  *out1 = ok ? int32_t(block.long1) : 0;
  *out2 = ok ? int32_t(block.long2) : 0;
}

bool IsServerNormal() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = -1;
  return SendHostCode(kServerNormal, &block) == 0 && block.long1 == 2;
}

// A setter whose command answers nothing beyond its error: a host without
// a server mode has none to change.
void SetServerMode(int16_t mode) { (void)SendLong(kServerMode, mode); }

void* SharedService() {
  EntryParamBlock block;
  return SendEmpty(kSharedService, &block) == 0 ? block.handle : nullptr;
}

OSErr ReleaseSharedService(void* object) { return SendHandle(kReleaseShared, object); }
OSErr SetSharedService(void* object) { return SendHandle(kSetShared, object); }
int32_t HostQuery80() { return int32_t(LongOf(kQuery80)); }

OSErr HostCall65() {
  EntryParamBlock block;
  return SendEmpty(kCall65, &block);
}

void HostAlert(const VString* text) { MessageBox(kAlert, text); }
bool HostConfirm(const VString* text) { return MessageBox(kConfirm, text); }

bool AlertFromResource(VResFileBase* file, int16_t id, int16_t index) {
  return MessageFromResource(kAlert, file, id, index);
}

bool ConfirmFromResource(VResFileBase* file, int16_t id, int16_t index) {
  return MessageFromResource(kConfirm, file, id, index);
}

void ShowTip(const VString* text, const Rect& frame, const Point* where) {
  int16_t rect[4] = {frame.top, frame.left, frame.bottom, frame.right};
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(rect);
  if (where) {
    block.long2 = int32_t(FourCC("WHER"));
    block.long3 = where->v + frame.top;
    block.long4 = where->h + frame.left;
  }
  // The field at +310 holds 81 characters: a longer tip would run over the
  // fields after it.
  PutBlockText(block.text2, text, 81);
  // A tip is help only: a refused one is simply not shown.
  (void)SendHostCode(kTip, &block);
}

void AreaObjectFocus(const VString* objectName, bool flag) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  PutBlockText(block.text, objectName, 255);
  block.flag = flag ? 1 : 0;
  // A setter whose command answers nothing beyond its error: a refusal
  // leaves the focus where it was.
  (void)SendHostCode(kAreaObjectFocus, &block);
}

void SetEditMenuState(int32_t flags, const VString* undoText, const VString* redoText) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = flags;
  PutBlockText(block.text, undoText, 255);
  // +310 holds 82 bytes: the redo text is cut to 80 characters.
  PutBlockText(block.text2, redoText, 80);
  // A setter of the menu bar: a refusal leaves the menu as it was.
  (void)SendHostCode(kEditMenuState, &block);
}

bool RequestText(const VString* prompt, VString* value, const VString* text1, const VString* text2, bool preset) {
  Str255 promptText, valueText, first, second;
  PutBlockText(promptText, prompt, 255);
  PutBlockText(valueText, preset ? value : nullptr, 255);
  PutBlockText(first, text1, 255);
  PutBlockText(second, text2, 255);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(promptText);
  block.long2 = reinterpret_cast<intptr_t>(valueText);
  block.long3 = reinterpret_cast<intptr_t>(first);
  block.long4 = reinterpret_cast<intptr_t>(second);
  if (SendHostCode(kRequestText, &block) != 0 || !block.flag) return false;
  value->SetMacPString(valueText);
  return true;
}

void ToolbarInfo(uint8_t* shown, int16_t* height) {
  EntryParamBlock block;
  bool ok = SendEmpty(kToolbarInfo, &block) == 0;
  *shown = ok ? uint8_t(block.long1) : 0;
  *height = ok ? int16_t(block.long2) : 0;
}

// The tool bar's look only: a host without one has nothing to show or hide.
void HideToolbar() { (void)SendLong(kToolbarShow, 0); }
void ShowToolbar() { (void)SendLong(kToolbarShow, 1); }
void ShowToolbarIfHidden() { (void)SendLong(kToolbarShow, 2); }

Handle PictureToEMF(Handle hostPicture) { return ConvertPicture(hostPicture, FourCC("EMF ")); }
Handle PictureToWMF(Handle hostPicture) { return ConvertPicture(hostPicture, FourCC("WMF ")); }

bool RectRecord(const int32_t object[2], const Rect& rect, int32_t value, intptr_t extra, uint8_t* out) {
  int16_t corners[4] = {rect.top, rect.left, rect.bottom, rect.right};
  return ShapeRecord(FourCC("MREC"), reinterpret_cast<intptr_t>(corners), object, value, extra, out);
}

bool RegionRecord(const int32_t object[2], Handle hostRegion, int32_t value, intptr_t extra, uint8_t* out) {
  return ShapeRecord(FourCC("HRGN"), reinterpret_cast<intptr_t>(hostRegion), object, value, extra, out);
}

int32_t CompareTexts(const uint8_t* text1, int32_t length1, const uint8_t* text2, int32_t length2) {
  bool swap = HasWildcard(text1, length1);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(swap ? text2 : text1);
  block.long2 = reinterpret_cast<intptr_t>(swap ? text1 : text2);
  block.long3 = swap ? length2 : length1;
  block.long4 = swap ? length1 : length2;
  if (SendHostCode(kCompareTexts, &block) != 0) {
    // The host's comparison (with its wildcard) is not to be had: the texts
    // are compared byte by byte, the shorter first on a common start. The
    // block's +272 still holds a text's address and is no answer.
    const int32_t common = length1 < length2 ? length1 : length2;
    const int bytes = common > 0 ? std::memcmp(text1, text2, size_t(common)) : 0;
    if (bytes != 0) return bytes < 0 ? -1 : 1;
    return length1 == length2 ? 0 : length1 < length2 ? -1 : 1;
  }
  int32_t answer = block.long1 == 0 ? 0 : block.long1 == 1 ? 1 : -1;
  return swap ? -answer : answer;
}

void DrawTextInRect(const VString* text, int32_t a, int32_t b, int32_t c, int32_t d, int16_t options) {
  if (!text || text->GetLength() == 0) return;
  Handle bytes = text->NewHandleWithText(kCharSetMac, false);
  if (!bytes) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.data = bytes;
  block.dataSize = HandleByteSize(bytes);
  block.long1 = a;
  block.long2 = b;
  block.long3 = c;
  block.long4 = d;
  block.shortValue = options;
  // The host draws from the pair and lets it go; the handle is its own now,
  // and a refused drawing leaves the port as it was.
  (void)SendHostCode(kDrawText, &block);
}

int32_t Compress(int32_t method, void* source, void* destination, int32_t size) {
  return Compression(1, method, source, destination, size);
}

int32_t Expand(int32_t method, void* source, void* destination, int32_t size) {
  return Compression(0, method, source, destination, size);
}

Handle ApplyOrder(Handle list, int32_t routine, int32_t value) {
  if (!list || HandleByteSize(list) < 8 || !gMemoryMgr) return nullptr;
  LockHandle(list);
  std::memcpy(*list, &routine, 4);
  std::memcpy(*list + 4, &value, 4);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = *list;
  bool ok = SendHostCode(kApplyOrder, &block) == 0 && block.handle;
  UnlockHandle(list);
  if (!ok) return nullptr;
  return gMemoryMgr->FromToolboxHandle(static_cast<Handle>(block.handle), 0);
}

void* AreaValue(void* area) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(area);
  return SendHostCode(kAreaValue, &block) == 0 ? block.handle : nullptr;
}

void* FindArea(void* key) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = key;
  return SendHostCode(kFindArea, &block) == 0 ? block.handle : nullptr;
}

void SetAreaValue(void* area, void* handle) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = handle;
  block.long1 = reinterpret_cast<intptr_t>(area);
  // A setter whose command answers nothing beyond its error; an area the
  // host does not know has no value to keep.
  (void)SendHostCode(kSetAreaValue, &block);
}

void LogInfo(uint8_t* buffer) {
  EntryParamBlock block;
  auto info = SendEmpty(kLog, &block) == 0 ? static_cast<Handle>(block.handle) : nullptr;
  if (info && HandleByteSize(info) >= kLogInfoSize) std::memcpy(buffer, *info, kLogInfoSize);
}

void LogName(VString* name) { TextOf(kLog, name); }

VFile* LogFile() {
  char path[kLogPathBufferSize] = {};
  if (!PathFromHost(kLog, FourCC("MMMM"), path, int32_t(sizeof path), true)) return nullptr;
  return new VFile(static_cast<const char*>(path), 0, 0, 1);
}

static void StopLog(int16_t code, const VString* name) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = -1;
  PutBlockText(block.text, name, 255);
  // A log that is not running has nothing to stop.
  (void)SendHostCode(code, &block);
}

void StopLog142(const VString* name) { StopLog(kStopLog142, name); }
void StopLog152(const VString* name) { StopLog(kStopLog152, name); }
bool IsSuspended() { return LongOf(kSuspended) != 0; }
OSErr SuspendAll(int32_t marker) { return SendLong(kSuspend, marker); }
OSErr ResumeAll(int32_t marker) { return SendLong(kResume, marker); }

OSErr SetHostFlag107() {
  EntryParamBlock block;
  return SendEmpty(kFlag107, &block);
}

OSErr ClearHostFlag108() {
  EntryParamBlock block;
  return SendEmpty(kFlag108, &block);
}

int32_t LogRecordFieldType(int16_t table, int16_t field, const void* data, int32_t size) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  return SendRecordImage(kLogFieldType, &block, table, field, data, size) ? int32_t(block.long3) : 0;
}

void LogRecordFieldText(int16_t table, int16_t field, const void* data, int32_t size, VString* text) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendRecordImage(kLogFieldText, &block, table, field, data, size)) GetBlockText(text, block.text2);
  else text->Empty(false);
}

void LogRecordFieldBytes(int16_t table, int16_t field, const void* data, int32_t size, VString* bytes) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendRecordImage(kLogFieldText, &block, table, field, data, size))
    bytes->SetFromBytes(block.text2, 0, int32_t(sizeof block.text2) - 1, kCharSetMac);
  else bytes->Empty(false);
}

void ClientRecordOperation(int32_t kind, const void* data, int32_t size) {
  Handle copy = CopyToHandle(data, size);
  if (!copy) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = copy;
  block.long1 = kind;
  // The operation's own outcome is the host's to report; the command
  // answers nothing to its caller.
  (void)SendHostCode(kClientRecord, &block);
  FreeHandle(copy);
}

// --- host lists -----------------------------------------------------------------

VHostList::~VHostList() { Dispose(); }

bool VHostList::Refresh() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = kind_;
  block.handle = handle_;
  if (SendHostCode(kListRefresh, &block) != 0) return false;
  if (block.handle) handle_ = block.handle;
  return true;
}

bool VHostList::AddEntry(int16_t value1, int16_t value2, uint8_t value3, uint8_t value4) {
  EntryParamBlock block;
  if (!handle_) {
    ClearEntryBlock(&block);
    block.first = kind_;
    if (SendHostCode(kListNew, &block) != 0 || !block.handle) return false;
    handle_ = block.handle;
  }
  ClearEntryBlock(&block);
  block.first = value1;
  block.second = value2;
  block.flag = value3;
  block.flag2 = value4;
  block.handle = handle_;
  if (SendHostCode(kListAdd, &block) != 0) return false;
  if (block.handle) handle_ = block.handle;
  return true;
}

bool VHostList::Replace(int32_t value, intptr_t object) {
  Dispose();
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = kind_;
  block.handle = reinterpret_cast<void*>(intptr_t(value));
  block.long1 = object;
  if (SendHostCode(kListReplace, &block) != 0) return false;
  handle_ = block.handle;
  return true;
}

void VHostList::Dispose() {
  if (!handle_) return;
  // A list the host no longer holds is disposed of already.
  (void)SendHandle(kListDispose, handle_);
  handle_ = nullptr;
}

void VHostList::ReadBytes(VString* text) {
  text->Empty(false);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = kind_;
  block.handle = handle_;
  if (SendHostCode(kListBytes, &block) != 0 || block.long1 == 0) return;
  auto bytes = reinterpret_cast<Handle>(block.long1);
  text->SetFromBytes(*bytes, 0, HandleByteSize(bytes), kCharSetMac);
  FreeHandle(bytes);
}

void VHostList::SetProperty(int32_t selector, int32_t item1, int32_t item2, int32_t state, uint8_t flag,
                            const VString* title) {
  if (!handle_) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = handle_;
  block.long1 = selector;
  block.long2 = item1;
  block.long3 = item2;
  block.long4 = state;
  block.flag = flag;
  if (title) PutBlockText(block.text, title, 255);
  // A setter of the list's look: a refusal leaves the list as it was.
  (void)SendHostCode(kListProperty, &block);
}

void VHostList::Show(int32_t item1, int32_t item2, bool show) {
  SetProperty(int32_t(show ? FourCC("SHOW") : FourCC("HIDE")), item1, item2, 0, 0, nullptr);
}

void VHostList::SetState(int32_t item1, int32_t item2, int16_t state) {
  if (state < 0 || state > 4) return;
  SetProperty(int32_t(FourCC("STAT")), item1, item2, kStateBits[state], 0, nullptr);
}

void VHostList::SetTitle(int32_t item1, int32_t item2, const VString* title) {
  SetProperty(int32_t(FourCC("TITL")), item1, item2, 0, 0, title);
}

void VHostList::SetRepeat(int32_t item1, int32_t item2, uint8_t flag) {
  SetProperty(int32_t(FourCC("REPT")), item1, item2, 0, flag ? 1 : 0, nullptr);
}

namespace {
constexpr int32_t kOrderHead = 12;
}  // namespace

VOrderList::VOrderList(int16_t kind) {
  pairs_ = gMemoryMgr ? gMemoryMgr->NewClearedHandle(kOrderHead, 0) : nullptr;
  if (pairs_) std::memcpy(*pairs_ + 8, &kind, 2);
}

VOrderList::~VOrderList() {
  if (pairs_) gMemoryMgr->DisposeHandle(pairs_);
}

int16_t VOrderList::PairCount() const {
  int16_t count = 0;
  if (pairs_) std::memcpy(&count, *pairs_ + 10, 2);
  return count;
}

bool VOrderList::AddPair(int32_t first, int32_t second) {
  int16_t count = PairCount();
  if (!pairs_ || count == INT16_MAX) return false;
  if (!gMemoryMgr->SetHandleSize(pairs_, kOrderHead + (count + 1) * 8)) return false;
  std::memcpy(*pairs_ + kOrderHead + count * 8, &first, 4);
  std::memcpy(*pairs_ + kOrderHead + count * 8 + 4, &second, 4);
  ++count;
  std::memcpy(*pairs_ + 10, &count, 2);
  return true;
}
