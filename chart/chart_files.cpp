/*
 * Moves chart documents between memory and files: opens, saves, exports, prints and resets them,
 * and carries out the file menu's items. A document keeps the reference, volume and name of its
 * file; a nonzero reference makes a plain save write there instead of asking for a name. The
 * dialogs lead to OpenByType and SaveByType, which choose by file type between the document format
 * and pictures. Opening a document or resetting one ends in FilesRefreshAfterOpen, which brings
 * links, subscribers and the view up to date.
 */
#include "chart/chart_files.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_alerts.h"
#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_text_references.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_files.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "chart/types/chart_printing.h"
#include "foundation/text/message_strings.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/text/number_text.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kDefaultNameString = 14501;
constexpr int16_t kReplaceConfirmItem = 3;
constexpr int32_t kPathMax = 255;
// The first byte is the length: 5 counts the characters after it and has to change with the text.
constexpr uint8_t kChartSuffix[] = "\x05.QZCT";
constexpr uint8_t kNoDefaultName[] = "\x05*****";
// US Letter in points, for a machine without a printer.
constexpr int32_t kLetterWidth = 612, kLetterHeight = 792;
// Document units in a point, so the 612 points of a Letter page's width are 626688 units.
constexpr int32_t kPoint = 1024;

std::string FilesText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Cuts the text at 255 bytes, the most that the single length byte can state. Callers that must
// not lose characters check the size first.
void FilesPString(const std::string& s, StringPtr out) {
  const size_t n = std::min<size_t>(s.size(), size_t(kPathMax));
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

void FilesCopyName(StringPtr to, ConstStringPtr from) { std::memcpy(to, from, size_t(from[0]) + 1); }

// The folder part of the host's path: itself when it ends with a separator,
// else up to its last one; empty when it has none.
std::string HostFolderOfPath() {
  Str255 path;
  if (ChartHostFilePath(path) != 0) return {};
  std::string text = FilesText(path);
  if (text.empty() || text.back() == '\\' || text.back() == ':') return text;
  const size_t last = text.find_last_of("\\:");
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Null stands both for an error and for an empty selection; SaveByType reports either as no
// selection.
Handle FilesSelectionList(ChartDocument* d) {
  bool isNew = false;
  Handle members = nullptr;
  if (ResolveObjectSet(d, false, 0, &isNew, &members) != 0) return nullptr;
  return ListCount(members) > 0 ? members : nullptr;
}

void FilesRefreshAfterOpen(ChartDocument* d) {
  // The opened document's links are announced and its subscribers and
  // references brought up to date.
  RegisterLinks(d, 1);
  ReadSubscriptions(d, d->objects);
  (void)UpdateSubscribers(d, d->objects);
  (void)RefreshIfDynamic(d, false, d->objects);
  d->needsRedraw = 1;
  d->view.matrix.identity = 1;
  (void)SetChartZoom(d, 0x10000);
}

}  // namespace

// A name without any separator is placed in the folder of the host's file: Sales beside
// C:\Data\Main becomes C:\Data\Sales. The length is checked after the joining, and a path that is
// too long leaves fullPath untouched. Any later error still stores fullPath.
OSErr ResolveChartFilePath(ConstStringPtr path, bool mustExist, FileSpec* fileSpec, std::string* fullPath) {
  *fileSpec = FileSpec{};
  std::string text = FilesText(path);
  if (text.find_first_of(":\\/") == std::string::npos) text = HostFolderOfPath() + text;
  std::replace(text.begin(), text.end(), '/', '\\');
  if (text.size() > size_t(kPathMax)) return kChartPathTooLong;
  Str255 name;
  FilesPString(text, name);
  OSErr e = MakeFileSpec(0, 0, name, fileSpec);
  // -43 is the file-not-found error; a caller that is about to create the file passes mustExist
  // false and gets 0 for it.
  if (e == -43 && !mustExist) e = 0;
  if (fullPath != nullptr) *fullPath = text;
  return e;
}

// The working directory folds volume and folder into one number, the form in which the calls here
// take a volume beside a plain name.
OSErr FileVolumeAndName(const FileSpec& fileSpec, int16_t* volume, StringPtr name) {
  FilesCopyName(name, fileSpec.name);
  return OpenWorkingDirectory(fileSpec.volume, fileSpec.folderId, volume);
}

// The text is emptied first, so an error leaves an empty string. The result ends in a backslash,
// so a file name can be appended directly.
OSErr FolderPathText(int16_t volume, StringPtr text) {
  text[0] = 0;
  std::string path;
  if (OSErr e = FullPathFromSpec(volume, 0, reinterpret_cast<const uint8_t*>("\0"), &path)) return e;
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  // At most 254 bytes pass, which leaves room for at least one more character in the string.
  if (path.size() >= size_t(kPathMax)) return kChartPathTooLong;
  FilesPString(path, text);
  return 0;
}

// The sum is formed as an int and cannot wrap: 250 and 5 bytes fit, 250 and 6 are refused with the
// path unchanged.
OSErr AppendToPathText(StringPtr path, ConstStringPtr text) {
  if (path[0] + text[0] > kPathMax) return kChartPathTooLong;
  std::memcpy(path + 1 + path[0], text + 1, text[0]);
  path[0] = uint8_t(path[0] + text[0]);
  return 0;
}

// Zero means no open file, so calling this twice does no harm. The reference is cleared whatever
// the close answers.
void CloseFileRef(int16_t* fileRef) {
  if (*fileRef == 0) return;
  (void)FSClose(*fileRef);
  *fileRef = 0;
}

// Compares only the beginning, so a numbered name counts too: if the text were Chart, both Chart
// and Chart12 would match. An empty text matches nothing.
bool IsUntitledName(ConstStringPtr name) {
  Str255 untitled;
  GetIndexedString(untitled, kChartUntitledTexts, 1);
  return untitled[0] > 0 && name[0] >= untitled[0] && std::memcmp(name + 1, untitled + 1, untitled[0]) == 0;
}

void DefaultDocumentName(StringPtr name) {
  Handle h = FetchResource(FourCC("STR "), kDefaultNameString);
  if (h == nullptr || *h == nullptr || HandleByteSize(h) < 1) {
    FilesCopyName(name, kNoDefaultName);
    return;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  // The stated length is held to the bytes the resource has: a length byte of 9 in a 4-byte
  // resource gives 3 characters.
  const int32_t n = std::min<int32_t>(p[0], HandleByteSize(h) - 1);
  name[0] = uint8_t(n);
  std::memcpy(name + 1, p + 1, size_t(n));
}

void SetWindowTitleFor(ChartDocument* d, ConstStringPtr name) {
  if (d->offscreen) return;
  Str255 title;
  FilesCopyName(title, name);
  // The preferences hold the suffix as a length at index 2 and its characters from index 3, of
  // which at most 4 are used.
  const uint8_t suffixLength = std::min<uint8_t>(gChart->displayPrefs[2], 4);
  // The extra 1 is the space before the suffix. With a 4-byte suffix a name of 250 bytes just
  // fits; from 251 on the title goes without it.
  if (suffixLength > 0 && title[0] + 1 + suffixLength <= kPathMax) {
    title[++title[0]] = ' ';
    std::memcpy(title + 1 + title[0], gChart->displayPrefs + 3, suffixLength);
    title[0] = uint8_t(title[0] + suffixLength);
  }
  (void)ChartSetWindowTitle(d->ownWindow, title);
}

// Settles the document's name as well as its title. A real name is kept, while an empty or
// untitled one becomes the untitled text with the current count. forceUntitled matters only for an
// external document, which then gets a numbered name even if it had a real one.
void UpdateWindowTitle(ChartDocument* d, bool forceUntitled) {
  if (d->offscreen) return;
  Str255 title;
  Str255 number;
  NumberToString(gChart->untitledCount, number);
  GetIndexedString(title, kChartUntitledTexts, 1);
  if (!d->external) {
    Str255 untitled;
    FilesCopyName(untitled, title);
    if (d->name[0] > 0 && !IsUntitledName(d->name)) FilesCopyName(title, d->name);
    else (void)AppendToPathText(untitled, number), FilesCopyName(title, untitled);
  } else if (!forceUntitled && d->name[0] > 0 && !IsUntitledName(d->name)) {
    FilesCopyName(title, d->name);
  } else {
    (void)AppendToPathText(title, number);
  }
  FilesCopyName(d->name, title);
  if (d->external) SetWindowTitleFor(d, title);
}

// An existing print record means the page is already set up, so later calls change nothing.
// Without memory for the record the page size is left alone, and PrintDocument answers -108.
void EnsurePageSetup(ChartDocument* d) {
  if (d->printRecord != nullptr) return;
  d->printRecord = NewChartHandle(chart_codec::kPrintRecordBytes);
  if (d->printRecord == nullptr) return;
  PrintOpenDriver();
  const bool driver = PrintLastError() == 0;
  if (driver) PrintDefault(d->printRecord);
  PrintCloseDriver();
  int32_t width = kLetterWidth * kPoint, height = kLetterHeight * kPoint;
  if (driver) {
    const auto* p = reinterpret_cast<const uint8_t*>(*d->printRecord);
    int16_t paper[4];
    std::memcpy(paper, p + 16, sizeof paper);  // the paper: top, left, bottom, right
    // The paper's origin need not be 0: a left edge of -18 and a right edge of 594 give 612
    // points. An empty or reversed paper keeps the Letter size.
    if (paper[3] > paper[1] && paper[2] > paper[0]) {
      width = (paper[3] - paper[1]) * kPoint;
      height = (paper[2] - paper[0]) * kPoint;
    }
  }
  SetPageSize(d, width, height);
  // Only the drawing area is limited to the largest extent at the document's scale; the page keeps
  // its full size.
  const int32_t extent = MaxDrawingExtent(DocumentScale(d));
  ResizeDrawingArea(d, std::min(width, extent), std::min(height, extent));
}

void ResetDocument(ChartDocument* d) {
  CloseFileRef(&d->fileRef);
  d->fileVolume = 0;
  d->fileName[0] = 0;
  // Raised before UpdateWindowTitle runs, so that the emptied document takes the new number.
  if (d->external) ++gChart->untitledCount;
  DisposeChartContents(d);
  (void)NewChartObjectList(0, &d->objects);
  EnsurePageSetup(d);
  // With the old name gone, the title call below has to make an untitled one, also for a document
  // that is not external.
  d->name[0] = 0;
  UpdateWindowTitle(d, true);
  d->modified = 0;
  d->changedSinceAutoSave = 0;
  FilesRefreshAfterOpen(d);
}

// The document comes either from the source handle, and then no file is attached afterwards, or
// from the named file. keepOpen decides whether that file stays attached for later saves.
OSErr OpenChartFile(ChartDocument* d, bool retitle, bool keepOpen, int16_t volume, ConstStringPtr name,
                    Handle source) {
  int16_t fileRef = 0;
  if (source == nullptr) {
    // The document's own file is opened again: its old opening goes first.
    if (d->fileRef != 0 && d->fileVolume == volume && name != nullptr && d->fileName[0] == name[0] &&
        std::memcmp(d->fileName + 1, name + 1, name[0]) == 0)
      CloseFileRef(&d->fileRef);
    // A file that cannot be opened returns here, before the contents are disposed, so the present
    // chart survives.
    if (OSErr e = OpenFileByName(name, volume, 3, &fileRef)) return e;
  }
  DisposeChartContents(d);
  CloseFileRef(&d->fileRef);
  OSErr e = ReadChartDocument(d, source, fileRef);
  // The old contents are gone by now, so a failed read leaves an empty document with an object
  // list and a page, and no file attached.
  if (e != 0) {
    CloseFileRef(&fileRef);
    DisposeChartContents(d);
    (void)NewChartObjectList(0, &d->objects);
    EnsurePageSetup(d);
  } else {
    d->fileRef = fileRef;
    d->fileVolume = volume;
    if (name != nullptr) FilesCopyName(d->fileName, name);
    d->modified = 0;
    d->changedSinceAutoSave = 0;
    // Volume and name stay recorded, but the cleared reference makes the next SaveOrSaveAs ask for
    // a name.
    if (!keepOpen) CloseFileRef(&d->fileRef);
    if (d->objects == nullptr) (void)NewChartObjectList(0, &d->objects);
    if (retitle && name != nullptr) {
      FilesCopyName(d->name, name);
      UpdateWindowTitle(d, false);
    }
  }
  FilesRefreshAfterOpen(d);
  return e;
}

// A chart document replaces the contents whatever keepCurrent says. A picture becomes one new
// object, added to the present ones when keepCurrent is true and to an emptied document otherwise.
OSErr OpenByType(ChartDocument* d, bool keepCurrent, OSType type, int16_t volume, ConstStringPtr name) {
  if (type == kChartDocumentFileType) return OpenChartFile(d, true, true, volume, name, nullptr);
  if (type != kChartImportType) return kChartUnsupportedFile;
  if (!keepCurrent) ResetDocument(d);
  Handle picture = nullptr;
  if (OSErr e = ReadPictureFile(d, name, volume, &picture)) return e;
  if (picture == nullptr) return 0;
  Rect frame{};
  // A picture starts with a two-byte size, and its frame follows. The copy avoids reading a Rect
  // through a byte pointer.
  std::memcpy(&frame, *picture + 2, sizeof frame);
  const Rect inner = InnerAreaRect(d);
  // The picture keeps its size and moves to the inner area's corner: a frame of 10, 20, 110, 220
  // at corner 5, 8 becomes 5, 8, 105, 208.
  const Rect placed{inner.top, inner.left, int16_t(inner.top + frame.bottom - frame.top),
                    int16_t(inner.left + frame.right - frame.left)};
  DocRect bounds{};
  PixelRectToDoc(d, &placed, &bounds);
  Handle object = nullptr;
  if (OSErr e = NewPictureObject(d, picture, &bounds, &object)) return e;
  if (d->objects == nullptr) (void)NewChartObjectList(0, &d->objects);
  // An object that did not get into the list has no owner, so it is disposed here; after success
  // it belongs to the list.
  if (OSErr e = AppendToChartObjectList(object, d->objects)) {
    DisposeChartObject(d, &object);
    return e;
  }
  d->modified = 1;
  d->changedSinceAutoSave = 1;
  d->needsRedraw = 1;
  return 0;
}

OSErr SaveToOpenFile(ChartDocument* d) {
  OSErr e = SaveDocument(d, nullptr, d->fileRef);
  // The modified flag falls only after a successful write, so after a failure the document still
  // counts as unsaved. The alert is shown here, and callers add none.
  if (e == 0) {
    d->modified = 0;
    RepublishLinks(d, d->fileVolume, d->fileName);
  } else {
    ChartErrorAlert(d, e);
  }
  return e;
}

OSErr SaveByType(ChartDocument* d, bool retitle, bool selectionOnly, OSType type, int16_t volume,
                 ConstStringPtr name) {
  if (type == kChartDocumentFileType) {
    int16_t fileRef = 0;
    // An error returns with the former file still attached and the name unchanged.
    if (OSErr e = SaveDocumentAs(d, name, volume, &fileRef)) return e;
    // When the save went to the file already open, both references are the same, and closing the
    // old one would close the file just written.
    if (fileRef != d->fileRef) CloseFileRef(&d->fileRef);
    d->fileRef = fileRef;
    d->fileVolume = volume;
    FilesCopyName(d->fileName, name);
    d->modified = 0;
    RepublishLinks(d, volume, d->fileName);
    if (retitle) {
      FilesCopyName(d->name, name);
      UpdateWindowTitle(d, false);
    }
    return 0;
  }
  // selectionOnly counts only for the picture formats; the document format above has already
  // returned.
  Handle objects = selectionOnly ? FilesSelectionList(d) : d->objects;
  if (objects == nullptr) return selectionOnly ? kChartNoSelection : kChartNothingToExport;
  if (ListCount(objects) == 0) return kChartNothingToExport;
  if (type != kChartExportType && type != kChartTextExportType) return kChartUnsupportedFile;
  return ExportPictureFileAs(d, type, volume, name, objects);
}

// Reports save errors itself. The optional volume and name are filled after the attempt, even a
// failed one, but stay untouched when the dialog is cancelled.
OSErr SaveAsDialog(ChartDocument* d, bool retitle, int16_t* volume, StringPtr name) {
  OSType type = kChartDocumentFileType;
  int16_t chosenVolume = 0;
  Str255 chosen;
  FilesCopyName(chosen, d->name);
  if (!AskChartDocumentName(&type, &chosenVolume, chosen)) return kChartUserCancelled;
  const OSErr e = SaveByType(d, retitle, false, type, chosenVolume, chosen);
  if (e != 0) ChartErrorAlert(d, e);
  if (volume != nullptr) *volume = chosenVolume;
  if (name != nullptr) FilesCopyName(name, chosen);
  return e;
}

OSErr SaveOrSaveAs(ChartDocument* d) { return d->fileRef != 0 ? SaveToOpenFile(d) : SaveAsDialog(d, true); }

OSErr ExportAs(ChartDocument* d, bool selectionOnly) {
  OSType type = kChartExportType;
  int16_t volume = 0;
  Str255 name;
  FilesCopyName(name, d->name);
  if (!AskPictureFileName(selectionOnly, &type, &volume, name)) return kChartUserCancelled;
  const OSErr e = SaveByType(d, false, selectionOnly, type, volume, name);
  ChartErrorAlert(d, e);
  return e;
}

// Writes the document under its name with the suffix, Sales as Sales.QZCT, either into the host's
// storage or beside its file. The attached file, the name and the modified flag stay as they are,
// so the document still counts as unsaved.
OSErr SaveCopy(ChartDocument* d) {
  Str255 name;
  FilesCopyName(name, d->name);
  OSErr e = AppendToPathText(name, kChartSuffix);
  if (e == 0 && gChart->hostStorage && gChart->sourceFlags[0] == 1) {
    uint8_t exists = 0;
    e = ChartHostQuery127(name, int32_t(kChartDocumentFileType), int32_t(kChartFileCreator), &exists);
    // Declining to replace is no error: the answer is 0 and no alert follows.
    if (e == 0 && exists && ChartAlertItem(d, kChartConfirmAlert, kReplaceConfirmItem) != 1) return 0;
    if (e == 0) {
      Handle block = NewChartHandle(0);
      e = block == nullptr ? OSErr(-108) : SaveDocument(d, block, 0);
      // The host takes the block by its size, type and creator.
      if (e == 0) e = ChartHostQuery101(name, HandleByteSize(block), 0, int32_t(kChartDocumentFileType),
                                       int32_t(kChartFileCreator));
      DisposeChartHandle(block);
    }
  } else if (e == 0) {
    FileSpec fileSpec{};
    // Only an answer of 0 proves that the file exists; any other answer goes on to the write
    // without a question.
    const bool exists = MakeFileSpec(d->fileVolume, 0, name, &fileSpec) == 0;
    if (exists && ChartAlertItem(d, kChartConfirmAlert, kReplaceConfirmItem) != 1) return 0;
    e = WriteFileReplacing(
        name, d->fileVolume, kChartDocumentFileType, kChartFileCreator,
        [&](int16_t file) { return SaveDocument(d, nullptr, file); }, nullptr);
  }
  ChartErrorAlert(d, e);
  return e;
}

// True means the caller may go on and replace the contents. False with cancelled unset means that
// saving failed, or that the name dialog was cancelled outside the menu. The attached file is
// closed when there is nothing to save or the changes are dropped, but not after a save.
bool AskSaveChanges(ChartDocument* d, bool fromMenu, bool* cancelled) {
  *cancelled = false;
  if (!AskToSave(d) || !d->modified) {
    CloseFileRef(&d->fileRef);
    return true;
  }
  switch (ChartSaveChangesDialog(d, true)) {
    case 1: {
      const OSErr e = d->fileRef != 0 ? SaveToOpenFile(d) : SaveAsDialog(d, true);
      if (e == kChartUserCancelled && fromMenu) *cancelled = true;
      return e == 0;
    }
    case 3:
      CloseFileRef(&d->fileRef);
      return true;
    default:
      *cancelled = true;
      return false;
  }
}

OSErr PrintDocument(ChartDocument* d, bool withDialog) {
  EnsurePageSetup(d);
  if (d->printRecord == nullptr) return -108;
  const GrafPtr saved = CurrentPort();
  OSErr e = 0;
  if (withDialog) {
    PrintOpenDriver();
    e = PrintLastError();
    // The job dialog appears only when the driver opened. A driver error is kept as it is; only a
    // dismissed dialog turns into the cancelled code.
    const bool chosen = e == 0 && PrintJobDialog(d->printRecord);
    PrintCloseDriver();
    if (e == 0 && !chosen) e = kChartUserCancelled;
  }
  if (e == 0) e = PrintChartDocument(d, true, 0, d->objects);
  SetCurrentPort(saved);
  return e;
}

// Items that leave the switch by break have their result passed to the alert at the end. Those
// that return need none, or have shown their own, as the save and export calls do.
void FileMenuHandler(ChartDocument* d, int16_t item) {
  bool cancelled = false;
  OSType type = 0;
  int16_t volume = 0;
  Str255 name;
  name[0] = 0;
  OSErr e = 0;
  switch (item) {
    case 1:
      if (AskSaveChanges(d, true, &cancelled)) ResetDocument(d);
      return;
    case 2:
      // The file is chosen before the question about changes, so cancelling the choice leaves the
      // document and its file untouched.
      if (!AskChartDocumentToOpen(&type, &volume, name) || !AskSaveChanges(d, true, &cancelled)) return;
      e = OpenByType(d, false, type, volume, name);
      break;
    case 3:
      if (!AskPictureFileToOpen(&type, &volume, name)) return;
      // keepCurrent is true, so a picture joins the present objects, and no question about unsaved
      // changes comes first.
      e = OpenByType(d, true, type, volume, name);
      break;
    case 4: (void)SaveOrSaveAs(d); return;
    case 5: (void)SaveAsDialog(d, true); return;
    case 6: (void)ExportAs(d, false); return;
    case 7: (void)ExportAs(d, true); return;
    case 8:
      if (!d->external) (void)SaveCopy(d);
      return;
    case 10:
      EnsurePageSetup(d);
      ChartPageSetup(d, d->printRecord);
      return;
    case 11: e = PrintDocument(d, false); break;
    case 12: e = PrintDocument(d, true); break;
    case 14:
      // The document's own window: asked for from an area that shows the
      // window box, closed again from the window.
      if (d->external || !d->windowBox) return;
      if (d->displayMode == kChartFull) {
        d->ownWindowRequest = 1;
      } else if (d->displayMode == kChartOwnWindow) {
        d->ownWindowRequest = 0;
        d->runLoop = 0;
      }
      return;
    default: return;
  }
  ChartErrorAlert(d, e);
}
