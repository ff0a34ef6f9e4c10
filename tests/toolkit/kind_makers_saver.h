// For tests that install makers of their own: the item and window makers and
// the widget class hooks in place when it is made come back when it goes, so
// that no test leaves stand-ins (or nothing) where the real classes were.
#pragma once

#include <array>

#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets/widget.h"
#include "toolkit/windows/window_items.h"

class KindMakersSaver {
 public:
  KindMakersSaver() : hooks_(WidgetClasses()), window_(InstalledWindowKindMaker(FourCC("stdw"))) {
    for (size_t i = 0; i < kKinds.size(); ++i) makers_[i] = InstalledItemKindMaker(kKinds[i]);
  }
  ~KindMakersSaver() {
    for (size_t i = 0; i < kKinds.size(); ++i) InstallItemKindMaker(kKinds[i], makers_[i]);
    InstallWindowKindMaker(FourCC("stdw"), window_);
    InstallWidgetClassHooks(&hooks_);
  }
  KindMakersSaver(const KindMakersSaver&) = delete;
  KindMakersSaver& operator=(const KindMakersSaver&) = delete;

 private:
  // "hScr" shares the maker of "vScr".
  static constexpr std::array<FourCharCode, 16> kKinds{
      kKindCheckBox, kKindRadioButton, kKindPushButton, kKindStaticText, kKindEditText, kKindPicture,
      kKindIcon,     kKindLine,        kKindRect,       kKindPopupMenu,  kKindUserItem, kKindVerticalBar,
      kKindList,     kKindListView,    kKindSeparator,  kKindPixmapButton};
  std::array<KindFactory, 16> makers_{};
  WidgetClassHooks hooks_;
  KindFactory window_;
};
