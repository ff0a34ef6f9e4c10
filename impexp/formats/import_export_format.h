// ImportExportFormat: the base of the format objects of import and export
// runs. The format object is the only part of a run that knows a file
// format; the run (import_export_runs.h) asks it to read the header, build
// the import columns, read, skip and seek records, and on export to write
// the header, each record and the footer.
//
// The base supplies the database side of an export (LoadNextExportRecord),
// record positioning on the file side (rewind, seek, step back), the
// byte-level reading shared by the text formats (fields and lines ending in
// multi-byte end strings, CR and CR LF, the Windows character set), the
// writing operations (tab, line end by platform, text with delimiters made
// spaces), the guessing of a value's type from its text, and the record
// count, exact (above 0) or an estimate (0 or below: minus the estimate).
//
// Reading results: 0 done, -39 end of the file (also when no records are
// left; a read error counts as the end), -1 not this format (ReadHeader).
// Writing operations answer true when done. A byte 10 (LF) is never stored
// or counted by the field and line readers.
//
// Ownership: the format borrows the settings and its streams; the settings
// own the format object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

class ImportExportSettings;
class ImportExportColumn;
class VStream;

constexpr int32_t kNoBatch = 0x7FFFFFFF;
constexpr int16_t kEndOfDocument = -39;
constexpr int16_t kNotThisFormat = -1;

// Stop codes of the field readers.
constexpr int16_t kStopEndA = 0;
constexpr int16_t kStopEndB = 1;
constexpr int16_t kStopFull = 2;

// Field types that GuessType answers.
constexpr uint8_t kGuessAlpha = 0;
constexpr uint8_t kGuessReal = 1;
constexpr uint8_t kGuessDate = 4;
constexpr uint8_t kGuessBoolean = 6;
constexpr uint8_t kGuessTime = 11;

class ImportExportFormat {
 public:
  // Export: no reader, file size 0.
  explicit ImportExportFormat(ImportExportSettings* settings);
  // Import: the settings' stream is the reader.
  ImportExportFormat(ImportExportSettings* settings, int32_t fileSize);
  virtual ~ImportExportFormat() = default;
  ImportExportFormat(const ImportExportFormat&) = delete;
  ImportExportFormat& operator=(const ImportExportFormat&) = delete;

  virtual int16_t RunImport();
  virtual int16_t LoadNextExportRecord();
  virtual int16_t NextRecord();
  virtual int16_t ReadHeader();
  virtual int16_t SkipRecord() { return 0; }
  virtual int16_t ReadRecord() { return 0; }
  virtual int16_t ReadColumns();
  virtual int16_t GuessColumnTypes() { return 0; }
  virtual bool DecideArrayTransfer();
  virtual int16_t RewindRecords();
  virtual int16_t SeekRecordBefore();
  virtual int16_t SeekRecord(int32_t n);
  virtual bool WriteHeader() { return false; }
  virtual bool WriteRecord(int32_t n) { return false; }
  virtual bool WriteFooter() { return false; }
  virtual bool WriteLineEnd();
  virtual bool WriteTab();
  virtual bool WriteText(const uint8_t* bytes, int32_t count);
  virtual bool WriteBytes(const void* bytes, int32_t count);

  // --- Reading shared by the text formats ---------------------------------
  // Reads into buffer until end A (stop 0) or end B (stop 1) is complete or
  // maximum bytes are stored (stop 2); count excludes the end string. False
  // at the end of the file.
  bool ReadField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum, const uint8_t* endA,
                 const uint8_t* endB);
  // The same scan without storing; *start is where it began.
  bool ScanField(int32_t* start, int32_t* count, int16_t* stop, int32_t maximum, const uint8_t* endA,
                 const uint8_t* endB);
  // ReadField with the padding rule of fixed-width header lines.
  bool ReadPaddedField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum, const uint8_t* endA,
                       const uint8_t* endB);
  bool ReadLine(uint8_t* buffer, int32_t* count, int32_t maximum);
  void SkipLine(int32_t* start, int32_t* count, int32_t maximum);
  bool ReadChars(uint8_t* buffer, int32_t n);
  // A field longer than 255 bytes (already read) into a handle for the
  // column: at most 32767 bytes in all.
  void ReadLongField(ImportExportColumn* column, int32_t index, int32_t alreadyRead);
  void SkipLineFeed();
  bool DetectCrLf();
  uint8_t GuessType(ConstStringPtr text) const;
  void FinishRecordRead(bool atEnd);
  // The estimate grows to the records read so far.
  void GrowEstimate();

  // The reader's position and positioning (through the read-ahead).
  int32_t ReaderPosition() const { return cacheStart_ + cacheAt_; }
  void MoveReader(int32_t position);
  // One byte through the input map; false at the end of the file. Inline:
  // the field readers take every byte of the file through it.
  bool ReadByte(uint8_t* byte) {
    if (cacheAt_ >= cacheFill_ && !Refill()) return false;
    *byte = cache_[cacheAt_++];
    return true;
  }
  // n bytes as they are in the file, past the input map: the binary
  // formats' headers and records. False when the file ends before them.
  bool ReadRawBytes(uint8_t* buffer, int32_t n);
  // Records per batch of the run: 50 for the first batch, 20 with
  // pictures, 50 with texts, else 200.
  int32_t BatchSize() const;

  ImportExportSettings* settings;
  VStream* reader = nullptr;
  VStream* writer = nullptr;
  int32_t dataStart = 0;
  int32_t nextRecord = 0;
  int32_t batchStart = kNoBatch;
  int32_t recordCount = 0;
  int32_t tableRecordCount = 0;
  int32_t fileSize = 0;
  uint8_t fieldEndLength = 0;
  uint8_t recordEndLength = 0;
  uint8_t fileEndLength = 0;
  uint8_t swapValues = 0;
  uint8_t firstBatch = 1;
  uint8_t hasPictureColumns = 0;
  uint8_t hasTextColumns = 0;
  uint8_t savedYieldFlag = 0;
  uint8_t lastReadError = 0;  // a read failed other than at the end

 protected:
  // The field scan of the three readers: stores into buffer unless null;
  // pad >= 0 applies the padding rule with that fill byte.
  bool TakeField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum, const uint8_t* endA,
                 const uint8_t* endB, int16_t pad);
  // Converts stored bytes from the Windows character set on platform 2.
  void FromWindows(uint8_t* bytes, int32_t count) const;

  // A record of the text formats is put together here and written with one
  // call: its values through the table of WriteText, its delimiters and
  // fill as they are.
  void AppendValueBytes(const uint8_t* bytes, int32_t count);
  void AppendBytes(const void* bytes, int32_t count);
  void AppendFill(uint8_t byte, int32_t count);
  // Writes what was put together and empties it; false when the write fails.
  bool WritePending();

 private:
  bool Refill();
  // What WriteText makes of each byte of a value: a delimiter becomes a
  // space, then the Windows character set (platform 2, DIF aside), then the
  // process's export map. Made again when one of those or the batch changes.
  const uint8_t* ExportTable();

  static constexpr int32_t kCacheSize = 16384;
  uint8_t cache_[kCacheSize];
  int32_t cacheStart_ = 0;  // reader position of cache_[0]
  int32_t cacheFill_ = 0;
  int32_t cacheAt_ = 0;

  // `count` more bytes at the end of the record being put together.
  uint8_t* PendingRoom(int32_t count);
  std::vector<uint8_t> pending_;  // the record being put together: its first pendingLength_ bytes
  size_t pendingLength_ = 0;
  uint8_t exportTable_[256];
  bool exportTableMade_ = false;
  uint8_t tableFieldEnd_ = 0, tableRecordEnd_ = 0, tableToWindows_ = 0;
  const uint8_t* tableMap_ = nullptr;
  int32_t tableBatch_ = kNoBatch;
};

// The length of a zero-terminated end string of at most 4 bytes.
uint8_t DelimiterLength(const uint8_t* bytes);
