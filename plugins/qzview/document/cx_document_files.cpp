// Opening and saving by file type: the native forms, and tab-separated
// text read and written. Files are read whole into memory and parsed there;
// a save writes the whole document into a new file beside the target, which
// replaces the old file in one step only after a complete write, so a
// failing disk never leaves half a document in the old one's place.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/document/cx_native_form.h"

namespace {

constexpr FourCharCode kAnyType = FourCC("????");
constexpr FourCharCode kSylkType = FourCC("SYLK");
constexpr FourCharCode kTemplateTag = FourCC("CLRT");
constexpr FourCharCode kReducedTemplateTag = FourCC("CLTT");
constexpr char kSaveSuffix[] = ".qzsave~";

bool LocationOf(const VString* path, FileSpec* location, bool mustExist) {
  Str255 name{};
  path->GetPString(name, 255, kCharSetMac);
  if (name[0] == 0) return false;
  const OSErr err = MakeFileSpec(0, 0, name, location);
  return err == 0 || (!mustExist && err == qzerr::kFileNotFound);
}

// The whole file; false when it cannot be read.
bool ReadWholeFile(const FileSpec& location, std::vector<uint8_t>* bytes) {
  int16_t file = 0;
  if (OpenDataForkFromSpec(&location, 1, &file) != 0) return false;
  int32_t length = 0;
  bool read = GetEOF(file, &length) == 0 && length >= 0;
  if (read) {
    bytes->resize(size_t(length));
    int32_t count = length;
    read = length == 0 || (FSRead(file, &count, bytes->data()) == 0 && count == length);
  }
  (void)FSClose(file);
  return read;
}

OSType FileTypeOf(const FileSpec& location) {
  CatInfoBlock info{};
  Str255 name{};
  for (int32_t i = 0; i <= location.name[0]; ++i) name[i] = location.name[i];
  info.name = name;
  info.volume = location.volume;
  info.index = 0;
  info.folderId = location.folderId;
  return PBGetCatInfo(&info) == 0 ? info.fileType : 0;
}

bool IsNativeType(FourCharCode type) {
  for (FourCharCode native : {kCXDocumentTag, kCXReducedDocumentTag, kTemplateTag, kReducedTemplateTag})
    if (type == native || type == CXReversedTag(native)) return true;
  return false;
}

// Documents of the older format: 'QZss' in either byte order, and the
// older product's 'TBRA'.
bool IsOlderType(FourCharCode type) {
  return type == FourCC("QZss") || type == CXReversedTag(FourCC("QZss")) || type == FourCC("TBRA");
}

bool IsTextType(FourCharCode type) {
  return type == FourCC("TEXT") || type == FourCC("WTXT") || type == FourCC("MTXT") || type == kAnyType;
}

}  // namespace

void CXDocument::OpenByType(const VString* path, FourCharCode type, bool asTemplate) {
  FileSpec location{};
  if (!LocationOf(path, &location, true)) RaiseError(kCXErrorFileFailed);
  std::vector<uint8_t> data;
  if (!ReadWholeFile(location, &data)) RaiseError(kCXErrorFileFailed);
  if (type == 0 || type == kAnyType || type == kCXDocumentTag || type == kCXReducedDocumentTag) {
    type = FileTypeOf(location);
    // A file of no type is told by its first four bytes; one typed '????'
    // is a native document when it begins as one, else text or SYLK as its
    // first bytes say (ImportText).
    if ((type == 0 || type == kAnyType) && data.size() >= 4) {
      const uint8_t* bytes = data.data();
      const FourCharCode first =
          FourCharCode(bytes[0]) << 24 | FourCharCode(bytes[1]) << 16 | FourCharCode(bytes[2]) << 8 | bytes[3];
      // A native or older document is one whatever its type says; a file
      // of no type that is neither (as other programs write them) is read
      // as text or SYLK by its first bytes.
      if (IsNativeType(first) || IsOlderType(first)) type = first;
      else if (type == 0) type = kAnyType;
    }
  }
  if (!IsNativeType(type) && !IsTextType(type) && !IsOlderType(type) && type != kSylkType)
    RaiseError(kCXErrorBadFileType);
  VBlockStream stream(data.data(), int32_t(data.size()));
  if (stream.OpenForRead() != 0) RaiseError(kCXErrorFileFailed);
  ReadByType(&stream, type);
  stream.CloseRead();
  // The conversion notice follows an older document opened into the area.
  if (IsOlderType(type) && package_) package_->SetLoadedOlderDocument(true);
  const bool keepsFile = IsNativeType(type) && !asTemplate && type != kTemplateTag && type != kReducedTemplateTag;
  if (keepsFile) SetDocumentFile(path);
  ClearModified();
  SetChanged();
}

void CXDocument::ReadByType(VStream* stream, FourCharCode type) {
  if (IsNativeType(type)) ReadDocument(stream);
  else if (IsOlderType(type)) ReadOlderDocument(stream);
  else if (type == kSylkType) ImportSylk(stream, 0, 0, true, true);
  else if (IsTextType(type)) ImportText(stream, type);
}

void CXDocument::ImportText(VStream* stream, FourCharCode type) {
  const int32_t size = stream->GetSize() - stream->GetPosition();
  std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
  if (size > 0 && stream->ReadBytes(bytes.data(), size) != 0) RaiseError(kCXErrorFileFailed);
  // A text of any type that begins as SYLK is read as SYLK.
  if (type == kAnyType && bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == ';') {
    ImportSylkBytes(bytes.data(), bytes.size(), 0, 0, true, true);
    return;
  }
  const int32_t charSet = type == FourCC("MTXT") ? kCharSetMac : kCharSetAnsi;
  // A text that fits no sheet is refused before the sheet is emptied.
  int32_t lines = 1, mostFields = 1, fields = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\t') {
      ++fields;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      mostFields = std::max(mostFields, fields);
      fields = 1;
      if (i + 1 < bytes.size()) ++lines;
    }
  }
  mostFields = std::max(mostFields, fields);
  const int32_t columns = std::max(GetColumnCount(), mostFields);
  const int32_t rows = std::max(GetRowCount(), lines);
  ClearDocument();
  SetColumnCount(columns, true);
  SetRowCount(rows, true);
  SetCurrentCellQuietly(1, 1);
  int32_t column = 1, row = 1;
  size_t fieldStart = 0;
  auto endField = [&](size_t end) {
    if (end > fieldStart) {
      auto* text = new VUniString();
      text->SetFromBytes(bytes.data(), int32_t(fieldStart), int32_t(end - fieldStart), charSet);
      CXCell* cell = nullptr;
      if (MakeCellFromValue(column, row, text, &cell, true) && cell) CommitCellValue(column, row, cell);
    }
  };
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const bool atEnd = i == bytes.size();
    const uint8_t byte = atEnd ? 0 : bytes[i];
    if (!atEnd && byte != '\t' && byte != '\r' && byte != '\n') continue;
    endField(i);
    if (byte == '\t') {
      ++column;
    } else if (!atEnd) {
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      column = 1;
      ++row;
    }
    fieldStart = i + 1;
  }
  SetModified();
  SetChanged();
}

void CXDocument::ExportText(VStream* stream, bool selectionOnly) {
  int32_t lastColumn = 0, lastRow = 0;
  if (!GetUsedExtent(&lastColumn, &lastRow, nullptr)) return;
  // The stored selection when asked (a copy: nothing here changes it),
  // else, or when it holds no range, the used part of the sheet.
  std::vector<CXRange> ranges;
  if (selectionOnly) ranges = store_.storedSelection;
  if (ranges.empty()) ranges.push_back(CXRange{1, 1, lastColumn, lastRow});
  std::string text;
  std::vector<char> buffer;
  for (CXRange range : ranges) {
    // Nothing lies past the used extent: a range through the sheet's end
    // stops there rather than writing empty rows by the thousand.
    range.left = std::max(range.left, 1);
    range.top = std::max(range.top, 1);
    range.right = std::min(range.right, lastColumn);
    range.bottom = std::min(range.bottom, lastRow);
    if (range.IsEmpty()) continue;
    for (int32_t row = range.top; row <= range.bottom; ++row) {
      for (int32_t column = range.left; column <= range.right; ++column) {
        // What the cell shows, hidden or not; a tab after every cell.
        if (CXCell* cell = CellAt(column, row)) {
          CXCellAttributes attributes;
          ResolveAttributes(&attributes, column, row, true);
          VUniString shown;
          cell->GetDisplayText(this, attributes, column, row, &shown);
          buffer.resize(size_t(shown.GetLength()) * 2 + 1);
          const int32_t n = shown.GetTextBytes(buffer.data(), int32_t(buffer.size()), kCharSetAnsi);
          text.append(buffer.data(), size_t(std::max(n, 0)));
        }
        text += '\t';
      }
      text += "\r\n";
    }
    if (stream->PutBytes(text.data(), int32_t(text.size())) != 0) return;
    text.clear();
  }
}

bool CXDocument::WriteByType(const VString* path, FourCharCode type, FourCharCode creator, bool selectionOnly) {
  // The whole form in memory first.
  Handle data = nullptr;
  {
    VHandleStream stream(&data);
    if (stream.OpenForWrite() != 0) return false;
    int16_t error = 0;
    if (type == kCXDocumentTag || type == kTemplateTag) {
      error = WriteDocument(&stream, false);
    } else if (type == kCXReducedDocumentTag || type == kReducedTemplateTag) {
      error = WriteDocument(&stream, true);
    } else if (type == FourCC("SYLK")) {
      ExportSylk(&stream, selectionOnly);
      error = stream.GetError();
    } else if (type == FourCC("HTML")) {
      ExportHtml(&stream, selectionOnly);
      error = stream.GetError();
    } else if (type == FourCC("TEXT")) {
      ExportText(&stream, selectionOnly);
      error = stream.GetError();
    } else {
      stream.CloseWrite(true);
      if (data) gMemoryMgr->DisposeHandle(data);
      RaiseError(kCXErrorBadFileType);
    }
    stream.CloseWrite(true);
    if (error != 0) {
      if (data) gMemoryMgr->DisposeHandle(data);
      return false;
    }
  }
  FileSpec target{}, temporary{};
  bool written = LocationOf(path, &target, false) && FileSpecWithSuffix(target, kSaveSuffix, &temporary);
  if (written) {
    (void)DeleteFileFromSpec(&temporary);
    written = CreateFileFromSpec(&temporary, creator, type, 0) == 0;
  }
  if (written) {
    int16_t file = 0;
    written = OpenDataForkFromSpec(&temporary, 3, &file) == 0;
    if (written) {
      int32_t count = gMemoryMgr->GetHandleSize(data);
      const int32_t wanted = count;
      const void* bytes = gMemoryMgr->LockHandle(data);
      written = FSWrite(file, &count, bytes) == 0 && count == wanted;
      gMemoryMgr->UnlockHandle(data);
      written = FSClose(file) == 0 && written;
    }
    written = written && ReplaceFileFromSpec(&temporary, &target) == 0;
    if (!written) (void)DeleteFileFromSpec(&temporary);
  }
  gMemoryMgr->DisposeHandle(data);
  return written;
}

namespace {

constexpr int16_t kOpenSettings = 12256;
constexpr int16_t kSaveSettings = 12258;
constexpr int16_t kSaveHtmlSettings = 12260;
constexpr FourCharCode kSavedCreator = FourCC("QZSD");

}  // namespace

bool CXDocument::AskOpenPath(VString* path) {
  if (!gSystem) return false;
  OSType chosen = 0;
  std::unique_ptr<VFileSystemItem> item(
      gSystem->AskOpenFile(package_ ? package_->GetResFile() : nullptr, kOpenSettings, &chosen));
  if (!item) return false;
  item->GetFullPath(path);
  return path->GetLength() > 0;
}

bool CXDocument::SaveAs(bool html, bool asTemplate, VString* chosenPath) {
  if (!gSystem) return false;
  FourCharCode type = html ? FourCC("HTML") : asTemplate ? kTemplateTag : kCXDocumentTag;
  VStr<255> name;
  if (area_ && area_->GetName()) name.SetString(area_->GetName());
  if (name.GetLength() == 0) name.SetCString("Sheet", 1);
  VFile proposed(&name, type, kSavedCreator, 0);
  OSType chosen = 0;
  std::unique_ptr<VFile> file(gSystem->AskSaveFile(&proposed, package_ ? package_->GetResFile() : nullptr,
                                                   html ? kSaveHtmlSettings : kSaveSettings, &chosen));
  if (!file) return false;
  if (chosen != 0) type = chosen;
  VStr<255> path;
  file->GetFullPath(&path);
  if (chosenPath) chosenPath->SetString(&path);
  if (!WriteByType(&path, type, kSavedCreator, html)) return false;
  if (IsNativeType(type)) {
    if (type != kTemplateTag && type != kReducedTemplateTag) SetDocumentFile(&path);
    if (area_) area_->SetName(&path);
    ClearModified();
  }
  return true;
}

bool CXDocument::Save() {
  if (documentFile_.GetLength() == 0) return SaveAs(false, false);
  if (!WriteByType(&documentFile_, kCXDocumentTag, kSavedCreator)) return false;
  ClearModified();
  return true;
}

namespace {

constexpr int16_t kTemplateReplaceQuestion = 29;
constexpr int16_t kTemplateFailedAlert = 43;
constexpr int16_t kReadFailedAlert = 47;
constexpr char kTemplateExtension[] = ".QZCX";

// The folder the area templates live in: the folder of the host's
// database file, or, when the host names none, the structure's. Ends with
// a backslash; empty when neither is known.
void TemplateFolder(VString* folder) { HostFileOrStructureFolder(folder); }

void Message(const CXDocument* document, int16_t item, const char* fallback, VString* text) {
  document->PluginString(kCXMessageList, item, text);
  if (text->GetLength() == 0) text->SetCString(fallback, 1);
}

}  // namespace

void CXDocument::TemplatePath(VString* path) const {
  path->Empty(false);
  TemplateFolder(path);
  if (path->GetLength() == 0) return;
  VStr<63> name;
  if (area_) area_->DefaultDocumentName(&name);
  else name.SetCString("Cellarix_", 1);
  path->AppendString(&name);
}

bool CXDocument::SaveAsTemplate() {
  VStr<255> path;
  TemplatePath(&path);
  VStr<255> text;
  FileSpec location{};
  if (path.GetLength() > 0 && LocationOf(&path, &location, true)) {
    Message(this, kTemplateReplaceQuestion, "A template of this name exists. Replace it?", &text);
    if (!HostConfirm(&text)) return false;
  }
  if (path.GetLength() == 0 || !WriteByType(&path, kCXDocumentTag, kSavedCreator)) {
    Message(this, kTemplateFailedAlert, "The template could not be saved.", &text);
    HostAlert(&text);
    return false;
  }
  return true;
}

bool CXDocument::LoadTemplate() {
  VStr<255> path;
  TemplatePath(&path);
  if (path.GetLength() == 0) return false;
  FileSpec location{};
  FourCharCode type = 0;
  if (LocationOf(&path, &location, true) && FileTypeOf(location) == kCXDocumentTag) {
    type = kCXDocumentTag;
  } else {
    path.AppendCString(kTemplateExtension, 1);
    if (!LocationOf(&path, &location, true)) return false;
    type = FileTypeOf(location);
  }
  std::vector<uint8_t> data;
  // A file that cannot be read is passed over.
  if (!ReadWholeFile(location, &data)) return false;
  if (type == 0 || type == kAnyType) {
    if (data.size() < 4) return false;
    type = FourCharCode(data[0]) << 24 | FourCharCode(data[1]) << 16 | FourCharCode(data[2]) << 8 | data[3];
  }
  VBlockStream stream(data.data(), int32_t(data.size()));
  if (stream.OpenForRead() != 0) return false;
  try {
    ReadByType(&stream, type);
  } catch (const CXLanguageErrorKind&) {
    // The sheet stays as it was; the user hears why no template came.
    stream.CloseRead();
    VStr<255> text;
    Message(this, kReadFailedAlert, "The template could not be read.", &text);
    HostAlert(&text);
    return false;
  }
  stream.CloseRead();
  ClearModified();
  SetChanged();
  return true;
}
