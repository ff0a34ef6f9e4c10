/*
 * Keeps the default fonts and sizes of the interface together with the line heights and widths
 * measured from them. Settings arrive through SetStartupDefaultFonts or SetDatabaseDefaultFonts,
 * which both normalise them, measure them in a temporary port and pass the message font on to its
 * setter. SaveDefaultFonts writes them back to the structure's file. The rest serves the font
 * popup and a replaceable trap routine that changes font metrics; that routine must be recorded by
 * InstallShellCallbacks before InstallFontMetricsPatch can put it in place.
 */
#include "shell/fonts/default_fonts.h"
#include "platform/base/install_slots.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/trap_table.h"
#include "shell/start/application_main.h"
#include "shell/system/database_constants.h"
#include "shell/ui/system_helpers.h"

// The fallback values of the interface settings, normalised at start.
DefaultFontSettings DefaultFonts = {1, 12, 16, 1, 12};
DefaultFontMetrics DefaultMetrics = {};

namespace {

using FontMetricsRoutine = void (*)(FontInfo*);

FontMetricsRoutine patchRoutine = nullptr;  // recorded by InstallShellCallbacks
FontMetricsRoutine keptRoutine = nullptr;   // the trap's routine while patched
bool patched = false;
MessageFontSetter messageFontSetter = nullptr;
bool computed = false;  // the metrics (and so the settings) were set up once

// Whole-number division cuts the result: 12 becomes 16, and 10 becomes 13.
int16_t ConvertedSize(int16_t size) { return int16_t(int32_t(size) * 4 / 3); }

// Changes the font, size and style of the current port and does not put them back, so it is meant
// for a port made for measuring.
void MeasureFont(int16_t font, int16_t size, int16_t* lineHeight, int16_t* widest) {
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  *lineHeight = int16_t(info.ascent + info.descent + info.leading);
  *widest = info.widMax;
}

// A known font name: only those may be looked up by name, since the layer
// gives an unknown name a new number.
bool IsInstalledFontName(ConstStringPtr name) {
  const std::string text(reinterpret_cast<const char*>(name) + 1, name[0]);
  for (const std::string& known : FontNameList()) {
    if (known.size() != text.size()) continue;
    // Both lengths are equal at this point, and the other one came from a length byte, so the name
    // has at most 255 characters and fits.
    Str255 a;
    a[0] = uint8_t(known.size());
    std::memcpy(a + 1, known.data(), known.size());
    if (NameCompare(a, name) == 0) return true;
  }
  return false;
}

}  // namespace

// Replaces certain font numbers and converts the sizes unless the mode says they are final. The
// order matters: a default font of 3 becomes 1 first, and on a double-byte NT system then 0.
// Converting must happen once per load, as a second round would turn 12 into 16 and then 21.
void NormalizeDefaultFonts(int16_t sizeMode) {
  DefaultFontSettings& f = DefaultFonts;
  if (f.messageFont == 4) f.messageFont = 1;
  if (f.defaultFont == 3) f.defaultFont = 1;
  if (DoubleByteSystem != 0 && IsWindowsNT() && f.defaultFont == 1) f.defaultFont = 0;
  if (sizeMode != kSizesAsUsed) {
    f.regularSize = ConvertedSize(f.regularSize);
    f.messageSize = ConvertedSize(f.messageSize);
    f.largeSize = ConvertedSize(f.largeSize);
  }
}

namespace {

OSErr SaveDefaultFontsInCurrentFile() {
  // The current file's own 'xfon' 0, not one of a file below it.
  const uint8_t oneFile = RFOneFileSwitch;
  RFOneFileSwitch = 1;
  Handle stored = RFGetResource(kDefaultFontsType, kDefaultFontsId, false);
  // Put back before any of the returns below, so the one-file search does not leak into other
  // lookups.
  RFOneFileSwitch = oneFile;
  const bool fresh = stored == nullptr;
  if (!fresh && *stored == nullptr) return RFError != 0 ? RFError : OSErr(-108);  // its data could not be read
  if (fresh) {
    stored = AllocHandle(kDefaultFontsSize);
    if (!stored) return LastMemoryError();
  } else if (HandleByteSize(stored) < kDefaultFontsSize) {
    // A short stored copy is grown: the 30 bytes below are written whole.
    ResizeHandle(stored, kDefaultFontsSize);
    if (LastMemoryError() != 0) return LastMemoryError();
  }
  // The address is taken only after the resize, which may move the handle's data.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*stored);
  std::memset(bytes, 0, kDefaultFontsSize);
  // Resources are in machine order while in memory.
  const int16_t values[6] = {DefaultFonts.defaultFont, DefaultFonts.regularSize, DefaultFonts.largeSize,
                             DefaultFonts.messageFont, DefaultFonts.messageSize, kSizesAsUsed};
  // The six values fill the first 12 bytes; the rest stays zero from the clearing above. The last
  // value marks the sizes as final, the mode in which NormalizeDefaultFonts leaves them alone.
  for (int32_t i = 0; i < 6; ++i) StoreLE16(bytes + 2 * i, uint16_t(values[i]));
  if (fresh && RFAddResource(stored, kDefaultFontsType, kDefaultFontsId) != 0) {
    const OSErr err = RFError;
    FreeHandle(stored);  // not attached: still ours
    return err;
  }
  if (RFError == 0) RFChangedAndSave(stored, true);
  return RFError;
}

}  // namespace

OSErr SaveDefaultFonts() {
  // The structure's own file, whatever file is current (the preferences
  // file may be, while acquired).
  const int16_t previous = RFCurrentFile();
  if (StructureFileRefNum > 0) RFUseFile(StructureFileRefNum);
  const OSErr err = SaveDefaultFontsInCurrentFile();
  if (StructureFileRefNum > 0) RFUseFile(previous);
  return err;
}

// Measures in a port of its own, so the fonts set there do not disturb the current one. Without
// memory for the port the old metrics stay, yet the settings still count as set up and the setter
// is told.
void ComputeFontMetrics() {
  GrafPtr previous = nullptr;
  GetCurrentPort(&previous);
  GrafPtr port = NewMeasuringPort();
  if (port) {
    DefaultFontMetrics& m = DefaultMetrics;
    MeasureFont(DefaultFonts.messageFont, DefaultFonts.messageSize, &m.messageLineHeight, &m.messageWidest);
    MeasureFont(DefaultFonts.defaultFont, DefaultFonts.regularSize, &m.regularLineHeight, &m.regularWidest);
    MeasureFont(DefaultFonts.defaultFont, DefaultFonts.largeSize, &m.largeLineHeight, &m.largeWidest);
  }
  // The earlier port becomes current again before the measuring port is freed, so that no freed
  // port stays current.
  SetCurrentPort(previous);
  DisposeMeasuringPort(port);
  computed = true;
  if (messageFontSetter) messageFontSetter(DefaultFonts.messageFont, DefaultFonts.messageSize);
}

void SetStartupDefaultFonts(const int16_t interfaceSettings[5]) {
  // Entries 1 and 2 change places here compared with the order SetDatabaseDefaultFonts takes.
  DefaultFonts = DefaultFontSettings{interfaceSettings[0], interfaceSettings[2], interfaceSettings[1],
                                     interfaceSettings[3], interfaceSettings[4]};
  NormalizeDefaultFonts(0);
  ComputeFontMetrics();
}

void SetDatabaseDefaultFonts(const int16_t settings[5], int16_t sizeMode) {
  DefaultFonts = DefaultFontSettings{settings[0], settings[1], settings[2], settings[3], settings[4]};
  NormalizeDefaultFonts(sizeMode);
  ComputeFontMetrics();
}

// The first two entries come from a string list and stand for font numbers 0 and 1; the installed
// names follow. On failure the popup is left cleared, not half filled.
bool FillFontPopup(TaggedValue* popup) {
  ClearValue(popup);
  if (!NewArrayValue(popup, kTagTextArray, 0)) return false;
  Str255 item;
  for (int16_t i = 1; i <= 2; ++i) {
    GetIndexedString(item, kFontPopupNamesList, i);
    if (ValueArrayAppendText(popup, item) != 0) {
      ClearValue(popup);
      return false;
    }
  }
  for (const std::string& name : FontNameList()) {
    // A length byte can count no more than 255, so longer names are cut.
    const size_t n = name.size() < 255 ? name.size() : 255;
    item[0] = uint8_t(n);
    std::memcpy(item + 1, name.data(), n);
    if (ValueArrayAppendText(popup, item) != 0) {
      ClearValue(popup);
      return false;
    }
  }
  return true;
}

// Looks for the font's name first, then for an entry whose name leads to the same number, and
// falls back to entry 1. Entries count from 1, and those past 32767 are not searched because the
// index has 16 bits.
int16_t FontPopupIndex(int16_t font, const TaggedValue* popup) {
  if (font == 0) return 1;
  if (font == 1) return 2;
  const int32_t count = ValueArraySize(popup);
  const int16_t last = int16_t(count > 32767 ? 32767 : count);
  Str255 name, text;
  FontNameByNumber(font, name);
  if (name[0] != 0) {
    for (int16_t i = last; i >= 2; --i) {
      ValueArrayGetText(popup, i, 255, text);
      if (NameCompare(text, name) == 0) return i;
    }
  }
  for (int16_t i = last; i >= 2; --i) {
    ValueArrayGetText(popup, i, 255, text);
    if (!IsInstalledFontName(text)) continue;
    int16_t number = 0;
    FontNumberByName(text, &number);
    if (number == font) return i;
  }
  return 1;
}

// The caller owns the port and gives it back with DisposeMeasuringPort; null means there was no
// memory.
GrafPtr NewMeasuringPort() {
  Ptr block = AllocBlock(kPortRecordBytes);
  if (!block) return nullptr;
  std::memset(block, 0, size_t(kPortRecordBytes));
  GrafPtr port = reinterpret_cast<GrafPtr>(block);
  OpenPortRecord(port);
  return port;
}

void DisposeMeasuringPort(GrafPtr port) {
  if (!port) return;
  ClosePortRecord(port);
  FreeBlock(reinterpret_cast<Ptr>(port));
}

// Makes lines taller by raising the ascent, leaving the leading as it is. With ascent 12, descent
// 3, leading 1, a grid of 10 and 2 grid lines, the height is 16, so wanted is (15 / 10 + 1) * 2 =
// 4 and the ascent grows by 3 to 15. Fonts 0 and 3 are left alone, as is a leading that is already
// large enough.
void FontMetricsAdjust(FontInfo* metrics) {
  GrafPtr port = CurrentPort();
  if (!metrics || !port || port->textFont == 0 || port->textFont == 3) return;
  // The settings come from a file: 64 bits hold any product of them, and the
  // ascent stays a 16-bit value.
  const int64_t grid = AppSettings.fontLineGrid;
  int64_t wanted;
  if (grid == 0) {
    wanted = AppSettings.fontLeadingFloor / 256;
  } else {
    const int64_t height = int64_t(metrics->ascent) + metrics->descent + metrics->leading;
    wanted = ((height - 1) / grid + 1) * AppSettings.fontGridLines;
  }
  if (metrics->leading >= wanted) return;
  const int64_t ascent = metrics->ascent + (wanted - metrics->leading);
  metrics->ascent = int16_t(ascent > INT16_MAX ? INT16_MAX : ascent);
}

void InstallShellCallbacks() {
  patchRoutine = FontMetricsAdjust;
  InstallDefaultFontSetUp(SetDatabaseDefaultFonts);
}

void InstallFontMetricsPatch() {
  // A second installation would read the patch back as the trap's own routine, and removing it
  // could then no longer restore the original.
  if (patched || !patchRoutine) return;
  keptRoutine = reinterpret_cast<FontMetricsRoutine>(GetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap));
  SetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(patchRoutine));
  patched = true;
}

void RemoveFontMetricsPatch() {
  if (!patched) return;
  SetTrapRoutine(kFontMetricsTrap, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(keptRoutine));
  keptRoutine = nullptr;
  patched = false;
}

static InstallSlot messageFontSetterSlot("InstallMessageFontSetter", SlotNeed::kRequired);
void InstallMessageFontSetter(MessageFontSetter setter) {
  messageFontSetterSlot.Fill(setter != nullptr);
  messageFontSetter = setter;
  // A setter that arrives after the metrics were computed is told at once; otherwise
  // ComputeFontMetrics tells it later. Either order of start-up therefore works.
  if (setter && computed) setter(DefaultFonts.messageFont, DefaultFonts.messageSize);
}
