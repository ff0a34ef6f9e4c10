// DIF (kind 2): a line-oriented document of header items and typed values.
// Each record is one vector started by "-1,0" and "BOT", each field one
// value of two lines: "0,<number>" and "V" for numbers, "1,0" and the text
// in double quotes for everything else; "-1,0" and "EOD" end the document.
// The header written names the records under VECTORS and the fields under
// TUPLES.
//
// Spreadsheets write those two counts the other way round, so the reader
// trusts neither: the columns are the values of the first BOT group and the
// records run up to EOD (a record of more values drops the rest; one of
// fewer leaves the last columns empty). The counts serve as the estimate
// of the progress display only.
//
// On platform 2 the accented letters of texts move between the system's
// character set and the DOS code page 850, both ways; no Windows character
// set conversion applies to DIF.
#pragma once

#include <cstdint>
#include <string>

#include "impexp/formats/import_export_format.h"

class DifFormat : public ImportExportFormat {
 public:
  using ImportExportFormat::ImportExportFormat;
  int16_t ReadHeader() override;
  int16_t ReadColumns() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  bool WriteFooter() override;

  int16_t columnCount = 0;

 private:
  // Reads the "-1,0" and "BOT" that open a record; false at EOD or the end
  // of the file (reader left before EOD).
  bool ReadVectorStart();
  // Reads the values of one record up to the next "-1,0" (left unread);
  // with store, into the columns. The values read.
  int32_t ReadVectorValues(bool store);
  bool WriteLine(const char* text);
  int16_t EndOfDocument();
};

// The producer text of DIF and SYLK headers: item 7 of list 1001 and the
// program's version as three hexadecimal digits, "7.0.6" for 0x0706.
void ImportExportProducerText(StringPtr text);

// One line of a document whose lines end with CR, CR LF or LF (files
// written on Linux end them with LF); at most 32767 bytes are kept, the
// rest of a longer line is read and dropped. False at the end of the file.
bool ReadDocumentLine(ImportExportFormat* format, std::string* line);
