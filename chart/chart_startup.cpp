/*
 * Brings the chart package from nothing to a usable state in one pass over the shared globals in
 * gChart. ChartPackageStart is the entry: it reads the environment, leaves early on a host or
 * memory failure, then fills preferences, defaults, menus and tool slots in that order. The order
 * matters, because later steps read what earlier ones stored: the strip is measured in the
 * off-screen port, the colour menus compare the screen with the default palette value, and the
 * tool slots use the default document. Resources are optional throughout the preference and
 * default steps, where built-in values stand in for a missing one.
 */
#include "chart/chart_startup.h"

#include <cstring>
#include <string>

#include "chart/chart_cursor.h"
#include "chart/chart_entry.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_tools.h"
#include "chart/chart_tracking.h"
#include "chart/document/chart_shapes.h"
#include "chart/chart_types.h"
#include "chart/forms/chart_creation_dialog.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/forms/chart_axis_dialogs.h"
#include "chart/forms/chart_format_menus.h"
#include "chart/chart_windows.h"
#include "platform/config/profiles.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/menus.h"
#include "platform/ui/clipboard_store.h"

namespace {

constexpr int16_t kErrorTableVersion = 1103;  // hosts above it keep errors per process
constexpr ResType kDisplayPrefs = FourCC("DPRF");
constexpr ResType kStripStyle = FourCC("MSTL");
constexpr ResType kTemplate = FourCC("Tmpl");
constexpr int16_t kCharacterList = 14510;
constexpr int16_t kApplicationFont = 1;
constexpr int16_t kScriptValue = 4;
constexpr int16_t kColourListLimit = 256;
// Classic colour numbers in the order black, red, green, blue, cyan, magenta, yellow, the same
// order as the packed palette colours of indexes 1-7 in the toolbox file.
constexpr int32_t kClassicBasics[7] = {33, 205, 341, 409, 273, 137, 69};
constexpr int16_t kRoundedCorner = 20480;
constexpr int16_t kSlotBase = 14500;

// Returns a reference so that callers can store into the slot; n counts from 1, matching the menu
// numbers.
MenuHandle& Menu(int16_t n) { return gChart->menus[n]; }

void ReadEnvironment() {
  gChart->eventSeen = 1;
  gChart->colourAvailable = 1;
  gChart->environment2 = 1;
  gChart->temporaryBuffers = 0;
  gChart->environment5 = 1;
  gChart->scriptValue = kScriptValue;
  gChart->dateOrder = int16_t(win::GetProfileIntA("intl", "iDate", 0));
  char separator[8] = {};
  win::GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
  // Only the first character of the setting is kept, and an empty setting becomes a full stop, so
  // number conversion has a separator to work with.
  gChart->decimalSeparator = separator[0] != 0 ? uint8_t(separator[0]) : uint8_t('.');
  // Without a main display the stored bounds keep their previous value.
  if (GDevice* screen = MainDisplayDevice()) gChart->screenBounds = screen->pixels.bounds;
}

// Gap, baseline and height follow the font the strip is drawn in.
void MeasureStripFont() {
  ChartStripStyle& s = gChart->strip;
  Str255 name;
  DefaultGuiFontName(name);
  int16_t font = 0;
  FontNumberByName(name, &font);
  s.font = font;
  s.size = DefaultGuiFontSize();
  s.style = 0;
  s.unused = 0;
  const GrafPtr saved = CurrentPort();
  // Font and size are already stored here, but gap, baseline and height need a port to measure in;
  // without one they keep the values set before the call.
  if (gChart->offscreenPort == nullptr) return;
  SetCurrentPort(gChart->offscreenPort);
  SetTextFont(s.font);
  SetTextSize(s.size);
  SetTextStyle(0);
  static const char kSpace[] = " ";
  const int16_t space = MeasureTextRun(kSpace, 0, 1);
  FontInfo info{};
  GetFontMetrics(&info);
  SetCurrentPort(saved);
  // With a 4-pixel space, descent 3 and ascent 12, the gap is 8, the baseline 4 and the height 4 +
  // 12 + 1 = 17.
  s.gap = int16_t(2 * space);
  s.baseline = int16_t(info.descent + 1);
  s.height = int16_t(s.baseline + info.ascent + 1);
}

// Colour table 2000, or the layer's own 256 colours without it: an 8-byte
// head (seed, flags, count - 1), then {value, red, green, blue} per entry,
// in machine order. The package owns the copy.
Handle LoadColourTable() {
  if (Handle h = FetchResource(FourCC("clut"), 2000)) {
    Handle copy = h;
    GuardChartHandle(h);
    // The caller gets a clone and the fetched handle is disposed of either way. A failed clone
    // gives null; it does not fall back to the built-in colours.
    if (CloneChartHandle(&copy) != 0) copy = nullptr;
    DisposeChartHandle(h);
    return copy;
  }
  constexpr int32_t kColours = 256;
  Handle table = NewChartHandle(8 + 8 * kColours);
  if (table == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*table);
  // The head stores the last index, 255 for 256 colours, so readers must add 1.
  StoreLE16(bytes + 6, uint16_t(kColours - 1));
  for (int16_t i = 0; i < kColours; ++i) {
    RGBColor rgb;
    LayerPaletteColor(i, &rgb);
    uint8_t* entry = bytes + 8 + 8 * i;
    StoreLE16(entry, uint16_t(i));
    StoreLE16(entry + 2, rgb.red);
    StoreLE16(entry + 4, rgb.green);
    StoreLE16(entry + 6, rgb.blue);
  }
  return table;
}

}  // namespace

void LoadChartPreferences() {
  // Cleared first, so a resource shorter than 20 bytes leaves zeros behind its data.
  std::memset(gChart->displayPrefs, 0, sizeof gChart->displayPrefs);
  if (Handle h = FetchResource(kDisplayPrefs, kChartPackageId)) {
    CopyChartBytes(*h, gChart->displayPrefs, std::min<int32_t>(HandleByteSize(h), 20));
    ReleaseResourceData(h);
  } else {
    // A length byte of 4 and its four characters, placed as a Pascal string at offset 2.
    static const uint8_t kSuffix[5] = {4, '(', 'C', 'T', ')'};
    std::memcpy(gChart->displayPrefs + 2, kSuffix, sizeof kSuffix);
  }
  gChart->strip = {-1, kApplicationFont, 12, -1, -1, 0, 0, 0};
  if (Handle h = FetchResource(kStripStyle, kChartPackageId)) {
    if (HandleByteSize(h) >= 13) {
      const auto* b = reinterpret_cast<const uint8_t*>(*h);
      // Resource words are stored high byte first: bytes 0x01 0x2C give 300. Six words and one
      // byte make up the 13 bytes required above.
      auto word = [b](int i) { return int16_t(uint16_t(b[i] << 8 | b[i + 1])); };
      gChart->strip = {word(0), word(2), word(4), word(6), word(8), word(10), b[12], 0};
    }
    ReleaseResourceData(h);
  }
  gChart->screenDepth = 1;
  // Must be null before the port is opened, because MeasureStripFont takes a non-null pointer as a
  // port it can draw in. Measuring comes last and replaces the font, size and style read from the
  // resource.
  gChart->offscreenPort = nullptr;
  OpenOffscreenPort();
  MeasureStripFont();
}

void ChartDefaults() {
  gChart->defaultsSet = 1;
  gChart->byte27 = 0;
  // Hosts at or below the limit get null here, so users of the table must allow for that as well
  // as for a failed allocation.
  gChart->processErrors = gChart->hostVersion > kErrorTableVersion ? NewChartHandle(4) : nullptr;
  gChart->sourceFlags[0] = gChart->sourceFlags[1] = 1;
  if (Handle h = FetchResource(kTemplate, kChartPackageId)) {
    if (HandleByteSize(h) >= 2) CopyChartBytes(*h, gChart->sourceFlags, 2);
    ReleaseResourceData(h);
  }
  gChart->byte1236 = gChart->byte1237 = 0;
  gChart->value1238 = 0;
  gChart->untitledCount = 0;
  gChart->value1242 = gChart->value1244 = 0;
  // UpdateColourMenus compares the screen depth with this 2, so these defaults have to be set
  // before ChartMenusStart runs.
  gChart->colourCount = gChart->paletteInUse = 2;
  gChart->menuMark = CharFromList(1, kCharacterList);
  gChart->character3 = CharFromList(3, kCharacterList);
  for (int16_t i = 0; i < 4; ++i) gChart->nameCharacters[i] = CharFromList(int16_t(4 + i), kCharacterList);
  gChart->lastError = 0;
  gChart->errorMethod[0] = gChart->notifyMethod[0] = 0;
  std::memcpy(gChart->basicColours, kClassicBasics, sizeof kClassicBasics);
  gChart->applicationFont = gChart->textFont = kApplicationFont;
  gChart->textSize = 12;
}

void ChartMenusStart() {
  gChart->applicationFont = kApplicationFont;
  for (int16_t k = 1; k <= kChartMenuCount; ++k) Menu(k) = NewMenuFromResource(int16_t(kChartPackageId + k));
  // No desk accessories on this system: menu 1 keeps its own items.
  if (MenuHandle fonts = Menu(8)) {
    for (const std::string& font : FontNameList()) {
      Str255 item;
      item[0] = uint8_t(font.size() < 255 ? font.size() : 255);
      std::memcpy(item + 1, font.data(), item[0]);
      AppendMenuItems(fonts, item);
    }
  }
  InstallAttributeMenuDefinitions();
  if (gChart->colourAvailable) {
    UpdateColourMenus();
  } else {
    for (int16_t k : {11, 20, 22})
      if (Menu(k)) DimMenuItem(Menu(k), 8);
  }
  // The masks are taken after item 8 of the colour menus may have been dimmed but before the two
  // changes below, so the dimming of menus 3 and 25 is not part of the defaults. Entry 0 is not
  // written.
  for (int16_t k = 1; k <= kChartMenuCount; ++k) gChart->defaultMasks[k] = Menu(k) ? MenuEnableMask(Menu(k)) : 0;
  for (int16_t k : {6, 10, 18}) gChart->multiMark[k] = 1;
  if (Menu(3)) DimMenuItem(Menu(3), 1);
  // Item 0 stands for the menu as a whole.
  if (Menu(25)) DimMenuItem(Menu(25), 0);
}

void UpdateColourMenus() {
  const GDevice* screen = MainDisplayDevice();
  int32_t depth = screen != nullptr ? screen->pixels.pixelSize : 1;
  if (depth > kColourListLimit) depth = kColourListLimit;
  // Nothing is redone while the depth is unchanged. On a 32-bit screen the first call finds 2,
  // stores 32 and sets the menu definitions; a second call returns here.
  if (depth == gChart->paletteInUse) return;
  gChart->paletteInUse = int16_t(depth);
  // The colour menus follow the depth: the grid or the swatch list.
  if (gChart->environment2)
    for (int16_t k : {11, 20, 22}) SetColourMenuDefinition(nullptr, true, k);
}

void ChartToolSlotsStart() {
  static constexpr uint8_t kInUse[kChartToolSlots] = {0, 0, 2, 1, 1, 1, 2};
  ChartToolSlot* slots = gChart->toolSlots;
  for (int16_t n = 0; n < kChartToolSlots; ++n) {
    slots[n].id = int16_t(kSlotBase + n);
    slots[n].inUse = kInUse[n];
  }
  slots[0].flag4 = 0;
  slots[1].flag4 = 1;
  slots[2].flag5 = 0;
  slots[6].flag5 = 1;
  // Slots 3 to 5 receive template objects with empty rectangles: a plain rectangle, a rounded one
  // and an arc of the full 360 degrees. Their results are ignored, so a failed object does not
  // stop the start.
  ChartDocument* d = DocumentRecord(gChart->defaultDocument);
  const ObjectRect none{0, 0, 0, 0};
  (void)NewRectangleObject(d, none, 0, &slots[3].objects);
  (void)NewRectangleObject(d, none, kRoundedCorner, &slots[4].objects);
  (void)NewArcObject(d, none, 0, 360, &slots[5].objects);
}

int16_t ChartPackageStart(ChartDocument* defaultDocument) {
  ReadEnvironment();
  gChart->actionOrigin = 0;
  // All three checks come before preferences, menus and slots are made, so a refused start has
  // none of those to undo. The host's own error code is passed on unchanged.
  if (const int16_t err = ChartReadHostInfo()) return err;
  if (gChart->hostVersion < kChartOldestHost) return kChartHostTooOld;
  if (FreeMem() < kChartMemoryNeeded) return kChartMemoryShort;
  LoadChartPreferences();
  gChart->firstDocument = nullptr;
  if (gChart->colourAvailable) gChart->paletteColours = LoadColourTable();
  gChart->scrapCount = ClipboardChangeCount();
  InitPackageState(nullptr);
  ChartTypesStart(defaultDocument);
  ChartDefaults();
  ChartMenusStart();
  ChartToolSlotsStart();
  InstallChartMenuAndToolCalls();
  InstallChartCursorCalls();
  InstallChartTracking();
  InstallFormatMenus();
  InstallAxisForms();
  InstallChartCreationForm();
  // Cleared only now, since ChartToolSlotsStart has just read it to make its objects.
  gChart->defaultDocument = nullptr;
  gChart->defaultDocumentMade = 0;
  return 0;
}
