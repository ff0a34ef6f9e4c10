// QZIE (kind 5): the system's own binary format. A 20-byte little-endian
// head (the code QZIE stored as a little-endian number, so "EIZQ" on disk;
// the program's version word; format version 0x00010001, the only one
// read; 1 when the values are little-endian; 0; the record count; the
// column count), one descriptor per column (a length-prefixed name and the
// 16-bit field type), then each record as a 32-bit body length and the
// record's values as MemStreamWriteValue writes them, in column order.
// There is no footer.
//
// A text longer than 32767 bytes is cut to that length on export: the
// value stream reads a text's length as a signed 16-bit number.
//
// The reader refuses a head whose column descriptors or record count do
// not fit in the file; a record whose body runs past the file's end ends
// the document. The record count of an export that was stopped is set to
// the records written once the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "impexp/formats/import_export_format.h"

constexpr uint32_t kQzieFormatVersion = 0x00010001;

class QzieFormat : public ImportExportFormat {
 public:
  using ImportExportFormat::ImportExportFormat;
  int16_t ReadHeader() override;
  int16_t ReadColumns() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  // Writes nothing; sets the head's record count to the records written
  // when a stop left fewer than it announced.
  bool WriteFooter() override;

 private:
  struct ColumnInfo {
    Str255 name;
    uint16_t type;
  };
  // The body length of the next record, checked against the file; false
  // at the end of the document.
  bool ReadBodyLength(int32_t* length);

  std::vector<ColumnInfo> columns_;
  int32_t headerRecords_ = 0;
  int32_t written_ = 0;
};
