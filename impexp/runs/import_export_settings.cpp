/*
 * Keeps the state of one import or export run: its delimiters, file, stream, column lists and
 * format object, and builds the readers and writers for the file formats. For an import,
 * OpenImportFile opens the stream, DetectFormat tries readers until one accepts the header,
 * ResetImport has that reader make the columns, and the column builders then bind those to fields
 * or variables. For an export, a format object is set first and the builders append columns
 * constructed with it. The settings can also be written to a stream and read back, so
 * WriteToStream and ReadFromStream must keep the same order. The last alert and the form services
 * are shared by all settings objects.
 */
#include "impexp/runs/import_export_settings.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/formats/dbf_format.h"
#include "impexp/formats/dif_format.h"
#include "impexp/formats/import_export_format.h"
#include "impexp/formats/qzie_format.h"
#include "impexp/formats/sylk_format.h"
#include "impexp/formats/text_formats.h"
#include "impexp/formats/xml_format.h"
#include "impexp/runs/form_columns.h"
#include "impexp/runs/import_export_column.h"
#include "language/language.h"

namespace {

constexpr int16_t kAlertList = 441;
constexpr int16_t kTableNameList = 22;
constexpr uint8_t kOrderMarkWritten = 2;
constexpr uint8_t kOrderMarkOther = 1;

// Only the latest alert is kept; each ShowImportExportAlert overwrites it.
ImportExportAlertNote gLastAlert = {-1, 0, {0}, {0}};

// Copies the length byte and the text, so the target needs from[0] + 1 bytes, 256 at most. Nothing
// is checked here: neither pointer may be null.
void CopyP(StringPtr to, ConstStringPtr from) { std::memcpy(to, from, size_t(from[0]) + 1); }

// The list item of an alert kind.
int16_t AlertItem(int16_t kind) {
  // Alert kinds and list items are numbered separately. A kind without an item gives 0, and the
  // alert is then logged with an empty message but still with its kind and code.
  switch (kind) {
    case kAlertNoRecords: return 1;
    case 11: return 2;
    case kAlertCannotOpen: return 3;
    case kAlertCannotCreate: return 4;
    case kAlertSettingsVersion: return 5;
    case 15: return 6;
    case 16: return 7;
    default: return 0;
  }
}

// The text goes through VMacString, whose stream form GetString reads back. Change both together.
int16_t PutString(VStream* stream, ConstStringPtr text) {
  VMacString s;
  s.SetPString(text, kCharSetMac);
  s.WriteToStream(stream, 0);
  return stream->GetError();
}

// The text is emptied before any error is looked at, so the caller never keeps an old value. A
// string that fails to convert while the stream itself has no error reads as empty and returns 0,
// and the caller goes on.
int16_t GetString(VStream* stream, StringPtr text) {
  VMacString s;
  int32_t err = s.ReadFromStream(stream, 0);
  text[0] = 0;
  if (stream->GetError() != 0) return stream->GetError();
  if (err == 0) s.GetPString(text, 255, kCharSetMac);
  return 0;
}

uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// The type code a file's extension gives when the file keeps none.
OSType TypeOfExtension(ConstStringPtr path) {
  static const struct {
    const char* extension;
    OSType type;
  } kMap[] = {{"txt", FourCC("TEXT")}, {"dif", FourCC("DIFF")}, {"slk", FourCC("SYLK")}, {"dbf", FourCC("DBFF")}, {"qzie", FourCC("QZIE")}, {"xml", FourCC("QXML")}};
  // Searches backward from the last character and stops at a backslash, so a dot in a folder name
  // is not taken for an extension: "C:\a.b\data" stops at the second backslash and gives 0.
  int32_t dot = path[0];
  while (dot >= 1 && path[dot] != '.' && path[dot] != '\\') --dot;
  if (dot < 1 || path[dot] != '.') return 0;
  char extension[8] = {0};
  int32_t n = path[0] - dot;
  // The longest known extension has 4 letters, and the limit also keeps the copy inside the 8-byte
  // buffer with its closing zero. For "x.TXT" the length is 5 and the dot is at 2, so n is 3 and
  // the lowered text is "txt".
  if (n <= 0 || n > 4) return 0;
  for (int32_t i = 0; i < n; ++i) {
    char c = char(path[dot + 1 + i]);
    extension[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  }
  for (const auto& entry : kMap)
    if (std::strcmp(entry.extension, extension) == 0) return entry.type;
  return 0;
}

}  // namespace

OSType FileTypeOfFormat(uint8_t kind) {
  // Indexed by the format number, so the order must follow the kFormat constants. A new format
  // needs an entry here as well as a new upper bound in the test below.
  static const OSType kTypes[] = {FourCC("TEXT"), FourCC("TEXT"), FourCC("DIFF"), FourCC("SYLK"), FourCC("DBFF"), FourCC("QZIE"), FourCC("QXML")};
  return kind <= kFormatXml ? kTypes[kind] : 0;
}

ImportExportAlertNote& ImportExportLastAlert() { return gLastAlert; }

// Records the alert for ImportExportLastAlert and logs it; nothing waits for an answer. A null
// path is allowed and leaves the recorded path empty.
void ShowImportExportAlert(int16_t kind, int16_t code, ConstStringPtr path, ConstStringPtr secondText) {
  Str255 message = {0};
  int16_t item = AlertItem(kind);
  if (item > 0) GetIndexedString(message, kAlertList, item);
  gLastAlert.kind = kind;
  gLastAlert.code = code;
  CopyP(gLastAlert.message, message);
  gLastAlert.path[0] = 0;
  if (path) CopyP(gLastAlert.path, path);
  // Headless: the alert goes to the server's log.
  std::fprintf(stderr, "QZServer: import/export: %.*s (kind %d, code %d)%s%.*s\n", int(message[0]),
               reinterpret_cast<const char*>(message + 1), kind, code, path && path[0] ? ": " : "",
               path ? int(path[0]) : 0, path ? reinterpret_cast<const char*>(path + 1) : "");
}

ImportExportSettings::ImportExportSettings(uint8_t plain) : tableNumber(0), plainCommand(plain) {
  Str255 item;
  GetIndexedString(item, kTableNameList, 15);
  char count[16];
  // The proposed table name is the list item followed by the number the next table would get. With
  // 12 tables and an item of 5 bytes, the count is "13", n is 2 and the name has 7 bytes.
  int32_t n = std::snprintf(count, sizeof count, "%d", int(TableCount() + 1));
  // A Pascal string holds 255 bytes at most. When the item leaves too little room, the number
  // loses its last digits, since only newTableName[0] - item[0] bytes of it are copied.
  newTableName[0] = uint8_t(item[0] + n > 255 ? 255 : item[0] + n);
  std::memcpy(newTableName + 1, item + 1, item[0]);
  std::memcpy(newTableName + 1 + item[0], count, size_t(newTableName[0] - item[0]));
  // The first byte, 10, is the length of the name that follows it.
  static const uint8_t kLatin1[] = "\x0AISO-8859-1";
  CopyP(encoding, kLatin1);
  ResetDelimiters();
}

ImportExportSettings::~ImportExportSettings() {
  // Puts the table's selection back even when a run ended early. The column lists go before the
  // format object they were constructed with.
  RestoreSelection();
  DeleteColumnList(exportColumns);
  DeleteColumnList(importColumns);
  delete formatObject;
}

// Depends on platform and format, so call it again after either changes if the delimiters are to
// follow. It replaces all three delimiter blocks, including any read from a settings stream.
void ImportExportSettings::ResetDelimiters() {
  uint8_t field = kDefaultFieldDelimiter, record = kDefaultRecordDelimiter;
  GetDelimiterSettings(&field, &record);
  // Each block has 4 bytes, and those not set below must be zero.
  std::memset(fieldEnd, 0, 4);
  std::memset(recordEnd, 0, 4);
  std::memset(fileEnd, 0, 4);
  fieldEnd[0] = field;
  recordEnd[0] = record;
  // On platform 2 a record delimiter of 13 becomes the pair 13, 10. Another delimiter chosen by
  // the user stays a single byte.
  if (platform == 2 && record == 13) recordEnd[1] = 10;
  // Fixed-width records have no field delimiter. DetectFormat clears the same byte when it tries
  // that format.
  if (format == kFormatFixed) fieldEnd[0] = 0;
}

// The table's selection set aside while a run covers all its records: a
// named set whose name (bytes 2, 1, 3) no language name can spell.
const uint8_t kPrivateSetName[] = {3, 2, 1, 3};

void ImportExportSettings::SetAllRecordsAside(int16_t table) {
  // Only one selection can be set aside at a time. A second call would otherwise replace the saved
  // set with the all-records selection, and the user's own selection would be lost.
  if (savedSelection_ || table < 1 || table > TableCount()) return;
  TableState* state = CurrentTableState(table);
  // The flag is set only once the set exists, so RestoreSelection never uses a set that was not
  // made. It is set before the records are selected, so a failure there is still undone.
  if (CreateSetFromSelection(kPrivateSetName, table, state ? state->position : -1) != 0) return;
  savedSelection_ = true;
  // A failure stays in EngineError, which stops the run that asked.
  (void)SelectAllRecords(table);
}

void ImportExportSettings::RestoreSelection() {
  if (!savedSelection_) return;
  savedSelection_ = false;
  (void)UseSet(kPrivateSetName, nullptr, nullptr);  // a failure stays in EngineError
  // The set is removed after use, so it stays in the list only while a selection is set aside.
  RemoveSetFromList(kPrivateSetName);
}

// The old table's selection must come back before the new table's is set aside: both use the same
// set name and flag, and SetAllRecordsAside does nothing while the flag is on.
void ImportExportSettings::SetTable(int16_t table) {
  if (allRecords) RestoreSelection();
  tableNumber = table;
  if (allRecords) SetAllRecordsAside(table);
}

// Inserts the column after the given one, at the front when "after" is null or the list is empty,
// and at the end when "after" is not in the list. The list owns the new column; the returned
// pointer is for filling it in. Null means no memory, with the list unchanged.
ImportExportColumn* ImportExportSettings::AppendImportColumn(uint8_t type, ConstStringPtr name, int16_t width,
                                                              ImportExportColumn* after) {
  ImportExportColumn* c = new (std::nothrow) ImportExportColumn(formatObject, type, name, true);
  if (!c) return nullptr;
  c->width = width;
  bool inList = false;
  // Looks for "after" by address only, so a pointer from another list is never followed or
  // changed.
  for (ImportExportColumn* k = importColumns; k && after; k = k->next) inList = inList || k == after;
  if (!importColumns || !after) {
    c->next = importColumns;
    importColumns = c;
  } else if (inList) {
    c->next = after->next;
    after->next = c;
  } else {
    ImportExportColumn* last = importColumns;
    while (last->next) last = last->next;
    last->next = c;
  }
  return c;
}

ImportExportColumn* ImportExportSettings::AppendImportColumnAtEnd(uint8_t type, ConstStringPtr name, int16_t width) {
  ImportExportColumn* last = importColumns;
  while (last && last->next) last = last->next;
  // A null "after" means the front of the list, which is also the end only while the list is
  // empty.
  if (!last) return AppendImportColumn(type, name, width, nullptr);
  return AppendImportColumn(type, name, width, last);
}

void ImportExportSettings::FreeImportColumns() {
  DeleteColumnList(importColumns);
  // The pointer is cleared because the destructor deletes the list again; the same holds for the
  // export list and the format object.
  importColumns = nullptr;
}

void ImportExportSettings::FreeExportColumns() {
  DeleteColumnList(exportColumns);
  exportColumns = nullptr;
}

void ImportExportSettings::DeleteFormatObject() {
  delete formatObject;
  formatObject = nullptr;
}

// The reader makes the columns anew, so sources bound earlier are lost and must be bound again.
// Without a format object the list ends empty and the result is 0.
int16_t ImportExportSettings::ResetImport() {
  FreeImportColumns();
  return formatObject ? formatObject->ReadColumns() : 0;
}

// Replaces the reader with one of the two text readers; another kind changes nothing. The import
// columns are freed and not rebuilt here, so ResetImport has to follow. Unlike DetectFormat, it
// keeps the new reader whatever ReadHeader returns.
void ImportExportSettings::SwitchTextFormat(uint8_t kind) {
  if (kind != kFormatDelimited && kind != kFormatFixed) return;
  FreeImportColumns();
  // The size must be taken before the old format object is deleted.
  const int32_t size = formatObject ? formatObject->fileSize : (stream ? stream->GetSize() : 0);
  DeleteFormatObject();
  format = kind;
  formatObject = NewTextFormat(kind, this, size);
  if (formatObject) {
    formatObject->MoveReader(0);
    formatObject->ReadHeader();
  }
}

void ImportExportSettings::CloseFile() {
  if (stream) {
    // Serves streams opened either way: when closing for writing reports an error, the stream is
    // closed for reading. The stream goes before the file it was opened on.
    if (stream->CloseWrite(true) != 0) stream->CloseRead();
    delete stream;
    stream = nullptr;
  }
  ReleaseFile();
}

void ImportExportSettings::ReleaseFile() {
  if (file) {
    if (file->GetState() >= 4) (void)file->Close(false);  // the runs check their own writes
    delete file;
    file = nullptr;
  }
}

// The file object gets its type code from the current format, so set the format first. An empty
// path returns false and leaves the present file alone.
bool ImportExportSettings::SetFilePath(ConstStringPtr path) {
  if (!path || path[0] == 0) return false;
  VFile* f = new VFile(path, FileTypeOfFormat(format), kImportExportCreator, 1);
  if (!f) return false;
  ReleaseFile();
  file = f;
  // Reads the path back from the file object, so documentPath holds the full path rather than the
  // text passed in.
  FilePath(documentPath);
  return true;
}

// Gives an empty path when there is no file. The buffer must hold 256 bytes.
void ImportExportSettings::FilePath(StringPtr path) const {
  path[0] = 0;
  if (!file) return;
  VMacString s;
  file->GetFullPath(&s);
  s.GetPString(path, 255, kCharSetMac);
}

// Puts a base-class object in formatObject, so that export columns have a format object to be
// constructed with before a real writer is chosen.
bool ImportExportSettings::MakeExportPlaceholder() {
  DeleteFormatObject();
  formatObject = new (std::nothrow) ImportExportFormat(this);
  return formatObject != nullptr;
}

bool ImportExportSettings::ChooseImportFile() {
  // Headless: the open-file dialog answers cancelled.
  return OpenImportFile(nullptr, false);
}

bool ImportExportSettings::ChooseExportFile() { return false; }

// Takes over newFile: it is either kept in "file" or deleted here, so the caller must not use it
// after the call. True means that a reader accepted the file and was asked for its columns.
bool ImportExportSettings::OpenImportFile(VFile* newFile, bool showErrors) {
  if (!newFile) return false;
  Str255 newPath;
  {
    VMacString s;
    newFile->GetFullPath(&s);
    s.GetPString(newPath, 255, kCharSetMac);
  }
  FilePath(documentPath);
  // Compares the full paths byte by byte, so a difference in case counts as another file. The same
  // path keeps the open file and stream and only repeats the detection.
  const bool same = file && newPath[0] == documentPath[0] &&
                    std::memcmp(newPath + 1, documentPath + 1, newPath[0]) == 0;
  if (!same) {
    // The new stream is opened before the old one is closed, so when the opening fails, the
    // previous file, its columns and its reader stay in place.
    VFileStream* s = new VFileStream(newFile, 0);
    int16_t err = s ? s->OpenForRead() : int16_t(-108);
    if (err != 0) {
      if (showErrors) ShowImportExportAlert(kAlertCannotOpen, err, newPath, nullptr);
      delete s;
      delete newFile;
      return false;
    }
    CloseFile();
    FreeImportColumns();
    DeleteFormatObject();
    file = newFile;
    stream = s;
    CopyP(documentPath, newPath);
  } else {
    delete newFile;
    FreeImportColumns();
    DeleteFormatObject();
  }
  OSType type = file->GetType();
  if (type == 0 || type == FourCC("?" "???")) type = TypeOfExtension(documentPath);
  // showErrors also serves as probeText, so it affects the order in which readers are tried on a
  // text file.
  DetectFormat(stream->GetSize(), type, showErrors);
  if (formatObject) {
    ResetImport();
    return true;
  }
  if (!same) ShowImportExportAlert(kAlertCannotOpen, 3, documentPath, nullptr);
  else CloseFile();
  return false;
}

// Leaves the accepted reader in formatObject and its kind in format. When no reader accepts the
// file, formatObject is null and format keeps its former value, so callers must test the object
// and not the format.
void ImportExportSettings::DetectFormat(int32_t fileSize, OSType fileType, bool probeText) {
  DeleteFormatObject();
  if (!stream) return;
  // A text that opens with a UTF-16 byte-order mark is no text of ours:
  // reading it as bytes would store every other byte as a zero. Only XML
  // reads it.
  uint8_t mark[2] = {0, 0};
  int32_t count = 2;
  stream->SetPosition(0);
  stream->Read(mark, &count);
  stream->SetPosition(0);
  // Read puts the number of bytes it got into count, so a file shorter than 2 bytes is never taken
  // for UTF-16. While this is true, only the XML attempt can succeed.
  const bool wide = count == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));

  auto attempt = [&](uint8_t kind) -> bool {
    if (wide) return false;
    ImportExportFormat* f = NewFormatReader(kind, this, fileSize);
    if (!f) return false;
    // A new reader starts where the stream is: the attempt before it may
    // have left it anywhere.
    stream->SetPosition(0);
    f->MoveReader(0);
    if (f->ReadHeader() == 0) {
      formatObject = f;
      format = kind;
      return true;
    }
    delete f;
    return false;
  };
  auto attemptFixed = [&]() -> bool {
    if (wide) return false;
    uint8_t saved = fieldEnd[0];
    const bool wasFixed = format == kFormatFixed;
    // The delimiter is cleared before the reader is made and its header read. It is put back on
    // failure, because the delimited attempt that may follow needs it.
    fieldEnd[0] = 0;
    ImportExportFormat* f = NewTextFormat(kFormatFixed, this, fileSize);
    if (!f) {
      fieldEnd[0] = saved;
      return false;
    }
    stream->SetPosition(0);
    f->MoveReader(0);
    // Settings that already say fixed width are believed even when the header is not accepted.
    // Attempts change format only on success, so wasFixed still reflects what the caller had set.
    if (f->ReadHeader() == 0 || wasFixed) {
      formatObject = f;
      format = kFormatFixed;
      return true;
    }
    delete f;
    fieldEnd[0] = saved;
    return false;
  };
  // True when XML decided: the reader is kept, or the document was refused
  // (it is XML that cannot be read: no text format is to store its lines).
  auto attemptXml = [&]() -> bool {
    XmlFormat* f = new (std::nothrow) XmlFormat(this, fileSize);
    if (!f) return false;
    // The probe comes first, and ReadHeader runs only if it succeeds. Refused() has to be asked
    // before the object is deleted.
    if (f->ProbeXml() == 0 && f->ReadHeader() == 0) {
      formatObject = f;
      format = kFormatXml;
      return true;
    }
    const bool refused = f->Refused();
    delete f;
    stream->SetPosition(0);
    return refused;
  };
  // A command of the text group never tries XML.
  switch (fileType) {
    // A type that names its format gets that one reader and no second try: a DIFF file with a bad
    // header ends without a reader.
    case FourCC("SYLK"): attempt(kFormatSylk); return;
    case FourCC("DIFF"): attempt(kFormatDif); return;
    case FourCC("DBFF"): case FourCC("BINA"): attempt(kFormatDbf); return;
    case FourCC("QZIE"): attempt(kFormatQzie); return;
    case FourCC("TEXT"): case FourCC("QCSV"): case FourCC("QPRN"): case FourCC("QXML"):
      // With probing on and the settings already on delimited text, that reader goes first, ahead
      // of XML and SYLK.
      if (probeText && format == kFormatDelimited && attempt(kFormatDelimited)) return;
      if (!plainCommand) {
        // True can also mean a refused document. Returning here with no reader is what keeps the
        // text readers away from it.
        if (attemptXml()) return;
        if (attempt(kFormatSylk)) return;
        if (attempt(kFormatDelimited)) return;
        if (attemptFixed()) return;
      }
      attempt(kFormatDelimited);
      return;
    default:
      // For an unknown type the four non-text readers go first, each one only if those before it
      // failed. Fixed width is tried before delimited here, the reverse of the text group.
      if (attempt(kFormatSylk) || attempt(kFormatDif) || attempt(kFormatDbf) || attempt(kFormatQzie)) return;
      if (!plainCommand && attemptXml()) return;
      if (attemptFixed()) return;
      attempt(kFormatDelimited);
      return;
  }
}

// --- Settings stream ----------------------------------------------------------------

int16_t ImportExportSettings::WriteToStream(VStream* s) {
  // The byte order is fixed before the first write. The single writes are not checked; the
  // stream's error state at the end is the result.
  s->SetByteOrder(kOrderLittle, kOrderLittle);
  s->WriteLong(int32_t(kImportExportHostVersion));
  s->WriteShort(kSettingsVersion);
  s->WriteByte(kOrderMarkWritten);
  s->WriteShort(tableNumber);
  s->WriteByte(format);
  s->WriteShort(savedFormNumber);
  s->WriteShort(formNumber);
  s->WriteByte(separatorStyle);
  for (const uint8_t* block : {alphaPad, numberPad, datePad, fieldEnd, recordEnd, fileEnd}) s->WriteBytes(block, 4);
  // The order of these 12 bytes is part of the format. ReadFromStream takes them back by index, so
  // a change here needs the same change there.
  const uint8_t flags[12] = {reserved37, platform, reserved39, useForm, reserved41, reserved42,
                             allRecords, advanced, createTable, writeTitle, writeColumnNames, writeLineNumbers};
  s->WriteBytes(flags, 12);
  s->WriteLong(firstLine);
  PutString(s, title);
  s->WriteByte(fastArrays);
  s->WriteShort(importMode);
  PutString(s, newTableName);
  // An open file's path takes precedence over the stored one, which is written only when no file
  // is set.
  if (file) FilePath(documentPath);
  PutString(s, documentPath);
  // The byte says whether the XML block follows, so settings of another format carry only this 0.
  const uint8_t xml = format == kFormatXml ? 1 : 0;
  s->WriteByte(xml);
  if (xml) {
    PutString(s, encoding);
    const uint8_t dtd[5] = {noDTD, validXmlNames, generateDTD, dtdInside, referExternalDTD};
    s->WriteBytes(dtd, 5);
    PutString(s, externalDTDPath);
    s->WriteByte(referXSL);
    PutString(s, xslPath);
    s->WriteByte(validate);
    s->WriteByte(referAlternateDTD);
    PutString(s, alternateDTDPath);
  }
  WriteColumns(s);
  return s->GetError();
}

// Fills the settings as it reads, so after an error the members already read keep their new
// values. settingsLoaded is set once the part before the columns has been read without error.
int16_t ImportExportSettings::ReadFromStream(VStream* s) {
  s->SetByteOrder(kOrderLittle, kOrderLittle);
  uint32_t host = uint32_t(s->ReadLong());
  int16_t version = s->ReadShortValue();
  uint8_t mark = s->ReadByte();
  if (s->GetError() != 0) return s->GetError();
  // The first values were read before the byte order was known, so they are swapped by hand: a
  // version read as 0x0200 becomes 2. The stream then swaps everything after the mark itself.
  if (mark == kOrderMarkOther) {
    host = Swap32(host);
    version = int16_t(((uint16_t(version) >> 8) | (uint16_t(version) << 8)) & 0xFFFF);
    s->SetByteOrder(kOrderBig, kOrderLittle);
  }
  (void)host;
  if (version != 1 && version != 2) {
    ShowImportExportAlert(kAlertSettingsVersion, version, nullptr, nullptr);
    return kAlertSettingsVersion;
  }
  tableNumber = s->ReadShortValue();
  format = s->ReadByte();
  savedFormNumber = s->ReadShortValue();
  formNumber = s->ReadShortValue();
  separatorStyle = s->ReadByte();
  for (uint8_t* block : {alphaPad, numberPad, datePad, fieldEnd, recordEnd, fileEnd}) s->ReadBytes(block, 4);
  uint8_t flags[12] = {0};
  s->ReadBytes(flags, 12);
  // Checked before the flags are taken over, so a short read does not spread zeros or partial
  // bytes into the members.
  if (s->GetError() != 0) return s->GetError();
  reserved37 = flags[0], platform = flags[1], reserved39 = flags[2], useForm = flags[3];
  reserved41 = flags[4], reserved42 = flags[5], allRecords = flags[6], advanced = flags[7];
  createTable = flags[8], writeTitle = flags[9], writeColumnNames = flags[10], writeLineNumbers = flags[11];
  firstLine = s->ReadLong();
  if (GetString(s, title)) return s->GetError();
  fastArrays = s->ReadByte();
  importMode = s->ReadShortValue();
  if (GetString(s, newTableName) || GetString(s, documentPath)) return s->GetError();
  // Version 1 has no XML byte. It must not be read there, or every value of the column list after
  // it would be shifted by one byte.
  if (version == 2 && s->ReadByte() == 1) {
    if (GetString(s, encoding)) return s->GetError();
    noDTD = s->ReadByte(), validXmlNames = s->ReadByte(), generateDTD = s->ReadByte();
    dtdInside = s->ReadByte(), referExternalDTD = s->ReadByte();
    if (GetString(s, externalDTDPath)) return s->GetError();
    referXSL = s->ReadByte();
    if (GetString(s, xslPath)) return s->GetError();
    validate = s->ReadByte(), referAlternateDTD = s->ReadByte();
    if (GetString(s, alternateDTDPath)) return s->GetError();
  }
  if (s->GetError() != 0) return s->GetError();
  settingsLoaded = 1;
  // With a reader in place, the column list is left unread in the stream and the caller continues
  // with ReadImportColumns, which fills the columns the reader made. Otherwise the export columns
  // are read at once.
  if (!formatObject || !formatObject->reader) return ReadExportColumns(s);
  return 0;
}

int16_t ImportExportSettings::WriteColumns(VStream* s) {
  // The format object decides which list is written: the import columns for a reader, the export
  // columns for a writer or when there is none.
  const bool importing = formatObject && formatObject->reader;
  ImportExportColumn* list = importing ? importColumns : exportColumns;
  int16_t count = 0;
  for (ImportExportColumn* c = list; c; c = c->next) ++count;
  s->WriteShort(count);
  for (ImportExportColumn* c = list; c; c = c->next) {
    const bool field = c->source && c->source->IsField();
    // Table 0 and field 0 mark a column that is not a field, and only then does a name follow. A
    // column without a source writes its own name.
    s->WriteShort(field ? c->source->table : 0);
    s->WriteShort(field ? c->source->field : 0);
    if (!field) PutString(s, c->source ? c->source->name : c->name);
    uint8_t type = c->type;
    int16_t width = c->width;
    // An import column bound to a field is saved with the type and length of that field in the
    // table, not those found in the document.
    if (importing && field) {
      type = c->source->SourceFieldType();
      Handle d = TableDescriptorOf(c->source->table);
      width = d ? FieldGet16(d, c->source->field, kFieldAlphaLength) : 0;
    }
    s->WriteByte(type);
    s->WriteShort(width);
    PutString(s, c->displayFormat);
    s->WriteShort(c->dateTimeFormat);
  }
  return s->GetError();
}

int16_t ImportExportSettings::ReadImportColumns(VStream* s) { return ReadColumnList(s, true); }
int16_t ImportExportSettings::ReadExportColumns(VStream* s) { return ReadColumnList(s, false); }

// An import entry fills the existing column at the same position, and entries beyond the list are
// appended: with 3 columns and a count of 5, three are updated and two added. Export entries are
// appended to whatever the list holds, so free it first for a fresh list. After an error the
// columns already handled stay.
int16_t ImportExportSettings::ReadColumnList(VStream* s, bool importing) {
  int16_t count = s->ReadShortValue();
  if (s->GetError() != 0) return s->GetError();
  // A count beyond what a table can hold is damage, not a list.
  if (count < 0 || count > kMaxFields) return -50;
  ImportExportColumn* existing = importing ? importColumns : nullptr;
  for (int16_t i = 0; i < count; ++i) {
    int16_t table = s->ReadShortValue();
    int16_t field = s->ReadShortValue();
    if (s->GetError() != 0) return s->GetError();
    Handle d = table > 0 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
    // The numbers are tested against the current structure before they are used, since the stream
    // may come from another database.
    const bool isField = d && field > 0 && field <= DescriptorFieldCount(d);
    Str255 name = {0};
    if (!isField && GetString(s, name)) return s->GetError();
    uint8_t type = s->ReadByte();
    int16_t width = s->ReadShortValue();
    Str255 display = {0};
    if (GetString(s, display)) return s->GetError();
    int16_t dateTime = s->ReadShortValue();
    if (s->GetError() != 0) return s->GetError();
    ColumnSource source(isField ? table : 0, isField ? field : 0, name);
    ImportExportColumn* c = nullptr;
    if (importing) {
      c = existing ? existing : AppendImportColumnAtEnd(type, nullptr, width);
      if (!c) return -108;
      // An entry with neither a field nor a name leaves the column's present source alone.
      if (isField || name[0]) c->SetSource(&source);
      // An appended column is the last one, so its next is null and the following entry is
      // appended too.
      existing = c->next;
    } else {
      c = new (std::nothrow) ImportExportColumn(formatObject, source);
      if (!c) return -108;
      ImportExportColumn** tail = &exportColumns;
      while (*tail) tail = &(*tail)->next;
      *tail = c;
    }
    // These override what the column's constructor chose, so they must come after it.
    c->type = type;
    c->width = width;
    CopyP(c->displayFormat, display);
    c->dateTimeFormat = dateTime;
  }
  return 0;
}

// --- Column builders ------------------------------------------------------------------

namespace {
// Decides which field types can be moved as a column. The import and export builders share it but
// treat a refused field differently.
bool TypeMakesColumn(uint8_t type) {
  return !(type == kFieldPicture || type == kFieldSubtable || type == 10 || (type >= 12 && type <= 23) ||
           type == 26 || type >= 29);
}
}  // namespace

// Binds by position: column i takes field i. A field that makes no column leaves its column
// without a source and shifts nothing, so if field 2 is a picture, column 2 is unbound and column
// 3 still goes to field 3. Columns past the last field are unbound as well.
void ImportExportSettings::ImportColumnsFromFields() {
  Handle d = tableNumber > 0 && tableNumber <= TableCount() ? TableDescriptorOf(tableNumber) : nullptr;
  const int16_t fields = d ? DescriptorFieldCount(d) : 0;
  int16_t i = 1;
  for (ImportExportColumn* c = importColumns; c; c = c->next, ++i) {
    if (i <= fields && TypeMakesColumn(FieldTypeOf(d, i))) {
      ColumnSource source(tableNumber, i, nullptr);
      c->SetSource(&source);
    } else {
      c->SetSource(nullptr);
    }
    c->name[0] = 0;
  }
}

// Skips fields that make no column, so the columns close up: if field 2 is a picture, field 3
// becomes the second column. New columns go after those already in the list, and running out of
// memory ends it early.
void ImportExportSettings::ExportColumnsFromFields() {
  Handle d = tableNumber > 0 && tableNumber <= TableCount() ? TableDescriptorOf(tableNumber) : nullptr;
  if (!d) return;
  ImportExportColumn** tail = &exportColumns;
  while (*tail) tail = &(*tail)->next;
  for (int16_t i = 1; i <= DescriptorFieldCount(d); ++i) {
    if (!TypeMakesColumn(FieldTypeOf(d, i))) continue;
    ColumnSource source(tableNumber, i, nullptr);
    ImportExportColumn* c = new (std::nothrow) ImportExportColumn(formatObject, source);
    if (!c) return;
    *tail = c;
    // Moving the tail along avoids walking the list again for each field.
    tail = &c->next;
  }
}

namespace {

ImportExportFormServices gFormServices = {};

// Passed as the ref of the form callbacks. The export walk leaves "next" null, since it makes its
// columns itself.
struct FormWalk {
  ImportExportSettings* settings;
  ImportExportColumn* next;  // the next import column to bind
};

// Called for a form's objects; gives each field or variable the next import column. False means
// that no column is left to bind, true asks for further objects. A skipped object uses up no
// column.
bool BindImportColumn(const FormColumnObject& object, void* ref) {
  FormWalk* walk = static_cast<FormWalk*>(ref);
  if (!walk->next) return false;
  if (object.isField) {
    // An object with table 0 belongs to the table of the run.
    ColumnSource source(object.table ? object.table : walk->settings->tableNumber, object.field, nullptr);
    walk->next->SetSource(&source);
  } else if (object.variableKind == 0) {
    ColumnSource source(0, 0, object.variableName);
    walk->next->SetSource(&source);
  } else {
    return true;  // other objects are skipped
  }
  walk->next = walk->next->next;
  return walk->next != nullptr;
}

// Makes one export column for each field or variable of the form and returns false only when
// memory runs out. Unlike the import walk, it also accepts variables of kind 1.
bool AppendExportColumn(const FormColumnObject& object, void* ref) {
  FormWalk* walk = static_cast<FormWalk*>(ref);
  ImportExportSettings* s = walk->settings;
  ImportExportColumn* c = nullptr;
  if (object.isField) {
    ColumnSource source(object.table ? object.table : s->tableNumber, object.field, nullptr);
    c = new (std::nothrow) ImportExportColumn(s->formatObject, source);
  } else if (object.variableKind == 0 || object.variableKind == 1) {
    ColumnSource source(0, 0, object.variableName);
    c = new (std::nothrow) ImportExportColumn(s->formatObject, source);
    if (c) {
      // A variable without a value yet is exported as text. The type has to be set before
      // ExportWidth is asked.
      c->type = object.valueKind == kTagUndefined ? uint8_t(kFieldAlpha) : object.valueKind;
      c->width = c->ExportWidth();
    }
  } else {
    return true;
  }
  if (!c) return false;
  // Dates and times take the numbered format, other types the format string; the type must
  // therefore be final by now.
  if (c->type == kFieldDate || c->type == kFieldTime) c->dateTimeFormat = object.dateTimeFormat;
  else CopyP(c->displayFormat, object.displayFormat);
  ImportExportColumn** tail = &s->exportColumns;
  while (*tail) tail = &(*tail)->next;
  *tail = c;
  return true;
}

}  // namespace

static InstallSlot importExportFormServicesSlot("InstallImportExportFormServices", SlotNeed::kRequired);
void InstallImportExportFormServices(const ImportExportFormServices* services) {
  importExportFormServicesSlot.Fill(services != nullptr);
  // The record is copied, so the caller's need not stay alive. Null clears the entries, and the
  // column builders then follow the table's fields.
  gFormServices = services ? *services : ImportExportFormServices{};
}

const ImportExportFormServices& ImportExportForms() { return gFormServices; }

// Without a form chosen (no forms installed, or none for the table) the
// columns follow the table's fields: a server without forms still moves
// every field.
void ImportExportSettings::ImportColumnsFromForm() {
  // Each entry is tested before use, because the services may be absent or only partly filled.
  const int16_t form = gFormServices.inputFormNumber ? gFormServices.inputFormNumber(tableNumber) : 0;
  if (form == 0 || !gFormServices.loadFormForTable) {
    ImportColumnsFromFields();
    return;
  }
  useForm = 1;
  formNumber = form;
  FormWalk walk{this, importColumns};
  // Only binds columns that exist, so the reader must have made them before. With an empty list
  // the form is not loaded, though its number is already noted.
  if (walk.next) gFormServices.loadFormForTable(tableNumber, form, BindImportColumn, &walk);
}

void ImportExportSettings::ExportColumnsFromForm() {
  const int16_t form = gFormServices.outputFormNumber ? gFormServices.outputFormNumber(tableNumber) : 0;
  if (form == 0 || !gFormServices.loadFormForTable) {
    ExportColumnsFromFields();
    return;
  }
  useForm = 1;
  formNumber = form;
  FormWalk walk{this, nullptr};
  // Starts with no column list of its own: AppendExportColumn adds to exportColumns as the form's
  // objects arrive.
  gFormServices.loadFormForTable(tableNumber, form, AppendExportColumn, &walk);
}

void ImportExportSettings::FinishRun() {
  // The document variable is set only for a run whose OK is already 1, so the run has to settle OK
  // before it calls this; otherwise the variable is not touched here.
  if (CurrentLanguageState()->okValue == 1) {
    Str255 path;
    FilePath(path);
    SetDocumentVariable(path);
  }
  SetOK();
}

// --- Format classes -----------------------------------------------------------------

ImportExportFormat* NewTextFormat(uint8_t kind, ImportExportSettings* settings, int32_t fileSize) {
  if (kind == kFormatDelimited) return new (std::nothrow) DelimitedTextFormat(settings, fileSize);
  if (kind == kFormatFixed) return new (std::nothrow) FixedWidthTextFormat(settings, fileSize);
  return nullptr;
}

// XML is not made here: its kind falls through to NewTextFormat and gives null. DetectFormat
// builds that reader itself because it needs ProbeXml and Refused.
ImportExportFormat* NewFormatReader(uint8_t kind, ImportExportSettings* settings, int32_t fileSize) {
  switch (kind) {
    case kFormatDif: return new (std::nothrow) DifFormat(settings, fileSize);
    case kFormatSylk: return new (std::nothrow) SylkFormat(settings, fileSize);
    case kFormatDbf: return new (std::nothrow) DbfFormat(settings, fileSize);
    case kFormatQzie: return new (std::nothrow) QzieFormat(settings, fileSize);
    default: return NewTextFormat(kind, settings, fileSize);
  }
}

// The constructors without a file size make writers, those with one make readers. Null means an
// unknown kind or no memory, and the caller cannot tell which.
ImportExportFormat* NewFormatWriter(uint8_t kind, ImportExportSettings* settings) {
  if (kind == kFormatDelimited) return new (std::nothrow) DelimitedTextFormat(settings);
  if (kind == kFormatFixed) return new (std::nothrow) FixedWidthTextFormat(settings);
  if (kind == kFormatDif) return new (std::nothrow) DifFormat(settings);
  if (kind == kFormatSylk) return new (std::nothrow) SylkFormat(settings);
  if (kind == kFormatDbf) return new (std::nothrow) DbfFormat(settings);
  if (kind == kFormatQzie) return new (std::nothrow) QzieFormat(settings);
  if (kind == kFormatXml) return new (std::nothrow) XmlFormat(settings);
  return nullptr;
}
