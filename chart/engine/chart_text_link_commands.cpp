#include "chart/engine/chart_text_link_commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_clipboard.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_menu_state.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_link_edits.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_object_commands.h"
#include "chart/engine/chart_services.h"
#include "chart/forms/chart_edit_menus.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/text_edit.h"
#include "platform/text/text_order.h"
#include "platform/ui/clipboard_store.h"

using namespace chart_layout;

namespace text_link_commands {

constexpr int32_t kNoValue = -32000;
constexpr int32_t kLargestComponent = 65535;
constexpr int32_t kEditedText = -3;
constexpr int16_t kPictureFieldType = 3;
constexpr int16_t kBlobFieldType = 30;
constexpr int32_t kPictureTrailer = 6;
constexpr int32_t kShortestPicture = 16;  // a picture of more bytes goes on the clipboard
constexpr int16_t kNoPicture = -102;
constexpr int16_t kNoTable = 6;
constexpr int16_t kNoField = 7;
constexpr OSType kPictureType = 0x50494354;  // 'PICT'
constexpr int16_t kPaletteId = 2000;
constexpr int32_t kPaletteHead = 16, kPaletteEntry = 16;
constexpr int32_t kColourTableHead = 8, kColourTableEntry = 8;

int16_t& Integer(void** p, int n) { return *static_cast<int16_t*>(p[n]); }
int32_t& Long(void** p, int n) { return *static_cast<int32_t*>(p[n]); }
uint8_t* String(void** p, int n) { return static_cast<uint8_t*>(p[n]); }
void Answer(intptr_t* result, int32_t value) {
  if (result != nullptr) *result = value;
}

// A text value of the language: its length, then the characters' handle.
struct CommandText {
  int16_t length;
  Handle text;
};

int32_t ColourOf(uint8_t r, uint8_t g, uint8_t b) { return int32_t(r) | int32_t(g) << 8 | int32_t(b) << 16; }

// The palette's colours (high bytes of the components): the area's own
// colour table, else the 'pltt' resource. False when there is none.
bool ReadPalette(std::vector<std::array<uint8_t, 3>>* colours) {
  colours->clear();
  if (gChart != nullptr && gChart->paletteColours != nullptr) {
    Handle table = gChart->paletteColours;
    const int32_t size = HandleByteSize(table);
    if (size < kColourTableHead) return true;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*table);
    const int32_t count = std::min<int32_t>(int32_t(LoadLE16(bytes + 6)) + 1, (size - kColourTableHead) / kColourTableEntry);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* e = bytes + kColourTableHead + kColourTableEntry * i;
      colours->push_back({uint8_t(LoadLE16(e + 2) >> 8), uint8_t(LoadLE16(e + 4) >> 8), uint8_t(LoadLE16(e + 6) >> 8)});
    }
    return true;
  }
  Handle h = FetchResource(FourCC("pltt"), kPaletteId);
  if (h == nullptr) h = FetchResource(FourCC("pltt"), 0);
  if (h == nullptr) return false;
  const int32_t size = HandleByteSize(h);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
  const int32_t count = size < kPaletteHead ? 0 : std::min<int32_t>(LoadBE16(bytes), (size - kPaletteHead) / kPaletteEntry);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + kPaletteHead + kPaletteEntry * i;
    colours->push_back({uint8_t(LoadBE16(e) >> 8), uint8_t(LoadBE16(e + 2) >> 8), uint8_t(LoadBE16(e + 4) >> 8)});
  }
  ReleaseResourceData(h);
  return true;
}

int16_t RGBToColourCommand(ChartDocument*, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  const int32_t c[3] = {Long(p, 0), Long(p, 1), Long(p, 2)};
  for (int32_t v : c)
    if (v < 0 || v > kLargestComponent) return kChartBadComponent;
  Answer(result, ColourOf(uint8_t(c[0] >> 8), uint8_t(c[1] >> 8), uint8_t(c[2] >> 8)));
  return 0;
}

int16_t ColourToRGBCommand(ChartDocument*, intptr_t*, void** p) {
  for (int n = 1; n <= 3; ++n) Long(p, n) = kNoValue;
  const int32_t colour = Long(p, 0);
  if (colour < 0) return kChartNegativeColour;
  for (int n = 0; n < 3; ++n) Long(p, n + 1) = ((colour >> (8 * n)) & 0xFF) * 257;
  return 0;
}

int16_t PaletteColourCommand(ChartDocument*, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  std::vector<std::array<uint8_t, 3>> palette;
  if (!ReadPalette(&palette)) return kChartNoPalette;
  const int16_t index = Integer(p, 0);
  if (index < 1 || index > int32_t(palette.size())) return kChartBadPaletteIndex;
  const auto& e = palette[size_t(index - 1)];
  Answer(result, ColourOf(e[0], e[1], e[2]));
  return 0;
}

int16_t NearestColourCommand(ChartDocument*, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  std::vector<std::array<uint8_t, 3>> palette;
  if (!ReadPalette(&palette)) return kChartNoPalette;
  const int32_t colour = Long(p, 0);
  if (colour < 0 || palette.empty()) return kChartNegativeColour;
  std::vector<uint8_t> flat;
  for (const auto& e : palette) flat.insert(flat.end(), e.begin(), e.end());
  Answer(result, NearestPaletteEntry(uint32_t(colour), int16_t(std::min<size_t>(palette.size(), 32767)),
                                     reinterpret_cast<const uint8_t(*)[3]>(flat.data())));
  return 0;
}

int16_t PictureToClipboardCommand(ChartDocument* d, intptr_t*, void** p) {
  ClearClipboard();
  ClearPrivateClipboard(d);
  Handle given = p[0] == nullptr ? nullptr : *static_cast<Handle*>(p[0]);
  const int32_t size = given == nullptr ? 0 : HandleByteSize(given);
  int16_t error = 0;
  if (size > kShortestPicture - 1) error = WriteClipboard(size - kPictureTrailer, kPictureType, *given);
  if (gChart != nullptr) gChart->scrapCount = ClipboardChangeCount();
  return error;
}

int16_t PictureFromClipboardCommand(ChartDocument*, intptr_t* result, void**) {
  Answer(result, 0);
  int32_t offset = 0;
  Handle scrap = AllocHandle(0);
  if (scrap == nullptr) return ChartMemoryError();
  const int32_t size = ReadClipboard(scrap, kPictureType, &offset);
  if (size <= 0) {
    FreeHandle(scrap);
    return size == 0 || size == kNoPicture ? kChartNoClipboardPicture : int16_t(size);
  }
  Handle picture = AllocZeroedHandle(size + kPictureTrailer);
  if (picture == nullptr) {
    FreeHandle(scrap);
    return ChartMemoryError();
  }
  std::memcpy(*picture, *scrap, size_t(size));
  FreeHandle(scrap);
  if (result != nullptr) *result = reinterpret_cast<intptr_t>(picture);
  else FreeHandle(picture);
  return 0;
}

int16_t FontNameCommand(ChartDocument*, intptr_t* result, void** p) {
  auto* out = result == nullptr || *result == 0 ? nullptr : reinterpret_cast<uint8_t*>(*result);
  if (out != nullptr) out[0] = 0;
  const int16_t number = Integer(p, 0);
  if (number < 0) return kChartNoFont;
  Str255 name;
  FontNameByNumber(number, name);
  if (name[0] == 0) return kChartNoFont;
  if (out != nullptr) std::memcpy(out, name, size_t(name[0]) + 1);
  return 0;
}

int16_t FontNumberCommand(ChartDocument*, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  const uint8_t* name = String(p, 0);
  if (name == nullptr || name[0] == 0) return kChartNoFont;
  // Only a font the layer knows: asking for a number by name would make one.
  bool known = false;
  for (const std::string& font : FontNameList())
    known = known || EqualText(font.data(), name + 1, int32_t(font.size()), name[0]);
  if (!known) return kChartNoFont;
  int16_t number = 0;
  FontNumberByName(name, &number);
  if (number == 0) {
    Str255 first;
    FontNameByNumber(0, first);
    if (!EqualText(first + 1, name + 1, first[0], name[0])) return kChartNoFont;
  }
  Answer(result, number);
  return 0;
}

// The text object of a text command: -3 the text being edited, else a
// single text object.
int16_t TextObjectOf(ChartDocument* d, int32_t reference, Handle* object) {
  *object = nullptr;
  if (reference == kEditedText) {
    if (d->editingText == nullptr) return kChartNoTextObject;
    *object = d->editingText;
    return 0;
  }
  return ResolveChartObject(d, kTextKind, reference, object);
}

int16_t CheckRange(int16_t start, int16_t end) { return start < 0 || end < 0 || start > end ? kChartBadTextRange : 0; }

int16_t TextSelectionCommand(ChartDocument* d, intptr_t*, void** p) {
  Integer(p, 1) = Integer(p, 2) = int16_t(kNoValue);
  TextEditRecord* te = d->editingText == nullptr ? nullptr : ObjectTextEdit(d->editingText);
  if (te == nullptr) return kChartNoTextObject;
  Integer(p, 1) = int16_t(te->selStart);
  Integer(p, 2) = int16_t(te->selEnd);
  return 0;
}

int16_t SetTextSelectionCommand(ChartDocument* d, intptr_t*, void** p) {
  Handle object = nullptr;
  if (const int16_t e = TextObjectOf(d, Long(p, 1), &object)) return e;
  const int16_t start = Integer(p, 2), end = Integer(p, 3);
  if (const int16_t e = CheckRange(start, end)) return e;
  if (object != d->editingText) {
    (void)ClearSelection(d);
    SetObjectSelected(true, object);
    BeginTextObjectEdit(d, object);
    RebuildSelection(d);
  }
  if (TextEditRecord* te = ObjectTextEdit(object)) TextEditSelect(start, end, te);
  d->menusDirty = 1;
  return 0;
}

// The reference takes the format's codes and text, then replaces the range.
void PutReference(ChartDocument* d, Handle reference, ConstStringPtr format, int16_t start, int16_t end,
                  Handle object) {
  int16_t date = 0, time = 0;
  uint8_t text[256] = {0};
  if (!ReadDisplayFormat(format, &date, &time, text)) text[0] = 0;
  Bytes(reference)[kReferenceFormatKind] = uint8_t(date);
  Bytes(reference)[kReferenceFormatFlag] = uint8_t(time);
  if (text[0] > 0 && SetRunFormat(text[0], text + 1, reference) != 0) text[0] = 0;
  MarkChartModified(d);
  InsertReference(d, true, start, end, reference, object);
}

int16_t InsertFieldCommand(ChartDocument* d, intptr_t*, void** p) {
  Handle object = nullptr;
  if (const int16_t e = TextObjectOf(d, Long(p, 1), &object)) return e;
  const int16_t start = Integer(p, 2), end = Integer(p, 3);
  if (const int16_t e = CheckRange(start, end)) return e;
  const int16_t table = Integer(p, 4), field = Integer(p, 5);
  if (table < 1) return kNoTable;
  if (field < 1) return kNoField;
  int16_t type = -1;
  if (const int16_t e = ChartFieldType(table, field, &type)) return e;
  if (type == kPictureFieldType || type == kBlobFieldType) return kChartPictureField;
  Handle reference = nullptr;
  if (const int16_t e = NewTextReference(table, field, 0, 0, &reference)) return e;
  PutReference(d, reference, String(p, 6), start, end, object);
  return 0;
}

int16_t InsertExpressionCommand(ChartDocument* d, intptr_t*, void** p) {
  Handle object = nullptr;
  if (const int16_t e = TextObjectOf(d, Long(p, 1), &object)) return e;
  const int16_t start = Integer(p, 2), end = Integer(p, 3);
  if (const int16_t e = CheckRange(start, end)) return e;
  const auto* given = static_cast<const CommandText*>(p[4]);
  uint8_t expression[256] = {0};
  if (given != nullptr && given->text != nullptr) {
    expression[0] = uint8_t(std::clamp<int32_t>(std::min<int32_t>(given->length, HandleByteSize(given->text)), 0, 255));
    std::memcpy(expression + 1, *given->text, expression[0]);
  }
  Handle reference = nullptr;
  if (const int16_t e = NewReferenceFromText(expression, &reference)) return e;
  PutReference(d, reference, String(p, 5), start, end, object);
  return 0;
}

// The name of a link command, or the one the chooser gives; 20 when none.
int16_t LinkName(ChartDocument* d, ConstStringPtr given, bool subscribed, int16_t title, uint8_t name[256]) {
  std::memcpy(name, given, size_t(given[0]) + 1);
  if (name[0] > 0) return 0;
  ChartHotLink chosen{};
  const bool taken = subscribed ? ChartEditMenus().chooseSubscribedLink(d, title, &chosen)
                                : ChartEditMenus().choosePublishedLink(d, title, &chosen);
  if (!taken || chosen.name[0] == 0) return kChartCancelled;
  std::memcpy(name, chosen.name, size_t(chosen.name[0]) + 1);
  return 0;
}

// The list a reference names, freed at the end when it was made for it.
struct ListOfReference {
  Handle list = nullptr;
  bool isNew = false;
  ~ListOfReference() {
    if (isNew) DisposeListShell(&list);
  }
};

int16_t PublishCommand(ChartDocument* d, intptr_t*, void** p) {
  ListOfReference set;
  if (const int16_t e = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return e;
  uint8_t name[256];
  const uint8_t* given = String(p, 2);
  std::memcpy(name, given, size_t(given[0]) + 1);
  if (name[0] == 0 && (!ChartEditMenus().askPublishName(name) || name[0] == 0)) return kChartCancelled;
  Handle link = nullptr;
  const int16_t error = PublishObjects(d, name, set.list, &link);
  d->menusDirty = 1;
  return error;
}

int16_t UnpublishCommand(ChartDocument* d, intptr_t*, void** p) {
  uint8_t name[256];
  if (const int16_t e = LinkName(d, String(p, 1), false, kChooseRemovedLinkTitle, name)) return e;
  const int16_t error = RemovePublishedLink(d, name);
  d->menusDirty = 1;
  return error;
}

// A picture object showing the link's objects, subscribing to it.
int16_t SubscribePicture(ChartDocument* d, Handle link, ConstStringPtr name, Handle* object) {
  *object = nullptr;
  Handle picture = nullptr;
  if (const int16_t e = RecordSelectionPicture(d, SlotHandle(SlotIn(link, kLinkObjects)), &picture, false)) return e;
  Rect frame{0, 0, 0, 0};
  (void)PictureFrameRect(picture, &frame);
  const DocRect bounds{0, 0, -1024 * std::max<int32_t>(1, frame.bottom - frame.top),
                       1024 * std::max<int32_t>(1, frame.right - frame.left)};
  if (const int16_t e = NewPictureObject(d, picture, &bounds, object)) return e;
  ObjectName subscription{};
  subscription.type = kLinkSourcePicture;
  std::memcpy(subscription.name, name, size_t(std::min<int32_t>(name[0], kLinkNameLongest)) + 1);
  subscription.name[0] = uint8_t(std::min<int32_t>(name[0], kLinkNameLongest));
  if (const int16_t e = SetObjectName(*object, &subscription)) {
    DisposeChartObject(d, object);
    return e;
  }
  return 0;
}

int16_t SubscribeCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  const uint8_t* name = String(p, 1);
  if (name[0] == 0) {
    // The chooser of the edition services: links stay inside documents, so
    // it offers none.
    ChartHotLink chosen{};
    if (ChartHotLinkChoose(&chosen, int32_t(kLinkSourcePicture), 2, 0) != 0 || chosen.name[0] == 0)
      return kChartCancelled;
    return kLinkNoSuchLink;
  }
  Handle link = FindNamedLink(d, kLinkSourcePicture, name);
  if (link == nullptr) {
    // A chart of a text table's data needs a source outside the document.
    return FindNamedLink(d, kLinkSourceText, name) != nullptr ? kChartBadLinkType : kLinkNoSuchLink;
  }
  Handle object = nullptr;
  if (const int16_t e = SubscribePicture(d, link, name, &object)) return e;
  if (const int16_t e = PlaceObject(d, false, true, false, kChartNoPosition, 0, &object)) return e;
  MarkChartModified(d);
  d->menusDirty = 1;
  Answer(result, ObjectId(object));
  return 0;
}

int16_t RemoveSubscribersCommand(ChartDocument* d, intptr_t*, void** p) {
  uint8_t name[256];
  if (const int16_t e = LinkName(d, String(p, 1), true, kChooseSubscriptionTitle, name)) return e;
  if (RemoveSubscribers(d, name)) RefreshMenus(d, true);
  return 0;
}

int16_t AddToLinkCommand(ChartDocument* d, intptr_t*, void** p) {
  ListOfReference set;
  if (const int16_t e = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return e;
  uint8_t name[256];
  if (const int16_t e = LinkName(d, String(p, 2), false, kChooseAddedLinkTitle, name)) return e;
  Handle link = FindNamedLink(d, kLinkSourcePicture, name);
  if (link == nullptr) return kLinkNoSuchLink;
  if (ListSubscribesTo(set.list, kLinkSourcePicture, name)) return kLinkSubscribedAlready;
  AddObjectsToLink(d, link, set.list);
  return 0;
}

uint8_t& StorageOption(ChartDocument* d, int32_t area, int32_t option) {
  const int32_t which = option == 0 ? 0 : 1;
  return area == kChartDefaultReference ? gChart->sourceFlags[which] : d->sourceFlags[which];
}

int16_t SetStorageOptionCommand(ChartDocument* d, intptr_t*, void** p) {
  StorageOption(d, Long(p, 0), Long(p, 1)) = Long(p, 2) != 0 ? 1 : 0;
  return 0;
}

int16_t GetStorageOptionCommand(ChartDocument* d, intptr_t*, void** p) {
  Long(p, 2) = StorageOption(d, Long(p, 0), Long(p, 1)) != 0 ? 1 : 0;
  return 0;
}

}  // namespace text_link_commands

ChartCommandHandler ChartTextLinkCommandHandler(int16_t command) {
  namespace c = text_link_commands;
  switch (command) {
    case 51: return c::PublishCommand;
    case 52: return c::UnpublishCommand;
    case 53: return c::SubscribeCommand;
    case 54: return c::RemoveSubscribersCommand;
    case 55: return c::AddToLinkCommand;
    case 78: return c::RGBToColourCommand;
    case 79: return c::ColourToRGBCommand;
    case 80: return c::PaletteColourCommand;
    case 81: return c::NearestColourCommand;
    case 82: return c::PictureToClipboardCommand;
    case 83: return c::PictureFromClipboardCommand;
    case 84: return c::FontNameCommand;
    case 85: return c::FontNumberCommand;
    case 100: return c::TextSelectionCommand;
    case 101: return c::SetTextSelectionCommand;
    case 102: return c::InsertFieldCommand;
    case 103: return c::InsertExpressionCommand;
    case 120: return c::SetStorageOptionCommand;
    case 121: return c::GetStorageOptionCommand;
    default: return nullptr;
  }
}

bool ReadDisplayFormat(ConstStringPtr format, int16_t* dateFormat, int16_t* timeFormat, uint8_t text[256]) {
  *dateFormat = *timeFormat = 0;
  text[0] = 0;
  int16_t number = 0;
  const bool digits = (format[0] == 1 || format[0] == 2) &&
                      std::all_of(format + 1, format + 1 + format[0], [](uint8_t c) { return c >= '0' && c <= '9'; });
  if (digits) number = int16_t(format[0] == 1 ? format[1] - '0' : (format[1] - '0') * 10 + format[2] - '0');
  if (number == 0) {
    for (int16_t n = 1; n <= kChartDisplayFormatCount && number == 0; ++n) {
      Str255 standard;
      GetIndexedString(standard, kChartDisplayFormats, n);
      if (standard[0] > 0 && EqualText(standard + 1, format + 1, standard[0], format[0])) number = n;
    }
  }
  if (number < 1 || number > kChartDisplayFormatCount) return false;
  GetIndexedString(text, kChartDisplayFormats, number);
  if (number >= 19 && number <= 24) *dateFormat = int16_t(number - 18);
  if (number >= 25) *timeFormat = int16_t(number - 24);
  return true;
}

int16_t NearestPaletteEntry(uint32_t colour, int16_t count, const uint8_t (*rgb)[3]) {
  const int32_t r = int32_t(colour & 0xFF), g = int32_t(colour >> 8 & 0xFF), b = int32_t(colour >> 16 & 0xFF);
  int32_t best = 1024;
  int16_t index = 0;
  for (int16_t i = 0; i < count; ++i) {
    const int32_t distance = std::abs(rgb[i][0] - r) + std::abs(rgb[i][1] - g) + std::abs(rgb[i][2] - b);
    if (distance < best) {
      best = distance;
      index = int16_t(i + 1);
    }
    if (distance == 0) break;
  }
  return index;
}
