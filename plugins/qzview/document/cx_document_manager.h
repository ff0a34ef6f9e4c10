// The sheet area's document manager: what the framework asks an area about
// its documents (their signature and version, whether the area keeps its
// document with the form), and the two operations it has the area do: make
// the area's document current again, and open a document for the area,
// guarded by a one-time warning before a document of the older format is
// converted.
//
// The warning's "do not show again" answer is kept as an empty 'DCOC'
// resource, its id the host's current user, in the package's preferences
// file (never in the installed plug-in file, which may be read-only).
#pragma once

#include <cstdint>
#include <functional>

#include "framework/views/plugin/vplug_in_doc_mgr.h"

class CXPlugIn;
class CXPackage;
class VResFileBase;

constexpr uint32_t kCXManagedDocumentSignature = 0x515A4358;  // 'QZCX'
constexpr uint32_t kCXManagedDocumentVersion = 0x00010000;
constexpr uint32_t kCXOlderDocumentMark = 0x44434F43;  // 'DCOC'

class CXDocumentManager : public VPlugInDocMgr {
 public:
  // The conversion question: answers whether to go on; *showAgain comes in
  // set and is cleared when the user asks not to be warned again.
  using Question = std::function<bool(bool* showAgain)>;

  // The kind is the area's.
  CXDocumentManager(CXPackage* package, CXPlugIn* area);
  CXDocumentManager(CXPackage* package, CXPlugIn* area, int32_t kind);

  uint32_t GetDocumentSignature() override { return kCXManagedDocumentSignature; }
  uint32_t GetDocumentVersion() override { return kCXManagedDocumentVersion; }
  // Areas of the sheet kind keep their document with the form.
  bool HasObjectDocument() override { return kind_ == 1; }
  bool Reserved() { return false; }
  // The framework's load: the area's document is made current again.
  void LoadDocument() override { Refresh(); }

  // Marks the document changed and redraws the area; a language error on
  // the way is caught.
  void Refresh();
  // True when the document may be opened for the area: no older document
  // waits, or the warning lets it go on; and the area is active.
  bool Open();
  // The warning before an older document is converted: true to go on.
  bool PassOlderDocumentWarning();

  // Where the answer is kept (the package's preferences file unless set)
  // and who answers the question (the host's confirmation unless set).
  void SetPreferences(VResFileBase* file) { preferences_ = file; }
  void SetQuestion(Question question) { question_ = std::move(question); }
  int32_t Kind() const { return kind_; }

 private:
  VResFileBase* Preferences();

  CXPackage* package_;
  CXPlugIn* area_;
  int32_t kind_;
  VResFileBase* preferences_ = nullptr;  // not owned
  Question question_;
};
