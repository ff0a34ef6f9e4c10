// Kelvo's wrappers around the call-back and its package variable.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/text/charsets.h"
#include "platform/ui/message_box.h"
#include "plugins/kelvo/kelvo.h"

namespace kelvo {
namespace {

// Holds the package handle and wraps each host service in a small function that fills an
// EntryParamBlock, sends it through CallHost and reads the answer back. CallHost finds the host's
// address in the package, so before SetPackageHandle and after teardown every request fails with
// kHostCodeNotServed. The wrappers turn such failures into plain values such as 0, -1 or an empty
// string, which callers test in place of an error code.
Handle gPackage = nullptr;
constexpr int16_t kExcludedWindowKind = 14;

// Copies the length byte and the characters; block->text must have room for name[0] + 1 bytes.
void PutName(EntryParamBlock* block, ConstStringPtr name) { std::memcpy(block->text, name, size_t(name[0]) + 1); }

// Reads a variable into `value` (owned by the caller afterwards).
int16_t ReadVar(ConstStringPtr name, TaggedValue* value) {
  // Set before the name is checked, so the caller can pass the value to ClearValue even when
  // nothing was read.
  value->tag = kTagUndefined;
  if (name == nullptr || name[0] == 0) return -1;
  EntryParamBlock block{};
  PutName(&block, name);
  block.handle = value;
  return CallHost(EX_VALUE_GET, &block);
}

}  // namespace

// Follows the handle anew on each call. Take the pointer again after anything that may allocate,
// free or run another process.
PkgData* Package() { return gPackage ? reinterpret_cast<PkgData*>(*gPackage) : nullptr; }
Handle PackageHandle() { return gPackage; }
void SetPackageHandle(Handle h) { gPackage = h; }

OSErr CallHost(int16_t code, EntryParamBlock* block) {
  PkgData* p = Package();
  if (p == nullptr || p->callBackQZAddr == nullptr) return kHostCodeNotServed;
  // Cleared first because the host's answer is read from this same field after the call.
  block->error = 0;
  p->callBackQZAddr(HostWireCode(code), block);
  return block->error;
}

// Returns 0 when the host does not answer; the number is narrowed to 16 bits.
int16_t GetCurrentProcessID() {
  EntryParamBlock block{};
  if (CallHost(EX_PROCESS_CURRENT, &block) != 0) return 0;
  return int16_t(block.long1);
}

// Callers take a negative state as the sign that the process has ended.
int32_t GetProcessState(int16_t process) {
  EntryParamBlock block{};
  block.long1 = process;
  // A process the host cannot describe counts as gone.
  if (CallHost(EX_PROCESS_INFO, &block) != 0) return -1;
  return int32_t(block.long2);
}

void ResumeProcess(int16_t process) {
  EntryParamBlock block{};
  block.long1 = process;
  // A process the host cannot resume is gone or already running.
  (void)CallHost(EX_PROCESS_RESUME, &block);
}

void DelayProcess(int16_t process, int32_t ticks) {
  EntryParamBlock block{};
  block.long1 = process;
  block.long2 = ticks;
  // Without a delay the loop only turns sooner.
  (void)CallHost(EX_PROCESS_DELAY, &block);
}

void YieldProcess() {
  EntryParamBlock block{};
  // Without a yield the process keeps its turn a little longer.
  (void)CallHost(EX_PROCESS_YIELD, &block);
}

int16_t WriteQZBool(ConstStringPtr name, bool value) {
  if (name == nullptr || name[0] == 0) return -1;
  TaggedValue v{};
  v.tag = kTagBoolean;
  SetValueBoolean(&v, value ? 1 : 0);
  EntryParamBlock block{};
  PutName(&block, name);
  block.handle = &v;
  block.convert = 1;
  return CallHost(EX_VALUE_SET, &block);
}

// Answers -1 for a missing name, a failed read, another type or an unusable real, so a stored -1
// looks the same as no value.
int32_t GetQZLong(ConstStringPtr name) {
  TaggedValue v{};
  int32_t n = -1;
  if (ReadVar(name, &v) == 0) {
    if (v.tag == kTagReal) {
      // The range test comes before the cast, which would be undefined for NaN or an oversized
      // real. 3.9 gives 3, and 3000000000.0 gives -1.
      const double d = ValueReal(&v);
      n = std::isfinite(d) && d > -2147483648.0 && d < 2147483648.0 ? int32_t(d) : -1;
    } else if (v.tag == kTagLongint) {
      n = ValueLongint(&v);
    }
  }
  ClearValue(&v);
  return n;
}

// Keeps the low 16 bits: -1 stays -1, but 70000 becomes 4464.
int16_t GetQZshort(ConstStringPtr name) { return int16_t(GetQZLong(name)); }

// `out` needs 256 bytes and is left empty when the variable cannot be read or is not text.
void GetQZStr(ConstStringPtr name, StringPtr out) {
  out[0] = 0;
  TaggedValue v{};
  if (ReadVar(name, &v) == 0) {
    if (v.tag == kTagText && ValueTextHandle(&v) != nullptr) {
      int32_t n = ValueTextLength(&v);
      const int32_t size = HandleByteSize(ValueTextHandle(&v));
      // The length is held to the handle's real size and then to 255, the most a length byte can
      // express.
      if (n > size) n = size;
      if (n > 255) n = 255;
      out[0] = uint8_t(n);
      std::memcpy(out + 1, *ValueTextHandle(&v), size_t(n));
    } else if (v.tag == kTagFixedString || v.tag == kTagAlpha) {
      const uint8_t* s = v.payload + 2;
      std::memcpy(out, s, size_t(s[0]) + 1);
    }
  }
  ClearValue(&v);
}

// Walks the window list from its first record and returns the first match; without `any`, hidden
// windows and those of the excluded kind are passed over.
WindowPtr GetProcessWindow(int16_t process, bool any) {
  for (WindowPtr w = FirstWindowRecord(); w != nullptr; w = w->nextWindow) {
    EntryParamBlock block{};
    block.handle = w;
    if (CallHost(EX_WINDOW_OWNER_PROCESS, &block) != 0) continue;
    if (int16_t(block.long1) != process) continue;
    if (any || (w->visible && w->windowKind != kExcludedWindowKind)) return w;
  }
  return nullptr;
}

void BugAlertQZ(const char*, int32_t) {}

void AlertQZ(const char* name, const char* message, int32_t number) {
  auto pstring = [](const std::string& text, uint8_t* out) {
    const size_t n = text.size() > 255 ? 255 : text.size();
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text.data(), n);
  };
  Str255 pname, pmessage, pnumber, text;
  pstring(name ? name : "", pname);
  pstring(message ? message : "", pmessage);
  pstring(std::to_string(number), pnumber);
  // With number -108 the text reads "Kelvo Error:", a blank line, then the message and "[-108]";
  // number 0 drops the word Error and the brackets.
  pstring(number != 0 ? "^0 Error:\r\r^1  [^2]" : "^0:\r\r^1", text);
  Str255 body;
  parse_dialog_string(body, text, pname, pmessage, pnumber, nullptr);
  SysBeep(1);
  const std::string shown = MacToUtf8(std::string_view(reinterpret_cast<const char*>(body + 1), body[0]));
  (void)win::MessageBoxA(nullptr, shown.c_str(), "Kelvo", win::MB_OK);
}

}  // namespace kelvo
