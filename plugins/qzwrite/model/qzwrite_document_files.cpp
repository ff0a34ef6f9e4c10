// Opening files into the document and saving it into files, by file type.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/framework.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "plugins/qzwrite/convert/qzwrite_export_html.h"
#include "plugins/qzwrite/convert/qzwrite_export_rtf.h"
#include "plugins/qzwrite/convert/qzwrite_export_word.h"
#include "plugins/qzwrite/convert/qzwrite_import_html.h"
#include "plugins/qzwrite/convert/qzwrite_import_rtf.h"
#include "plugins/qzwrite/convert/qzwrite_import_word.h"
#include "plugins/qzwrite/convert/qzwrite_text_convert.h"
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwfiles {

// The tags are four-character file types, compared with the type stored with a file or chosen by
// the caller. OpenFile changes the caller's type as it learns what a file holds, so after a load
// the tag names the reader that was used.
constexpr uint32_t kNative = QZWriteTag("QWR7"), kTemplate = QZWriteTag("QWT7"), kVersion2 = QZWriteTag("QWR6");
constexpr uint32_t kWord5 = QZWriteTag("DOC5"), kWord6 = QZWriteTag("DOC6"), kWord8 = QZWriteTag("DOC8");
constexpr uint32_t kRtf = QZWriteTag("RTF "), kHtm = QZWriteTag("HTM "), kHtml = QZWriteTag("HTML"),
                   kShtm = QZWriteTag("SHTM");
constexpr uint32_t kMacText = QZWriteTag("ASCM"), kDosText = QZWriteTag("ASCN"), kUnicodeText = QZWriteTag("ASCU"),
                   kWinText = QZWriteTag("ASCW");
// kAny and kText are asked for or found but not written: EncodeForFile refuses both. OpenFile
// turns kAny into the file's own type, or into kWinText for a plain text file. kCreator is put on
// each file that WriteReplacing makes.
constexpr uint32_t kAny = QZWriteTag("WANY"), kText = QZWriteTag("TEXT"), kCreator = QZWriteTag("QZW7");

// OpenFile takes kOk, kRepaired and kReported as a loaded document. kDamaged there gives up the
// current document and its file, while the other codes keep the previous file attached.
constexpr int16_t kOk = 0, kRepaired = 1097, kDamaged = 1015, kNotThisKind = 1032, kNotOpened = 1095,
                  kNotWritten = 1012, kReported = 1100;

// What a Word import left out: for each count that is not zero, the count,
// a blank and items 26, 25, 24 and 27 of the alerts' list, one a line.
void DroppedReport(const QZWriteImportWord& importer, std::u16string* report) {
  // The order here is the order of the report's lines. With Dropped(2) = 3, Dropped(0) = 1 and the
  // others 0, the report is "3 " and item 26, a carriage return, then "1 " and item 24.
  static constexpr struct {
    int32_t line;
    int16_t item;
  } kLines[] = {{2, 26}, {1, 25}, {0, 24}, {3, 27}};
  report->clear();
  for (const auto& entry : kLines) {
    const int32_t count = importer.Dropped(entry.line);
    if (count == 0) continue;
    // The separator goes before every line but the first, so the report has no trailing break and
    // stays empty when nothing was dropped.
    if (!report->empty()) report->push_back(u'\r');
    VUniString item;
    QZWriteListItem(6, entry.item, &item);
    const std::string digits = std::to_string(count);
    report->append(digits.begin(), digits.end());
    report->push_back(u' ');
    report->append(QZWriteStringText(item));
  }
}

// Suffix of the file a save writes before it replaces the target.
constexpr const char* kSavingSuffix = ".qzsave~";

bool IsText(uint32_t type) {
  return type == kMacText || type == kDosText || type == kUnicodeText || type == kWinText;
}

bool IsHtml(uint32_t type) { return type == kHtm || type == kHtml || type == kShtm; }

// A Word document of a native copy of the document (the writer changes the
// copy freely); false when the copy or the file cannot be made.
bool WriteWordCopy(QZWriteDocument* document, VStream* stream) {
  // The handle is declared outside both stream scopes because the native bytes must outlive the
  // writing stream and serve the reading one. It is disposed of once, before any return.
  Handle handle = nullptr;
  bool copied = false;
  {
    VHandleStream native(&handle);
    copied = native.OpenForWrite() == 0 && document->WriteNative(&native, false, false);
    // The stream is closed even after a failed write, and a failed close spoils the copy, so a
    // partly written handle is not read back.
    if (native.CloseWrite(true) != 0) copied = false;
  }
  QZWriteDocument::Setup setup;
  // The copy is set up with the same resolution as the source before the native bytes are read
  // into it.
  setup.resolution = document->Params().GetResolution();
  auto copy = std::make_unique<QZWriteDocument>(setup);
  if (copied) {
    copy->LoadParts();
    VHandleStream native(&handle);
    copied = native.OpenForRead() == 0;
    if (copied) {
      const int16_t read = copy->ReadNative(&native, false);
      // 1097 is kRepaired: a copy that was read with repairs is still good enough to export.
      copied = read == 0 || read == 1097;
      native.CloseRead();
    }
  }
  if (handle != nullptr) gMemoryMgr->DisposeHandle(handle);
  if (!copied) return false;
  auto writer = std::make_unique<QZWriteExportWord>();
  return writer->WriteDocument(copy.get(), stream) == 0;
}

// An empty string means the path could not be converted. OpenFile then works with file type 0, and
// SaveFile refuses to write.
std::string PathOf(const VFile* file) {
  std::string posix;
  if (!win::NativeFromWin(file->GetAnsiPath().c_str(), &posix)) return std::string();
  return posix;
}

// 0 (the machine's order), ASCII letters as they are.
uint16_t Word16(const uint8_t* bytes) {
  uint16_t value = 0;
  std::memcpy(&value, bytes, 2);
  return value;
}

// The whole file; false when it cannot be read.
bool ReadAll(VFile* file, std::vector<uint8_t>* bytes) {
  VFileStream stream(file, 1);
  if (stream.OpenForRead() != 0) return false;
  // The read must deliver exactly this many bytes; a shorter one counts as a failure. An empty
  // file succeeds with no bytes and without a call to Read.
  const int32_t size = stream.GetSize();
  bytes->assign(size_t(std::max(size, 0)), 0);
  int32_t count = size;
  const int16_t error = size > 0 ? stream.Read(bytes->data(), &count) : 0;
  stream.Close();
  return error == 0 && count == size;
}

// Writes the bytes into a new file beside the one named (its name and
// kSavingSuffix), then puts that file in its place in one step: a failure
// at any point leaves the named file as it was and no file beside it.
OSErr WriteReplacing(const std::string& ansiPath, uint32_t type, const std::string& bytes) {
  const std::string temporaryPath = ansiPath + kSavingSuffix;
  // The names below are length-prefixed, with one byte for the length, so 255 is the limit. The
  // suffix has 8 characters: a path of 247 still fits, one of 248 is refused. The target's name is
  // shorter, so this one check covers both.
  if (temporaryPath.size() > 255) return -37;
  uint8_t targetName[256], temporaryName[256];
  targetName[0] = uint8_t(ansiPath.size());
  std::memcpy(targetName + 1, ansiPath.data(), ansiPath.size());
  temporaryName[0] = uint8_t(temporaryPath.size());
  std::memcpy(temporaryName + 1, temporaryPath.data(), temporaryPath.size());
  FileSpec target{}, temporary{};
  // -43 is the File Manager's "file not found", which is no failure here: a first save has no
  // target yet, and the temporary file normally does not exist.
  if (OSErr e = MakeFileSpec(0, 0, targetName, &target); e != 0 && e != -43) return e;
  if (OSErr e = MakeFileSpec(0, 0, temporaryName, &temporary); e != 0 && e != -43) return e;
  (void)DeleteFileFromSpec(&temporary);  // what an interrupted save left
  if (OSErr e = CreateFileFromSpec(&temporary, kCreator, type, 0)) return e;
  int16_t fileRef = 0;
  OSErr e = OpenDataForkFromSpec(&temporary, 3, &fileRef);
  int32_t count = int32_t(bytes.size());
  if (e == 0 && count > 0) e = FSWrite(fileRef, &count, bytes.data());
  // A write that reports success but took fewer bytes is turned into an error, so a short file
  // does not replace the target.
  if (e == 0 && count != int32_t(bytes.size())) e = -34;
  // The data is synced before the replacement. Otherwise the new name could be in place while its
  // contents had not yet reached the disk.
  if (e == 0) e = SegmentFileSync(fileRef, 1);
  if (fileRef != 0) {
    const OSErr closed = FSClose(fileRef);
    // A failed close counts too, but it does not hide an earlier error.
    if (e == 0) e = closed;
  }
  if (e == 0) e = ReplaceFileFromSpec(&temporary, &target);
  if (e != 0) (void)DeleteFileFromSpec(&temporary);
  return e;
}

// Opens the file for reading and writing shared (mode 3); false when it is
// gone.
bool Reopen(VFile* file) { return file && file->Open(3) == 0; }

}  // namespace qzwfiles

uint32_t QZWriteDocument::StoredFileType(const std::string& posixPath) {
  using namespace qzwfiles;
  OSType type = 0, creator = 0;
  GetTypeAndCreator(posixPath, &type, &creator);
  // A type stored with the file wins over its extension; the extension is only consulted when
  // there is none.
  if (type != 0) return type;
  const size_t dot = posixPath.find_last_of('.');
  // A dot inside a folder name is no extension: in "/a.b/c" a slash follows the last dot, so the
  // answer is 0.
  if (dot == std::string::npos || posixPath.find('/', dot) != std::string::npos) return 0;
  std::string extension = posixPath.substr(dot + 1);
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  static const struct {
    const char* extension;
    uint32_t type;
  } kExtensions[] = {{"doc", kWord8}, {"rtf", kRtf},      {"htm", kHtml},     {"html", kHtml},
                     {"txt", kText},  {"qwr", kNative},   {"qwt", kTemplate}, {"qw6", kVersion2}};
  for (const auto& entry : kExtensions)
    if (extension == entry.extension) return entry.type;
  return 0;
}

// Takes ownership of file. type is read and written: it comes in as the caller's choice and goes
// out as the kind that was tried last. The result is one of the codes above or whatever the reader
// returned, and report is filled only for a Word import that dropped something.
int16_t QZWriteDocument::OpenFile(VFile* file, uint32_t* type, std::u16string* report) {
  using namespace qzwfiles;
  std::unique_ptr<VFile> incoming(file);
  if (report) report->clear();
  // 1. The native file is closed for the time of the read.
  VFile* previous = file_.get();
  // True only if the file was really closed here, so the failure path at the end reopens just what
  // this call closed.
  const bool previousOpen = previous && nativeFile_ && previous->Close(false) == 0;
  std::vector<uint8_t> bytes;
  int16_t result = kNotOpened;
  const std::string path = incoming ? PathOf(incoming.get()) : std::string();
  const uint32_t fileType = path.empty() ? 0 : StoredFileType(path);
  if (incoming && ReadAll(incoming.get(), &bytes)) {
    // 2. By type; a step that decides the type goes round again.
    result = kNotThisKind;
    // For example, "notes.txt" opened as kAny with no stored type becomes kWinText in the first
    // round; if it starts with "{\rtf" the second round makes it kRtf, and the third imports it.
    // The bound keeps wrong guesses from going round for ever, and running out leaves
    // kNotThisKind.
    for (int32_t round = 0; round < 4; ++round) {
      const uint32_t t = *type;
      if (t == kNative || t == kTemplate) {
        VFileStream stream(incoming.get(), 1);
        result = stream.OpenForRead() == 0 ? ReadNative(&stream, false) : kNotOpened;
        stream.Close();
        break;
      }
      if (t == kRtf) {
        VFileStream stream(incoming.get(), 1);
        if (stream.OpenForRead() == 0) {
          std::unique_ptr<QZWriteImportRTF> importer = std::make_unique<QZWriteImportRTF>();
          result = importer->Import(this, &stream, false);
        } else {
          result = kNotOpened;
        }
        stream.Close();
        break;
      }
      if (t == kVersion2) {
        VFileStream stream(incoming.get(), 1);
        result = stream.OpenForRead() == 0 ? QZWriteV2import().Import(this, &stream, false) : kNotOpened;
        stream.Close();
        break;
      }
      if (IsHtml(t)) {
        // Pictures the page names are found from the page's folder.
        VFileStream stream(incoming.get(), 1);
        FileSpec source{};
        const OSErr located = SpecFromNativePath(incoming->GetAnsiPath().c_str(), &source);
        if (stream.OpenForRead() == 0) {
          std::unique_ptr<QZWriteImportHTML> importer = std::make_unique<QZWriteImportHTML>();
          result = importer->Import(this, &stream, false, located == 0 ? &source : nullptr);
        } else {
          result = kNotOpened;
        }
        stream.Close();
        break;
      }
      if (t == kWord5 || t == kWord6 || t == kWord8) {
        VFileStream stream(incoming.get(), 1);
        std::unique_ptr<QZWriteImportWord> importer = std::make_unique<QZWriteImportWord>();
        result = stream.OpenForRead() == 0 ? importer->Import(this, &stream) : kNotOpened;
        stream.Close();
        if (result == kNotThisKind) {
          // Not a Word document: read as RTF.
          *type = kRtf;
          continue;
        }
        // Only a plain kOk is raised to kReported, which step 4 still treats as a successful load.
        if (result == kOk && importer->HasDropped()) {
          result = kReported;
          if (report != nullptr) qzwfiles::DroppedReport(*importer, report);
        }
        break;
      }
      if (t == kAny) {
        *type = fileType == kText || fileType == 0 ? kWinText : fileType;
        // A file whose own stored type is kAny would otherwise keep asking for itself in each
        // round.
        if (*type == kAny) *type = kWinText;
        continue;
      }
      // Types with no reader of their own also end up here and are imported as text with mode 1,
      // unless the first bytes show something else.
      int32_t mode = t == kMacText ? 0 : t == kUnicodeText ? 2 : 1;
      if (bytes.size() >= 2) {
        const uint8_t* b = bytes.data();
        // With only 2 or 3 bytes there is no second word; 0xFFFF matches neither native mark. The
        // two marks are byte swaps of each other, so either order is recognised.
        const uint16_t first = Word16(b), second = bytes.size() >= 4 ? Word16(b + 2) : 0xFFFF;
        if (first == 0 && (second == 0x8F8E || second == 0x8E8F)) {
          *type = kNative;
          continue;
        }
        if (bytes.size() >= 5 && std::memcmp(b, "{\\rtf", 5) == 0) {
          *type = kRtf;
          continue;
        }
        if (bytes.size() >= 6 && std::memcmp(b, "<HTML>", 6) == 0 && t != kText) {
          *type = kHtml;
          continue;
        }
        // Either form of the UTF-16 byte order mark overrides the chosen text type.
        if (first == 0xFFFE || first == 0xFEFF) *type = kUnicodeText, mode = 2;
      }
      // The text import: a new document holding the text.
      VFileStream stream(incoming.get(), 1);
      result = stream.OpenForRead() == 0 ? QZWriteImportTEXT().Import(this, &stream, mode) : kNotOpened;
      stream.Close();
      break;
    }
  }
  // 4. By result.
  if (result == kOk || result == kRepaired || result == 1100) {
    const bool native = *type == kNative;
    // This destroys the previous VFile, so previous must not be used from here on.
    file_ = std::move(incoming);
    if (native) {
      nativeFile_ = 1;
      modified_ = 0;
      if (!Reopen(file_.get())) nativeFile_ = 0;
    } else {
      // An imported file or a template keeps its VFile but is not native: SaveNative refuses it,
      // and the document counts as modified.
      nativeFile_ = 0;
      modified_ = 1;
    }
    RecomputeLines();
  } else if (result == kDamaged) {
    // A damaged read may have left the document half filled, so it starts again from fresh parts
    // with no file.
    LoadParts();
    file_.reset();
    nativeFile_ = 0;
  } else if (previousOpen && !Reopen(previous)) {
    nativeFile_ = 0;
  }
  // 5. The area in line with the document.
  RefreshArea(false);
  return result;
}

void QZWriteDocument::RefreshArea(bool keepTitle) {
  // The area keeps no title of its own yet: keepTitle changes nothing.
  (void)keepTitle;
  // Without a command site nothing happens at all, not even the Refresh. An area that is not
  // enterable skips the rulers and menus but is still refreshed.
  if (commandSite_ == nullptr) return;
  if (!commandSite_->IsNotEnterable()) {
    ShowRulers(params_.showRulers_ != 0, false);
    commandSite_->SetReadOnlyMenus(infos_.locked != 0 || IsReadOnly() ? 1 : 0);
  }
  Refresh(false);
}

// Takes ownership of file and keeps it as the document's file on success. Older Word types and the
// version 2 type are not written and give kNotWritten.
int16_t QZWriteDocument::SaveFile(VFile* file, uint32_t* type) {
  using namespace qzwfiles;
  std::unique_ptr<VFile> target(file);
  VFile* previous = file_.get();
  // The target can be this very file, as in SaveNative, so the document lets go of it before it is
  // replaced.
  const bool previousOpen = previous && nativeFile_ && previous->Close(false) == 0;
  const std::string path = target ? PathOf(target.get()) : std::string();
  int16_t result = kNotWritten;
  const uint32_t t = *type;
  const bool native = t == kNative || t == kTemplate;
  if (!path.empty() && (native || IsText(t) || t == kRtf || IsHtml(t) || t == kWord8)) {
    // The document's bytes go into a file beside the target; the target is
    // replaced only once that one is whole.
    std::string bytes;
    const bool made = EncodeForFile(t, &bytes, target.get());
    if (made && WriteReplacing(target->GetAnsiPath(), t, bytes) == 0) result = kOk;
    // A saved RTF file stamps the document's information as modified now.
    if (result == kOk && t == kRtf && !infos_.Write(chunks_.get())) result = kNotWritten;
  }
  if (result != kOk) {
    // The previous native file stays the document's.
    if (previousOpen && !Reopen(previous)) nativeFile_ = 0;
    return result;
  }
  file_ = std::move(target);
  if (native) {
    nativeFile_ = Reopen(file_.get()) ? 1 : 0;
    modified_ = 0;
  } else {
    // The name stays, but the next save asks for a file.
    nativeFile_ = 0;
  }
  return kOk;
}

// Builds the whole file in memory, for SaveFile and WriteTemplateFile. The type tests exclude each
// other, so at most one writer runs. bytes is left untouched on failure, and file is passed on
// only to the HTML export.
bool QZWriteDocument::EncodeForFile(uint32_t t, std::string* bytes, const VFile* file) {
  using namespace qzwfiles;
  const bool native = t == kNative || t == kTemplate;
  bool made = false;
  Handle handle = nullptr;
  {
    VHandleStream stream(&handle);
    made = stream.OpenForWrite() == 0;
    if (made && native) made = WriteNative(&stream, false, true);
    if (made && t == kRtf) made = QZWriteExportRTF().Export(this, &stream, false);
    if (made && IsText(t)) made = QZWriteExportTEXT().Export(this, &stream, t);
    if (made && IsHtml(t)) made = QZWriteExportHTML().Export(this, &stream, file, false);
    if (made && t == kWord8) made = WriteWordCopy(this, &stream);
    // A type that matched no writer must fail here, or an empty stream would pass for a finished
    // file.
    if (made && !native && t != kRtf && !IsText(t) && !IsHtml(t) && t != kWord8) made = false;
    if (stream.CloseWrite(true) != 0) made = false;
  }
  if (handle != nullptr) {
    if (made) {
      const auto* data = static_cast<const char*>(gMemoryMgr->LockHandle(handle));
      bytes->assign(data, size_t(gMemoryMgr->GetHandleSize(handle)));
      gMemoryMgr->UnlockHandle(handle);
    }
    gMemoryMgr->DisposeHandle(handle);
  }
  return made;
}

int16_t QZWriteDocument::WriteTemplateFile(const std::string& ansiPath) {
  using namespace qzwfiles;
  std::string bytes;
  if (ansiPath.empty() || !EncodeForFile(kTemplate, &bytes)) return kNotWritten;
  return WriteReplacing(ansiPath, kTemplate, bytes) == 0 ? kOk : kNotWritten;
}

// found tells a file that could not be read from one that was read but refused. The document's own
// file_ is not touched, so the template does not become the file that later saves go to.
int16_t QZWriteDocument::ReadTemplateFile(const std::string& ansiPath, bool* found) {
  using namespace qzwfiles;
  *found = false;
  std::string posix;
  if (ansiPath.empty() || !win::NativeFromWin(ansiPath.c_str(), &posix)) return kDamaged;
  VFile file(ansiPath.c_str(), 0, 0, 1);
  std::vector<uint8_t> bytes;
  if (!ReadAll(&file, &bytes)) return kDamaged;
  *found = true;
  const uint32_t type = StoredFileType(posix);
  if (type != kTemplate && type != kNative && type != kVersion2) return kNotThisKind;
  VFileStream stream(&file, 1);
  int16_t result = kNotOpened;
  if (stream.OpenForRead() == 0) {
    // A template of the older version is read by its converter.
    result = type == kVersion2 ? QZWriteV2import().Import(this, &stream, false) : ReadNative(&stream, false);
  }
  stream.Close();
  if (result == kOk || result == kRepaired) {
    RecomputeLines();
    modified_ = 0;
  }
  return result;
}

bool QZWriteDocument::SaveNative() {
  if (!file_ || !nativeFile_) return false;
  uint32_t type = QZWriteTag("QWR7");
  // A second VFile for the same path is needed: SaveFile owns what it is given and then replaces
  // file_ with it, so passing file_ itself would give it two owners.
  std::unique_ptr<VFile> same = std::make_unique<VFile>(file_->GetAnsiPath().c_str(), type, qzwfiles::kCreator, 1);
  if (SaveFile(same.release(), &type) == 0) return true;
  // After a failed save the document no longer counts as having a native file, so the next call
  // returns false at once.
  nativeFile_ = 0;
  return false;
}

int16_t QZWriteDocument::ImportStyleSheets(VFile* file, uint32_t type) {
  using namespace qzwfiles;
  std::unique_ptr<VFile> source(file);
  if (!source) return kNotOpened;
  // A type that names no kind (all files) leaves it to the file's own.
  if (type != kNative && type != kTemplate) {
    const std::string path = PathOf(source.get());
    if (!path.empty()) type = StoredFileType(path);
  }
  VFileStream stream(source.get(), 1);
  if (stream.OpenForRead() != 0) return kNotOpened;
  // The caller's type is trusted if it is native or template; otherwise the file's own type
  // decides, and anything else is refused without reading styles.
  const int16_t result = type == kNative || type == kTemplate ? ReadStyleSheetsFrom(&stream) : kNotThisKind;
  stream.Close();
  return result;
}

void QZWriteDocument::GetTitle(VUniString* title) const {
  title->SetString(&infos_.title);
  // The file's name stands in for an empty title only for a native file; an imported document
  // without a title gives an empty string.
  if (title->GetLength() == 0 && file_ && nativeFile_) file_->GetName(title);
}

void QZWriteDocument::StartNewDocument() {
  if (file_ && nativeFile_) (void)file_->Close(false);
  file_.reset();
  nativeFile_ = 0;
  LoadParts();
  modified_ = 0;
}
