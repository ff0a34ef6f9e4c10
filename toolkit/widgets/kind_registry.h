// KindRegistry: four-character kind codes and the factories that make an
// object of each kind; and the toolkit's start and stop.
//
// Two registries live from ToolkitStart to ToolkitStop: the item-kind
// registry (widgets) and the window-kind registry ("stdw"). A kind registered
// twice keeps its first factory. A factory takes nothing and answers a new,
// uninitialised object that the caller owns, or null.
//
// The widget classes live in the folders above this one, so ToolkitStart
// registers every kind with a factory that asks for the maker installed for
// that kind: each class's folder installs its maker with InstallItemKindMaker
// (before or after ToolkitStart). A kind whose maker is not installed makes
// nothing (null), as an unregistered kind does. "stdw" makes a plain
// ToolkitWindow unless another maker is installed for it.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class CommandTarget;
class Widget;
class ToolkitWindow;

using KindFactory = CommandTarget* (*)();

class KindRegistry : public VObject {
 public:
  KindRegistry();
  ~KindRegistry() override;
  KindRegistry(const KindRegistry&) = delete;
  KindRegistry& operator=(const KindRegistry&) = delete;

  // Appends the pair; false without memory (nothing added).
  virtual bool Register(FourCharCode kind, KindFactory factory);
  // The first factory registered for the kind; *factory is null when absent.
  virtual void Lookup(FourCharCode kind, KindFactory* factory);

  int32_t Count() const;
  FourCharCode KindAt(int32_t index) const;  // 0-based; 0 past the end

 private:
  HandleArray kinds_;      // FourCharCode entries
  HandleArray factories_;  // KindFactory entries, parallel to kinds_
};

// The registries between ToolkitStart and ToolkitStop, else null.
KindRegistry* ItemKindRegistry();
KindRegistry* WindowKindRegistry();

// Creates both registries and registers the seventeen item kinds ("chck",
// "rdio", "push", "sTxt", "Edit", "PICT", "ICON", "Line", "Rect", "PopM",
// "uItm", "vScr", "hScr", "List", "LsTV", "eSEP", "Pixb"; "hScr" with the
// factory of "vScr"), then the window kind "stdw". A second call does nothing.
void ToolkitStart();
// Destroys both registries (the installed makers stay).
void ToolkitStop();

// Installs the maker of one of the seventeen item kinds ("hScr" shares the
// maker of "vScr"), or of "stdw"; null uninstalls. False for any other kind.
bool InstallItemKindMaker(FourCharCode kind, KindFactory maker);
bool InstallWindowKindMaker(FourCharCode kind, KindFactory maker);
// The maker installed for the kind, null when none (or not such a kind);
// "stdw" without an installed maker still makes a plain ToolkitWindow.
KindFactory InstalledItemKindMaker(FourCharCode kind);
KindFactory InstalledWindowKindMaker(FourCharCode kind);

// A new widget of the kind through the item-kind registry (the window's
// NewItemOfKind); null for an unregistered kind, an uninstalled maker, no
// memory, or outside ToolkitStart / ToolkitStop.
Widget* NewWidgetOfKind(FourCharCode kind);
// A new window of the kind through the window-kind registry.
ToolkitWindow* CreateWindowOfKind(FourCharCode kind);
