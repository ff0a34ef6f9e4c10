// The word-processor area where it is not edited: in the form editor
// (QZWriteDesignPlugIn), in display-only forms (QZWriteOutputPlugIn) and
// when the host prints a form (QZWritePrintingPlugIn). The output and
// printing areas own a document of their own, read from the area's field
// by their QZWriteDocMgr when they are made and again on event 69.
//
// Printing runs slice by slice: each slice prints what fits of the header,
// the body lines from where the last slice stopped and the footer, and
// counts one more page (QZWriteDocument::PrintPageCounter, which the page
// number fields read).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/plugin/voutput_plug_in.h"
#include "framework/views/plugin/vdesign_plug_in.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"

class QZWriteDocument;
class QZWriteEngine;
class QZWriteLines;

class QZWriteDesignPlugIn : public VDesignPlugIn {
 public:
  QZWriteDesignPlugIn(const AreaEventBlock* block, QZWriteDocMgr::PackageLink link)
      : VDesignPlugIn(block), link_(std::move(link)) {}
  VPlugInDocMgr* CreateDocMgr() override;

 private:
  QZWriteDocMgr::PackageLink link_;
};

class QZWriteOutputPlugIn : public VOutputPlugIn, public QZWriteDocumentOwner {
 public:
  // printing: the document is made for an area that prints.
  QZWriteOutputPlugIn(const VString* kindName, AreaEventBlock* block, QZWriteDocMgr::PackageLink link,
                      bool printing = false);
  ~QZWriteOutputPlugIn() override;

  // Event 69 reads the document again; the others as the base answers.
  void HandleAreaEvent(AreaEventBlock* block) override;
  // The body's lines from the area's top, each that starts inside it drawn
  // whole.
  void Draw(VPort* port) override;
  VPlugInDocMgr* CreateDocMgr() override;
  QZWriteDocument* GetDocument() const { return document_.get(); }
  // The language's commands reach the document through the area.
  QZWriteDocument* OwnedDocument() const override { return document_.get(); }

 protected:
  std::unique_ptr<QZWriteDocument> document_;
  QZWriteDocMgr::PackageLink link_;
  bool printing_;
};

class QZWritePrintingPlugIn : public VPrintingPlugIn, public QZWriteDocumentOwner {
 public:
  QZWritePrintingPlugIn(const VString* kindName, AreaEventBlock* block, QZWriteDocMgr::PackageLink link);
  ~QZWritePrintingPlugIn() override;

  void HandleAreaEvent(AreaEventBlock* block) override;
  VPlugInDocMgr* CreateDocMgr() override;
  // Unless the document keeps its own size (option 4).
  bool CanGrow() override;
  // Restart: the continuation cleared and the page counter at 1. Fixed
  // size: the area's height; an empty body 0; else the header and footer
  // (each + 1) and the body not yet printed.
  int32_t RemainingHeight(bool restart) override;
  void PrintSlice(VPort* port, int32_t height) override;
  QZWriteDocument* GetDocument() const { return document_.get(); }
  QZWriteDocument* OwnedDocument() const override { return document_.get(); }
  int32_t GetNextLine() const { return nextLine_; }

 private:
  // The header (or footer) of the first page, null when it has none.
  bool HeaderText(bool footer, QZWriteEngine** engine, QZWriteLines** lines) const;

  std::unique_ptr<QZWriteDocument> document_;
  QZWriteDocMgr::PackageLink link_;
  int32_t nextLine_ = 0, nextOffset_ = 0, printedHeight_ = 0, spare_ = 0;
};
