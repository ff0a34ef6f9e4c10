#include "impexp/formats/xml_import.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinFileInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLString.hpp>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/formats/xml_format.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace {

constexpr int16_t kXmlImportMessages = 440;
constexpr int16_t kXmlLineWord = 9;
constexpr int16_t kXmlColumnWord = 14;
constexpr int16_t kXmlParseErrorItem = 1;  // of list 93
constexpr int16_t kXmlValidationError = 9933;
constexpr int16_t kXmlParseError = 9934;
// Entity expansions one document may make (the library's guard against a
// "billion laughs" document; its own default).
constexpr XMLSize_t kXmlImportExpansionLimit = 50000;

enum XmlSeverity { kXmlWarning = 0, kXmlError = 1, kXmlFatal = 2 };

// The library's texts of paths: bytes widened one by one (the paths this
// program makes are ASCII; the file itself is opened by its native bytes).
std::u16string XmlImportWide(const std::string& bytes) {
  std::u16string out;
  for (char c : bytes) out.push_back(char16_t(uint8_t(c)));
  return out;
}

std::string XmlImportNarrow(const XMLCh* text) {
  std::string out;
  if (!text) return out;
  for (const XMLCh* p = text; *p; ++p) out.push_back(*p < 256 ? char(*p) : '?');
  return out;
}

// A URL scheme of two letters or more ("C:" is a drive).
bool XmlImportHasScheme(const std::string& id, std::string* scheme) {
  size_t i = 0;
  while (i < id.size() && (std::isalnum(uint8_t(id[i])) || id[i] == '+' || id[i] == '.' || id[i] == '-')) ++i;
  if (i < 2 || i >= id.size() || id[i] != ':' || !std::isalpha(uint8_t(id[0]))) return false;
  scheme->assign(id, 0, i);
  for (char& c : *scheme) c = char(std::tolower(uint8_t(c)));
  return true;
}

const XMLCh* XmlImportText(const char16_t* text) { return reinterpret_cast<const XMLCh*>(text); }

}  // namespace

// --- Texts ------------------------------------------------------------------------

std::string XmlImportMacText(const XMLCh* text, XMLSize_t length) {
  std::string out;
  out.reserve(length);
  for (XMLSize_t i = 0; i < length; ++i) {
    const int32_t c = UnicodeToMac(char16_t(text[i]));
    out.push_back(c < 0 ? '?' : char(c));
  }
  return out;
}

std::string FormatXmlImportError(int64_t line, int64_t column, const XMLCh* message) {
  Str255 word;
  std::string out = message ? XmlImportMacText(message, xercesc::XMLString::stringLen(message)) : std::string();
  out += " : ";
  GetIndexedString(word, kXmlImportMessages, kXmlLineWord);
  out.append(reinterpret_cast<const char*>(word + 1), word[0]);
  out += ' ';
  out += std::to_string(line);
  out += ',';
  GetIndexedString(word, kXmlImportMessages, kXmlColumnWord);
  out.append(reinterpret_cast<const char*>(word + 1), word[0]);
  out += ' ';
  out += std::to_string(column);
  out += '.';
  return out;
}

// --- Scopes -------------------------------------------------------------------------

XmlImportScope* XmlRootScope::StartChild(const std::string& name) { return new XmlDocumentScope(format, name); }

XmlDocumentScope::XmlDocumentScope(XmlFormat* owner, const std::string& name)
    : XmlImportScope(owner), resultGrammar(name == "FMPDSORESULT") {}

XmlImportScope* XmlDocumentScope::StartChild(const std::string& name) {
  if (resultGrammar && name != "ROW") return new IgnoredScope(format);
  if (format->ReadingMode() == kXmlModeCount) ++format->recordCount;
  else ++format->nextRecord;
  return new XmlRecordScope(format);
}

XmlImportScope* XmlRecordScope::StartChild(const std::string& name) {
  switch (format->ReadingMode()) {
    case kXmlModeColumns: return new ColumnDiscoveryScope(format, name);
    case kXmlModeValues: return new ValueScope(format, name);
    default: return nullptr;
  }
}

void XmlRecordScope::End() { format->recordComplete = 1; }

XmlImportScope* IgnoredScope::StartChild(const std::string&) { return new IgnoredScope(format); }

void XmlFieldScope::AddCharacters(const XMLCh* chars, XMLSize_t length) {
  text.append(reinterpret_cast<const char16_t*>(chars), length);
}

void ColumnDiscoveryScope::End() {
  const std::string value = XmlImportMacText(XmlImportText(text.c_str()), text.size());
  uint8_t type = kFieldText;
  if (text.size() <= size_t(kXmlAlphaLimit)) {
    Str255 p;
    p[0] = uint8_t(value.size());
    std::memcpy(p + 1, value.data(), value.size());
    type = format->GuessType(p);
  }
  Str255 columnName;
  columnName[0] = uint8_t(name.size() < 255 ? name.size() : 255);
  std::memcpy(columnName + 1, name.data(), columnName[0]);
  if (!format->settings->AppendImportColumnAtEnd(type, columnName, 0))
    format->ReportProblem(kXmlFatal, 0, 0, XmlImportText(u"out of memory"));
}

void ValueScope::End() {
  ImportExportColumn* column = format->nextValueColumn;
  if (!column) return;  // beyond the last column: read and dropped
  format->nextValueColumn = column->next;
  const int32_t index = format->nextRecord - format->batchStart - 1;
  const std::string value = XmlImportMacText(XmlImportText(text.c_str()), text.size());
  const int32_t length = int32_t(value.size());
  if (column->source && column->source->IsField() && column->source->SourceFieldType() == kFieldText && length > 0) {
    Handle h = AllocHandle(length);
    if (!h) {
      format->ReportProblem(kXmlFatal, 0, 0, XmlImportText(u"out of memory"));
      return;
    }
    std::memcpy(*h, value.data(), size_t(length));
    column->StoreTextHandle(h, length, index, false);  // the column owns it
    return;
  }
  column->StoreText(reinterpret_cast<const uint8_t*>(value.data()), length, index, false);
}

// --- Handler ------------------------------------------------------------------------

void XmlImportHandler::Unwind() {
  while (current_ && current_ != root_) {
    XmlImportScope* parent = current_->parent;
    delete current_;
    current_ = parent;
  }
  current_ = root_;
}

void XmlImportHandler::startElement(const XMLCh* const name, xercesc::AttributeList&) {
  const std::string elementName = XmlImportMacText(name, xercesc::XMLString::stringLen(name));
  XmlImportScope* scope = current_->StartChild(elementName);
  if (!scope) scope = new XmlImportScope(format_);
  scope->parent = current_;
  current_ = scope;
}

void XmlImportHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
  current_->AddCharacters(chars, length);
}

void XmlImportHandler::endElement(const XMLCh* const) {
  if (current_ == root_) return;
  XmlImportScope* parent = current_->parent;
  current_->End();
  delete current_;
  current_ = parent;
}

void XmlImportHandler::warning(const xercesc::SAXParseException& e) {
  format_->ReportProblem(kXmlWarning, int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()), e.getMessage());
}

void XmlImportHandler::error(const xercesc::SAXParseException& e) {
  format_->ReportProblem(kXmlError, int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()), e.getMessage());
}

void XmlImportHandler::fatalError(const xercesc::SAXParseException& e) {
  format_->ReportProblem(kXmlFatal, int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()), e.getMessage());
}

// --- Sources ------------------------------------------------------------------------

XmlFileSource::XmlFileSource(std::string nativePath) : path_(std::move(nativePath)) {
  const std::u16string id = XmlImportWide(path_);
  setSystemId(XmlImportText(id.c_str()));
}

xercesc::BinInputStream* XmlFileSource::makeStream() const {
  auto* stream = new xercesc::BinFileInputStream(path_.c_str());
  if (!stream->getIsOpen()) {
    delete stream;
    return nullptr;  // the parser reports that it cannot be opened
  }
  return stream;
}

xercesc::InputSource* XmlImportResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource) {
  if (!alternate.empty()) return new XmlFileSource(alternate);
  std::string id = XmlImportNarrow(resource ? resource->getSystemId() : nullptr);
  if (id.empty()) return nullptr;
  std::string scheme;
  if (XmlImportHasScheme(id, &scheme)) {
    if (scheme != "file") return nullptr;  // nothing is fetched from the network
    id.erase(0, 5);
    if (id.compare(0, 2, "//") == 0) id.erase(0, 2);
  }
  std::string path;
  if (id.find('\\') != std::string::npos || (id.size() > 1 && id[1] == ':')) {
    if (NativeFromWindowsPath(id.c_str(), &path) != 0) return nullptr;
  } else if (id[0] == '/') {
    path = id;
  } else {
    const size_t slash = document_.rfind('/');
    path = (slash == std::string::npos ? std::string() : document_.substr(0, slash + 1)) + id;
  }
  return new XmlFileSource(path);
}

// --- The XML format object's reading side -------------------------------------------

XmlFormat::XmlFormat(ImportExportSettings* s, int32_t size) : ImportExportFormat(s, size) {
  // Without the library (its transcoding service exists only while the
  // program has started it) nothing is read: every reading operation
  // answers "not this format".
  if (!xercesc::XMLPlatformUtils::fgTransService || !s || !s->file) return;
  std::string native;
  if (NativeFromWindowsPath(s->file->GetAnsiPath().c_str(), &native) != 0) return;
  try {
    source_ = std::make_unique<XmlFileSource>(native);
    security_ = std::make_unique<xercesc::SecurityManager>();
    security_->setEntityExpansionLimit(kXmlImportExpansionLimit);
    root_ = std::make_unique<XmlRootScope>(this);
    handler_ = std::make_unique<XmlImportHandler>(this, root_.get());
    resolver_ = std::make_unique<XmlImportResolver>(native);
    token_ = std::make_unique<xercesc::XMLPScanToken>();
    parser_ = std::make_unique<xercesc::SAXParser>();
    parser_->setDoNamespaces(false);
    parser_->setValidationScheme(xercesc::SAXParser::Val_Never);
    parser_->setLoadExternalDTD(false);
    parser_->setSecurityManager(security_.get());
    parser_->setDisableDefaultEntityResolution(true);
    parser_->setXMLEntityResolver(resolver_.get());
    parser_->setDocumentHandler(handler_.get());
    parser_->setErrorHandler(handler_.get());
  } catch (...) {
    parser_.reset();
  }
}

uint8_t XmlFormat::ReadingMode() const { return root_ ? root_->mode : kXmlModeCount; }

void XmlFormat::ReportProblem(int severity, int64_t line, int64_t column, const XMLCh* message) {
  // While probing, a problem on the first line of a file that does not
  // begin like XML only says "not this format": the next format is tried.
  const bool silent = probing_ && line <= 1 && !looksLikeXml_;
  if (probing_ || severity != kXmlWarning) errorFlag = 1;
  if (!reported_) {
    problemLine = line;
    problemColumn = column;
    problemText = FormatXmlImportError(line, column, message);
  }
  if (silent || reported_) {
    if (!probing_ && severity != kXmlWarning) EngineError = kXmlParseError;
    return;
  }
  // One run-time error per parse: the first problem, with its position.
  reported_ = true;
  const int16_t code = settings->validate ? kXmlValidationError : kXmlParseError;
  std::fprintf(stderr, "QZServer: XML import: %s (%d)\n", problemText.c_str(), int(code));
  Str255 text;
  text[0] = uint8_t(problemText.size() < 255 ? problemText.size() : 255);
  std::memcpy(text + 1, problemText.data(), text[0]);
  RaiseMessageListError(kXmlParseErrorItem, code, text);
  // An error stops the run at its next record.
  if (!probing_ && severity != kXmlWarning) EngineError = code;
}

void XmlFormat::StopParse() {
  if (parsing_) {
    try {
      parser_->parseReset(*token_);
    } catch (...) {
    }
    parsing_ = false;
  }
  handler_->Unwind();
  recordComplete = 0;
}

// Runs a library call, turning what it throws into a reported problem.
template <typename Call>
bool XmlFormat::Guarded(Call call) {
  try {
    return call();
  } catch (const xercesc::XMLException& e) {
    ReportProblem(kXmlFatal, int64_t(e.getSrcLine()), 0, e.getMessage());
  } catch (const xercesc::SAXException& e) {
    ReportProblem(kXmlFatal, 0, 0, e.getMessage());
  } catch (const xercesc::OutOfMemoryException&) {
    ReportProblem(kXmlFatal, 0, 0, XmlImportText(u"out of memory"));
  } catch (const std::bad_alloc&) {
    ReportProblem(kXmlFatal, 0, 0, XmlImportText(u"out of memory"));
  }
  return false;
}

bool XmlFormat::ParseWhole() {
  StopParse();
  const uint8_t mode = root_->mode;
  root_->mode = kXmlModeCount;
  errorFlag = 0;
  reported_ = false;
  recordCount = 0;
  Guarded([&] {
    parser_->parse(*source_);
    return true;
  });
  handler_->Unwind();
  root_->mode = mode;
  return errorFlag == 0;
}

bool XmlFormat::StartParse() {
  StopParse();
  parsing_ = Guarded([&] { return parser_->parseFirst(*source_, *token_); });
  return parsing_ && errorFlag == 0;
}

bool XmlFormat::StepParse() {
  if (!parsing_) return false;
  if (!Guarded([&] { return parser_->parseNext(*token_); })) {
    // The document ended (or the parse stopped on an error).
    parsing_ = false;
    handler_->Unwind();
  }
  return parsing_;
}

bool XmlFormat::BeginsLikeXml() {
  if (!reader) return false;
  uint8_t head[64] = {0};
  int32_t count = sizeof head;
  const int32_t at = reader->GetPosition();
  reader->SetPosition(0);
  reader->Read(head, &count);
  reader->SetPosition(at);
  if (count < 2) return false;
  // A UTF-16 text is nothing else this program reads.
  if ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)) return true;
  std::string text(reinterpret_cast<const char*>(head), size_t(count));
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  // UTF-16 without a mark: every other byte is zero in "<?xml".
  if (text.size() >= 4 && ((text[0] == '<' && text[1] == 0) || (text[0] == 0 && text[1] == '<'))) return true;
  const size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string::npos &&
         (text.compare(start, 5, "<?xml") == 0 || text.compare(start, 9, "<!DOCTYPE") == 0);
}

int16_t XmlFormat::ProbeXml() {
  refused_ = false;
  if (!parser_) return kNotThisFormat;
  looksLikeXml_ = BeginsLikeXml();
  probing_ = true;
  // The whole document, before anything is stored: a document that is not
  // well-formed, or not in its declared encoding, is refused whole. The
  // records are counted on the way.
  const bool wellFormed = ParseWhole();
  probing_ = false;
  refused_ = !wellFormed && reported_;
  if (!wellFormed) {
    recordCount = 0;
    return kNotThisFormat;
  }
  counted_ = true;
  return 0;
}

int16_t XmlFormat::ReadHeader() {
  if (!parser_) return kNotThisFormat;
  if (!counted_) recordCount = kNoBatch;  // not known yet
  return errorFlag ? kNotThisFormat : 0;
}

int16_t XmlFormat::ReadColumns() {
  if (!parser_) return kNotThisFormat;
  batchStart = kNoBatch;
  nextRecord = 0;
  errorFlag = 0;
  reported_ = false;
  root_->mode = kXmlModeColumns;
  if (StartParse())
    while (!recordComplete && errorFlag == 0 && StepParse()) {
    }
  root_->mode = kXmlModeValues;
  nextRecord = 0;
  if (errorFlag != 0) return kNotThisFormat;
  // Reading starts again at the first record.
  return StartParse() ? 0 : kNotThisFormat;
}

int16_t XmlFormat::ReadThroughRecord() {
  if (!parser_ || errorFlag != 0) return kNotThisFormat;
  recordComplete = 0;
  while (!recordComplete && errorFlag == 0 && StepParse()) {
  }
  if (errorFlag != 0) return kNotThisFormat;
  if (recordComplete) return 0;
  recordCount = nextRecord;  // the count is exact now
  return kEndOfDocument;
}

int16_t XmlFormat::ReadRecord() {
  nextValueColumn = settings->importColumns;
  return ReadThroughRecord();
}

int16_t XmlFormat::SkipRecord() {
  nextValueColumn = nullptr;
  if (!root_) return kNotThisFormat;
  const uint8_t mode = root_->mode;
  root_->mode = kXmlModeSkip;
  const int16_t result = ReadThroughRecord();
  root_->mode = mode;
  return result;
}

int16_t XmlFormat::RewindRecords() {
  if (!reader) return ImportExportFormat::RewindRecords();
  if (!parser_) return kNotThisFormat;
  nextRecord = 0;
  batchStart = kNoBatch;
  errorFlag = 0;
  reported_ = false;
  root_->mode = kXmlModeValues;
  return StartParse() ? 0 : kNotThisFormat;
}

int16_t XmlFormat::SeekRecord(int32_t n) {
  if (!reader) {
    nextRecord = n;
    return 0;
  }
  if (!parser_) return kNotThisFormat;
  // Before any record has started the parse already stands at the first
  // one: no new start (which would read the DTD again).
  if (n < nextRecord || !parsing_ || errorFlag != 0) {
    errorFlag = 0;
    reported_ = false;
    if (!StartParse()) return kNotThisFormat;
    nextRecord = 0;
  }
  int16_t result = 0;
  while (nextRecord < n && (result = SkipRecord()) == 0) {
  }
  return result;
}

int16_t XmlFormat::RunImport() {
  errorFlag = 0;
  reported_ = false;
  if (!parser_) return 0;
  std::string alternate;
  if (settings->validate && settings->referAlternateDTD && settings->alternateDTDPath[0]) {
    const std::string given(reinterpret_cast<const char*>(settings->alternateDTDPath + 1), settings->alternateDTDPath[0]);
    if (NativeFromWindowsPath(given.c_str(), &alternate) != 0) alternate = given;
  }
  resolver_->alternate = alternate;
  parser_->setValidationScheme(settings->validate ? xercesc::SAXParser::Val_Always : xercesc::SAXParser::Val_Never);
  // Without validation the document's DTD is not read: a DTD that is
  // missing or cannot be reached does not stop a plain import.
  parser_->setLoadExternalDTD(settings->validate != 0);
  if (settings->validate && !ParseWhole()) {
    // The whole document is validated before the first record is stored;
    // the error was raised with its position.
    EngineError = 0;
    return 0;
  }
  reported_ = false;
  // A document that can no longer be read from its start is a failed run,
  // not an empty one.
  if (RewindRecords() != 0) {
    EngineError = 0;
    return 0;
  }
  const int16_t result = ImportExportFormat::RunImport();
  StopParse();
  return result;
}
