// The record of one parsed XML document, and the registry that keeps the
// records until their documents are closed.
//
// XMLDocumentRecord holds what the parse commands hand it, as they hand it:
// the DOM parser (builder) that produced the document, the document, its
// root element (may be null) and the parse error collector; and a list of
// node references in unique mode (inserting a node already listed adds
// nothing and answers its position), into which the parse commands put the
// root element. The record owns its builder: destroying the record releases
// the builder through the releaser the XML commands install (the document,
// its nodes and the error collector belong to the builder). Removing a node
// from the list releases nothing.
//
// XMLDocumentRegistry: one object for the life of the program, created on
// first use; its list of records is in insertion order and owns the records:
// removing an entry destroys its record. Finding records (by root element)
// and closing documents are the XML commands' own.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/values/varray_list.h"

using XMLBuilderReleaser = void (*)(void* builder);
// Null: builders are not released (no XML library is bound).
void InstallXMLBuilderReleaser(XMLBuilderReleaser releaser);

class XMLDocumentRecord : public VObject {
 public:
  XMLDocumentRecord(void* builder, void* document, void* rootElement, void* errorHandler);
  ~XMLDocumentRecord() override;

  void* builder() const { return builder_; }
  void* document() const { return document_; }
  void* rootElement() const { return rootElement_; }
  void* errorHandler() const { return errorHandler_; }
  VArrayListOf<uintptr_t>* nodes() const { return nodes_; }

 private:
  void* builder_;
  void* document_;
  void* rootElement_;
  void* errorHandler_;
  VArrayListOf<uintptr_t>* nodes_;
};

class XMLDocumentRegistry : public VObject {
 public:
  static XMLDocumentRegistry* Get();

  // A new record of the four values appended at the end; null (nothing
  // appended) when memory for the record is short.
  XMLDocumentRecord* RegisterXMLDocument(void* builder, void* document, void* rootElement,
                                         void* errorHandler);
  int32_t GetCount() const { return records_.GetCount(); }
  // 1-based; null outside the list or for an empty entry.
  XMLDocumentRecord* GetAt(int32_t position) const { return records_.GetAt(position); }
  // Takes the record out of the list and destroys it.
  void RemoveRecord(XMLDocumentRecord* record);

 private:
  XMLDocumentRegistry() = default;
  VArrayListOf<XMLDocumentRecord*> records_;
};
