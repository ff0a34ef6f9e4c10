#include "plugins/host/ole/ole_tools.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "toolkit/toolkit.h"

namespace {

constexpr ResType kOlePictureType = FourCC("PICT");
constexpr ResType kOleIconType = FourCC("cicn");
constexpr int16_t kOleFailureText = 1;
constexpr int16_t kOleUnboundText = 2;
constexpr int16_t kOleBoundText = 3;
constexpr int32_t kOleAspectContent = 1;
constexpr int32_t kOleAspectIcon = 4;
constexpr intptr_t kOleDesignMessage = -1;
constexpr uint32_t kOleRecordChanged = 2;  // event 6's when field: a new record
constexpr int16_t kOleTallEnoughForText = 90;
constexpr intptr_t kOleCommandRefused = -1;

const RGBColor kOleBlack = {0, 0, 0};
const RGBColor kOleWhite = {0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kOleRed = {0xFFFF, 0, 0};

Handle gOlePackage = nullptr;          // the data block, also in the data slot
HostEntryProc gOleHostEntry = nullptr;  // word 3 of the initialisation block

RefTable& OleAreaTokens() {
  static RefTable table;
  return table;
}

OlePackageData* OleData() { return gOlePackage ? reinterpret_cast<OlePackageData*>(*gOlePackage) : nullptr; }

bool OleAvailable() {
  const OlePackageData* p = OleData();
  return p && p->oleAvailable;
}

// Codes go negated, as every package sends them; a package without the
// call-back gets "not served".
int16_t OleHostCall(int16_t code, EntryParamBlock* block) {
  if (!gOleHostEntry) {
    block->error = kHostCodeNotServed;
    return block->error;
  }
  gOleHostEntry(int16_t(-code), block);
  return block->error;
}

OleAreaEntry* OleEntries() {
  const OlePackageData* p = OleData();
  return p && p->areaList ? reinterpret_cast<OleAreaEntry*>(*p->areaList) : nullptr;
}

bool OleListed(const OleAreaRecord* area) {
  const OlePackageData* p = OleData();
  const OleAreaEntry* e = OleEntries();
  for (int32_t i = 0; p && e && i < p->areaCount; ++i)
    if (e[i].area == area) return true;
  return false;
}

bool OleAddToList(OleAreaRecord* area) {
  OlePackageData* p = OleData();
  if (!p || !p->areaList) return false;
  ResizeHandle(p->areaList, (p->areaCount + 1) * int32_t(sizeof(OleAreaEntry)));
  if (LastMemoryError() != 0) return false;
  OleEntries()[p->areaCount++] = OleAreaEntry{area, area->window};
  return true;
}

void OleRemoveFromList(const OleAreaRecord* area) {
  OlePackageData* p = OleData();
  OleAreaEntry* e = OleEntries();
  for (int32_t i = 0; p && e && i < p->areaCount; ++i) {
    if (e[i].area != area) continue;
    std::memmove(e + i, e + i + 1, size_t(p->areaCount - i - 1) * sizeof(OleAreaEntry));
    --p->areaCount;
    ResizeHandle(p->areaList, p->areaCount * int32_t(sizeof(OleAreaEntry)));  // shrinking cannot fail
    return;
  }
}

bool OleHasObject(const OleAreaRecord* area) { return area->lockBytes && HandleByteSize(area->lockBytes) > 0; }

// Code 17 on the bound field: its type, and the value's copy (the
// package's, freed by the caller). False when the host refuses.
bool OleReadField(const OleAreaRecord* area, int32_t* type, Handle* value, int32_t* size) {
  EntryParamBlock block = {};
  block.first = area->table;
  block.second = area->field;
  const int16_t error = OleHostCall(EX_FIELD_GET, &block);
  *value = block.data;
  *size = block.data ? block.dataSize : 0;
  if (*value && *size > HandleByteSize(*value)) *size = HandleByteSize(*value);
  *type = int32_t(block.long1);
  return error == 0;
}

bool OleStorableType(int32_t type) { return type == kOlePictureField || type == kOleBlobField; }

// Code 18: the field takes a value with bytes as its own; an empty value
// goes without a handle.
bool OleSetField(const OleAreaRecord* area, Handle value) {
  EntryParamBlock block = {};
  block.first = area->table;
  block.second = area->field;
  block.data = value;
  block.dataSize = value ? HandleByteSize(value) : 0;
  return OleHostCall(EX_FIELD_SET, &block) == 0;
}

void OleCopyName(char* to, ConstStringPtr name) {
  const size_t n = name ? (name[0] > 31 ? 31 : name[0]) : 0;
  if (n) std::memcpy(to, name + 1, n);
  to[n] = 0;
}

// Appends text of n bytes to a C string of capacity `room` (terminator
// included); false when it does not fit.
bool OleAppend(char* to, size_t room, const uint8_t* text, size_t n) {
  const size_t at = std::strlen(to);
  if (at + n + 1 > room) return false;
  std::memcpy(to + at, text, n);
  to[at + n] = 0;
  return true;
}
bool OleAppend(char* to, size_t room, const char* text) {
  return OleAppend(to, room, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The design text: its first "%s" becomes the area name and its second the
// field reference; the texts are put in as they are, never read as formats.
void OleFormatDesignText(Str255 text, const OleAreaRecord* area) {
  char out[256] = {0};
  const char* fills[2] = {area->areaName, area->fieldReference};
  int32_t filled = 0;
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (text[i] == '%' && i < text[0] && text[i + 1] == 's' && filled < 2) {
      const char* fill = fills[filled++];
      const size_t room = sizeof out - 1 - std::strlen(out);
      OleAppend(out, sizeof out, reinterpret_cast<const uint8_t*>(fill), std::min(std::strlen(fill), room));
      ++i;
      continue;
    }
    if (!OleAppend(out, sizeof out, &text[i], 1)) break;
  }
  const size_t n = std::strlen(out);
  text[0] = uint8_t(n > 255 ? 255 : n);
  std::memcpy(text + 1, out, text[0]);
}

void OlePlotDesignIcon(const Rect* area) {
  Handle bytes = FetchResource(kOleIconType, kOlePlaceholderId);
  if (!bytes || !*bytes) return;
  ColorIconRecord icon;
  if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*bytes), HandleByteSize(bytes), &icon) != 0) return;
  const Rect square = {int16_t(area->top + 10), int16_t(area->left + 10), int16_t(area->top + 42),
                       int16_t(area->left + 42)};
  PlotColorIcon(&square, &icon);
}

// What a drawing of the package changes in the form's port, put back after.
struct OlePortSave {
  PenState pen;
  RGBColor fore, back;
  int16_t font, size;
  uint8_t face;
};
OlePortSave OleSavePort(GrafPtr port) {
  OlePortSave s{};
  SavePenState(&s.pen);
  GetForeRGB(&s.fore);
  GetBackRGB(&s.back);
  s.font = port->textFont;
  s.size = port->textSize;
  s.face = port->textFace;
  return s;
}
void OleRestorePort(const OlePortSave& s) {
  RestorePenState(&s.pen);
  SetForeRGB(&s.fore);
  SetBackRGB(&s.back);
  SetTextFont(s.font);
  SetTextSize(s.size);
  SetTextStyle(s.face);
}

void OleTextSettings() {
  SetTextFont(1);
  SetTextSize(11);
  SetTextStyle(0);
}

// Without the area's own window a redraw paints at once in the current
// port, which the host has clipped to the area.
void OleRefreshWindow(OleAreaRecord* area) {
  if (CurrentPort()) OlePaintArea(area);
}

void OleStartPackage(const PackInitBlock* init, Handle* data) {
  if (init) gOleHostEntry = init->hostEntry;
  // A second initialisation (a new structure) keeps the running package.
  if (gOlePackage) {
    if (data) *data = gOlePackage;
    return;
  }
  Handle block = AllocZeroedHandle(int32_t(sizeof(OlePackageData)));
  Handle list = block ? AllocHandle(0) : nullptr;
  if (!list) {
    if (block) FreeHandle(block);
    return;
  }
  Handle placeholder = nullptr;
  Handle picture = FetchResource(kOlePictureType, kOlePlaceholderId);
  if (picture && *picture) {
    placeholder = AllocHandle(HandleByteSize(picture));
    if (placeholder) std::memcpy(*placeholder, *picture, size_t(HandleByteSize(picture)));
  }
  // No OLE in this build: neither initialised here nor available.
  *reinterpret_cast<OlePackageData*>(*block) = OlePackageData{0, 0, 0, list, placeholder};
  gOlePackage = block;
  if (data) *data = block;
}

void OleEndPackage(Handle* data) {
  OlePackageData* p = OleData();
  if (p) {
    // Areas still set up when the package ends go with it.
    while (p->areaCount > 0) OleDestroyArea(OleEntries()[p->areaCount - 1].area);
    if (p->areaList) FreeHandle(p->areaList);
    if (p->placeholder) FreeHandle(p->placeholder);
    FreeHandle(gOlePackage);
  }
  gOlePackage = nullptr;
  gOleHostEntry = nullptr;
  if (data) *data = nullptr;
}

// Commands 2 to 6: (area, file name), (area), (area), (area, verb), (area,
// out width, out height). A dead area or no OLE: nothing, 2 answers -1.
void OleCommand(int16_t selector, void* block, intptr_t* result) {
  void* const* parameters = static_cast<void* const*>(block);
  const int32_t area = parameters && parameters[0] ? *static_cast<const int32_t*>(parameters[0]) : 0;
  if (!OleLiveArea(area) || !OleAvailable()) {
    if (selector == 2 && result) *result = kOleCommandRefused;
    return;
  }
  // Inserting, the dialogs, verbs and sizes all need OLE, which this build
  // never has: OleAvailable() stays false.
}

}  // namespace

const OlePackageData* OleToolsData() { return OleData(); }

OleAreaRecord* OleAreaOfData(int32_t privateData) {
  if (privateData == 0 || !gOlePackage) return nullptr;
  auto* area = static_cast<OleAreaRecord*>(OleAreaTokens().Lookup(uint32_t(privateData)));
  return area && OleListed(area) ? area : nullptr;
}

OleAreaRecord* OleLiveArea(int32_t privateData) {
  OleAreaRecord* area = OleAreaOfData(privateData);
  return area && !area->design ? area : nullptr;
}

void OleToolsEntry(int16_t selector, void* block, Handle* data, intptr_t* result) {
  switch (selector) {
    case kPackInit: OleStartPackage(static_cast<const PackInitBlock*>(block), data); return;
    case kPackTeardown: OleEndPackage(data); return;
    case 1: {
      void* const* slots = static_cast<void* const*>(block);
      if (!slots || !slots[0] || !slots[1] || !slots[3]) return;
      OleAreaEvent(static_cast<EventRecord*>(slots[0]), static_cast<const Rect*>(slots[1]),
                   static_cast<ConstStringPtr>(slots[2]), static_cast<int32_t*>(slots[3]));
      return;
    }
    case 2: case 3: case 4: case 5: case 6: OleCommand(selector, block, result); return;
    default: return;
  }
}

void OleAreaEvent(EventRecord* event, const Rect* rect, ConstStringPtr name, int32_t* privateData) {
  OleAreaRecord* area = OleAreaOfData(*privateData);
  OleAreaRecord* live = area && !area->design ? area : nullptr;
  switch (event->kind) {
    case 1: break;
    case 6:
      if (!live) break;
      live->rect = *rect;
      if (event->ticks == kOleRecordChanged) {
        OleReleaseObject(live, false);
        OleLoadFromField(live);
      }
      OleRefreshWindow(live);
      live->notShown = 0;
      break;
    case 16:
      // The host clears the private data before a set-up: a number left
      // there is not trusted to name an area to free.
      area = OleCreateArea(event, rect, name);
      *privateData = area ? int32_t(area->token) : 0;
      break;
    case 17:
      if (area) OleDestroyArea(area);
      *privateData = 0;
      break;
    case 20: event->message = kOleAnswerKind20; break;
    case 21:
      if (!live) break;
      live->focus = 1;
      OleRefreshWindow(live);
      break;
    case 22:
      if (!live) break;
      OleWriteToField(live);
      live->focus = 0;
      OleRefreshWindow(live);
      break;
    case 25:
      if (!live) break;
      live->rect = *rect;
      OleRefreshWindow(live);
      break;
    case 26:
      OleDrawPlaceholder(area, rect, name, int16_t(event->modifiers));
      event->message = kOleAnswerDesign;
      break;
    case 33:
    case 34:
      // Pasting and deleting need OLE.
      if (live && OleAvailable()) OleRefreshWindow(live);
      break;
    case 70:
      if (live) OleWriteToField(live);
      break;
    default: event->message = kOleAnswerOther; break;
  }
}

OleAreaRecord* OleCreateArea(const EventRecord* event, const Rect* rect, ConstStringPtr name) {
  auto* area = reinterpret_cast<OleAreaRecord*>(AllocBlock(int32_t(sizeof(OleAreaRecord))));
  if (!area) return nullptr;
  *area = OleAreaRecord{};
  OleCopyName(area->areaName, name);
  area->rect = *rect;
  area->aspect = kOleAspectContent;
  area->objectKind = kOleEmbeddedObject;
  // Design-mode areas are listed too, so that the package's end frees
  // every record the host never released.
  if (!OleAddToList(area)) {
    FreeBlock(reinterpret_cast<Ptr>(area));
    return nullptr;
  }
  area->token = OleAreaTokens().Register(area);
  if (event->message == kOleDesignMessage) {
    area->design = 1;  // the form editor: no window, no object; only event 26 draws
    return area;
  }
  area->current = 1;
  area->setUpValue = event->point.h;
  OleBindAreaToField(area, int16_t(event->ticks & 0xFFFF));
  area->notShown = 1;
  area->port = CurrentPort();
  // With OLE the object would now be loaded from the field and a drop
  // target registered: both need OLE.
  return area;
}

void OleDestroyArea(OleAreaRecord* area) {
  if (!area) return;
  if (!area->design) OleReleaseObject(area, false);
  OleRemoveFromList(area);
  OleAreaTokens().Release(area->token);
  FreeBlock(reinterpret_cast<Ptr>(area));
}

void OleBindAreaToField(OleAreaRecord* area, int16_t table) {
  area->table = table;
  area->field = 0;
  area->bound = 0;
  EntryParamBlock names = {};
  names.first = table;
  const bool named = OleHostCall(EX_TABLE_PROPERTIES, &names) == 0;
  char* reference = area->fieldReference;
  reference[0] = 0;
  const size_t room = sizeof area->fieldReference;
  bool fits = OleAppend(reference, room, "[");
  if (named) fits = fits && OleAppend(reference, room, names.text + 1, names.text[0]);
  fits = fits && OleAppend(reference, room, "]") && OleAppend(reference, room, area->areaName) &&
         OleAppend(reference, room, "_");
  if (!named || !fits) return;
  EntryParamBlock find = {};
  const size_t n = std::strlen(reference);
  find.text[0] = uint8_t(n);
  std::memcpy(find.text + 1, reference, n);
  if (OleHostCall(EX_FIELD_FROM_NAME, &find) != 0 || find.first != table || find.second < 1) return;
  EntryParamBlock properties = {};
  properties.first = table;
  properties.second = find.second;
  if (OleHostCall(EX_FIELD_PROPERTIES, &properties) != 0 || !OleStorableType(int32_t(properties.long1))) return;
  area->field = find.second;
  area->bound = 1;
}

OSErr OleSaveToStorage(OleAreaRecord* area, const uint8_t* bytes, int32_t size) {
  if (size < 0 || !bytes) size = 0;
  Handle copy = AllocHandle(size);
  if (!copy) return LastMemoryError();
  if (size > 0) std::memcpy(*copy, bytes, size_t(size));
  if (area->lockBytes) FreeHandle(area->lockBytes);
  area->lockBytes = copy;
  area->dirty = 1;
  return 0;
}

bool OleWriteToField(OleAreaRecord* area) {
  if (!OleHasObject(area) || !area->bound || !area->dirty) return false;
  const OlePackageData* p = OleData();
  const OleFieldContents contents{area->lockBytes, area->hasIcon, area->icon, area->iconBits, area->objectKind};
  Handle value = OlePackFieldValue(p ? p->placeholder : nullptr, contents);
  if (!value) return false;
  int32_t type = 0, size = 0;
  Handle old = nullptr;
  const bool read = OleReadField(area, &type, &old, &size);
  if (old) FreeHandle(old);  // only the field's type counts
  // The field takes the value's handle only when it is set.
  if (!read || !OleStorableType(type) || !OleSetField(area, value)) {
    FreeHandle(value);
    return false;
  }
  area->dirty = 0;
  return true;
}

bool OleLoadFromField(OleAreaRecord* area) {
  if (!area->bound) return false;
  int32_t type = 0, size = 0;
  Handle value = nullptr;
  const bool read = OleReadField(area, &type, &value, &size);
  OleFieldContents contents;
  int16_t found = kOleValueEmpty;
  if (read && OleStorableType(type) && value)
    found = OleUnpackFieldValue(reinterpret_cast<const uint8_t*>(*value), size, &contents);
  if (value) FreeHandle(value);
  if (found != kOleValueHoldsObject) return false;
  OleReleaseObject(area, false);
  area->lockBytes = contents.storage;
  area->hasIcon = contents.hasIcon;
  area->icon = contents.icon;
  area->iconBits = contents.iconBits;
  area->objectKind = contents.objectKind;
  area->aspect = contents.hasIcon ? kOleAspectIcon : kOleAspectContent;
  // Opening the storage as an object (OleLoad) needs OLE.
  return true;
}

void OleReleaseObject(OleAreaRecord* area, bool emptyField) {
  if (area->lockBytes) FreeHandle(area->lockBytes);
  if (area->iconBits) FreeHandle(area->iconBits);
  area->lockBytes = area->iconBits = nullptr;
  area->hasIcon = 0;
  area->icon = OleIconBlock{0, 0, 0};
  area->aspect = kOleAspectContent;
  area->objectKind = kOleEmbeddedObject;
  area->open = 0;
  if (emptyField && area->bound) {
    int32_t type = 0, size = 0;
    Handle old = nullptr;
    const bool read = OleReadField(area, &type, &old, &size);
    if (old) FreeHandle(old);
    if (read && OleStorableType(type)) OleSetField(area, nullptr);
  }
  area->dirty = 0;
}

void OleDrawPlaceholder(OleAreaRecord* area, const Rect* rect, ConstStringPtr name, int16_t table) {
  GrafPtr port = CurrentPort();
  if (!port || !rect) return;
  // A design-mode area keeps what it draws; any other (one never set up,
  // or a live area, whose binding must not change) draws from a scratch copy.
  OleAreaRecord scratch{};
  if (!area || !area->design) area = &scratch;
  area->rect = *rect;
  if (name) OleCopyName(area->areaName, name);
  OleBindAreaToField(area, table);
  const OlePortSave saved = OleSavePort(port);
  ResetPen();
  SetBackRGB(&kOleWhite);
  OleTextSettings();
  EraseRectArea(rect);
  Str255 text;
  GetIndexedString(text, kOleDesignTexts, area->bound ? kOleBoundText : kOleUnboundText);
  OleFormatDesignText(text, area);
  SetForeRGB(area->bound ? &kOleBlack : &kOleRed);
  if (rect->bottom - rect->top > kOleTallEnoughForText) {
    const Rect box = {int16_t(rect->top + 52), int16_t(rect->left + 5), rect->bottom, int16_t(rect->right - 5)};
    DrawWrappedText(text + 1, text[0], box, kJustifyLeft);
  }
  OlePlotDesignIcon(rect);
  SetForeRGB(&kOleBlack);
  OleRestorePort(saved);
}

bool OleCheckCurrent(OleAreaRecord* area) {
  if (area->table > 0) {
    EntryParamBlock block = {};
    block.first = area->table;
    // Only an answer counts: this host serves no code 80, and the flag set
    // at set-up then stands.
    if (OleHostCall(EX_UNHANDLED_80, &block) == 0) area->current = block.first == area->setUpValue ? 1 : 0;
  }
  return area->current != 0;
}

void OlePaintArea(OleAreaRecord* area) {
  GrafPtr port = CurrentPort();
  if (!port || !OleCheckCurrent(area)) return;
  const OlePortSave saved = OleSavePort(port);
  ResetPen();
  SetForeRGB(&kOleBlack);
  SetBackRGB(&kOleWhite);
  EraseRectArea(&area->rect);
  if (!OleAvailable()) {
    Str255 text;
    GetIndexedString(text, kOleProgramStrings, kOleFailureText);
    OleTextSettings();
    DrawWrappedText(text + 1, text[0], area->rect, kJustifyLeft);
  }
  if (area->focus) OutlineRect(&area->rect);
  OleRestorePort(saved);
}
