// QZWriteTabulationsDialog: the tab stops of a paragraph (or of a style
// sheet) on the form "wrTabulations". It edits a copy of the list: the
// positions shown in the document's unit in "ListTabs", a stop added at
// "vPosition" ("butAdd"), the chosen stop moved there ("butSet") or
// removed ("butRemove"), and the chosen stop's kind (arbLeft, arbCenter,
// arbRight, arbDecimal, arbVertSep) and leader (brbNone, brbContinuous,
// brbDotted, brbHatched, brbCustom with the character of "vLeader").
// After an accepted run the caller takes GetTabs().
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteDocument;
class VResFileBase;

class QZWriteTabulationsDialog : public VDialQZ {
 public:
  // position: the stop shown first (pixels), -1 for none.
  // resources and stringListBase give the unit's name (none: no name).
  QZWriteTabulationsDialog(VDialogOwner* area, int32_t position, const QZWriteTabs& tabs,
                           QZWriteDocument* document, VResFileBase* resources = nullptr,
                           int16_t stringListBase = 0);
  const QZWriteTabs& GetTabs() const { return tabs_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void Refill();
  void ShowCurrent();
  void ApplyCurrent();
  void EnableStopControls(bool enable);
  // The custom leader from the first character of "vLeader"; false when
  // the field is empty.
  bool ReadLeader();
  // Index (1-based) of the position in the shown array, 0 when absent.
  int32_t IndexOf(int32_t position) const;
  void InsertPosition(int32_t position);
  void RemovePositionAt(int32_t index);
  // Pixels from a value in the document's unit, kept within [0, W].
  int32_t KeptPixels(double units) const;
  // The free position butAdd takes for the value v; -1 when none is left.
  int32_t AddPosition(double v) const;
  bool HasStopAt(int32_t position) const;
  void SetUnitFormat(const char* name);

  QZWriteTabs tabs_;
  int32_t positions_[kQZWriteMaxTabs] = {};
  int32_t count_ = 0;
  QZWriteDocument* document_;
  VResFileBase* resources_;
  int16_t stringListBase_;
  int32_t current_;
  uint8_t leader_ = 0;
  uint8_t kind_ = 1;
};
