// XmlFormat: the XML format object (kind 6). On export it writes one XML
// document per run: the declaration, a comment, an optional DTD (inside the
// document, in a file of its own beside it, or referred to), an optional
// style-sheet instruction, then one element per record named like the table
// holding one element per column.
//
// Output goes through two Xerces XMLFormatter objects on the settings'
// encoding: one writes markup unescaped, the other escapes character data.
// Texts come in the Mac character set and are widened to UTF-16 first; a
// character the encoding cannot hold becomes a character reference.
//
// With validXmlNames, names become XML names: "_" goes before a first
// character that is not a letter A-Z or "_", and before a leading "xml" in
// any case, and every other character that cannot stand in a name becomes
// "_" (so a name can never break the markup around it).
//
// The DTD file is written like the export: into a temporary file beside
// it, renamed over the target once complete. Two columns of one name, or a
// column named like the table, get "_2", "_3"... after the later name, so
// no element is declared twice. A control character that XML 1.0 cannot
// carry (any below 32 but tab, CR and LF) is left out of a value, and the
// run logs how many were; a CR is written as a character reference so that
// it comes back as a CR, not as the LF a parser makes of a line end.
//
// On import (xml_import.h) the object reads the file record by record with
// the library's progressive SAX parse. The probe parses the whole document
// first and counts its records, so a document that is not well-formed, or
// not in its declared encoding, is refused before anything is stored; a
// refused file that begins like XML (or fails past its first line) is not
// left to the text formats: it is refused with the parser's message, line
// and column (run-time error 9934, 9933 when validating). With validation
// the whole document is validated before the first record is stored. DTDs
// come only from local files; every parser has a SecurityManager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include "impexp/formats/import_export_format.h"
#include "platform/base/types.h"

class XmlStreamTarget;
class XmlFileSource;
class XmlImportHandler;
class XmlImportResolver;
class XmlRootScope;
XERCES_CPP_NAMESPACE_BEGIN
class SAXParser;
class SecurityManager;
class XMLPScanToken;
XERCES_CPP_NAMESPACE_END

class XmlFormat : public ImportExportFormat {
 public:
  // Export.
  explicit XmlFormat(ImportExportSettings* settings);
  // Import: the settings' file, read by its path.
  XmlFormat(ImportExportSettings* settings, int32_t fileSize);
  ~XmlFormat() override;

  // --- Reading ----------------------------------------------------------------
  // Sets up validation, checks the whole document when validating, then
  // runs the import; 0 without the XML library.
  int16_t RunImport() override;
  int16_t ReadHeader() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  // The first record's fields become the import columns.
  int16_t ReadColumns() override;
  int16_t RewindRecords() override;
  int16_t SeekRecord(int32_t n) override;
  // 0 when the whole file is well-formed XML (its records counted), else -1.
  int16_t ProbeXml();
  // After a failed probe: the file was refused with a raised error, and no
  // other format is to read it.
  bool Refused() const { return refused_; }
  uint8_t ReadingMode() const;
  // A complaint of the parser (severity 0 warning, 1 error, 2 fatal).
  void ReportProblem(int severity, int64_t line, int64_t column, const XMLCh* message);

  int16_t errorFlag = 0;
  uint8_t recordComplete = 0;
  ImportExportColumn* nextValueColumn = nullptr;
  // The first problem of the last parse, as raised.
  int64_t problemLine = 0;
  int64_t problemColumn = 0;
  std::string problemText;

  // --- Writing ----------------------------------------------------------------

  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  bool WriteFooter() override;
  bool WriteLineEnd() override;
  bool WriteTab() override;
  // Markup, unescaped.
  bool WriteText(const uint8_t* bytes, int32_t count) override;
  // Nothing is written raw into an XML document.
  bool WriteBytes(const void*, int32_t) override { return true; }
  // Character data, escaped.
  bool WriteEscaped(const uint8_t* bytes, int32_t count);

  // In place; only with the settings' validXmlNames.
  void MakeXmlName(StringPtr name) const;
  void WriteProcessingInstruction(ConstStringPtr text);
  void WriteComment(ConstStringPtr text);
  void WriteStartTag(ConstStringPtr name, int32_t tabs, bool lineEnd);
  void WriteEndTag(ConstStringPtr name, int32_t tabs);
  void WriteElementDeclarations();
  void WriteDoctype();

  // The DTD file's full path for an export path: its extension replaced by
  // ".dtd" (never the export's own name).
  static void DtdPathFor(ConstStringPtr exportPath, StringPtr dtdPath);

  // True once the formatters exist (the XML library is loaded and knows the
  // encoding).
  bool CanWrite() const { return text_ != nullptr; }
  // Set by the format target when the writer refused bytes.
  bool writeFailed = false;

 private:
  void Put(const char* text);
  void PutP(ConstStringPtr text);
  // Tabs, then "<" or "</" (`open`), the name made a valid XML name, ">".
  void PutTag(int32_t tabs, const char* open, ConstStringPtr name);
  void WriteDeclaration();
  bool Format(xercesc::XMLFormatter* formatter, const uint8_t* bytes, int32_t count);
  // The element name of the table (made valid).
  void TableElementName(StringPtr name) const;
  void ColumnElementName(const ImportExportColumn* column, StringPtr name) const;
  // The element names of the columns, in list order, made unique.
  void MakeColumnNames();
  bool WriteValue(const uint8_t* bytes, int32_t count);

  // Reading.
  template <typename Call>
  bool Guarded(Call call);
  bool ParseWhole();
  bool StartParse();
  bool StepParse();
  void StopParse();
  bool BeginsLikeXml();
  int16_t ReadThroughRecord();

  std::unique_ptr<XmlFileSource> source_;
  std::unique_ptr<xercesc::SecurityManager> security_;
  std::unique_ptr<XmlRootScope> root_;
  std::unique_ptr<XmlImportHandler> handler_;
  std::unique_ptr<XmlImportResolver> resolver_;
  std::unique_ptr<xercesc::XMLPScanToken> token_;
  std::unique_ptr<xercesc::SAXParser> parser_;  // last: it goes first
  bool parsing_ = false;  // a progressive parse is under way
  bool probing_ = false;
  bool looksLikeXml_ = false;
  bool reported_ = false;  // this parse raised its error
  bool refused_ = false;
  bool counted_ = false;   // recordCount is exact

  // Writing.
  std::vector<std::string> columnNames_;
  int32_t droppedControls_ = 0;
  std::unique_ptr<XmlStreamTarget> target_;
  std::unique_ptr<xercesc::XMLFormatter> text_;
  std::unique_ptr<xercesc::XMLFormatter> escaping_;
  bool utf16_ = false;
};
