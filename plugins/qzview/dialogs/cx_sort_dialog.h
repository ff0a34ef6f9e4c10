// "CXSort": sorts the block of the document's first selected range by up
// to four keys, each ascending or descending: its rows by key columns
// ("r1") or its columns by key rows ("r2"). The dialog sorts by itself when
// "bOK" is hit; it does not open on an empty selection or on one that
// meets the linked rows.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzview/model/cx_base.h"

class CXDocument;

class CXSort : public VDialQZ {
 public:
  explicit CXSort(CXDocument* owner);

  const CXRange& Block() const { return block_; }
  int32_t KeyColumn() const { return keyColumn_; }
  int32_t KeyRow() const { return keyRow_; }
  uint8_t Direction() const { return direction_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  // The titles of the four keys and the first key from the key cell.
  void ShowKeys(bool redraw);
  void SortBlock();

  CXDocument* owner_;
  CXRange block_;
  bool hasBlock_ = false;
  int32_t keyColumn_ = 0;
  int32_t keyRow_ = 0;
  // 1: the rows by key columns; 0: the columns by key rows.
  uint8_t direction_ = 1;
};
