#include "plugins/host/loader/package_calls.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/text/charsets.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/loader/chart_package.h"
#include "plugins/host/loader/client_packages.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/shell.h"

int16_t CurrentPackageNumber = 0;
uint8_t PackageCallActive = 0;
HostEntryProc PackageHostEntry = HostEntryDispatch;

namespace {

constexpr int32_t kClientBlockSize = 18;
constexpr int16_t kNotEnabledMessage = 100;
constexpr int32_t kPatternAnswer = 254;
constexpr int16_t kFirstPatternSelector = -199;
constexpr int16_t kLastPatternSelector = -100;
constexpr ResType kPatternListType = FourCC("Pat#");

bool IsPatternSelector(int16_t selector) {
  return selector >= kFirstPatternSelector && selector <= kLastPatternSelector;
}

// Whether the package has a 'Pat#' resource of that id: a plug-in in its own
// file, a built-in in the program's. Only its presence counts.
bool HasPatternList(const PackageRecord& p, int16_t id) {
  const int16_t file = p.resourceFile > 0 ? p.resourceFile : ApplicationResourceFile;
  if (file <= 0) return false;
  const int16_t savedFile = CurrentResourceFile();
  SetResourceAutoLoad(0);
  SelectResourceFile(file);
  const Handle found = FetchResourceFromCurrent(kPatternListType, id);
  SetResourceAutoLoad(1);
  SelectResourceFile(savedFile);
  return found != nullptr;
}

int16_t CurrentProcessNumber() {
  return CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
}

bool Receives(const PackageRecord& p, int16_t selector) {
  if (!p.enabled) return false;
  if (selector == kPackInit || selector == kPackInitOther) return true;
  if (!p.started) return false;
  if (selector == kPackProcessStart || selector == kPackProcessEnd) return p.processNotices != 0;
  if (selector == kPackMemoryShort) return p.noMemoryNotices == 0;
  return true;
}

// Sends one notice; answers the package's answer.
intptr_t Notify(int16_t number, int16_t selector) {
  PackageRecord* p = PackageAt(number);
  PackInitBlock init{kPackHostVersion, 20, 3, PackageHostEntry, 0};
  uint8_t client[kClientBlockSize] = {};
  void* block = nullptr;
  if (selector == kPackInit || selector == kPackInitOther) {
    block = &init;
  } else if (selector == kPackProcessStart || selector == kPackProcessEnd) {
    block = reinterpret_cast<void*>(intptr_t(CurrentProcessNumber()));
  } else if (selector == kPackClientTable || selector == kPackClientEnd) {
    // The link word: the client's key, by which the packages tell clients apart.
    StoreLE32(client + 10, uint32_t(CurrentProcessContext ? CurrentProcessContext->clientKey : 0));
    StoreLE32(client + 14, uint32_t(int32_t(CurrentProcessNumber())));
    block = client;
  }
  const int16_t savedNumber = CurrentPackageNumber;
  CurrentPackageNumber = p->packageId;
  p->started = 1;
  intptr_t answer = -1;
  if (p->resourceFile != -1) SelectResourceFile(p->resourceFile);
  p->entry(selector, block, &p->data, &answer);
  // The package may have grown the table through the call-back.
  p = PackageAt(number);
  CurrentPackageNumber = savedNumber;
  if (selector == kPackInit || selector == kPackInitOther) {
    p->noMemoryNotices = answer != kPackWantsMemoryNotices;
    const uint16_t version = uint16_t(init.packageVersion & 0xFFFF);
    p->areaMessages = version >= kPackAreaMessagesVersion;
    p->processNotices = version >= kPackProcessNoticesVersion;
    p->thirdCapability = version >= kPackThirdCapabilityVersion;
  }
  if (p->packageId == kChartPackageId) ChartPackageData = p->data;
  return answer;
}

// Text conversion around a command whose entry asks for it: the package sees
// its string and text parameters, and the elements of text and string arrays,
// in the Windows character set; afterwards they, and a string or text result,
// are back in the Mac set. Every length is checked against the storage that
// holds it; the block ends at the declared count or at a null pointer.
void ConvertBytes(void* bytes, int32_t count, bool toWindows) {
  if (count <= 0) return;
  if (toWindows) TextToNative(bytes, bytes, count);
  else TextFromNative(bytes, bytes, count);
}

int32_t TextLength(int32_t length, Handle h) {
  return h == nullptr ? 0 : std::clamp<int32_t>(length, 0, HandleByteSize(h));
}

// The text of `h` converted into a new handle of `length` bytes; null when
// memory is short.
Handle ConvertedCopy(Handle h, int32_t length, bool toWindows) {
  Handle copy = AllocHandle(length);
  if (copy == nullptr) return nullptr;
  if (length > 0) {
    std::memcpy(*copy, *h, size_t(length));
    ConvertBytes(*copy, length, toWindows);
  }
  return copy;
}

// A text that the value holding it owns (an array element, a result): into
// a new handle of the converted length, the old one freed; converted in
// place when memory is short.
void ReplaceText(uint16_t* length, Handle* text, bool toWindows) {
  if (*text == nullptr) return;
  const int32_t n = TextLength(*length, *text);
  Handle copy = ConvertedCopy(*text, n, toWindows);
  if (copy == nullptr) {
    ConvertBytes(**text, n, toWindows);
  } else {
    FreeHandle(*text);
    *text = copy;
  }
  *length = uint16_t(n);
}

void ConvertPString(uint8_t* s, int32_t capacity, bool toWindows) {
  ConvertBytes(s + 1, std::min<int32_t>(s[0], capacity - 1), toWindows);
}

void ConvertArray(TaggedValue* array, bool toWindows) {
  if (array->tag != kTagTextArray && array->tag != kTagFixedStringArray) return;
  const int32_t size = ElementSizeOf(array);
  const int32_t last = HeldCount(array);
  for (int32_t i = 0; i <= last; ++i) {
    uint8_t* element = ElementAddress(array, i);
    if (element == nullptr) break;
    if (array->tag == kTagFixedStringArray) {
      if (size > 0) ConvertPString(element, size, toWindows);
      continue;
    }
    uint16_t length;
    Handle text;
    std::memcpy(&length, element, 2);
    std::memcpy(&text, element + 2, sizeof text);
    ReplaceText(&length, &text, toWindows);
    std::memcpy(element, &length, 2);
    std::memcpy(element + 2, &text, sizeof text);
  }
}

constexpr uint8_t kStringParameter = 4;
constexpr uint8_t kTextParameter = 5;
constexpr uint8_t kArrayParameter = 15;
constexpr uint8_t kArrayParameterAlso = 19;
constexpr int32_t kStringBufferSize = 256;
constexpr intptr_t kAreaEventResult = -1;

// The text parameters of one call. A text parameter's handle is the
// caller's (the interpreter lends its value's handle): the package gets a
// converted copy in a new handle, and what the package leaves in the record
// goes back into the caller's handle, sized to it, the package's handle freed.
class CommandTexts {
 public:
  CommandTexts(const CommandEntry& e, void* block) : entry_(e), block_(static_cast<void**>(block)) {}

  void ToWindows() {
    for (int32_t i = 0; i < Count(); ++i) {
      void* at = block_[i];
      if (at == nullptr) break;
      switch (entry_.parameterTypes[i]) {
        case kStringParameter: ConvertPString(static_cast<uint8_t*>(at), kStringBufferSize, true); break;
        case kTextParameter: LendText(i, static_cast<PluginTextRecord*>(at)); break;
        case kArrayParameter:
        case kArrayParameterAlso: ConvertArray(static_cast<TaggedValue*>(at), true); break;
        default: break;
      }
    }
  }

  void ToMac() {
    for (int32_t i = 0; i < Count(); ++i) {
      void* at = block_[i];
      if (at == nullptr) break;
      switch (entry_.parameterTypes[i]) {
        case kStringParameter: ConvertPString(static_cast<uint8_t*>(at), kStringBufferSize, false); break;
        case kTextParameter: TakeTextBack(i, static_cast<PluginTextRecord*>(at)); break;
        case kArrayParameter:
        case kArrayParameterAlso: ConvertArray(static_cast<TaggedValue*>(at), false); break;
        default: break;
      }
    }
  }

 private:
  int32_t Count() const {
    return block_ == nullptr ? 0 : std::clamp<int32_t>(entry_.parameterCount, 0, kMaxPackageParameters);
  }

  void LendText(int32_t i, PluginTextRecord* r) {
    callers_[i] = r->text;
    if (r->text == nullptr) return;
    const int32_t n = TextLength(r->length, r->text);
    lent_[i] = ConvertedCopy(r->text, n, true);
    if (lent_[i] == nullptr) {
      ConvertBytes(*r->text, n, true);  // memory short: the caller's own, in place
    } else {
      r->text = lent_[i];
    }
    r->length = int16_t(n);
  }

  void TakeTextBack(int32_t i, PluginTextRecord* r) {
    Handle caller = callers_[i];
    Handle left = r->text;
    const int32_t n = TextLength(r->length, left);
    if (left != nullptr) ConvertBytes(*left, n, false);
    if (left != nullptr && caller != nullptr && left != caller) {
      ResizeHandle(caller, n);
      if (LastMemoryError() == 0) {
        if (n > 0) std::memcpy(*caller, *left, size_t(n));
        if (left != lent_[i]) FreeHandle(left);
        r->text = caller;
      }
    }
    r->length = int16_t(n);
    // The copy lent to the package is the host's, unless the caller now has it.
    if (lent_[i] != nullptr && lent_[i] != r->text) FreeHandle(lent_[i]);
    lent_[i] = nullptr;
  }

  const CommandEntry& entry_;
  void** block_;
  Handle callers_[kMaxPackageParameters] = {};
  Handle lent_[kMaxPackageParameters] = {};
};

// A string or text result, in the buffer whose address the caller preset in
// the slot (the package fills the buffer; whatever it left in the slot is
// not an address to trust).
void ResultToMac(uint8_t resultType, intptr_t buffer) {
  if (buffer == 0) return;
  if (resultType == kStringParameter) {
    ConvertPString(reinterpret_cast<uint8_t*>(buffer), kStringBufferSize, false);
  } else if (resultType == kTextParameter) {
    auto* r = reinterpret_cast<PluginTextRecord*>(buffer);
    uint16_t length = uint16_t(std::max<int16_t>(r->length, 0));
    ReplaceText(&length, &r->text, false);
    r->length = int16_t(length);
  }
}

}  // namespace

int32_t PackCall(int16_t selector, int16_t packageNumber) {
  // Teardown is owed to every package that started, also when the quit has
  // closed the structure already.
  if (packageNumber == 0 && StructureHeader == nullptr && selector != kPackTeardown) return 0;
  if (packageNumber < 0 || packageNumber > PackageCount()) return -1;
  const int16_t savedFile = CurrentResourceFile();
  const uint8_t savedFlag = PackageCallActive;
  PackageCallActive = 1;
  // A client's own table is made and released with its copy in the host's place.
  PackageRecord* copy =
      selector == kPackClientTable || selector == kPackClientEnd ? ClientPackageCopy() : nullptr;
  PackageRecord* own = copy ? StandInPackageTable(copy) : nullptr;
  // The pattern selectors go by the package current before the call.
  const int16_t patternId = CurrentPackageNumber;
  int32_t overall = -1;
  // The packages' processes end before the packages do.
  if (selector == kPackTeardown && packageNumber == 0) EndPackageProcesses();
  const int16_t first = packageNumber ? packageNumber : 1;
  const int16_t count = packageNumber ? 1 : PackageCount();
  for (int16_t i = 0; i < count; ++i) {
    const int16_t n = selector == kPackTeardown ? int16_t(first + count - 1 - i) : int16_t(first + i);
    if (PackageAt(n) == nullptr || !Receives(*PackageAt(n), selector)) continue;
    if (IsPatternSelector(selector) && !HasPatternList(*PackageAt(n), patternId)) continue;
    const intptr_t answer = Notify(n, selector);
    if (selector == kPackMemoryShort) overall = int32_t(answer);
    else if (selector == kLastPatternSelector) {
      if (answer == kPatternAnswer) overall = kPatternAnswer;
    } else if (answer != -1) {
      overall = int32_t(answer);
    }
  }
  if (copy) StandInPackageTable(own);
  PackageCallActive = savedFlag;
  SelectResourceFile(savedFile);
  return overall;
}

void SelectStructureResourceFile() {
  if (StructureHeader == nullptr) return;
  // Found by the file itself: a hold of code 334 may outlive the structure
  // it was taken for.
  FileSpec companion{};
  CompanionName(&StructureFileSpec, &companion);
  const int16_t toolbox = OpenResourceFileNumber(&companion);
  if (toolbox > 0) SelectResourceFile(toolbox);
}

int16_t PackCommandCall(int16_t packageNumber, int16_t commandNumber, void* block, Handle* data,
                        intptr_t* result, bool quiet) {
  PackageRecord* p = PackageAt(packageNumber);
  if (p == nullptr) return kPackageCommandNotFound;
  if (!p->enabled) {
    if (!quiet) RaiseError(kNotEnabledMessage, kPackageNotEnabled);
    return kPackageNotEnabled;
  }
  const int16_t savedFile = CurrentResourceFile();
  GrafPtr savedPort = CurrentPort();
  const int16_t savedNumber = CurrentPackageNumber;
  const uint8_t savedFlag = PackageCallActive;
  const uint8_t savedReserve = ReserveSwitch;
  CurrentPackageNumber = p->commandListId;
  PackageCallActive = 1;
  ReserveSwitch = 0;
  if (p->resourceFile != -1) SelectResourceFile(p->resourceFile);
  else SelectStructureResourceFile();
  p->entry(commandNumber, block, data, result);
  ReserveSwitch = savedReserve;
  PackageCallActive = savedFlag;
  CurrentPackageNumber = savedNumber;
  SetCurrentPort(savedPort);
  SelectResourceFile(savedFile);
  return 0;
}

int16_t CallPackageCommand(int16_t index, void* block, intptr_t* result, bool quiet) {
  CommandEntry e;
  if (!GetPackageCommand(index, &e)) return kPackageCommandNotFound;
  PackageRecord* p = PackageAt(e.packageNumber);
  if (p == nullptr) return kPackageCommandNotFound;
  // An area event's block (its result slot preset to -1) carries no parameters.
  const bool areaEvent = result != nullptr && *result == kAreaEventResult;
  if (!e.textConversion || areaEvent) return PackCommandCall(e.packageNumber, e.commandNumber, block, &p->data, result, quiet);
  CommandTexts texts(e, block);
  const intptr_t resultBuffer = result != nullptr ? *result : 0;
  texts.ToWindows();
  const int16_t err = PackCommandCall(e.packageNumber, e.commandNumber, block, &p->data, result, quiet);
  texts.ToMac();
  ResultToMac(e.resultType, resultBuffer);
  return err;
}
