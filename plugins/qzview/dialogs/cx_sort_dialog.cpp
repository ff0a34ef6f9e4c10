// The sort dialog (see cx_sort_dialog.h).
#include "plugins/qzview/dialogs/cx_sort_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"

namespace {

// The key titles of list 12260: rows by columns, then columns by rows.
constexpr int16_t kCXSortRowTitles = 3;
constexpr int16_t kCXSortColumnTitles = 7;
constexpr int32_t kCXSortKeys = 4;

std::string CXSortObject(const char* base, int32_t key) { return base + std::to_string(key); }

}  // namespace

CXSort::CXSort(CXDocument* owner) : VDialQZ(nullptr, "CXSort"), owner_(owner) {
  if (!owner_) return;
  VGridRange range{};
  if (owner_->GetSelectionRange(1, &range)) {
    block_ = CXRange{std::max(range.left, 1), std::max(range.top, 1), range.right, range.bottom};
    hasBlock_ = block_.right >= block_.left && block_.bottom >= block_.top;
  }
  owner_->GetCurrentCell(&keyColumn_, &keyRow_);
}

bool CXSort::PrepareDialog() {
  if (!owner_ || !hasBlock_) return false;
  // The linked rows over the block's columns: the block may not reach them.
  const CXLinkedRows* linked = owner_->LinkedRows();
  if (linked && linked->RowCount() > 0 && block_.top <= linked->LastRow() && block_.bottom >= linked->FirstRow())
    return false;
  if (keyColumn_ < block_.left || keyColumn_ > block_.right || keyRow_ < block_.top || keyRow_ > block_.bottom) {
    keyColumn_ = block_.left;
    keyRow_ = block_.top;
  }
  ShowKeys(false);
  // The further keys start empty.
  for (int32_t key = 2; key <= kCXSortKeys; ++key) (void)SetObjectEmptyText(CXSortObject("vColRow", key).c_str());
  return true;
}

bool CXSort::LoadValues() {
  (void)SetObjectLong("r1", 1);
  return true;
}

void CXSort::ShowKeys(bool redraw) {
  const int16_t first = direction_ == 1 ? kCXSortRowTitles : kCXSortColumnTitles;
  for (int32_t key = 1; key <= kCXSortKeys; ++key) {
    VStr<255> title;
    owner_->PluginString(kCXDialogMessages, int16_t(first + key - 1), &title);
    const std::string object = CXSortObject("vTitle", key);
    (void)SetObjectText(object.c_str(), &title);
    if (redraw) (void)ObjectOperation244(object.c_str());
  }
  VStr<31> text;
  if (direction_ == 1) {
    CXDocument::ColumnName(keyColumn_, &text);
  } else {
    text.SetCString(std::to_string(keyRow_).c_str(), 1);
  }
  (void)SetObjectText("vColRow1", &text);
}

void CXSort::ObjectHit(const char* name, int16_t) {
  const std::string hit(name);
  if (hit == "r1" || hit == "r2") {
    direction_ = hit == "r1" ? 1 : 0;
    ShowKeys(true);
  } else if (hit == "bOK" && owner_ && hasBlock_) {
    SortBlock();
  }
}

void CXSort::SortBlock() {
  // The keys before the first one that names no line.
  std::vector<int32_t> keys;
  std::vector<uint8_t> orders;
  for (int32_t key = 1; key <= kCXSortKeys; ++key) {
    VStr<255> text;
    GetObjectText(CXSortObject("vColRow", key).c_str(), &text);
    const int32_t line = direction_ == 1 ? VGrid::ParseColumnName(&text) : text.GetLength() > 0 ? text.GetLong() : 0;
    if (line <= 0) break;
    keys.push_back(line);
    orders.push_back(GetObjectLong(CXSortObject("chkReverse", key).c_str()) != 0 ? 0 : 1);
  }
  if (keys.empty()) return;
  if (direction_ == 1) owner_->SortRows(block_, keys, orders);
  else owner_->SortColumns(block_, keys, orders);
}
