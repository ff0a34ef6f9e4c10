#include "commands/system/charset_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "foundation/text/error_reporting.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/charsets.h"

namespace {

constexpr uint8_t kMacEllipsis = 201;

void CMD_FONT_LIST(CommandFrame* f) {
  SizeTextArrayParam(f, 1, 0);
  if (LastRuntimeError) return;
  for (const std::string& name : FontNameList()) {
    Str255 text;
    text[0] = uint8_t(name.size() > 255 ? 255 : name.size());
    std::memcpy(text + 1, name.data(), text[0]);
    AppendTextArrayElement(text);
  }
  StoreTextArrayParam(f, 1);
}

void CMD_FONT_NUMBER(CommandFrame* f) {
  Str255 name;
  CommandParamText(f, 1, name);
  if (LastRuntimeError) return;
  int16_t number = 0;
  FontNumberByName(name, &number);
  SetResultLong(f, number);
}

void CMD_FONT_NAME(CommandFrame* f) {
  const int32_t number = CommandParamLong(f, 1);
  if (LastRuntimeError) return;
  Str255 name = {0};
  if (number >= -32768 && number <= 32767) FontNameByNumber(int16_t(number), name);
  SetResultPString(f, name);
}

// The converted text (at most 32000 bytes) as the result; an empty text
// when the parameter cannot be had.
void ConvertText(CommandFrame* f, int32_t (*convert)(const uint8_t*, int32_t, uint8_t*, int32_t),
                 int32_t factor) {
  Handle text = CommandParamTextHandle(f, 1);
  if (LastRuntimeError) {
    if (text) FreeHandle(text);
    return;
  }
  Handle out = nullptr;
  if (text) {
    const int32_t size = HandleByteSize(text);
    std::vector<uint8_t> work(size_t(size) * size_t(factor) + 1);
    int32_t length = convert(reinterpret_cast<const uint8_t*>(*text), size, work.data(), int32_t(work.size()));
    if (length > kConvertedTextLimit) length = kConvertedTextLimit;
    out = AllocHandle(length);
    if (out && length > 0) std::memcpy(*out, work.data(), size_t(length));
    FreeHandle(text);
  }
  SetResultTextHandle(f, out);
  if (out) FreeHandle(out);
}

void CMD_MAC_TO_WINDOWS_TEXT(CommandFrame* f) { ConvertText(f, MacToWindowsText, 3); }
void CMD_WINDOWS_TO_MAC_TEXT(CommandFrame* f) { ConvertText(f, WindowsToMacText, 1); }

}  // namespace

int32_t MacToWindowsText(const uint8_t* source, int32_t count, uint8_t* destination, int32_t room) {
  // Expansions shift the rest: work from a copy so that in place is safe.
  const std::vector<uint8_t> in(source, source + count);
  int32_t out = 0;
  auto put = [&](uint8_t b) {
    if (out >= room) return false;
    destination[out++] = b;
    return true;
  };
  for (uint8_t c : in) {
    bool fits = true;
    if (c == 13) {
      fits = out + 2 <= room && put(13) && put(10);
    } else if (c == kMacEllipsis) {
      fits = out + 3 <= room && put('.') && put('.') && put('.');
    } else {
      uint8_t native = c;
      if (c >= 128) TextToNative(&c, &native, 1);
      fits = put(native);
    }
    if (!fits) break;
  }
  return out;
}

int32_t WindowsToMacText(const uint8_t* source, int32_t count, uint8_t* destination, int32_t room) {
  int32_t out = 0;
  for (int32_t i = 0; i < count && out < room; ++i) {
    const uint8_t c = source[i];
    if (c == 10) continue;
    uint8_t mac = c;
    if (c >= 128) TextFromNative(&c, &mac, 1);
    destination[out++] = mac;
  }
  return out;
}

void RegisterCharsetCommands() {
  SetCommandImplementation(460, CMD_FONT_LIST);
  SetCommandImplementation(461, CMD_FONT_NUMBER);
  SetCommandImplementation(462, CMD_FONT_NAME);
  SetCommandImplementation(463, CMD_MAC_TO_WINDOWS_TEXT);
  SetCommandImplementation(464, CMD_WINDOWS_TO_MAC_TEXT);
}
