// The paste step the importers share.
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"

#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwpaste {
constexpr int16_t kPasteStep = 5;
}  // namespace qzwpaste

void QZWritePasteStep::Begin(QZWriteEngine* target) {
  // Every Begin needs its End: until then the target runs without its undo log, and log_ holds the
  // only way back to it here.
  target_ = target;
  int32_t end = 0;
  // Copied before the selection is deleted, so that End counts the deleted bytes among the
  // differences too.
  before_ = target->GetBytes();
  target->BeginUndoAction(qzwpaste::kPasteStep, 0);
  log_ = target->GetUndoLog();
  target->SetUndoLog(nullptr);
  if (target->HasSelection()) (void)target->DeleteSelection();
  // With the selection gone, this is the insertion point. End selects from here to wherever the
  // insertions left the end of the selection.
  target->GetSelection(&start_, &end);
}

void QZWritePasteStep::End(int16_t result) {
  QZWriteEngine* target = target_;
  // The log must be back before the changes are logged and the action is closed.
  target->SetUndoLog(log_);
  const std::vector<uint8_t> after = target->GetBytes();
  size_t head = 0;
  while (head < before_.size() && head < after.size() && before_[head] == after[head]) ++head;
  size_t tail = 0;
  // The limits keep the tail from overlapping the head. With 41 00 41 00 before and 41 00 after,
  // head is 2 and tail stays 0, so two bytes are logged as removed at offset 2.
  while (tail < before_.size() - head && tail < after.size() - head &&
         before_[before_.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  // Changes are logged at even offsets: units are 16-bit.
  head &= ~size_t(1);
  // Rounding head down can leave an odd middle. With 10 bytes, head 3 becomes 2 and a tail of 5
  // leaves 3, so tail drops to 4.
  if ((before_.size() - head - tail) % 2 != 0 && tail > 0) --tail;
  if (log_ != nullptr) {
    if (before_.size() > head + tail)
      log_->LogChange(kQZWriteRemoved, int32_t(head), before_.data() + head, int32_t(before_.size() - head - tail));
    if (after.size() > head + tail)
      log_->LogChange(kQZWriteInserted, int32_t(head), after.data() + head, int32_t(after.size() - head - tail));
  }
  if (result == 0) {
    int32_t at = 0, end = 0;
    target->GetSelection(&at, &end);
    target->SetSelection(start_, end);
  }
  target->EndUndoAction(result);
}

void QZWriteForShownCharacters(const QZWriteEngine* engine, int32_t offset, const std::function<void(char16_t)>& each) {
  using Item = QZWriteEngine::Item;
  const Item object = engine->ItemAt(offset);
  if (object.shown < 0 || object.shown > object.value) return;
  // The payload starts 12 bytes into the object; shown and value count from there.
  const int32_t end = offset + 12 + object.value;
  for (int32_t at = offset + 12 + object.shown; at < end;) {
    const Item item = engine->ItemAt(at);
    // An item that has no size or runs past the payload ends the walk, so the loop cannot stall.
    if (item.kind == Item::kEnd || item.kind == Item::kBroken || item.size <= 0 || at + item.size > end) break;
    if (item.kind == Item::kCharacter) each(char16_t(item.unit));
    at += item.size;
  }
}
