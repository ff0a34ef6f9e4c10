// DBF (kind 4): dBASE III tables. A 32-byte header (little-endian numbers),
// one 32-byte descriptor per field, byte 13, fixed-length records of text
// each opened by a deletion byte (a space: not deleted), and byte 26.
//
// Writing: alpha as C of the field's length, time C 8, text C 80, real
// F 16.2, integer N 10, longint N 11 (room for -2147483648), 8-byte
// number N 20, date D 8 (YYYYMMDD; a null date is blank), boolean L 1;
// pictures and BLOBs are C fields of length 0. The header's year counts
// from 1900. The record count is set from the records written when the
// footer goes out, so a stopped export still describes its file.
//
// Reading refuses (not this format) a version byte below 3 as a signed
// byte, and a header whose header size, record size, record count or
// field descriptors do not fit in the file. Deleted records are skipped;
// texts lose their trailing padding; numbers without decimals of more
// than 11 characters are real columns.
//
// Names and texts pass through the 'CFLT' tables: 431 (system to file)
// when written, 432 (file to system) when read; 432 is made in memory as
// the inverse of 431 when the resources lack it. Without 431 the bytes
// pass unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "impexp/formats/import_export_format.h"

class DbfFormat : public ImportExportFormat {
 public:
  using ImportExportFormat::ImportExportFormat;
  int16_t ReadHeader() override;
  int16_t ReadColumns() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  bool WriteFooter() override;

  // Maps the bytes through 'CFLT' 431; with stopAtZero every byte after
  // the first one mapped to 0 becomes 0. Writes count bytes.
  bool WriteFiltered(const uint8_t* bytes, int32_t count, bool stopAtZero);
  // Maps count bytes through 'CFLT' 432 in place.
  void Filter(uint8_t* bytes, int32_t count) const;

  int16_t columnCount = 0;
  uint16_t dbfRecordSize = 0;

 private:
  struct FieldInfo {
    uint8_t name[12];  // zero-terminated
    uint8_t letter;
    uint8_t length;
    uint8_t decimals;
  };
  // Loads the filter tables once (432 built from 431 when missing).
  void EnsureFilters();
  // The next record that is not deleted; *took tells whether there was one.
  int16_t TakeRecord(bool store, bool* took);

  std::vector<FieldInfo> fields_;
  uint32_t headerRecords_ = 0;  // records the header announces, deleted ones included
  int32_t written_ = 0;
  bool filtersLoaded_ = false;
  bool hasExportFilter_ = false;
  bool hasImportFilter_ = false;
  uint8_t exportFilter_[256] = {};
  uint8_t importFilter_[256] = {};
};
