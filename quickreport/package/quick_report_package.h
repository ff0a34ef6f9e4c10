// The quick-report package (built-in package 14900 of the plug-in host): its
// entry, which the host calls like a plug-in's with the host's selectors,
// and its one object, a framework package made at the first initialisation
// call and gone at the teardown call. The package owns what its reports
// share for the program's life (the measuring ports of their widths and
// heights), keeps the list of live areas (which makes an area reference
// valid), the current area (the one that last became active) and the
// default command method.
//
// Life cycle of one entry call: an empty slot with -200 or -1 makes the
// package (Init runs once) and stores it in the slot; a slot holding the
// package passes the selector on (so the first initialisation also loads
// the preferences and runs Init again); -220 and -2, after the package's
// Teardown, delete it and empty the slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "platform/base/types.h"

struct AreaEventBlock;
struct AreaEventRecord;
struct EventRecord;
class QuickReportArea;

// The host's event record as the framework's area record, and back.
void AreaRecordFromHost(const EventRecord& host, AreaEventRecord* own);
void AreaRecordToHost(const AreaEventRecord& own, EventRecord* host);

constexpr int16_t kQRDesignFrameId = 14901;

// The design area's documents: a BLOB field of the table named after the
// area followed by "_" holds them.
class QRDocMgr : public VPlugInDocMgr {
 public:
  bool AcceptsBlobField() override { return true; }
};

// The placeholder of a quick-report area in the form editor, made for one
// design event. Its parent is the framework window of the window the form
// is designed in (the design record's window), none when that window has
// no framework window.
class QRDesignPlugIn : public VDesignPlugIn {
 public:
  QRDesignPlugIn(int32_t selector, AreaEventBlock* block);
  VPlugInDocMgr* CreateDocMgr() override { return new QRDocMgr(); }
};

class QuickReportPackage : public VPackage {
 public:
  QuickReportPackage();
  ~QuickReportPackage() override;
  QuickReportPackage(const QuickReportPackage&) = delete;
  QuickReportPackage& operator=(const QuickReportPackage&) = delete;

  // VPackage
  bool Init() override;
  // An alert (item 4 of STR# 14903) when editor areas are still open.
  void Teardown() override;
  VPlugIn* CreateArea(int32_t selector, AreaEventBlock* block) override;
  VDesignPlugIn* CreateDesignArea(int32_t selector, AreaEventBlock* block) override;
  // Times Init ran on this package.
  int32_t InitCount() const { return initCount_; }

  // Selector 1 carries area events in the host's block (the event record,
  // the rectangle, the name and the 32-bit private-data slot); every other
  // selector goes to the framework package's Call.
  void Dispatch(int16_t selector, void* block, intptr_t* result);

  // The area of a reference while the list holds it, else null.
  QuickReportArea* AreaForReference(uint32_t reference) const;
  void AddArea(QuickReportArea* area);
  void RemoveArea(QuickReportArea* area);
  int32_t AreaCount() const { return int32_t(areas_.size()); }
  QuickReportArea* CurrentArea() const { return current_; }
  const std::string& DefaultCommandMethod() const { return defaultMethod_; }
  void SetDefaultCommandMethod(const std::string& name) { defaultMethod_ = name.substr(0, 63); }
  // Package 13000 is registered and enabled (cached once known).
  bool HasPackage13000();

  // The area-event entry: answers the event's result.
  intptr_t AreaEvent(AreaEventBlock* block);
  // The routing of one event to an area (activation rules first).
  void RouteEvent(QuickReportArea* area, AreaEventBlock* block);
  // Areas still open when the package ended (the alert's count).
  int32_t OpenAtEnd() const { return openAtEnd_; }

 private:
  bool IsLive(const QuickReportArea* area) const;
  void ForgetDeadCurrent();

  std::vector<QuickReportArea*> areas_;
  QuickReportArea* current_ = nullptr;
  std::string defaultMethod_;
  int8_t package13000_ = -1;
  int32_t openAtEnd_ = 0;
  int32_t initCount_ = 0;
};

// The package while it runs; null before its start and after its end.
extern QuickReportPackage* gQuickReportPackage;

// The entry (see the life cycle above); the slot is the host's private data
// of the package.
void QuickReportPackageEntry(int16_t selector, void* block, Handle* data, intptr_t* result);

// Registers the entry with the plug-in host as package 14900's; the
// program's wiring calls it before the packages load (required).
void InstallQuickReportPackage();
void RemoveQuickReportPackage();
// Who answers whether a package is registered and enabled (the program's
// wiring installs the plug-in host's; none: no package).
using QRPackageFinder = bool (*)(int16_t packageId);
void SetQRPackageFinder(QRPackageFinder finder);
