// XML import: what the XML format object reads with. A document is read as
// its document element, whose children are the records, whose children are
// the fields; in the result grammar whose document element is
// "FMPDSORESULT" only the "ROW" children are records.
//
// The SAX handler keeps a stack of element scopes over a root scope that the
// format object owns: a scope is made when its element starts and acts when
// the element ends (End), before it is deleted; a parse that stops half-way
// deletes the open scopes without letting them act, so a partial element
// never makes a column or stores a value. The mode of the root scope decides
// what the scopes do: count the records, make the import columns from the
// first record, skip records, or store their values.
//
// Parse problems go to the format object (XmlFormat::ReportProblem).
//
// The program's web layer has a scope handler of its own for the DOM
// commands; import and export stand beside the web, not on it, so these
// are the import's own.
#pragma once

#include <cstdint>
#include <string>

#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>

#include "platform/base/types.h"

class XmlFormat;

// Reading modes of the root scope.
constexpr uint8_t kXmlModeCount = 0;
constexpr uint8_t kXmlModeColumns = 1;
constexpr uint8_t kXmlModeSkip = 2;
constexpr uint8_t kXmlModeValues = 3;

// Element texts longer than this make a text column.
constexpr int32_t kXmlAlphaLimit = 255;

// One element while its SAX events arrive.
class XmlImportScope {
 public:
  explicit XmlImportScope(XmlFormat* owner) : format(owner) {}
  virtual ~XmlImportScope() = default;
  XmlImportScope(const XmlImportScope&) = delete;
  XmlImportScope& operator=(const XmlImportScope&) = delete;
  // The scope of a child element; null gives a plain scope that ignores it.
  virtual XmlImportScope* StartChild(const std::string& name) { return nullptr; }
  virtual void AddCharacters(const XMLCh* chars, XMLSize_t length) {}
  // The element ended whole.
  virtual void End() {}

  XmlFormat* format;
  XmlImportScope* parent = nullptr;
};

// The document: its element makes the document scope.
class XmlRootScope : public XmlImportScope {
 public:
  using XmlImportScope::XmlImportScope;
  XmlImportScope* StartChild(const std::string& name) override;
  uint8_t mode = kXmlModeCount;
};

// The document element: every child is a record, except in the result
// grammar, where only "ROW" children are.
class XmlDocumentScope : public XmlImportScope {
 public:
  XmlDocumentScope(XmlFormat* owner, const std::string& name);
  XmlImportScope* StartChild(const std::string& name) override;
  bool resultGrammar;
};

// A record: its children are the fields.
class XmlRecordScope : public XmlImportScope {
 public:
  using XmlImportScope::XmlImportScope;
  XmlImportScope* StartChild(const std::string& name) override;
  void End() override;
};

// An element ignored with everything inside it.
class IgnoredScope : public XmlImportScope {
 public:
  using XmlImportScope::XmlImportScope;
  XmlImportScope* StartChild(const std::string&) override;
};

// A field whose text is collected (the text of nested elements is not).
class XmlFieldScope : public XmlImportScope {
 public:
  XmlFieldScope(XmlFormat* owner, const std::string& elementName) : XmlImportScope(owner), name(elementName) {}
  void AddCharacters(const XMLCh* chars, XMLSize_t length) override;
  std::string name;
  std::u16string text;
};

// A field of the first record: appends an import column named like it.
class ColumnDiscoveryScope : public XmlFieldScope {
 public:
  using XmlFieldScope::XmlFieldScope;
  void End() override;
};

// A field of a record being read: its text goes to the next column.
class ValueScope : public XmlFieldScope {
 public:
  using XmlFieldScope::XmlFieldScope;
  void End() override;
};

// The SAX handler of the import: the scope stack, and the parser's
// complaints handed to the format object.
class XmlImportHandler : public xercesc::HandlerBase {
 public:
  XmlImportHandler(XmlFormat* owner, XmlImportScope* root) : format_(owner), root_(root), current_(root) {}
  ~XmlImportHandler() override { Unwind(); }
  XmlImportHandler(const XmlImportHandler&) = delete;
  XmlImportHandler& operator=(const XmlImportHandler&) = delete;

  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void ignorableWhitespace(const XMLCh* const, const XMLSize_t) override {}
  void endElement(const XMLCh* const name) override;
  void endDocument() override { Unwind(); }
  void resetDocument() override { Unwind(); }
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

  // Deletes every open scope above the root without letting it act.
  void Unwind();

 private:
  XmlFormat* format_;
  XmlImportScope* root_;
  XmlImportScope* current_;
};

// A document or DTD file read through its native path (any bytes the file
// system takes, not only what the library's code page can spell).
class XmlFileSource : public xercesc::InputSource {
 public:
  explicit XmlFileSource(std::string nativePath);
  xercesc::BinInputStream* makeStream() const override;
  const std::string& NativePath() const { return path_; }

 private:
  std::string path_;
};

// Answers the external entities of an import parse (the DTD above all) from
// local files only: with an alternate DTD every entity is that file;
// otherwise a relative name is taken beside the document, a Windows path
// through the drives, and a URL is refused (the parse then reports that the
// entity cannot be read).
class XmlImportResolver : public xercesc::XMLEntityResolver {
 public:
  explicit XmlImportResolver(std::string documentPath) : document_(std::move(documentPath)) {}
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;
  // Native path; empty: none.
  std::string alternate;

 private:
  std::string document_;
};

// "<message> : Line <line>,Column <column>." with the words of list 440,
// in the Mac character set.
std::string FormatXmlImportError(int64_t line, int64_t column, const XMLCh* message);
// UTF-16 from the library into the Mac character set ('?' for what it
// cannot hold).
std::string XmlImportMacText(const XMLCh* text, XMLSize_t length);
