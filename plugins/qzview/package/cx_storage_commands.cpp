// The commands that move a sheet's document in and out of BLOB values,
// BLOB fields and files (11, 13, 14, 37, 38, 43), its selected cells in and
// out of BLOB values (170, 171) and clear them (167), read and replace its
// information (41, 42) and read and change its print settings (231 to 234),
// and print it (229) or its formulas (230).
#include <algorithm>
#include <memory>

#include "framework/framework.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_native_form.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// Marks the older document layout; LoadAt hands a document with this tag to ReadOlderDocument
// instead of ReadDocument.
constexpr FourCharCode kOlderDocumentTag = FourCC("QZss");
// The one field type that CheckBlobField lets through.
constexpr int16_t kBlobField = 30;
// Fields of type 5 have a code of their own.
constexpr int16_t kType5Field = 5;

// Accepts each of the three document tags as it stands or reversed. CXLoadFromField uses it to
// probe offsets for the start of a document; LoadAt makes its own test, because it also has to
// turn the version when the tag is reversed.
bool IsKnownTag(uint32_t tag) {
  for (uint32_t known : {kCXDocumentTag, kCXReducedDocumentTag, kOlderDocumentTag})
    if (tag == known || tag == CXReversedTag(known)) return true;
  return false;
}

// Reads the document that starts at the stream's position: the native form
// or the older one.
void LoadAt(CXPackage* package, CXDocument* document, VStream* stream, bool noteOlder) {
  // The start is remembered because the tag and the version are only peeked at here; whichever
  // reader is chosen gets the stream back at the document's first byte.
  const int32_t at = stream->GetPosition();
  uint32_t tag = uint32_t(stream->ReadLong());
  int32_t version = stream->ReadLong();
  // A stream too short for the two longs is refused here, before either value is used to choose a
  // reader.
  if (stream->GetError() != 0) document->RaiseError(kCXErrorNotADocument);
  // A tag that is not known as it stands is taken to be in the opposite byte order, and the
  // version is turned with it. Without that, a version of 5 would read as 0x05000000 and the
  // comparison with kCXDocumentVersion below would go wrong.
  if (tag != kCXDocumentTag && tag != kCXReducedDocumentTag && tag != kOlderDocumentTag) {
    tag = CXReversedTag(tag);
    version = int32_t(CXReversedTag(uint32_t(version)));
  }
  stream->SetPosition(at);
  if (tag == kOlderDocumentTag) {
    // The package's flag is touched only for a caller that passes noteOlder. CXLoadFromField does;
    // CXLoadFromBlob does not and so leaves the answer of an earlier load standing.
    if (noteOlder && package) package->SetLoadedOlderDocument(true);
    document->ReadOlderDocument(stream);
    document->SetChanged();
    return;
  }
  // A tag still unknown after the turn is no document. The sheet's content has not been read into
  // yet, so the refusal comes before any change to it.
  if (tag != kCXDocumentTag && tag != kCXReducedDocumentTag) document->RaiseError(kCXErrorNotADocument);
  // A native document counts as older when its version is below kCXDocumentVersion; an equal or
  // higher version sets the flag to false.
  if (noteOlder && package) package->SetLoadedOlderDocument(version < kCXDocumentVersion);
  document->ReadDocument(stream);
  document->SetChanged();
}

// Assigns a value to a host variable given by its C name. The name passes through a 31-character
// string, so it has to be short; SetOK and SetDocumentName go through here.
void SetVariable(const char* name, const VValue* value) {
  VStr<31> variable;
  variable.SetCString(name, 1);
  SetHostVariable(value, &variable, kVariablePrefixed, 1);
}

// Tells the caller's code the outcome as OK = 1 or 0. The file commands set it to 0 before their
// own checks, so an error raised by one of those checks leaves 0 behind.
void SetOK(bool ok) {
  VLong value(ok ? 1 : 0);
  SetVariable("OK", &value);
}

// Puts a path, or an empty text, into the host's Document variable. After a save dialog it is
// called whether or not the save went through, so the variable then holds whatever the dialog left
// in the chosen path.
void SetDocumentName(const VString* path) {
  VUniString value;
  value.SetString(path);
  SetVariable("Document", &value);
}

// A bare name, or a path whose folder does not exist, names a file in the
// folder of the host's database file (or, when the host names none, of the
// structure).
void CompletePath(VString* path) {
  // MakeFileSpec takes a Pascal string, so the test below works on a copy of at most 255 bytes in
  // the Mac character set; the path itself is changed only at the end.
  Str255 name{};
  path->GetPString(name, 255, kCharSetMac);
  FileSpec location{};
  // A name is bare when it has neither a backslash nor a colon: budget.txt is bare,
  // data\budget.txt is not.
  const bool bare = path->FindChar(u'\\', 1, false) == 0 && path->FindChar(u':', 1, false) == 0;
  // A path with a separator is left alone unless its folder is missing. Any other result, a
  // missing file included, also returns here, so a file that does not exist yet can still be named
  // by its full path.
  if (!bare && MakeFileSpec(0, 0, name, &location) != qzerr::kDirNotFound) return;
  VStr<255> folder;
  HostFilePath(&folder);
  // A host that names no database file: the structure's folder.
  if (folder.GetLength() == 0) {
    // The folder object returned here belongs to this function, hence the delete once its path has
    // been taken.
    if (VFolder* structure = StructureFolder()) {
      structure->GetPath(&folder);
      delete structure;
      // The search below cuts after the last backslash, so a folder path without a final one would
      // lose its last part: C:\App\Data would be cut to C:\App\.
      if (folder.GetLength() > 0 && folder.GetUniChar(folder.GetLength()) != u'\\') folder.AppendUniChar(u'\\');
    }
  }
  // Positions count from 1 and the loop stops once cut is set. For C:\Data\Main.db cut becomes 8,
  // and the first 8 characters, C:\Data\, are the folder.
  int32_t cut = 0;
  for (int32_t i = folder.GetLength(); i >= 1 && cut == 0; --i)
    if (folder.GetUniChar(i) == u'\\') cut = i;
  // With no backslash there is no folder to offer, and the path stays as the caller gave it.
  if (cut == 0) return;
  // Keeps the file name and drops the folder that came with it. For D:\gone\a.txt last is 8 and
  // the copy starts at 9, giving C:\Data\a.txt with the folder above; for a bare name last stays 0
  // and the whole name is copied.
  int32_t last = 0;
  for (int32_t i = path->GetLength(); i >= 1 && last == 0; --i)
    if (path->GetUniChar(i) == u'\\') last = i;
  folder.SetLength(cut);
  VStr<255> rest;
  for (int32_t i = last + 1; i <= path->GetLength(); ++i) rest.AppendUniChar(path->GetUniChar(i));
  folder.AppendString(&rest);
  path->SetString(&folder);
}

// Answers true only when the path resolves to a file specification and the catalog then finds an
// entry for it. An empty path is false without asking the file system.
bool FileExists(const VString* path) {
  Str255 name{};
  path->GetPString(name, 255, kCharSetMac);
  FileSpec location{};
  if (name[0] == 0 || MakeFileSpec(0, 0, name, &location) != 0) return false;
  CatInfoBlock info{};
  info.name = location.name;
  info.volume = location.volume;
  info.folderId = location.folderId;
  return PBGetCatInfo(&info) == 0;
}

// A 16-bit number of the print settings takes the low 16 bits, a flag any
// value other than 0 as 1.
int16_t Low16(int32_t value) { return int16_t(uint16_t(uint32_t(value) & 0xFFFF)); }
// Both -1 and 256 become 1; a plain cast to uint8_t would turn 256 into 0.
uint8_t Flag(int32_t value) { return value != 0 ? 1 : 0; }

// The print record's size in 1/100 mm as screen pixels.
int32_t RecordToPixels(int32_t hundredths) {
  // The division is done in double, so nothing is lost before the final cast, which truncates. The
  // added 50 is half a millimetre: 21000 (210 mm) becomes 210.5 mm, then 21.05 cm, then about
  // 8.287 inches, which is multiplied by the dots per inch.
  return int32_t((double(hundredths) + 50) / 100 * kCXStoredDotsPerInch * 0.1 * 0.3937);
}

// Makes the print record on first use and leaves it in the document's store, which owns it. The
// settings therefore last from one command to the next, and callers must not delete the pointer
// they get.
VPrintRecord* RecordOf(CXDocument* document) {
  auto& record = document->Store().printRecord;
  if (!record) record = std::make_unique<VPrintRecord>();
  return record.get();
}

}  // namespace

namespace {

// The checks of 11 and 12: the table, the field's type, a current record.
void CheckBlobField(CXDocument* document, int16_t table, int16_t field) {
  // The table is checked first because the later questions are asked about it. The order also
  // decides which error is seen when several apply: type 5 comes before any other wrong type, and
  // the missing record comes last.
  if (table < 1 || table > CountTables(false)) document->RaiseError(kCXErrorNoSuchTable);
  const int16_t type = GetFieldType(table, field, false);
  if (type == kType5Field) document->RaiseError(kCXErrorFieldType5);
  if (type != kBlobField) document->RaiseError(kCXErrorBadFieldType);
  if (SelectedRecordNumber(table) < 1) document->RaiseError(kCXErrorNoRecord);
}

}  // namespace

// Reads the sheet from a BLOB field of the current record. The document may start at offset 0 or
// behind a header, so its start is found by probing for a known tag, and LoadAt then reads from
// that offset.
int32_t CXLoadFromField(CXPackage* package, const CXCommandArgs& args) {
  // The scope is built first because it turns the reference in argument 0 into the document, and
  // the document is what the errors below are raised on.
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // Cleared before the checks, so a load that fails early does not leave the answer of a former
  // one; LoadAt sets the flag anew once it has found a document.
  if (package) package->SetLoadedOlderDocument(false);
  const int16_t table = args.Word(1);
  const int16_t field = args.Word(2);
  CheckBlobField(document, table, field);
  VFieldStream stream(table, field, false);
  if (stream.OpenForRead() != 0) document->RaiseError(kCXErrorBadFileType);
  // The document may follow a leading header whose 16-bit length starts the
  // data; lengths past 65535 are tried in steps of 65536.
  const int32_t size = stream.GetSize();
  // Kept in 64 bits so that at + 8 and the steps of 65536 cannot overflow when the size is near
  // the 32-bit limit.
  int64_t at = 0;
  // A known tag at offset 0 settles the matter: at stays 0 and no header is looked for.
  if (!IsKnownTag(uint32_t(stream.ReadLong()))) {
    stream.SetPosition(0);
    // The cast makes the length unsigned. A stored 40000 read as a signed 16-bit number is -25536,
    // which would point before the start of the data.
    at = uint16_t(stream.ReadShortValue());
    bool found = false;
    // The 8 bytes are the tag and the version that LoadAt reads. With a length of 100 and 70000
    // bytes of data, offsets 100 and 65636 are tried and 131172 ends the search; an empty field
    // fails at the first test.
    for (; at + 8 <= size; at += 65536) {
      stream.SetPosition(int32_t(at));
      if (IsKnownTag(uint32_t(stream.ReadLong()))) {
        found = true;
        break;
      }
    }
    if (!found) document->RaiseError(kCXErrorNotADocument);
  }
  // Probing moved the position past the tag, and LoadAt takes the document to start wherever the
  // stream stands.
  stream.SetPosition(int32_t(at));
  LoadAt(package, document, &stream, true);
  return 0;
}

int32_t CXSaveToField(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int16_t table = args.Word(1);
  const int16_t field = args.Word(2);
  CheckBlobField(document, table, field);
  VFieldStream stream(table, field, false);
  if (stream.OpenForWrite() != 0) document->RaiseError(kCXErrorHostFailed);
  // Writing and closing can each fail, and both count. After a failed write the closing call below
  // is not made, as the || stops at the first half.
  const int16_t error = document->WriteDocument(&stream, false);
  // The closing write hands the data to the host.
  if (error != 0 || stream.CloseWrite(true) != 0) document->RaiseError(kCXErrorFileFailed);
  return 0;
}

int32_t CXLoadFromBlob(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // The slot holds the address of the host's handle, not the handle. A null or empty one has to be
  // refused before the handle is dereferenced for the stream.
  Handle blob = *static_cast<Handle*>(args.slots[1]);
  if (!blob || HandleByteSize(blob) <= 0) document->RaiseError(kCXErrorNotADocument);
  // The host's BLOB is read where it lies and stays the host's.
  VBlockStream stream(*blob, HandleByteSize(blob));
  if (stream.OpenForRead() != 0) document->RaiseError(kCXErrorHostFailed);
  // The document must start at the BLOB's first byte here; no header is looked for as it is for a
  // field.
  LoadAt(package, document, &stream, false);
  return 0;
}

int32_t CXSaveToBlob(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  Handle blob = nullptr;
  // The stream is given the address of blob because the handle is made during writing; blob is
  // null until then.
  VHandleStream stream(&blob);
  if (stream.OpenForWrite() != 0) scope.Document()->RaiseError(kCXErrorHostFailed);
  const int16_t error = scope.Document()->WriteDocument(&stream, false);
  // Closed after a failed write too, and before blob is disposed of or converted.
  stream.CloseWrite(true);
  // Nothing has taken the handle over yet, so it is released here before the error ends the
  // command.
  if (error != 0) {
    if (blob) gMemoryMgr->DisposeHandle(blob);
    scope.Document()->RaiseError(kCXErrorHostFailed);
  }
  // The host takes a handle of the layer.
  Handle result = gMemoryMgr->ToToolboxHandle(blob, 1);
  if (!result) scope.Document()->RaiseError(kCXErrorHostFailed);
  args.ResultPicture(result);
  return 0;
}

int32_t CXClearCells(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  // The four words are flags, any value other than 0 counting as set. They say what to clear; no
  // range is passed, so where to clear comes from the document's own state.
  scope.Document()->Clear(args.Word(1) != 0, args.Word(2) != 0, args.Word(3) != 0, args.Word(4) != 0, false);
  return 0;
}

int32_t CXCellsToBlob(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  Handle blob = nullptr;
  int16_t error = 0;
  {
    // The inner block ends the stream's life before blob is converted or disposed of, so the
    // stream cannot still be at work on the handle.
    VHandleStream stream(&blob);
    error = stream.OpenForWrite();
    if (error == 0) error = scope.Document()->WriteCellStream(&stream, nullptr);
    stream.CloseWrite(true);
  }
  // A failed write and a failed conversion both show as a null result and so share one error path.
  // blob may still be null there if the stream never got as far as making it.
  Handle result = error == 0 ? gMemoryMgr->ToToolboxHandle(blob, 1) : nullptr;
  if (!result) {
    if (blob) gMemoryMgr->DisposeHandle(blob);
    scope.Document()->RaiseError(kCXErrorHostFailed);
  }
  args.ResultPicture(result);
  return 0;
}

int32_t CXCellsFromBlob(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  Handle blob = *static_cast<Handle*>(args.slots[1]);
  if (!blob || HandleByteSize(blob) <= 0) document->RaiseError(kCXErrorNotADocument);
  VBlockStream stream(*blob, HandleByteSize(blob));
  if (stream.OpenForRead() != 0) document->RaiseError(kCXErrorHostFailed);
  const int16_t code = document->ReadCellStream(&stream, args.Word(2) != 0, args.Word(3) != 0, args.Word(4) != 0,
                                                args.Word(5) != 0, false);
  // A BLOB that holds no block of cells is refused, not ignored.
  if (code != 0) document->RaiseError(kCXErrorNotADocument);
  // A document can be without an area, and then there are no controls to bring up to date.
  if (CXPlugIn* area = document->Area()) area->RefreshControls(false);
  return 0;
}

int32_t CXOpenFile(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  SetOK(false);
  VStr<255> path;
  args.Text(1, &path);
  const int16_t flag = args.Word(2);
  // Only a path given by the caller is completed; one chosen in the dialog is used as it is. If
  // the path is still empty after the dialog, it is handled below like a missing file.
  if (path.GetLength() > 0) CompletePath(&path);
  else document->AskOpenPath(&path);
  if (path.GetLength() == 0 || !FileExists(&path)) {
    VStr<4> none;
    SetDocumentName(&none);
    document->RaiseError(kCXErrorCannotOpen);
  }
  // From here the variables say that the file was found, not that it was read: they are set before
  // OpenByType, and an error raised there does not reset them in this function.
  SetDocumentName(&path);
  SetOK(true);
  document->OpenByType(&path, FourCC("????"), flag != 0);
  return 0;
}

int32_t CXSaveFile(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  SetOK(false);
  VStr<255> path;
  args.Text(1, &path);
  const bool asTemplate = args.Word(2) != 0;
  const bool replace = args.Word(3) != 0;
  const int32_t format = args.Long(4);
  FourCharCode type = 0, creator = FourCC("QZCV");
  // The format is checked before the path is looked at, so an unknown number is refused even when
  // the dialog would have been shown. The dialog itself is not given the type chosen here.
  switch (format) {
    case 0: type = kCXDocumentTag; break;
    case 1: type = FourCC("TEXT"); break;
    case 2: type = FourCC("SYLK"), creator = FourCC("????"); break;
    case 3: type = FourCC("HTML"), creator = FourCC("MOSS"); break;
    default: document->RaiseError(kCXErrorBadFileType);
  }
  // A template overrides the type of any valid format; as this follows the switch, a bad format
  // number is refused for templates too.
  if (asTemplate) type = FourCC("CLRT"), creator = FourCC("QZCV");
  // Without a path SaveAs does the whole job, and its answer becomes OK. A false answer is no
  // error for the command, and the replace flag plays no part.
  if (path.GetLength() == 0) {
    VStr<255> chosen;
    const bool saved = document->SaveAs(false, asTemplate, &chosen);
    SetDocumentName(&chosen);
    SetOK(saved);
    return 0;
  }
  CompletePath(&path);
  // Tested after CompletePath, so that the check is made on the very path that will be written.
  if (FileExists(&path) && !replace) document->RaiseError(kCXErrorFileExists);
  if (!document->WriteByType(&path, type, creator)) document->RaiseError(kCXErrorFileFailed);
  // Only the native form makes the written file the document's own; a save as text, SYLK or HTML
  // leaves the document's file as it was.
  if (type == kCXDocumentTag) document->SetDocumentFile(&path);
  document->ClearModified();
  SetDocumentName(&path);
  SetOK(true);
  return 0;
}

// Works as CXSaveFile does, with two differences: format 0, the native form, is refused, and
// SetDocumentFile is not called, so an export to a given path does not become the document's own
// file.
int32_t CXExportFile(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  SetOK(false);
  VStr<255> path;
  args.Text(1, &path);
  const bool replace = args.Word(2) != 0;
  const int32_t format = args.Long(3);
  FourCharCode type = 0, creator = FourCC("QZCV");
  switch (format) {
    case 1: type = FourCC("TEXT"); break;
    case 2: type = FourCC("SYLK"), creator = FourCC("????"); break;
    case 3: type = FourCC("HTML"), creator = FourCC("MOSS"); break;
    default: document->RaiseError(kCXErrorBadFileType);
  }
  if (path.GetLength() == 0) {
    VStr<255> chosen;
    const bool saved = document->SaveAs(true, false, &chosen);
    SetDocumentName(&chosen);
    SetOK(saved);
    if (saved) document->ClearModified();
    return 0;
  }
  CompletePath(&path);
  if (FileExists(&path) && !replace) document->RaiseError(kCXErrorFileExists);
  if (!document->WriteByType(&path, type, creator)) document->RaiseError(kCXErrorFileFailed);
  document->ClearModified();
  SetDocumentName(&path);
  SetOK(true);
  return 0;
}

// SYLK data held in a BLOB, read into the sheet at offset (0, 0) with the
// settings applied, as a SYLK file is read. A BLOB that holds no SYLK, or
// one that fails to read, is dropped: the command raises nothing.
int32_t CXSylkFromBlob(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  Handle blob = *static_cast<Handle*>(args.slots[1]);
  if (!blob || HandleByteSize(blob) <= 0) return 0;
  VBlockStream stream(*blob, HandleByteSize(blob));
  if (stream.OpenForRead() != 0) return 0;
  // A failure in ReadByType changes the document's last error, so the former value is kept for the
  // catch to put back.
  const int32_t kept = document->LastError();
  try {
    document->ReadByType(&stream, FourCC("SYLK"));
  } catch (const CXLanguageErrorKind&) {
    // The failure is the command's to drop, and is not kept as its error.
    document->SetLastError(kept);
  }
  // Reached after a dropped failure as well, so the controls are also refreshed for whatever had
  // been read before it.
  stream.CloseRead();
  if (CXPlugIn* area = document->Area()) area->RefreshControls(false);
  return 0;
}

int32_t CXSetInformation(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  DocumentInfo& info = scope.Document()->Information();
  // Arguments 1 to 4 go to texts 0 to 3, and argument 5, a long text, to text 4. Each text is
  // replaced, so an empty argument empties it.
  for (int32_t i = 0; i < 4; ++i) {
    VStr<255> text;
    args.Text(1 + i, &text);
    info.Text(i).SetString(&text);
  }
  VUniString note;
  args.LongText(5, &note);
  info.Text(4).SetString(&note);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXGetInformation(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  DocumentInfo& info = scope.Document()->Information();
  for (int32_t i = 0; i < 4; ++i) args.SetText(1 + i, &info.Text(i), 255);
  {
    auto* record = static_cast<CXHostLongText*>(args.slots[5]);
    VUniString note;
    note.SetString(&info.Text(4));
    // Only the copy is cut, so a longer note comes back shortened while the stored one keeps its
    // full length.
    if (note.GetLength() > 255) note.SetLength(255);
    const int32_t length = note.GetLength();
    // An empty note still gets a handle, of 0 bytes, and only the copying is skipped; a null
    // handle therefore means that memory ran out.
    Handle text = AllocHandle(length);
    if (!text) scope.Document()->RaiseError(kCXErrorHostFailed);
    if (length > 0) (void)note.GetTextBytes(*text, length, kCharSetMac);
    record->text = text;
    record->length = int16_t(length);
  }
  auto date = [](VDate& value) {
    VDateRecord d{};
    value.GetDate(&d);
    return CXHostDate{d.day, d.month, d.year};
  };
  args.SetDate(6, date(info.Created()));
  args.SetLong(7, info.CreatedTime().GetTime());
  args.SetDate(8, date(info.Modified()));
  args.SetLong(9, info.ModifiedTime().GetTime());
  return 0;
}

int32_t CXPrintDocument(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  (void)scope.Document()->Print(false, false, 0);
  return 0;
}

int32_t CXPrintFormulaListing(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  (void)scope.Document()->PrintFormulas();
  return 0;
}

int32_t CXSetPrintText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t selector = args.Long(1);
  // Selectors 1 to 6 become the enumeration values 0 to 5, so the range has to be checked before
  // the cast below.
  if (selector < 1 || selector > 6) scope.Document()->RaiseError(kCXErrorBadPrintText);
  VStr<255> text;
  args.Text(2, &text);
  scope.Document()->PrintOptions().SetText(CXPrintOptions::Text(selector - 1), &text);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXGetPrintText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t selector = args.Long(1);
  if (selector < 1 || selector > 6) scope.Document()->RaiseError(kCXErrorBadPrintText);
  VStr<255> text;
  scope.Document()->PrintOptions().GetText(CXPrintOptions::Text(selector - 1), &text);
  // The result is limited to 79 characters, while CXSetPrintText takes its text through a string
  // of up to 255.
  if (text.GetLength() > 79) text.SetLength(79);
  args.ResultText(&text, 79);
  return 0;
}

int32_t CXSetPrintNumber(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  CXPrintOptions& print = document->PrintOptions();
  const int32_t selector = args.Long(1);
  const int32_t value = args.Long(2);
  // Margins are kept in 16 bits, the first and last lines in full and the switches as 0 or 1. A
  // margin of 65537 is thus stored as 1.
  switch (selector) {
    case 0: print.leftMargin = Low16(value); break;
    case 1: print.topMargin = Low16(value); break;
    case 2: print.rightMargin = Low16(value); break;
    case 3: print.bottomMargin = Low16(value); break;
    case 4: print.firstColumn = value; break;
    case 5: print.lastColumn = value; break;
    case 6: print.firstRow = value; break;
    case 7: print.lastRow = value; break;
    case 8: print.printHeaders = Flag(value); break;
    case 9: print.centre = Flag(value); break;
    case 10: print.usedPartOnly = Flag(value); break;
    case 11: print.separatorLines = Flag(value); break;
    case 12: print.printGrid = Flag(value); break;
    // These are the paper size and smallest margins that CXGetPrintNumber works out from the print
    // record. They can be read but not set, and have an error of their own, apart from that for an
    // unknown selector.
    case 13: case 14: case 15: case 16: case 17: case 18: document->RaiseError(kCXErrorReadOnlySetting); break;
    case 19: {
      // The settings are read, changed in one member and written back, so the others in the record
      // survive.
      VPrintRecord* record = RecordOf(document);
      PrintSettings settings;
      record->GetSettings(&settings);
      settings.landscape = Flag(value);
      record->SetSettings(settings);
      break;
    }
    default: document->RaiseError(kCXErrorBadSetting);
  }
  document->SetModified();
  return 0;
}

int32_t CXGetPrintNumber(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const CXPrintOptions& print = document->PrintOptions();
  const int32_t selector = args.Long(1);
  int32_t width = 0, height = 0, margins[4] = {0, 0, 0, 0};
  // Only these selectors need the print record, so asking for another one does not create it.
  // Selector 19 is answered inside this block and has no case in the switch below.
  if (selector >= 13 && selector <= 19) {
    VPrintRecord* record = RecordOf(document);
    record->GetPaperSize(&width, &height);
    record->GetMinMargins(&margins[0], &margins[1], &margins[2], &margins[3]);
    if (selector == 19) {
      PrintSettings settings;
      record->GetSettings(&settings);
      return settings.landscape != 0 ? 1 : 0;
    }
  }
  switch (selector) {
    case 0: return print.leftMargin;
    case 1: return print.topMargin;
    case 2: return print.rightMargin;
    case 3: return print.bottomMargin;
    case 4: return print.firstColumn;
    case 5: return print.lastColumn;
    case 6: return print.firstRow;
    case 7: return print.lastRow;
    case 8: return print.printHeaders;
    case 9: return print.centre;
    case 10: return print.usedPartOnly;
    case 11: return print.separatorLines;
    case 12: return print.printGrid;
    case 13: return RecordToPixels(width);
    case 14: return RecordToPixels(height);
    // The selector picks a margin in the order GetMinMargins filled them; 17, for example, reads
    // margins[2].
    case 15: case 16: case 17: case 18: return RecordToPixels(margins[selector - 15]);
    default: document->RaiseError(kCXErrorBadSetting);
  }
  return 0;
}
