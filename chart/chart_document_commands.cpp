/*
 * Carries out numbered commands on a chart document: opening and saving, pictures and fields,
 * copying, bounds, menus, view, printing and options. ChartDocumentCommandHandler turns a number
 * into a handler; the handlers share one signature, read and write their arguments through the Doc
 * helpers, and return 0 or an error code. Except for the copy command, which finds its two
 * documents by reference, a handler gets its document as an argument and tests it for null itself.
 * Pictures pass through PictureOfObjects or the data-only branch of the field command, and a
 * trailer is added last. Menu codes are translated by MenuCodeToItem before the masks in the
 * document are consulted.
 */
#include "chart/chart_document_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/chart_dialogs.h"
#include "chart/chart_files.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_files.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "chart/types/chart_printing.h"
#include "foundation/text/message_strings.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/print_driver.h"

namespace {

constexpr int16_t kBadTable = 6, kBadField = 7, kNotPictureField = 54;
constexpr int16_t kBadMenuCode = 3, kMenuDisabled = 4;
constexpr int16_t kBadViewOption = 62, kNoPrintRecord = 59;
constexpr int16_t kFieldPictureType = 3, kFieldBlobType = 30;
// Negative object ids that stand for all objects: -1 the set itself, -2 with settings added, -3
// without any chart data in the picture.
constexpr int32_t kPlainPicture = -3, kWithSettings = -2, kAllObjects = -1;
// An old field value shorter than this is not searched for a trailer.
constexpr int32_t kSmallestTrailerSource = 17;
// Settings offsets are counted from 763, so 1514 is index 751 of the settings array.
constexpr int32_t kSettings1514 = 1514 - 763;
// Drawing lengths are held in 1/1024 units, so this is 72.0 in the reals that the commands
// exchange.
constexpr int32_t kMinimumPage = 72 * 1024;
constexpr int32_t kMethodNameMax = 31;
// Written to real outputs when there is no document to measure.
constexpr double kNoValue = -32000.0;

// Returns the caller's own storage, so the same slot can serve as input and output. Both the array
// and a single entry may be null; the four helpers below treat either as a missing parameter.
template <typename T>
T* DocParam(void** parameters, int n) {
  return parameters == nullptr ? nullptr : static_cast<T*>(parameters[n]);
}
// A missing parameter reads as 0, so it can't be told from a zero passed on purpose. Optional
// flags therefore default to off.
int16_t DocShort(void** parameters, int n) {
  const int16_t* p = DocParam<int16_t>(parameters, n);
  return p == nullptr ? 0 : *p;
}
int32_t DocLong(void** parameters, int n) {
  const int32_t* p = DocParam<int32_t>(parameters, n);
  return p == nullptr ? 0 : *p;
}
void DocSetShort(void** parameters, int n, int16_t value) {
  if (int16_t* p = DocParam<int16_t>(parameters, n)) *p = value;
}
void DocSetReal(void** parameters, int n, double value) {
  if (double* p = DocParam<double>(parameters, n)) *p = value;
}

// Takes an offset in the 763-based numbering and returns a reference, so callers can also assign
// through it. Offset 865, for example, is settings[102]; an offset under 763 would fall before the
// array.
uint8_t& SettingsByte(ChartDocument* d, int32_t offset) { return d->settings[offset - 763]; }

void DocMarkChanged(ChartDocument* d) {
  d->modified = 1;
  d->changedSinceAutoSave = 1;
  d->needsRedraw = 1;
}

// The table and field of a picture or BLOB field; 6, 7 or 54.
int16_t CheckPictureField(int16_t table, int16_t field) {
  if (table < 1) return kBadTable;
  if (field < 1) return kBadField;
  // Starts at a value that is neither accepted type, so an answer left unset is refused with 54.
  int16_t type = -1;
  if (int16_t e = ChartFieldType(table, field, &type)) return e;
  return type == kFieldPictureType || type == kFieldBlobType ? 0 : kNotPictureField;
}

// Command 2: a path (or the open dialog) and whether to keep the content.
int16_t OpenChartFileCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const auto* path = DocParam<const uint8_t>(parameters, 1);
  const bool keep = DocShort(parameters, 2) != 0;
  OSType type = 0;
  int16_t volume = 0;
  Str255 name;
  // The name is a length-prefixed string, so a zero first byte makes it empty before the dialog
  // sees it.
  name[0] = 0;
  if (path == nullptr || path[0] == 0) {
    if (!AskChartDocumentToOpen(&type, &volume, name)) return kChartUserCancelled;
  } else {
    FileSpec fileSpec{};
    if (OSErr e = ResolveChartFilePath(path, true, &fileSpec, nullptr)) return e;
    std::string native;
    if (OSErr e = NativePathOfSpec(&fileSpec, &native)) return e;
    OSType creator = 0;
    // The file's own type, not its name, is what OpenByType goes by on this path.
    GetTypeAndCreator(native, &type, &creator);
    if (OSErr e = FileVolumeAndName(fileSpec, &volume, name)) return e;
  }
  return OpenByType(d, keep, type, volume, name);
}

// Command 3: path (in and out), type text, selection only.
int16_t SaveChartFileCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  auto* path = DocParam<uint8_t>(parameters, 1);
  const auto* typeText = DocParam<const uint8_t>(parameters, 2);
  const bool selectionOnly = DocShort(parameters, 3) != 0;
  if (path != nullptr && path[0] > 0) {
    OSType type = kChartDocumentFileType;
    // Just a text of exactly four characters replaces the default type. The characters are packed
    // first to last from the high byte: "TEXT" becomes 0x54455854.
    if (typeText != nullptr && typeText[0] == 4)
      type = OSType(typeText[1]) << 24 | OSType(typeText[2]) << 16 | OSType(typeText[3]) << 8 | typeText[4];
    FileSpec fileSpec{};
    if (OSErr e = ResolveChartFilePath(path, false, &fileSpec, nullptr)) return e;
    int16_t volume = 0;
    Str255 name;
    if (OSErr e = FileVolumeAndName(fileSpec, &volume, name)) return e;
    return SaveByType(d, true, selectionOnly, type, volume, name);
  }
  int16_t volume = 0;
  Str255 name;
  name[0] = 0;
  // Without a path the dialog takes over, and the type text and the selection flag are not
  // consulted.
  OSErr e = SaveAsDialog(d, true, &volume, name);
  if (e != 0) return e;
  Str255 full;
  if ((e = FolderPathText(volume, full)) != 0) return e;
  if ((e = AppendToPathText(full, name)) != 0) return e;
  // Hands the chosen path back in the caller's buffer, length byte included. The buffer needs room
  // for up to 256 bytes, even though it came in holding an empty string.
  if (path != nullptr) std::memcpy(path, full, size_t(full[0]) + 1);
  return 0;
}

int16_t ClearChartCommand(ChartDocument* d, intptr_t*, void**) {
  if (d == nullptr) return kChartNotOpen;
  // The stack is tested before the reset starts, so a refusal leaves the document as it was.
  if (ChartStackLeft(kChartStackNeeded) < kChartStackNeeded) return kChartStackShort;
  ResetDocument(d);
  return 0;
}

int16_t LoadChartFromFieldCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const int16_t table = DocShort(parameters, 1), field = DocShort(parameters, 2);
  if (int16_t e = CheckPictureField(table, field)) return e;
  Handle value = nullptr;
  if (int16_t e = ChartGetFieldHandle(table, field, &value)) return e;
  // An empty field is no error: the command succeeds and the document stays unmarked and
  // unchanged.
  if (value == nullptr) return 0;
  const OSErr e = LoadChartFromPicture(d, true, value);
  // The handle fetched from the field is released here whether or not the load worked. The error
  // is kept in e until after the document is marked.
  FreeHandle(value);
  DocMarkChanged(d);
  return e;
}

// The parameter is the address of a handle, so both the address and the handle are tested, then
// its size. Unlike the field command, this one does not free the picture, which stays with the
// caller.
int16_t LoadChartFromPictureCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const Handle* picture = DocParam<Handle>(parameters, 1);
  if (picture == nullptr || *picture == nullptr || HandleByteSize(*picture) == 0) return kChartNoPicture;
  const OSErr e = LoadChartFromPicture(d, true, *picture);
  DocMarkChanged(d);
  return e;
}

// The picture of the object set, with the chart carried unless plain.
Handle PictureOfObjects(ChartDocument* d, int32_t objectId, bool withData, int16_t* error) {
  const bool plain = objectId == kPlainPicture;
  const bool withSettings = objectId == kWithSettings;
  // The two special ids are reduced to the all-objects id before the set is resolved; their
  // difference lives on in the flags.
  const int32_t set = plain || withSettings ? kAllObjects : objectId;
  bool isNew = false;
  Handle list = nullptr;
  *error = ResolveObjectSet(d, false, set, &isNew, &list);
  if (*error != 0) return nullptr;
  Handle picture = nullptr;
  *error = RecordSelectionPicture(d, list, &picture, false);
  // A plain picture skips this step. Otherwise the chart is embedded, and a null list in place of
  // the objects is how withData being false reaches the writer.
  if (*error == 0 && !plain) *error = AppendEmbeddedChart(d, withSettings, withData ? list : nullptr, picture);
  // The shell is released just when the set was built for this call; a list that already existed
  // is left alone.
  if (isNew) DisposeListShell(&list);
  // On any error the partial picture is freed, so the caller gets either a picture with error 0 or
  // null with the error set.
  if (*error != 0) {
    if (picture != nullptr) FreeHandle(picture);
    return nullptr;
  }
  return picture;
}

// Command 8: the objects as a picture with the chart into a field.
int16_t SaveChartToFieldCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const int32_t objectId = DocLong(parameters, 1);
  const int16_t table = DocShort(parameters, 2), field = DocShort(parameters, 3), way = DocShort(parameters, 4);
  if (int16_t e = CheckPictureField(table, field)) return e;
  // Stays all zeros when the field is empty or its value is too short.
  uint8_t trailer[kChartTrailerBytes] = {};
  Handle old = nullptr;
  if (ChartGetFieldHandle(table, field, &old) == 0 && old != nullptr) {
    const int32_t size = HandleByteSize(old);
    // The trailer sits at the very end of a stored picture. Copying it before the field is
    // overwritten lets the new picture keep what the old one carried.
    if (size >= kSmallestTrailerSource) std::memcpy(trailer, *old + size - kChartTrailerBytes, sizeof trailer);
    FreeHandle(old);
  }
  // Way 1 stores the picture without object data, 2 the data with an empty picture, and any other
  // value both. A missing parameter reads as 0 and so means both.
  const bool withPicture = way != 2, withData = way != 1;
  int16_t e = 0;
  Handle picture = nullptr;
  if (withPicture) {
    // The plain id would leave the chart out altogether, so here it is treated as all objects.
    picture = PictureOfObjects(d, objectId == kPlainPicture ? kAllObjects : objectId, withData, &e);
  } else {
    // Data only: an empty picture carries the chart.
    const int32_t set = objectId == kWithSettings ? kAllObjects : objectId;
    bool isNew = false;
    Handle list = nullptr;
    e = ResolveObjectSet(d, false, set, &isNew, &list);
    // A null list records a picture with no objects in it. Each step runs only if the one before
    // succeeded, while the shell is released afterwards in either case.
    if (e == 0) e = RecordSelectionPicture(d, nullptr, &picture, false);
    if (e == 0) e = AppendEmbeddedChart(d, objectId == kWithSettings, list, picture);
    if (isNew) DisposeListShell(&list);
  }
  // Must come after the chart data, because the next save looks for the trailer in the last bytes.
  if (e == 0) e = AppendPictureTrailer(picture, trailer);
  if (e == 0) {
    // A picture written is the field's value now; one refused stays ours.
    e = ChartSetFieldPicture(table, field, picture);
    if (e == 0) picture = nullptr;
  }
  if (picture != nullptr) FreeHandle(picture);
  return e;
}

// The result slot carries the handle itself. It is not released here, so it passes to whoever
// reads the result; a failure leaves 0 there.
int16_t ChartPictureCommand(ChartDocument* d, intptr_t* result, void** parameters) {
  *result = 0;
  if (d == nullptr) return kChartNotOpen;
  int16_t e = 0;
  Handle picture = ChartDocumentPicture(d, DocLong(parameters, 1), &e);
  *result = reinterpret_cast<intptr_t>(picture);
  return e;
}

void CopyChartSettings(ChartDocument* source, ChartDocument* target) {
  // The area is rebuilt from the inner rectangle, not from its old value, so repeated copies don't
  // add up. With an inner rectangle of top 0, left 0, bottom 300, right 400 and a strip 20 high in
  // full display, it becomes top -21, left -1, bottom 301, right 401.
  target->areaRect = target->innerRect;
  if (MenuStripShown(target) && target->displayMode == kChartFull)
    target->areaRect.top = int16_t(target->areaRect.top - gChart->strip.height);
  target->areaRect.top = int16_t(target->areaRect.top - 1);
  target->areaRect.left = int16_t(target->areaRect.left - 1);
  target->areaRect.bottom = int16_t(target->areaRect.bottom + 1);
  target->areaRect.right = int16_t(target->areaRect.right + 1);
  uint8_t kept[4];
  // These four bytes belong to the target and must outlive the block copy below, which overwrites
  // the whole settings array.
  std::memcpy(kept, target->settings + kSettings1514, sizeof kept);
  DisposeChartHandle(target->printRecord);
  // Cleared at once so that no released handle remains in the document if the source has no print
  // record or cloning fails.
  target->printRecord = nullptr;
  target->needsRedraw = 1;
  std::memcpy(target->settings, source->settings, sizeof target->settings);
  if (source->printRecord != nullptr) {
    Handle copy = source->printRecord;
    // The clone call replaces the handle it is given, so it works on a local variable and the
    // source keeps its own record.
    if (CloneChartHandle(&copy) == 0) target->printRecord = copy;
  }
  std::memcpy(target->settings + kSettings1514, kept, sizeof kept);
  SetDocOrigin(target, 0, 0);
}

// Duplicates the source's objects and joins the duplicates to the target's list, creating that
// list if needed. The source's own list is not altered, and the objects the target already had
// remain.
int16_t CopyChartObjects(ChartDocument* source, ChartDocument* target) {
  Handle copy = nullptr;
  if (int16_t e = DuplicateChartObjectList(source, source->objects, &copy)) return e;
  // Nothing to copy counts as success, and the target is not redrawn.
  if (copy == nullptr) return 0;
  if (target->objects == nullptr) {
    if (int16_t e = NewChartObjectList(0, &target->objects)) {
      // Until the lists are joined the duplicates belong to this method, so a failure disposes of
      // the objects along with the list.
      DisposeChartObjectList(source, &copy);
      return e;
    }
  }
  if (int16_t e = ConcatChartObjectLists(copy, target->objects)) {
    DisposeChartObjectList(source, &copy);
    return e;
  }
  // The temporary list still names just the duplicates, which makes it the way to select them;
  // this has to happen before its shell goes. The shell alone is released, since the objects are
  // now in the target's list.
  SetListSelected(true, copy);
  DisposeListShell(&copy);
  target->needsRedraw = 1;
  return 0;
}

// Command 6 (free): source, target, what.
int16_t CopyChartCommand(ChartDocument*, intptr_t*, void** parameters) {
  Handle source = ChartDocumentOfReference(DocLong(parameters, 0));
  // Both references must be accepted before either record is fetched. The target is selected
  // second.
  if (!SelectChartDocument(source)) return kChartNotOpen;
  Handle target = ChartDocumentOfReference(DocLong(parameters, 1));
  if (!SelectChartDocument(target)) return kChartNotOpen;
  ChartDocument* from = DocumentRecord(source);
  ChartDocument* to = DocumentRecord(target);
  int16_t e = 0;
  switch (DocShort(parameters, 2)) {
    case 1: CopyChartSettings(from, to); break;
    case 2: e = CopyChartObjects(from, to); break;
    case 3:
      CopyChartSettings(from, to);
      e = CopyChartObjects(from, to);
      break;
    // An unknown choice leaves before the target is marked changed.
    default: return kChartNotOpen;
  }
  // Runs even if copying the objects failed, because with choice 3 the settings have been replaced
  // by then.
  DocMarkChanged(to);
  return e;
}

// Command 12: which (0 the page, else the content), four reals out.
int16_t ChartBoundsCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) {
    // Fills the four outputs so that a caller who ignores the error still reads the no-value
    // number.
    for (int n = 2; n <= 5; ++n) DocSetReal(parameters, n, kNoValue);
    return kChartNotOpen;
  }
  EnsurePageSetup(d);
  DocRect r{};
  if (DocShort(parameters, 1) == 0) {
    const ChartArea page = DrawingArea(d);
    r = DocRect{page.top, page.left, page.bottom, page.right};
  } else {
    // The content is measured in pixels and converted, so that both branches leave document units
    // in r.
    Rect content{};
    AreaContentRect(d, &content);
    PixelRectToDoc(d, &content, &r);
  }
  int32_t x = 0, y = 0;
  GetDocOrigin(d, &x, &y);
  // Outputs run left, top, right, bottom, relative to the origin and divided by 1024. Horizontal
  // values are edge minus origin, vertical ones origin minus edge: with the origin at 1024, 2048,
  // a left of 3072 gives 2.0 and a top of 1024 gives 1.0.
  DocSetReal(parameters, 2, double(r.left - x) / 1024.0);
  DocSetReal(parameters, 3, double(y - r.top) / 1024.0);
  DocSetReal(parameters, 4, double(r.right - x) / 1024.0);
  DocSetReal(parameters, 5, double(y - r.bottom) / 1024.0);
  return 0;
}

int16_t SetNotifyMaskCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  d->notifyMask = DocLong(parameters, 1);
  return 0;
}

// The state is a number from 1 to 31, returned as a single bit: state 1 gives 1, state 5 gives 16.
// Anything outside that range gives 0, which also keeps the shift in bounds.
int16_t GetNotifyStateCommand(ChartDocument* d, intptr_t* result, void**) {
  if (d == nullptr) {
    *result = kChartNoValueResult;
    return kChartNotOpen;
  }
  *result = d->notifyState > 0 && d->notifyState <= 31 ? int32_t(1) << (d->notifyState - 1) : 0;
  return 0;
}

int16_t SetUserMethodCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const auto* name = DocParam<const uint8_t>(parameters, 1);
  // The name is length-prefixed and is cut to 31 characters without an error. An empty or missing
  // name gives length 0, which clears the method.
  const int32_t n = name == nullptr ? 0 : std::min<int32_t>(name[0], kMethodNameMax);
  if (n > 0) std::memcpy(d->userMethod + 1, name + 1, size_t(n));
  d->userMethod[0] = uint8_t(n);
  return 0;
}

int16_t SetEditOptionsCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  EditingAllowed(d) = DocShort(parameters, 1) != 0;
  // The second flag works one way: it takes a reduced display to full, and zero does not bring it
  // back.
  if (DocShort(parameters, 2) != 0 && d->displayMode == kChartReduced) {
    d->displayMode = kChartFull;
    d->needsRedraw = 1;
  }
  return 0;
}

// --- Menus, view and printing ---------------------------------------------

bool MaskHas(uint32_t mask, int16_t item) { return item > 31 ? (mask & 1u) != 0 : (mask >> item & 1u) != 0; }

// In these masks bit 0 stands for the whole menu and bits 1 to 31 for its items; items above 31
// have no bit and follow bit 0. The document's own mask can just narrow the default one, and
// counts only while own masks are in use.
uint32_t EffectiveMask(const ChartDocument* d, int16_t menu) {
  uint32_t e = d->enable[menu].defaultMask;
  if (d->ownMasksInUse) e &= d->enable[menu].ownMask;
  return e;
}

// The marks word has two readings. In a menu with multiple marks it is a bit set, otherwise its
// low 16 bits hold the one marked item: 0x000A means items 1 and 3 in the first case and item 10
// in the second.
bool ItemMarked(const ChartDocument* d, int16_t menu, int16_t item) {
  const uint32_t marks = d->enable[menu].marks;
  if (gChart->multiMark[menu]) return item <= 31 && (marks >> item & 1u) != 0;
  return int16_t(marks & 0xFFFF) == item;
}

// Menu 2's item 14 decides whether the window box shows.
void RecomputeWindowBox(ChartDocument* d) {
  // Must give the same mask as EffectiveMask for menu 2, so a change to that rule belongs in both
  // places.
  uint32_t mask = d->enable[2].defaultMask;
  if (d->ownMasksInUse) mask &= d->enable[2].ownMask;
  d->windowBox = (mask >> 14 & 1u) != 0;
}

// The menus are shared through gChart, so a document that isn't active leaves them alone. The own
// mask is applied without testing ownMasksInUse; the caller does that first. Entry 0 holds the
// tools and has no menu to dim.
void ApplyItemState(ChartDocument* d, int16_t menu, int16_t item) {
  if (!d->active || menu < 1 || gChart->menus[menu] == nullptr) return;
  const bool enabled = MaskHas(d->enable[menu].defaultMask, item) && MaskHas(d->enable[menu].ownMask, item);
  if (enabled) UndimMenuItem(gChart->menus[menu], item);
  else DimMenuItem(gChart->menus[menu], item);
}

// A menu choice of the language: the menu's handler, never the user method.
int16_t RunCommandMenuChoice(ChartDocument* d, int16_t menu, int16_t item) {
  // Packs the menu's id into the high word and the item into the low one, so id 5 and item 3 give
  // 0x00050003. The 16-bit casts keep a negative value from spreading its sign into the other
  // half.
  const int32_t choice = int32_t(uint32_t(uint16_t(d->stripMenus[menu])) << 16) | uint16_t(item);
  (void)MenuChoiceHandler(d, menu, choice);
  return LastMenuHandlerError();
}

int16_t DoMenuCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const int32_t code = DocLong(parameters, 1);
  if (code >= 1 && code <= 7) {
    SetCurrentTool(d, int16_t(code - 1));
    // Codes 3 to 7 also lock the tool they choose; codes 1 and 2 leave the lock as it is.
    if (code - 1 > 1) ToolLocked(d) = 1;
    return 0;
  }
  int16_t menu = 0, item = 0;
  if (!MenuCodeToItem(d, code, &menu, &item)) return kBadMenuCode;
  // An offscreen document skips this test. Otherwise just the default mask decides, so an item
  // turned off in the document's own mask can still be run by command.
  if (!d->offscreen) {
    const uint32_t mask = d->enable[menu].defaultMask;
    if ((mask & 1u) == 0 || item == 0) return kMenuDisabled;
    if (item <= 31 && !MaskHas(mask, item)) return kMenuDisabled;
  }
  gChart->actionOrigin = kChartOriginCommand;
  const uint8_t wasActive = d->active;
  // The handler runs with the document flagged active, and the earlier flag is put back afterwards
  // whatever the handler reports.
  d->active = 1;
  const int16_t e = RunCommandMenuChoice(d, menu, item);
  d->active = wasActive;
  return e;
}

// Command 20: code; marked, enabled (shorts out); text out.
int16_t GetMenuItemCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) {
    DocSetShort(parameters, 2, int16_t(kChartNoValueResult));
    DocSetShort(parameters, 3, int16_t(kChartNoValueResult));
    return kChartNotOpen;
  }
  const int32_t code = DocLong(parameters, 1);
  auto* text = DocParam<uint8_t>(parameters, 4);
  if (code >= 1 && code <= 7) {
    DocSetShort(parameters, 2, CurrentTool(d) == code - 1 ? 1 : 0);
    // Code 1 counts as enabled whatever the mask says. The other tools use bits 1 to 6 of entry 0,
    // and the text output is not written for tools.
    DocSetShort(parameters, 3, code == 1 || MaskHas(d->enable[0].ownMask, int16_t(code - 1)) ? 1 : 0);
    return 0;
  }
  int16_t menu = 0, item = 0;
  if (!MenuCodeToItem(d, code, &menu, &item)) {
    DocSetShort(parameters, 2, 0);
    DocSetShort(parameters, 3, 0);
    return kBadMenuCode;
  }
  const uint32_t e = EffectiveMask(d, menu);
  // Item 0 asks about the menu itself, which has an enabled state but no mark.
  if (item == 0) {
    DocSetShort(parameters, 2, 0);
    DocSetShort(parameters, 3, (e & 1u) != 0 ? 1 : 0);
    return 0;
  }
  bool marked = ItemMarked(d, menu, item);
  DocSetShort(parameters, 3, (e & 1u) != 0 && MaskHas(e, item) ? 1 : 0);
  if (text != nullptr) {
    // The text starts empty and stays so for menus 19 and 21, and for 20 and 22 when more than 8
    // palette entries are in use.
    text[0] = 0;
    // This item's text depends on a setting, so it is taken from the string list and not from the
    // menu.
    if (menu == 7 && item == 6) {
      const bool set = SettingsByte(d, 865) != 0;
      GetIndexedString(text, 14506, set ? 3 : 4);
      marked = marked || set;
    } else if (menu == 19 || menu == 21) {
    } else if ((menu == 20 || menu == 22) && gChart->paletteInUse > 8) {
    } else if (gChart->menus[menu] != nullptr) {
      ReadMenuItemText(gChart->menus[menu], item, text);
    }
  }
  DocSetShort(parameters, 2, marked ? 1 : 0);
  return 0;
}

int16_t UseItemMasksCommand(ChartDocument* d, intptr_t*, void** parameters) {
  const int16_t state = DocShort(parameters, 1);
  if (d == nullptr) {
    // Parameter 1 is also the output, so it is written just when the caller asked to read.
    if (state < 0) DocSetShort(parameters, 1, int16_t(kChartNoValueResult));
    return kChartNotOpen;
  }
  if (state < 0) {
    DocSetShort(parameters, 1, d->ownMasksInUse);
    return 0;
  }
  const uint8_t use = state != 0;
  if (use == d->ownMasksInUse) return 0;
  d->ownMasksInUse = use;
  // The window box is stored, not worked out on demand, so it has to follow each switch of the
  // masks.
  RecomputeWindowBox(d);
  return 0;
}

// Command 22: code; state (negative reads, 0 enables, above disables).
int16_t EnableItemCommand(ChartDocument* d, intptr_t*, void** parameters) {
  const int16_t state = DocShort(parameters, 2);
  // Puts the no-value result in first, so every error return below leaves it there. The state was
  // copied beforehand because this write overwrites the request in the same slot.
  if (state < 0) DocSetShort(parameters, 2, int16_t(kChartNoValueResult));
  if (d == nullptr) return kChartNotOpen;
  const int32_t code = DocLong(parameters, 1);
  int16_t menu = 0, item = 0;
  if (code >= 2 && code <= 7) {
    // Tool codes 2 to 7 become bits 1 to 6 of entry 0. Code 1 is not a tool here and goes through
    // the menu translation.
    item = int16_t(code - 1);
  } else {
    if (!MenuCodeToItem(d, code, &menu, &item)) return kBadMenuCode;
    // Menus 19 to 22 can be switched only as a whole, through item 0. Elsewhere the item must have
    // a bit, which also keeps the shifts below within 31.
    if (menu >= 19 && menu <= 22 ? item != 0 : item > 31) return kBadMenuCode;
  }
  uint32_t& own = d->enable[menu].ownMask;
  if (state < 0) {
    DocSetShort(parameters, 2, (own >> item & 1u) != 0 ? 1 : 0);
    return 0;
  }
  const uint32_t bit = 1u << item;
  const uint32_t before = own;
  // Enabling sets the bit and disabling clears it: disabling item 3 in a mask of 0xF leaves 0x7.
  own = state == 0 ? own | bit : own & ~bit;
  // The mask is stored even while own masks are off; the window box and the menu are updated just
  // when the change takes effect now.
  if (own != before && d->ownMasksInUse) {
    if (menu == 2 && item == 14) RecomputeWindowBox(d);
    ApplyItemState(d, menu, item);
  }
  return 0;
}

// Options 6 and 9 cover a pair and count as on when either half is shown. An unknown option
// returns false and leaves the state untouched.
bool ViewOptionState(ChartDocument* d, int16_t option, int16_t* state) {
  switch (option) {
    case 1: *state = MenuStripShown(d); return true;
    case 2: *state = InfoBoxShown(d); return true;
    case 3: *state = ToolStripShown(d); return true;
    case 4: *state = HorizontalBarShown(d); return true;
    case 5: *state = VerticalBarShown(d); return true;
    case 6: *state = HorizontalBarShown(d) || VerticalBarShown(d); return true;
    case 7: *state = HorizontalRulerShown(d); return true;
    case 8: *state = VerticalRulerShown(d); return true;
    case 9: *state = HorizontalRulerShown(d) || VerticalRulerShown(d); return true;
    default: return false;
  }
}

int16_t GetViewOptionCommand(ChartDocument* d, intptr_t* result, void** parameters) {
  *result = kChartNoValueResult;
  if (d == nullptr) return kChartNotOpen;
  int16_t state = 0;
  if (!ViewOptionState(d, DocShort(parameters, 1), &state)) return kBadViewOption;
  *result = state != 0 ? 1 : 0;
  return 0;
}

int16_t SetViewOptionCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  return SetViewOption(d, DocShort(parameters, 1), DocShort(parameters, 2));
}

// Runs the setup dialog, then the job dialog, then prints. Both dialogs work on the document's own
// print record, which must exist by then; cancelling either ends the command before printing.
int16_t PrintWithOptions(ChartDocument* d, int16_t merge, bool withDialog, bool setupFirst) {
  EnsurePageSetup(d);
  if (d->printRecord == nullptr) return kNoPrintRecord;
  if (setupFirst && !ChartPageSetup(d, d->printRecord)) return kChartUserCancelled;
  if (withDialog) {
    PrintOpenDriver();
    // The error is read before the driver is closed, and the dialog is skipped if opening failed.
    // The close runs in every case, and a driver error is reported ahead of a cancel.
    OSErr e = PrintLastError();
    const bool chosen = e == 0 && PrintJobDialog(d->printRecord);
    PrintCloseDriver();
    if (e != 0) return e;
    if (!chosen) return kChartUserCancelled;
  }
  return PrintChartDocument(d, true, merge, d->objects);
}

int16_t PrintChartCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  return PrintWithOptions(d, 0, DocShort(parameters, 1) != 0, DocShort(parameters, 2) != 0);
}

int16_t PrintMergeCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  int16_t merge = DocShort(parameters, 1);
  // Zero asks the user for the merge number; a given one skips the dialog. The test below then
  // covers both sources.
  if (merge == 0 && !ChartMergeSelectionDialog(d, &merge)) return kChartUserCancelled;
  if (merge < 1) return kBadTable;
  return PrintWithOptions(d, merge, DocShort(parameters, 2) != 0, DocShort(parameters, 3) != 0);
}

int16_t GetDocumentOptionsCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) {
    for (int n = 1; n <= 4; ++n) DocSetShort(parameters, n, int16_t(kChartNoValueResult));
    return kChartNotOpen;
  }
  DocSetShort(parameters, 1, SettingsByte(d, 853));
  DocSetShort(parameters, 2, SettingsByte(d, 852));
  DocSetShort(parameters, 3, DefaultChartType(d));
  DocSetShort(parameters, 4, AskToSave(d));
  return 0;
}

int16_t SetDocumentOptionsCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  DocMarkChanged(d);
  const int16_t first = DocShort(parameters, 1), second = DocShort(parameters, 2);
  const int16_t type = DocShort(parameters, 3), ask = DocShort(parameters, 4);
  // A negative value leaves an option alone, and a missing parameter reads as 0 and so turns it
  // off. A type outside 1 to 8 and 100 to 105 is ignored without an error.
  if (first >= 0) SettingsByte(d, 853) = first > 0;
  if (second >= 0) SettingsByte(d, 852) = second > 0;
  if ((type >= 1 && type <= 8) || (type >= 100 && type <= 105)) SetDefaultChartType(d, type);
  if (ask >= 0) AskToSave(d) = ask > 0;
  return 0;
}

int16_t GetPageSizeCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) {
    DocSetReal(parameters, 1, kNoValue);
    DocSetReal(parameters, 2, kNoValue);
    return kChartNotOpen;
  }
  EnsurePageSetup(d);
  const ChartArea page = DrawingArea(d);
  DocSetReal(parameters, 1, double(page.right - page.left) / 1024.0);
  DocSetReal(parameters, 2, double(page.top - page.bottom) / 1024.0);
  return 0;
}

int16_t SetPageSizeCommand(ChartDocument* d, intptr_t*, void** parameters) {
  if (d == nullptr) return kChartNotOpen;
  const double* w = DocParam<double>(parameters, 1);
  const double* h = DocParam<double>(parameters, 2);
  if (w == nullptr || h == nullptr) return 0;
  EnsurePageSetup(d);
  const double limit = MaxDrawingExtent(DocumentScale(d));
  const double width = *w * 1024.0, height = *h * 1024.0;
  // A size out of range changes nothing and still returns 0. Written as a negated range test, it
  // also turns away a value that is not a number, since such comparisons are false. The lower
  // limit is 72.0 in the caller's units; the upper one depends on the document's scale.
  if (!(width >= kMinimumPage && width <= limit && height >= kMinimumPage && height <= limit)) return 0;
  DocMarkChanged(d);
  SetPageSize(d, int32_t(width), int32_t(height));
  ResizeDrawingArea(d, int32_t(width), int32_t(height));
  return 0;
}

}  // namespace

// Builds the picture with its object data and adds an empty-handed trailer, except for the plain
// id, which gets neither chart nor trailer. A returned picture is the caller's to free; on failure
// it is freed here and null comes back with the error set.
Handle ChartDocumentPicture(ChartDocument* d, int32_t objectId, int16_t* error) {
  Handle picture = PictureOfObjects(d, objectId, true, error);
  if (picture == nullptr) return nullptr;
  if (objectId != kPlainPicture) *error = AppendPictureTrailer(picture, nullptr);
  if (*error != 0) {
    FreeHandle(picture);
    return nullptr;
  }
  return picture;
}

// Answers 0 for a menu number out of range or a menu not loaded, which makes MenuCodeToItem refuse
// any item in it.
int16_t MenuItemCountFor(int16_t menu) {
  if (gChart == nullptr || menu < 1 || menu > kChartMenuCount || gChart->menus[menu] == nullptr) return 0;
  return MenuItemCount(gChart->menus[menu]);
}

// A code is a group times 1000 plus an item: 2003 is menu 3, item 3. Groups 1 and 4 have their own
// item tables, 50 means menu 1, and the rest map to the group plus one. A group out of range
// returns false with the outputs untouched; a refused item returns false with them filled in.
bool MenuCodeToItem(ChartDocument*, int32_t code, int16_t* menu, int16_t* item) {
  if (code < 1 || code > 50999) return false;
  const int32_t m = code / 1000;
  int32_t i = code % 1000;
  int32_t k = 0;
  if (m == 50) {
    k = 1;
  } else if (m == 1) {
    k = 2;
    // Pairs of item in the code and item in the menu; numbers not listed pass unchanged. The loop
    // has to stop at its first match, or 3 would become 4 and then 5.
    static constexpr int16_t kFileItems[][2] = {{1, 1},  {2, 2},  {3, 4},   {4, 5},  {6, 8},  {8, 10}, {9, 11},
                                                {10, 12}, {12, 14}, {13, 3}, {14, 7}, {15, 6}};
    for (const auto& pair : kFileItems)
      if (pair[0] == i) {
        i = pair[1];
        break;
      }
  } else if (m == 4) {
    k = 5;
    static constexpr int16_t kObjectItems[][2] = {{1, 1}, {2, 1}, {3, 2},  {4, 3},  {5, 4},  {6, 5},  {7, 5},
                                                  {8, 6}, {9, 7}, {10, 9}, {12, 6}, {14, 11}, {17, 8}};
    // Item 16 lives in another menu, so 4016 gives menu 3, item 12. The test on k in the loop
    // keeps that 12 from being translated again.
    if (i == 16) {
      k = 3;
      i = 12;
    }
    for (const auto& pair : kObjectItems)
      if (k == 5 && pair[0] == i) {
        i = pair[1];
        break;
      }
  } else {
    k = m + 1;
    if (k < 1 || k > kChartMenuCount) return false;
  }
  bool allowed = true;
  // Item 0 names the menu as a whole and needs no check. Other items must lie within the menu's
  // count, and those up to 31 also need their default bit.
  if (i != 0) {
    if (i < 0 || i > MenuItemCountFor(int16_t(k))) allowed = false;
    else if (i <= 31) allowed = (gChart->defaultMasks[k] >> i & 1u) != 0;
  }
  // Done after the checks, which use the number before the shift: 12005 is tested as item 5 of
  // menu 13 and returned as item 4.
  if (k == 13 && i > 3) --i;
  *menu = int16_t(k);
  *item = int16_t(i);
  return allowed;
}

int16_t SetViewOption(ChartDocument* d, int16_t option, int16_t value) {
  int16_t current = 0;
  // The single bars and rulers, options 4, 5, 7 and 8, can be read but are set only as a pair.
  if (option != 1 && option != 2 && option != 3 && option != 6 && option != 9) return kBadViewOption;
  (void)ViewOptionState(d, option, &current);
  // Value 0 hides, 2 toggles and any other shows. A pair with one half shown counts as on, so
  // toggling it hides both.
  const bool on = value == 0 ? false : value == 2 ? current == 0 : true;
  if (on == (current != 0)) return 0;
  switch (option) {
    case 1: MenuStripShown(d) = on; break;
    case 2: InfoBoxShown(d) = on; break;
    case 3: ToolStripShown(d) = on; break;
    case 6: HorizontalBarShown(d) = VerticalBarShown(d) = on; break;
    case 9: HorizontalRulerShown(d) = VerticalRulerShown(d) = on; break;
    default: break;
  }
  DocMarkChanged(d);
  // In full display the area is laid out again with the new parts.
  if (d->displayMode == kChartFull) SetUpAreaDisplay(d);
  return 0;
}

// Lists the commands whose handlers write a no-value answer when the document is null. It has to
// agree with those handlers and with the numbers in the switch below.
bool ChartCommandAnswersWithoutDocument(int16_t command) {
  switch (command) {
    case 12: case 17: case 20: case 21: case 22: case 23: case 104: case 106: return true;
    default: return false;
  }
}

// Returns null for a number that has no handler here, so the caller must test the pointer before
// using it.
ChartCommandHandler ChartDocumentCommandHandler(int16_t command) {
  switch (command) {
    case 2: return OpenChartFileCommand;
    case 3: return SaveChartFileCommand;
    case 4: return ClearChartCommand;
    case 5: return LoadChartFromFieldCommand;
    case 6: return CopyChartCommand;
    case 7: return LoadChartFromPictureCommand;
    case 8: return SaveChartToFieldCommand;
    case 9: return ChartPictureCommand;
    case 12: return ChartBoundsCommand;
    case 15: return SetNotifyMaskCommand;
    case 17: return GetNotifyStateCommand;
    case 18: return SetUserMethodCommand;
    case 19: return DoMenuCommand;
    case 20: return GetMenuItemCommand;
    case 21: return UseItemMasksCommand;
    case 22: return EnableItemCommand;
    case 23: return GetViewOptionCommand;
    case 24: return SetViewOptionCommand;
    case 25: return SetEditOptionsCommand;
    case 56: return PrintChartCommand;
    case 57: return PrintMergeCommand;
    case 104: return GetDocumentOptionsCommand;
    case 105: return SetDocumentOptionsCommand;
    case 106: return GetPageSizeCommand;
    case 107: return SetPageSizeCommand;
    default: return nullptr;
  }
}
