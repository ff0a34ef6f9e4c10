#include "plugins/filora/filora_host.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace filora {
namespace {

HostEntryProc gHost = nullptr;

std::string Converted(const uint8_t* bytes, int32_t length, bool toNative) {
  if (length > kPathRoom - 1) length = kPathRoom - 1;
  if (length < 0) length = 0;
  std::string out(reinterpret_cast<const char*>(bytes), size_t(length));
  if (length > 0) {
    if (toNative) TextToNative(out.data(), out.data(), length);
    else TextFromNative(out.data(), out.data(), length);
  }
  // A zero byte ends a Windows text.
  const size_t zero = out.find('\0');
  if (zero != std::string::npos) out.resize(zero);
  return out;
}

}  // namespace

void KeepHost(HostEntryProc host) { gHost = host; }
HostEntryProc Host() { return gHost; }

OSErr CallHost(int16_t code, EntryParamBlock* block) {
  if (gHost == nullptr) return kHostCodeNotServed;
  block->error = 0;
  gHost(HostWireCode(code), block);
  return block->error;
}

std::string PathOfText(const TextRecord* text) {
  if (text == nullptr || text->text == nullptr || text->length <= 0) return std::string();
  int32_t length = text->length;
  const int32_t size = HandleByteSize(text->text);
  if (length > size) length = size;
  return Converted(reinterpret_cast<const uint8_t*>(*text->text), length, true);
}

std::string NativeOfString(ConstStringPtr text) {
  if (text == nullptr) return std::string();
  return Converted(text + 1, text[0], true);
}

std::string FromNative(const std::string& native) {
  std::string out = native;
  if (!out.empty()) TextFromNative(out.data(), out.data(), int32_t(out.size()));
  return out;
}

OSErr PutText(TextRecord* text, const std::string& native) {
  const std::string mac = FromNative(native);
  const int32_t length = int32_t(mac.size());
  Handle h = text->text;
  if (h == nullptr) {
    h = AllocHandle(length);
    if (h == nullptr) return -108;
  } else {
    ResizeHandle(h, length);
    if (HandleByteSize(h) != length) return -108;
  }
  if (length > 0) std::memcpy(*h, mac.data(), size_t(length));
  text->text = h;
  text->length = int16_t(length);
  return 0;
}

void PutTextResult(intptr_t* result, const std::string& native) {
  if (result == nullptr || *result == 0) return;
  // Without memory the result's text stays as it was and the answer is empty.
  (void)PutText(reinterpret_cast<TextRecord*>(*result), native);
}

void PutStringResult(intptr_t* result, const std::string& text, bool converted) {
  if (result == nullptr || *result == 0) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(*result);
  const std::string mac = converted ? text : FromNative(text);
  const size_t n = mac.size() > 255 ? 255 : mac.size();
  out[0] = uint8_t(n);
  std::memcpy(out + 1, mac.data(), n);
}

std::string AddSlash(const std::string& path) {
  if (path.empty() || path.back() == '\\') return path;
  return path + "\\";
}

std::string SplitPath(const std::string& path) {
  // A drive root keeps its backslash: "C:" alone names the current folder.
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

}  // namespace filora
