/*
 * Moves a chart document between an area and where it is kept: a field of the current record, a
 * file named after the area, or a copy of the default document. LoadAreaDocument tries them in
 * that order and leaves the field's number in d->areaField, which AutoSaveArea and NotifyAreaState
 * read later. LoadChartFromHandle decides whether a stored value is a chart or a plain picture.
 * File work goes through the table gAreaFiles, which starts with the defaults below and can be
 * replaced entry by entry. AutoSaveArea builds the field's value anew and, when that fails, lets
 * the user pick another way.
 */
#include "chart/chart_area_documents.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_codec.h"
#include "chart/engine/chart_layouts.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "foundation/foundation.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/trap_table.h"

namespace {

constexpr int16_t kAreaNoFile = -43;
constexpr int16_t kAreaHostVersionMethods = 1104;
constexpr int32_t kAreaFieldNameLongest = 254;
constexpr int32_t kAreaTrimmedFrom = 17;  // a stored value longer than 16 bytes ends with its trailer

// --- The file work's defaults ----------------------------------------------

OSErr AreaDefaultOpen(ChartDocument* d, bool, bool keepOpen, int16_t volume, ConstStringPtr name, Handle source) {
  // Stays 0 when the document comes from `source`; the closing and keeping further down then has
  // nothing to do.
  int16_t file = 0;
  if (source == nullptr) {
    if (OSErr e = OpenFileByName(name, volume, 1, &file)) return e;
  }
  const OSErr e = ReadChartDocument(d, source, file);
  if (e != 0) {
    // The error return skips the hand-over below, so the file is closed here, and the document
    // gets a new empty object list.
    if (file != 0) (void)FSClose(file);
    (void)NewChartObjectList(0, &d->objects);
    return e;
  }
  d->modified = 0;
  if (file != 0) {
    if (keepOpen) {
      // The file held so far is closed before its reference is overwritten; afterwards nothing
      // here could reach it.
      if (d->fileRef != 0) (void)FSClose(d->fileRef);
      d->fileRef = file;
      d->fileVolume = volume;
      std::memcpy(d->fileName, name, size_t(name[0]) + 1);
    } else {
      (void)FSClose(file);
    }
  }
  d->needsRedraw = 1;
  return 0;
}

// Writes to the document's own file when it has one; otherwise the name is built from the area's:
// "Sales" gives "Sales_.QZCT" on volume 0. The modified flag falls only after a save without
// error.
OSErr AreaDefaultSave(ChartDocument* d) {
  if (d->fileRef != 0) {
    const OSErr e = SaveDocument(d, nullptr, d->fileRef);
    if (e == 0) d->modified = 0;
    return e;
  }
  Str255 name;
  AreaFieldName(d, name);
  const size_t extension = std::strlen(kChartFileExtension);
  // The length byte ends at 255 and the extension takes 5, so a field name of 250 characters still
  // fits and one of 251 answers -37 before any file is touched.
  if (name[0] + extension > 255) return -37;
  std::memcpy(name + 1 + name[0], kChartFileExtension, extension);
  name[0] = uint8_t(name[0] + extension);
  int16_t file = 0;
  const OSErr e = SaveDocumentAs(d, name, 0, &file);
  if (e == 0) {
    // When the save made this file the document's own, d->fileRef holds the same reference and it
    // must stay open.
    if (file != d->fileRef) (void)FSClose(file);
    d->modified = 0;
  }
  return e;
}

void AreaDefaultReset(ChartDocument* d) {
  DisposeChartContents(d);
  (void)NewChartObjectList(0, &d->objects);
  d->modified = 0;
  d->changedSinceAutoSave = 0;
  d->needsRedraw = 1;
}

// The mode is ignored: settings and objects are copied whatever it says.
void AreaDefaultCopy(ChartDocument* from, ChartDocument* to, int16_t) {
  if (from == nullptr || to == nullptr || from == to) return;
  Handle copy = nullptr;
  // Duplicated before the target is emptied, so a failed copy leaves the target as it was.
  if (DuplicateChartObjectList(from, from->objects, &copy) != 0) return;
  DisposeChartContents(to);
  std::memcpy(to->settings, from->settings, size_t(kChartSettingsBytes));
  to->objects = copy;
  if (to->objects == nullptr) (void)NewChartObjectList(0, &to->objects);
  to->needsRedraw = 1;
}

bool AreaDefaultAsk(ChartDocument*, bool, bool* cancelled) {
  *cancelled = false;
  return true;
}

constexpr ChartAreaFileCalls kAreaDefaultFiles{AreaDefaultOpen, AreaDefaultSave, AreaDefaultReset, AreaDefaultCopy,
                                               AreaDefaultAsk};
// No entry is ever null: the installer copies non-null members only, so callers use the entries
// without a test.
ChartAreaFileCalls gAreaFiles = kAreaDefaultFiles;

// --- Helpers ----------------------------------------------------------------

// While a document loads, invalidation does nothing: the area draws once
// afterwards. The previous routines come back on every way out.
void AreaIgnoreInvalidRect(const Rect*) {}
void AreaIgnoreInvalidRegion(RgnHandle) {}

// Holds the two routines found at construction and puts those back, so guards may be nested as
// long as they end in reverse order, as locals do.
class AreaInvalidationOff {
 public:
  AreaInvalidationOff()
      : rect_(GetTrapRoutine(trap::kInvalRect, TrapKind::kToolboxTrap)),
        region_(GetTrapRoutine(trap::kInvalRgn, TrapKind::kToolboxTrap)) {
    // The table keeps one pointer type; the layer calls each routine in its
    // trap's own shape.
    SetTrapRoutine(trap::kInvalRect, TrapKind::kToolboxTrap,
                   reinterpret_cast<TrapRoutine>(&AreaIgnoreInvalidRect));
    SetTrapRoutine(trap::kInvalRgn, TrapKind::kToolboxTrap,
                   reinterpret_cast<TrapRoutine>(&AreaIgnoreInvalidRegion));
  }
  ~AreaInvalidationOff() {
    SetTrapRoutine(trap::kInvalRect, TrapKind::kToolboxTrap, rect_);
    SetTrapRoutine(trap::kInvalRgn, TrapKind::kToolboxTrap, region_);
  }
  AreaInvalidationOff(const AreaInvalidationOff&) = delete;
  AreaInvalidationOff& operator=(const AreaInvalidationOff&) = delete;

 private:
  TrapRoutine rect_;
  TrapRoutine region_;
};

// Nothing drawn is seen for the time of a load: the current port's clip is
// empty meanwhile. (The port the package started in may be gone by now, so
// the drawing stays in the port the host called in.)
class AreaHiddenDrawing {
 public:
  // Without a current port clip_ stays null, which tells the destructor that there is nothing to
  // restore or free.
  AreaHiddenDrawing() {
    if (CurrentPort() == nullptr) return;
    clip_ = NewRegion();
    GetClipRegion(clip_);
    const Rect nothing{0, 0, 0, 0};
    ClipToRect(&nothing);
  }
  // The saved clip goes into whichever port is current now, so the code under the guard must leave
  // the port it started with current.
  ~AreaHiddenDrawing() {
    if (clip_ == nullptr) return;
    SetClipRegion(clip_);
    FreeRegion(clip_);
  }
  AreaHiddenDrawing(const AreaHiddenDrawing&) = delete;
  AreaHiddenDrawing& operator=(const AreaHiddenDrawing&) = delete;

 private:
  RgnHandle clip_ = nullptr;
};

// Appends all of the text or nothing: with 251 characters and the 5 of the extension the name
// stays unchanged rather than being cut.
void AreaAppendText(StringPtr name, const char* text) {
  const size_t n = std::strlen(text);
  if (name[0] + n > 255) return;
  std::memcpy(name + 1 + name[0], text, n);
  name[0] = uint8_t(name[0] + n);
}

bool AreaHoldsChart(Handle block) {
  EmbeddedChartHeader header{};
  bool swap = false;
  return FindEmbeddedChartHeader(block, &header, &swap) >= 0;
}

void AreaShowLoadError(OSErr error) {
  Str255 text;
  GetIndexedString(text, kChartLoadAlertList, kChartLoadAlertItem);
  std::string message(reinterpret_cast<const char*>(text + 1), text[0]);
  const size_t at = message.find("^0");
  if (at != std::string::npos) message.replace(at, 2, std::to_string(error));
  // The number can be longer than the two characters it replaces, and the length byte holds no
  // more than 255.
  if (message.size() > 255) message.resize(255);
  Str255 shown;
  shown[0] = uint8_t(message.size());
  std::memcpy(shown + 1, message.data(), message.size());
  (void)AlertDialog(shown);
}

// The document's area in document units.
DocRect AreaDocRect(ChartDocument* d) {
  const Rect inner = InnerAreaRect(d);
  DocRect r{};
  PixelRectToDoc(d, &inner, &r);
  return r;
}

// A picture without a chart becomes one picture object over the area.
void AreaAddPictureObject(ChartDocument* d, Handle value) {
  int32_t size = HandleByteSize(value);
  // A value of 100 bytes gives a picture of 94, without the 6-byte trailer; one of 16 bytes or
  // less is taken whole.
  if (size >= kAreaTrimmedFrom) size -= kChartTrailerBytes;
  // The object needs bytes of its own, because LoadAreaDocument frees the value as soon as the
  // load returns.
  Handle picture = NewChartHandle(size);
  if (picture == nullptr) return;
  std::memcpy(*picture, *value, size_t(size));
  const DocRect bounds = AreaDocRect(d);
  Handle object = nullptr;
  if (NewPictureObject(d, picture, &bounds, &object) != 0) return;
  (*object)[kPictureFit] = 1;
  if (d->objects == nullptr && NewChartObjectList(0, &d->objects) != 0) {
    DisposeChartObject(d, &object);
    return;
  }
  // An object that no list took has no other owner and is disposed here.
  if (AppendToChartObjectList(object, d->objects) != 0) DisposeChartObject(d, &object);
}

bool AreaRefreshChart(ChartDocument*, Handle) {
  // A chart object keeps its data source with its chart record; refreshing
  // one from it is the data source's work, which answers nothing yet.
  return false;
}

// Opens the file first just to learn which of the two names exists, closes it, and passes that
// name to the installed open call, which opens it again. The guards start once a file is found, so
// a missing one costs no clip or trap change.
OSErr AreaLoadFile(ChartDocument* d, ConstStringPtr base) {
  Str255 name;
  std::memcpy(name, base, size_t(base[0]) + 1);
  AreaAppendText(name, kChartFileExtension);
  int16_t file = 0;
  OSErr e = OpenFileByName(name, 0, 1, &file);
  if (e != 0) {
    // The extension was added in place, so the plain name is copied afresh for the second try.
    std::memcpy(name, base, size_t(base[0]) + 1);
    e = OpenFileByName(name, 0, 1, &file);
    if (e != 0) return e;
  }
  (void)FSClose(file);
  AreaHiddenDrawing hidden;
  AreaInvalidationOff quiet;
  e = gAreaFiles.openChartFile(d, d->displayMode != kChartImage, false, 0, name, nullptr);
  // Runs while both guards still stand, so refreshing draws and invalidates nothing either.
  if (e == 0) (void)RefreshLinkedCharts(d, d->objects);
  return e;
}

OSErr AreaLoadFromHost(ChartDocument* d, ConstStringPtr base) {
  Str255 name;
  std::memcpy(name, base, size_t(base[0]) + 1);
  AreaAppendText(name, kChartFileExtension);
  int32_t cell = 0;
  OSErr e = ChartHostQuery100(name, &cell);
  // The plain name is asked for when the first query fails and also when it succeeds with cell 0.
  if (e != 0 || cell == 0) e = ChartHostQuery100(base, &cell);
  // The host hands no stored document back in this system.
  if (e == 0 && cell == 0) e = kAreaNoFile;
  return e;
}

}  // namespace

void InstallChartAreaFileCalls(const ChartAreaFileCalls* calls) {
  // Starting from the defaults drops earlier installs: a table holding just openChartFile brings
  // the default save back even if another one had been installed.
  gAreaFiles = kAreaDefaultFiles;
  if (calls == nullptr) return;
  if (calls->openChartFile) gAreaFiles.openChartFile = calls->openChartFile;
  if (calls->saveOrSaveAs) gAreaFiles.saveOrSaveAs = calls->saveOrSaveAs;
  if (calls->resetDocument) gAreaFiles.resetDocument = calls->resetDocument;
  if (calls->copyChartBetweenAreas) gAreaFiles.copyChartBetweenAreas = calls->copyChartBetweenAreas;
  if (calls->askSaveChanges) gAreaFiles.askSaveChanges = calls->askSaveChanges;
}

const ChartAreaFileCalls& ChartAreaFiles() { return gAreaFiles; }

void AreaFieldName(const ChartDocument* d, StringPtr out) {
  // Leaves room for the underscore, so the result never passes 255 characters: "Sales" becomes
  // "Sales_" with length 6. `out` must have room for a full Str255.
  const uint8_t n = uint8_t(d->name[0] > kAreaFieldNameLongest ? kAreaFieldNameLongest : d->name[0]);
  std::memcpy(out + 1, d->name + 1, n);
  out[n + 1] = '_';
  out[0] = uint8_t(n + 1);
}

int16_t FindAreaField(const ChartDocument* d) {
  if (d->table < 1) return 0;
  Str255 wanted;
  AreaFieldName(d, wanted);
  int16_t count = 0;
  if (ChartFieldCount(d->table, &count) != 0) return 0;
  for (int16_t field = 1; field <= count; ++field) {
    Str255 name = {0};
    int16_t type = 0, flags = 0;
    // A field whose description cannot be read is passed over, and the search goes on with the
    // next one.
    if (ChartFieldInfo(d->table, field, &type, &flags, name, false) != 0) continue;
    if (name[0] == wanted[0] && std::memcmp(name + 1, wanted + 1, wanted[0]) == 0) return field;
  }
  return 0;
}

void LoadAreaDocument(ChartDocument* d, bool newArea) {
  Handle value = nullptr;
  if (d->table >= 1) {
    // Looked up at each load, and stored even when the field's type rules it out as a source
    // below.
    d->areaField = FindAreaField(d);
    int16_t type = -1;
    if (d->areaField > 0 && ChartFieldType(d->table, d->areaField, &type) == 0 &&
        (type == kChartFieldPicture || type == kChartFieldBlob)) {
      if (ChartGetFieldHandle(d->table, d->areaField, &value) != 0) value = nullptr;
      // An empty value counts as none: it is freed here, and the load goes on to the file.
      if (value != nullptr && (*value == nullptr || HandleByteSize(value) == 0)) {
        FreeHandle(value);
        value = nullptr;
      }
    }
  }
  if (value != nullptr) {
    LoadChartFromHandle(d, !newArea, value);
    FreeHandle(value);
    // Set after the load, because LoadChartFromHandle clears it for a plain picture. With a field
    // in place AreaEventClose does not ask on its account.
    d->modified = 1;
    return;
  }
  if (LoadByName(d) == 0) return;
  // The default document is copied just when it is another document and has changes not yet saved
  // automatically.
  ChartDocument* fallback = DocumentRecord(gChart->defaultDocument);
  if (fallback != nullptr && fallback != d && fallback->changedSinceAutoSave) {
    gAreaFiles.copyChartBetweenAreas(fallback, d, 3);
  } else if (!newArea && d->table >= 1 && d->areaField >= 1) {
    // The new record has no value and no file, so the last record's chart must not stay on view.
    // An area without a field keeps its document.
    gAreaFiles.resetDocument(d);
  }
}

OSErr LoadByName(ChartDocument* d) {
  Str255 base;
  AreaFieldName(d, base);
  if (!gChart->hostStorage) return AreaLoadFile(d, base);
  const bool hostFirst = d != nullptr ? d->sourceFlags[1] != 0 : gChart->sourceFlags[1] != 0;
  OSErr e = hostFirst ? AreaLoadFromHost(d, base) : AreaLoadFile(d, base);
  // The second source is tried when the first answers an error, and its error then replaces the
  // first one.
  if (e != 0) e = hostFirst ? AreaLoadFile(d, base) : AreaLoadFromHost(d, base);
  return e;
}

bool RefreshLinkedCharts(ChartDocument* d, Handle list) {
  bool any = false;
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kChartKind) {
      // The call stands before `any`: the other way round, the first refreshed chart would stop
      // the rest from being refreshed.
      any = AreaRefreshChart(d, object) || any;
    } else if (ObjectKind(object) == kGroupKind) {
      if (RefreshLinkedCharts(d, SlotHandle(SlotIn(object, kGroupMemberList)))) {
        // A group's bounds follow from its members, so they are recomputed once a member inside
        // has changed.
        RecomputeObjectBounds(d, object);
        chart_layout::Put16(Bytes(object), 2, ObjectFlags(object) | kObjectChanged);
        any = true;
      }
    }
  }
  return any;
}

void LoadChartFromHandle(ChartDocument* d, bool resetFirst, Handle handle) {
  if (!AreaHoldsChart(handle)) {
    // No chart at all: the value is one picture.
    if (resetFirst) {
      DisposeChartContents(d);
      d->innerRect = InnerAreaRect(d);
    }
    // A null or empty handle adds no object; the document then ends with an empty list and still
    // counts as unchanged.
    if (handle != nullptr && *handle != nullptr && HandleByteSize(handle) > 0) AreaAddPictureObject(d, handle);
    if (d->objects == nullptr) (void)NewChartObjectList(0, &d->objects);
    d->modified = 0;
    d->changedSinceAutoSave = 0;
    d->needsRedraw = 1;
    return;
  }
  // A chart: read as the picture commands read one; a damaged chart leaves
  // the document as it was and is reported.
  const OSErr e = LoadChartFromPicture(d, resetFirst, handle);
  if (e != 0) {
    AreaShowLoadError(e);
    return;
  }
  if (resetFirst) d->innerRect = InnerAreaRect(d);
}

uint8_t AutoSaveErrorDialog(ChartDocument*, uint8_t tried) {
  const Rect anywhere{0, 0, 0, 0};
  const uint8_t empty[1] = {0};
  const GrafPtr saved = CurrentPort();
  const ChartDialog dialog = ChartDlgOpen(kAutoSaveErrorForm, empty, &anywhere, 1, 5, 0, 0);
  if (dialog == 0) {
    SetCurrentPort(saved);
    return kAutoSaveCancelled;
  }
  struct Way {
    const char* name;
    uint8_t bit;
  };
  static constexpr Way kWays[] = {{"vPict", kAutoSavePicture}, {"vData", kAutoSaveData}, {"vFile", kAutoSaveFile}};
  bool chosen = false;
  for (const Way& w : kWays) {
    ChartDlgEnable(dialog, w.name, (tried & w.bit) ? 0 : 1);
    // The first way not yet tried is preselected: with `tried` 1 the picture is disabled and the
    // data chosen, with 3 just the file is left.
    const bool on = !chosen && !(tried & w.bit);
    ChartDlgSetLong(dialog, w.name, on ? 1 : 0);
    chosen = chosen || on;
  }
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
  }
  uint8_t way = kAutoSaveCancelled;
  if (!cancelled)
    for (const Way& w : kWays)
      if (ChartDlgGetLong(dialog, w.name) != 0) {
        way = w.bit;
        break;
      }
  ChartDlgClose(dialog);
  SetCurrentPort(saved);
  return way;
}

// Needs the field number from LoadAreaDocument. Each round of the loop builds a whole new value;
// the pending mark is cleared only when the field has taken it.
void AutoSaveArea(ChartDocument* d) {
  if (d == nullptr || !d->changedSinceAutoSave) return;
  if (d->table < 1 || d->areaField < 1) return;
  uint8_t trailer[kChartTrailerBytes];
  // Read before the field is overwritten, so that the old trailer can go behind the new value.
  ReadFieldTrailer(d->table, d->areaField, trailer);
  // In mode 0 `tried` starts at 0, because picture and data failing together says nothing of
  // either alone: the dialog still offers both. Modes 1 and 2 start with their single way marked
  // as tried.
  uint8_t ways = kAutoSavePicture | kAutoSaveData, tried = 0;
  // A damaged document's unknown mode saves as mode 0 does.
  if (AreaSaveMode(d) == 1) ways = tried = kAutoSavePicture;
  else if (AreaSaveMode(d) == 2) ways = tried = kAutoSaveData;
  for (;;) {
    Handle picture = nullptr;
    OSErr e = (ways & kAutoSavePicture) ? RecordSelectionPicture(d, d->objects, &picture, false)
                                        : EmptyPicture(&picture);
    // The data way without the picture uses an empty picture as carrier; the picture way without
    // the data passes null for the objects.
    if (e == 0) e = AppendEmbeddedChart(d, true, (ways & kAutoSaveData) ? d->objects : nullptr, picture);
    if (e == 0) e = AppendTrailer(picture, trailer);
    if (e == 0) {
      e = ChartSetFieldPicture(d->table, d->areaField, picture);
      // The record keeps the picture it took.
      if (e == 0) picture = nullptr;
    }
    if (e == 0) {
      d->changedSinceAutoSave = 0;
      return;
    }
    if (picture != nullptr) FreeHandle(picture);
    const uint8_t way = AutoSaveErrorDialog(d, tried);
    // A way that failed already would fail again: the loop ends rather
    // than asking for ever.
    if (way == kAutoSaveCancelled || (way & tried) != 0) return;
    if (way == kAutoSaveFile) {
      (void)gAreaFiles.saveOrSaveAs(d);
      return;
    }
    tried = uint8_t(tried | way);
    ways = way;
  }
}

bool NotifyAreaState(Handle h) {
  ChartDocument* d = DocumentRecord(h);
  // States 1 to 31 become bits 0 to 30, so the shift stays positive in 32 bits. State 3 gives bit
  // value 4, reported when the mask contains 4; state 0 means nothing to report.
  if (d == nullptr || d->notifyState <= 0 || d->notifyState > 31) return false;
  const int32_t bit = int32_t(1) << (d->notifyState - 1);
  if ((d->notifyMask & bit) == 0) return false;
  if (gChart->notifyMethod[0] == 0) return true;
  int32_t table = d->table, field = d->areaField;
  if (d->external) table = -1, field = 0;
  else if (d->offscreen) table = 0, field = 0;
  const int32_t values[4] = {int32_t(d->reference), bit, table, field};
  // Before version 1104 the call is run as text, such as "Watch(12;4;3;7)" for reference, state
  // bit, table and field. From 1104 on, the method is found by name and gets the same four values
  // as parameters.
  if (gChart->hostVersion < kAreaHostVersionMethods) {
    std::string text(reinterpret_cast<const char*>(gChart->notifyMethod + 1), gChart->notifyMethod[0]);
    text += "(";
    for (int k = 0; k < 4; ++k) {
      if (k) text += ';';
      text += std::to_string(values[k]);
    }
    text += ")";
    (void)ChartExecuteText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    return true;
  }
  int32_t number = 0;
  if (ChartFindMethod(gChart->notifyMethod, &number) != 0 || number < 1) return true;
  Handle parameters = nullptr;
  if (NewMethodParams(4, &parameters) != 0) return true;
  for (int16_t k = 0; k < 4; ++k) MakeLongintValue(MethodParamAt(int16_t(k + 1), parameters), values[k]);
  (void)ChartExecuteMethod(number, parameters, 4);
  DisposeChartHandle(parameters);
  return true;
}
