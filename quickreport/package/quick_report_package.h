// The quick-report package (built-in package 14900 of the plug-in host): its
// entry, which the host calls like a plug-in's with the host's selectors,
// and its one object, made at the package's start and gone at its end. The
// package owns what its reports share for the program's life (the measuring
// ports of their widths and heights), keeps the list of live areas (which
// makes an area reference valid), the current area (the one that last
// became active) and the default command method.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct AreaEventBlock;
struct AreaEventRecord;
struct EventRecord;
class QuickReportArea;

// The host's event record as the framework's area record, and back.
void AreaRecordFromHost(const EventRecord& host, AreaEventRecord* own);
void AreaRecordToHost(const AreaEventRecord& own, EventRecord* host);

class QuickReportPackage {
 public:
  QuickReportPackage() = default;
  ~QuickReportPackage();
  QuickReportPackage(const QuickReportPackage&) = delete;
  QuickReportPackage& operator=(const QuickReportPackage&) = delete;
  void Start() {}
  // Selector 1 carries area events in the host's block (the event record,
  // the rectangle, the name and the 32-bit private-data slot); -220 and -2
  // end the package (an alert when areas are still open).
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
};

// The package while it runs; null before its start and after its end.
extern QuickReportPackage* gQuickReportPackage;

// On -200, or -1 before the package exists, makes and starts the package;
// every selector then goes to it; on -220 and -2 it is deleted and the
// host's data slot cleared.
void QuickReportPackageEntry(int16_t selector, void* block, Handle* data, intptr_t* result);

// Registers the entry with the plug-in host as package 14900's; the
// program's wiring calls it before the packages load (required).
void InstallQuickReportPackage();
void RemoveQuickReportPackage();
// Who answers whether a package is registered and enabled (the program's
// wiring installs the plug-in host's; none: no package).
using QRPackageFinder = bool (*)(int16_t packageId);
void SetQRPackageFinder(QRPackageFinder finder);
