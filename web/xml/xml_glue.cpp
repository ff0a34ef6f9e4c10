/*
 * Feeds the XML library from memory blocks and local files, turns SAX events into a stack of
 * element scopes, and builds the text of a parse error. During a SAX parse, each start tag pushes
 * a scope, text goes to the top scope, and each end tag deletes the top one and returns to its
 * parent. The resolvers ignore the identifiers the parser passes and answer from the text or path
 * they were constructed with. Text crosses between UTF-16 and the Mac character set in both
 * directions here.
 */
#include "web/xml/xml_glue.h"

#include <cstring>
#include <new>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "web/xml/xml_library.h"

namespace {

constexpr int16_t kRunMessages = 440;
constexpr int16_t kLineWord = 9;
constexpr int16_t kColumnWord = 14;

// A UTF-16 copy of a zero-terminated path (Mac character set), for the
// library; empty on a bad path.
std::u16string GlueUnicode(const std::string& text) {
  std::u16string out;
  // The cast keeps bytes above 127 from reaching the table as negative values; each byte gives one
  // UTF-16 unit.
  for (char c : text) out.push_back(MacToUnicode(uint8_t(c)));
  return out;
}

bool IsUrl(const std::string& path) {
  return path.compare(0, 6, "http:/") == 0 || path.compare(0, 7, "https:/") == 0;
}

}  // namespace

ScopeSaxHandler::~ScopeSaxHandler() { UnwindToRoot(); }

void ScopeSaxHandler::UnwindToRoot() {
  // Deletes from the innermost scope outwards and leaves the caller's root alone. A second call
  // finds current_ equal to root_ and does nothing, so endDocument and the destructor can both run
  // it.
  while (current_ && current_ != root_) {
    ElementScope* parent = current_->parent;
    delete current_;
    current_ = parent;
  }
}

void ScopeSaxHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes) {
  const std::string elementName = XmlToMacText(name);
  // The handler takes ownership of what StartChild returns and deletes it at the end tag, so it
  // must be a fresh heap object. A null answer gives a plain scope, whose own StartChild also
  // returns null, so the whole subtree is ignored.
  ElementScope* scope = current_ ? current_->StartChild(elementName) : nullptr;
  if (!scope) scope = new ElementScope;  // null when memory runs out
  if (!scope) {
    // Without a scope the element's events have nowhere to go: stop here.
    if (listener_) listener_->FatalError("", 0, 0, "out of memory");
    return;
  }
  // Set before the attributes are added, so AddAttribute can already reach the parent; this
  // overrides any parent given at construction.
  scope->parent = current_;
  for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
    scope->AddAttribute(XmlToMacText(attributes.getName(i)), XmlToMacText(attributes.getValue(i)));
  current_ = scope;
}

void ScopeSaxHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
  if (!current_) return;
  const std::string text = XmlToMacText(chars, length);
  // SAX may deliver one element's text in several pieces, so a scope has to append them.
  current_->AddCharacters(text.data(), int32_t(text.size()));
}

void ScopeSaxHandler::endElement(const XMLCh* const) {
  if (!current_ || current_ == root_) return;
  ElementScope* parent = current_->parent;
  delete current_;
  current_ = parent;
}

void ScopeSaxHandler::endDocument() { UnwindToRoot(); }

void ScopeSaxHandler::warning(const xercesc::SAXParseException& e) {
  if (listener_)
    listener_->Warning(XmlToMacText(e.getSystemId()), int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()),
                       XmlToMacText(e.getMessage()));
}

void ScopeSaxHandler::error(const xercesc::SAXParseException& e) {
  if (listener_)
    listener_->Error(XmlToMacText(e.getSystemId()), int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()),
                     XmlToMacText(e.getMessage()));
}

void ScopeSaxHandler::fatalError(const xercesc::SAXParseException& e) {
  if (listener_)
    listener_->FatalError(XmlToMacText(e.getSystemId()), int64_t(e.getLineNumber()), int64_t(e.getColumnNumber()),
                          XmlToMacText(e.getMessage()));
}

xercesc::DOMLSInput* WrapMemoryBlock(Handle handle) {
  if (!handle || !*handle) return nullptr;
  try {
    // The final false leaves the bytes with the handle's owner, while the wrapper's true makes it
    // delete the source. The handle is dereferenced once, here, so the block must stay put
    // afterwards.
    auto* source = new xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(*handle),
                                                  XMLSize_t(HandleByteSize(handle)), "Blob", false);
    return new xercesc::Wrapper4InputSource(source, true);
  } catch (...) {
    return nullptr;
  }
}

xercesc::DOMLSInput* InputSourceForPath(const std::string& path) {
  if (path.empty() || IsUrl(path)) return nullptr;
  const std::u16string wide = GlueUnicode(path);
  try {
    // The library copies the path, so wide need only outlive this constructor call.
    auto* source = new xercesc::LocalFileInputSource(reinterpret_cast<const XMLCh*>(wide.c_str()));
    return new xercesc::Wrapper4InputSource(source, true);
  } catch (...) {
    return nullptr;
  }
}

DomEntityResolver::~DomEntityResolver() {
  if (held_) FreeHandle(held_);
}

xercesc::DOMLSInput* DomEntityResolver::resolveResource(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                                                        const XMLCh* const, const XMLCh* const) {
  // A text shorter than five characters cannot match and is taken as a path; an empty one gives
  // null.
  if (text_.compare(0, 5, "<?xml") != 0) return InputSourceForPath(text_);
  // The parser reads the entity after this returns: the bytes stay here.
  if (!held_) {
    // Filled at the first entity and reused for later ones, then freed with the resolver, which
    // must therefore outlive the parse.
    held_ = AllocHandle(int32_t(text_.size()));
    if (!held_) return nullptr;
    std::memcpy(*held_, text_.data(), text_.size());
  }
  return WrapMemoryBlock(held_);
}

xercesc::InputSource* FileEntityResolver::resolveEntity(const XMLCh* const, const XMLCh* const) {
  if (path_.empty() || IsUrl(path_)) return nullptr;
  const std::u16string wide = GlueUnicode(path_);
  try {
    return new xercesc::LocalFileInputSource(reinterpret_cast<const XMLCh*>(wide.c_str()));
  } catch (...) {
    return nullptr;
  }
}

void FormatParseError(std::u16string* into, int64_t line, int64_t column, const XMLCh* message) {
  Str255 word;
  into->clear();
  if (message) into->append(reinterpret_cast<const char16_t*>(message));
  into->append(u" : ");
  GetIndexedString(word, kRunMessages, kLineWord);
  // The word is a Pascal string: word[0] holds its length and the characters start at word + 1.
  into->append(GlueUnicode(std::string(reinterpret_cast<char*>(word + 1), word[0])));
  into->append(u" ");
  for (char c : std::to_string(line)) into->push_back(char16_t(c));
  into->append(u",");
  GetIndexedString(word, kRunMessages, kColumnWord);
  into->append(GlueUnicode(std::string(reinterpret_cast<char*>(word + 1), word[0])));
  into->append(u" ");
  for (char c : std::to_string(column)) into->push_back(char16_t(c));
  into->append(u".");
}
