#include "impexp/support/preferred_fixed_font.h"

#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"

namespace {

constexpr int16_t kStyleListId = 430;
constexpr int16_t kNewSystemStyleListId = 431;
constexpr int32_t kStyleHeadBytes = 40;
constexpr int32_t kStyleRecordBytes = 68;
constexpr int32_t kNativeRecord = 4;
constexpr int32_t kEmulatedRecord = 2;
constexpr uint8_t kFallbackSize = 12;

// This layer is the program's own, not an emulation of another system.
bool FixedFontLayerRunsNatively() { return true; }

// A resource of the framework's current resource file: the host's file when
// the framework has one, else the program's open resource files.
Handle FixedFontStyleResource(ResType type, int16_t id) {
  if (gHostResFile) {
    uint8_t held = 0;
    return gHostResFile->GetResource(type, id, &held);
  }
  return RFGetResourceQuiet(type, id);
}

}  // namespace

bool ReadPreferredFontRecord(Handle styles, bool native, StringPtr name, uint8_t* size, uint8_t* style) {
  if (!styles || !*styles) return false;
  const int32_t at = kStyleHeadBytes + (native ? kNativeRecord : kEmulatedRecord) * kStyleRecordBytes;
  if (HandleByteSize(styles) < at + kStyleRecordBytes) return false;
  const auto* record = reinterpret_cast<const uint8_t*>(*styles) + at;
  // The name cannot run past its record's size and style bytes.
  const uint8_t length = record[0] > 65 ? 65 : record[0];
  name[0] = length;
  std::memcpy(name + 1, record + 1, length);
  *size = record[66];
  *style = record[67];
  return true;
}

void PreferredFixedFont(VString* name, uint8_t* size, uint8_t* style) {
  Handle styles = FixedFontStyleResource(FourCC("Stlx"), kStyleListId);
  if (!styles) {
    const int16_t id = SystemVersionFlags[0] ? kNewSystemStyleListId : kStyleListId;
    styles = FixedFontStyleResource(FourCC("Stl#"), id);
  }
  Str255 text;
  if (!ReadPreferredFontRecord(styles, FixedFontLayerRunsNatively(), text, size, style)) {
    static const uint8_t kCourier[] = "\x07" "courier";
    std::memcpy(text, kCourier, sizeof kCourier);
    *size = kFallbackSize;
    *style = 0;
  }
  if (name) name->SetMacPString(text);
}

void PreferredFixedFontNumber(int16_t* fontNumber, int16_t* size, int16_t* style) {
  VMacString name;
  uint8_t byteSize = 0, byteStyle = 0;
  PreferredFixedFont(&name, &byteSize, &byteStyle);
  Str255 text;
  name.GetPString(text, 255, kCharSetMac);
  *size = byteSize;
  *style = byteStyle;
  FontNumberByName(text, fontNumber);
}
