// The quick-report package (built-in package 14900 of the plug-in host): its
// entry, which the host calls like a plug-in's with the host's selectors,
// and its one object, made at the package's start and gone at its end. The
// package owns what its reports share for the program's life (the measuring
// port of their widths and heights).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class QuickReportPackage {
 public:
  QuickReportPackage() = default;
  ~QuickReportPackage();
  QuickReportPackage(const QuickReportPackage&) = delete;
  QuickReportPackage& operator=(const QuickReportPackage&) = delete;
  void Start() {}
  void Dispatch(int16_t selector, void* block, intptr_t* result);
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
