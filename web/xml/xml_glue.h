// The program's thin layer over the XML library: the input sources it
// parses (a memory block, a local file), the resolvers that answer every
// external entity with one chosen DTD or schema, a SAX handler that keeps a
// stack of element scopes and passes errors to a listener, and the one text
// a parse error is shown with.
#pragma once

#include <cstdint>
#include <string>

#include <xercesc/dom/DOMLSInput.hpp>
#include <xercesc/dom/DOMLSResourceResolver.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

// One element while its SAX events arrive; it knows its parent scope.
class ElementScope : public VObject {
 public:
  explicit ElementScope(ElementScope* parentScope = nullptr) : parent(parentScope) {}
  ~ElementScope() override = default;
  // The scope of a child element; null lets the handler use a plain one.
  virtual ElementScope* StartChild(const std::string& name) { return nullptr; }
  virtual void AddAttribute(const std::string& name, const std::string& value) {}
  virtual void AddCharacters(const char* characters, int32_t length) {}

  ElementScope* parent = nullptr;
};

// Where a parser's complaints go; texts are 8-bit (Mac character set).
class XmlErrorListener {
 public:
  virtual ~XmlErrorListener() = default;
  virtual void Warning(const std::string& systemId, int64_t line, int64_t column, const std::string& message) {}
  virtual void Error(const std::string& systemId, int64_t line, int64_t column, const std::string& message) {}
  virtual void FatalError(const std::string& systemId, int64_t line, int64_t column, const std::string& message) {}
};

// Keeps the scope stack over a caller-owned root scope; the scopes it made
// above the root are its own and are deleted as their elements end (or when
// the handler goes, after a parse that stopped half-way).
class ScopeSaxHandler : public VObject, public xercesc::HandlerBase {
 public:
  ScopeSaxHandler(ElementScope* root, XmlErrorListener* listener) : root_(root), current_(root), listener_(listener) {}
  ~ScopeSaxHandler() override;

  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void endElement(const XMLCh* const name) override;
  void endDocument() override;
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

  ElementScope* Current() const { return current_; }

 private:
  void UnwindToRoot();

  ElementScope* root_;
  ElementScope* current_;
  XmlErrorListener* listener_;
};

// A DOM input over the handle's bytes (system id "Blob"); the handle stays
// the caller's and must not move or go while the input is parsed. Null when
// memory is short.
xercesc::DOMLSInput* WrapMemoryBlock(Handle handle);
// A DOM input over a local file; null for a URL (fetched through the
// program's own HTTP client, not the library) or when memory is short.
xercesc::DOMLSInput* InputSourceForPath(const std::string& path);

// Answers every external entity of a DOM parse with one text: the text
// itself when it begins with "<?xml", else the file it names.
class DomEntityResolver : public xercesc::DOMLSResourceResolver {
 public:
  explicit DomEntityResolver(std::string text) : text_(std::move(text)) {}
  ~DomEntityResolver() override;
  xercesc::DOMLSInput* resolveResource(const XMLCh* const resourceType, const XMLCh* const namespaceUri,
                                       const XMLCh* const publicId, const XMLCh* const systemId,
                                       const XMLCh* const baseUri) override;

 private:
  std::string text_;
  Handle held_ = nullptr;  // the bytes of an inline text, kept while parsed
};

// Answers every external entity of a SAX parse with one local file.
class FileEntityResolver : public xercesc::EntityResolver {
 public:
  explicit FileEntityResolver(std::string path) : path_(std::move(path)) {}
  xercesc::InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId) override;

 private:
  std::string path_;
};

// "<message> : Line <line>,Column <column>." with the words of list 440.
void FormatParseError(std::u16string* into, int64_t line, int64_t column, const XMLCh* message);
