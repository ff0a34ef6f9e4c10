// ImportExportSettings: the settings record of one import or export run:
// the table, the file and its reading stream, the format kind and its
// object, the delimiters, fill characters and options, and the two column
// lists. It lives for one command, which owns it; the record owns its
// file, stream, format object and both column lists (the file and stream
// are released by CloseFile or ReleaseFile before the record is deleted).
//
// The settings stream (WriteToStream, ReadFromStream) is the body of a
// settings BLOB: host version (32), version (16; 2 written, 1 and 2 read),
// byte-order mark (one byte: 2, the machine's little-endian order, is
// written; 1 switches the rest of the stream to big-endian), the fields in
// order, the XML block (version 2) and a column list. Strings are in the
// framework's string form. A refused version logs the alert of kind 14 and reads
// nothing more; a stream error stops reading with the fields read so far
// kept.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class ImportExportColumn;
class ImportExportFormat;
class VFile;
class VStream;

// Format kinds.
constexpr uint8_t kFormatDelimited = 0;
constexpr uint8_t kFormatFixed = 1;
constexpr uint8_t kFormatDif = 2;
constexpr uint8_t kFormatSylk = 3;
constexpr uint8_t kFormatDbf = 4;
constexpr uint8_t kFormatQzie = 5;
constexpr uint8_t kFormatXml = 6;

constexpr uint32_t kImportExportHostVersion = 0xF0010706;
constexpr int16_t kSettingsVersion = 2;
constexpr OSType kImportExportCreator = FourCC("QZ06");

// Alert kinds (list 441): 2 cannot create, 6 cannot open or no readable
// format, 14 settings version not readable.
constexpr int16_t kAlertCannotCreate = 2;
constexpr int16_t kAlertCannotOpen = 6;
constexpr int16_t kAlertSettingsVersion = 14;
constexpr int16_t kAlertCannotRead = 15;
constexpr int16_t kAlertNoRecords = 0;  // item 1: an export without records

// The file type a format kind writes; 0 above 6.
OSType FileTypeOfFormat(uint8_t kind);

// The alert of the subsystem: headless, it goes to the server log and to
// the last-error state (ImportExportLastAlert) with its kind, code and path.
void ShowImportExportAlert(int16_t kind, int16_t code, ConstStringPtr path, ConstStringPtr secondText);
struct ImportExportAlertNote {
  int16_t kind;     // -1 none since the last clear
  int16_t code;
  Str255 message;
  Str255 path;
};
ImportExportAlertNote& ImportExportLastAlert();

class ImportExportSettings {
 public:
  explicit ImportExportSettings(uint8_t plainCommand);
  ~ImportExportSettings();
  ImportExportSettings(const ImportExportSettings&) = delete;
  ImportExportSettings& operator=(const ImportExportSettings&) = delete;

  void ResetDelimiters();
  void SetTable(int16_t table);
  ImportExportColumn* AppendImportColumn(uint8_t type, ConstStringPtr name, int16_t width,
                                         ImportExportColumn* after);
  ImportExportColumn* AppendImportColumnAtEnd(uint8_t type, ConstStringPtr name, int16_t width);
  void FreeImportColumns();
  void FreeExportColumns();
  int16_t ResetImport();
  void SwitchTextFormat(uint8_t kind);
  void CloseFile();
  void ReleaseFile();
  bool SetFilePath(ConstStringPtr path);
  void FilePath(StringPtr path) const;
  bool MakeExportPlaceholder();
  bool OpenImportFile(VFile* file, bool showErrors);
  bool ChooseImportFile();
  bool ChooseExportFile();
  void DetectFormat(int32_t fileSize, OSType fileType, bool probeText);

  int16_t WriteToStream(VStream* stream);
  int16_t ReadFromStream(VStream* stream);
  int16_t WriteColumns(VStream* stream);
  int16_t ReadImportColumns(VStream* stream);
  int16_t ReadExportColumns(VStream* stream);

  void ImportColumnsFromForm();
  void ExportColumnsFromForm();
  void ImportColumnsFromFields();
  void ExportColumnsFromFields();
  void FinishRun();
  // With allRecords: the table's selection goes into the private set and
  // every record is selected (once; nothing when it is already aside), and
  // comes back from the set, which is then removed.
  void SetAllRecordsAside(int16_t table);
  void RestoreSelection();

  int16_t tableNumber;
  uint8_t format = 0;
  int16_t savedFormNumber = 0;
  int16_t formNumber = 1;
  uint8_t separatorStyle = 2;
  uint8_t alphaPad[4] = {' ', 0, 0, 0};
  uint8_t numberPad[4] = {' ', 0, 0, 0};
  uint8_t datePad[4] = {' ', 0, 0, 0};
  uint8_t fieldEnd[4] = {0};
  uint8_t recordEnd[4] = {0};
  uint8_t fileEnd[4] = {0};
  uint8_t reserved37 = 0;
  uint8_t platform = 2;
  uint8_t reserved39 = 1;
  uint8_t useForm = 0;
  uint8_t reserved41 = 0;
  uint8_t reserved42 = 0;
  uint8_t allRecords = 0;
  uint8_t advanced = 1;
  uint8_t createTable = 0;
  uint8_t settingsLoaded = 0;
  uint8_t writeTitle = 0;
  uint8_t writeColumnNames = 0;
  uint8_t writeLineNumbers = 0;
  int32_t firstLine = 1;
  Str255 title = {0};
  uint8_t fastArrays = 0;
  int16_t importMode = 0;
  ImportExportColumn* importColumns = nullptr;
  ImportExportColumn* exportColumns = nullptr;
  Str255 newTableName = {0};
  Str255 documentPath = {0};
  VFile* file = nullptr;
  VStream* stream = nullptr;
  ImportExportFormat* formatObject = nullptr;
  uint8_t plainCommand;
  Str255 encoding = {0};
  uint8_t noDTD = 1;
  uint8_t validXmlNames = 1;
  uint8_t generateDTD = 0;
  uint8_t dtdInside = 0;
  uint8_t referExternalDTD = 0;
  Str255 externalDTDPath = {0};
  uint8_t referXSL = 0;
  Str255 xslPath = {0};
  uint8_t validate = 0;
  uint8_t referAlternateDTD = 0;
  Str255 alternateDTDPath = {0};

 private:
  int16_t ReadColumnList(VStream* stream, bool importing);
  void DeleteFormatObject();
  bool savedSelection_ = false;
};

// A new reader of a text kind on the settings' stream, or null.
ImportExportFormat* NewTextFormat(uint8_t kind, ImportExportSettings* settings, int32_t fileSize);
// A new reader of any kind but XML on the settings' stream, or null.
ImportExportFormat* NewFormatReader(uint8_t kind, ImportExportSettings* settings, int32_t fileSize);
// A new writer of a kind (0 to 6), or null.
ImportExportFormat* NewFormatWriter(uint8_t kind, ImportExportSettings* settings);
