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
// it, renamed over the target once complete.
#pragma once

#include <cstdint>
#include <memory>

#include <xercesc/framework/XMLFormatter.hpp>

#include "impexp/formats/import_export_format.h"
#include "platform/base/types.h"

class XmlStreamTarget;

class XmlFormat : public ImportExportFormat {
 public:
  explicit XmlFormat(ImportExportSettings* settings);
  ~XmlFormat() override;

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
  void WriteDeclaration();
  bool Format(xercesc::XMLFormatter* formatter, const uint8_t* bytes, int32_t count);
  // The element name of the table (made valid).
  void TableElementName(StringPtr name) const;
  void ColumnElementName(const ImportExportColumn* column, StringPtr name) const;

  std::unique_ptr<XmlStreamTarget> target_;
  std::unique_ptr<xercesc::XMLFormatter> text_;
  std::unique_ptr<xercesc::XMLFormatter> escaping_;
  bool utf16_ = false;
};
