// The document's style sheets as the style sheet dialogs list, name, apply
// again and delete them.
#include <string>
#include <utility>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_command_site.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace qzwrite_document_styles {

// Lists, names, applies again, relabels and deletes the document's style sheets. The list shows
// places counted from 1, while the texts carry style sheet numbers; GetListItem and
// StyleSheetIndex convert between the two. Changes to the texts go through ChangeRunsOfStyle,
// which collects the runs of one style sheet with RunsOfStyle and makes each text current while
// its runs are changed.
constexpr int16_t kMissingStyleSheet = 1075;

// The position ranges of the engine's runs whose style sheet is `number`.
std::vector<std::pair<int32_t, int32_t>> RunsOfStyle(const QZWriteEngine& engine, int32_t number) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  const QZWriteProperties defaults;
  // Characters before the first style sheet record have the default style.
  int32_t style = defaults.Get(qzattr::kStyleSheet);
  int32_t position = 0, runStart = -1;
  for (int32_t offset = 0;;) {
    const QZWriteEngine::Item item = engine.ItemAt(offset);
    // An item without size also ends the walk, which could not move on otherwise.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken || item.size <= 0)
      break;
    if (item.kind == QZWriteEngine::Item::kRecord && item.unit == uint16_t(qzattr::kStyleSheet)) {
      style = item.value;
    } else if (item.kind == QZWriteEngine::Item::kCharacter || item.kind == QZWriteEngine::Item::kObject) {
      // Each character or object takes one position and a record takes none, while the offset
      // counts stored size. Runs exclude their end: one plain character, then three of the style,
      // then a plain one give (1, 4).
      if (style == number) {
        if (runStart < 0) runStart = position;
      } else if (runStart >= 0) {
        runs.emplace_back(runStart, position);
        runStart = -1;
      }
      ++position;
    }
    offset += item.size;
  }
  // A run that reaches the end of the text has no later item to close it.
  if (runStart >= 0) runs.emplace_back(runStart, position);
  return runs;
}

// `change` run on each run of style sheet `number` in the engines, from
// the last run back so that the runs before keep their places; each engine
// is the current text meanwhile and keeps its selection. The first error
// stops the changes.
using StyledTexts = QZWriteEngine* const (&)[QZWriteDocument::kHeaderFooterCount + 1];
template <typename Change>
int16_t ChangeRunsOfStyle(QZWriteDocument* document, StyledTexts engines, int32_t number, Change&& change) {
  int16_t result = 0;
  for (QZWriteEngine* engine : engines) {
    // All runs are collected before the first change, since changing the text alters the items
    // being walked.
    const auto runs = RunsOfStyle(*engine, number);
    if (runs.empty()) continue;
    document->SetActiveText(engine);
    int32_t start = 0, end = 0;
    engine->GetSelection(&start, &end);
    // After an error the remaining engines are still visited and get their selection back, but
    // nothing more is changed; changes already made stay.
    for (auto run = runs.rbegin(); run != runs.rend() && result == 0; ++run) {
      engine->SetSelection(run->first, run->second);
      result = change(engine);
    }
    engine->SetSelection(start, end);
  }
  return result;
}

}  // namespace qzwrite_document_styles

std::vector<std::u16string> QZWriteDocument::ListStyleSheetNames() const {
  std::vector<std::u16string> names;
  for (int16_t number : GetStyleNumbers()) names.push_back(GetStyleSheetName(number));
  return names;
}

// The reverse of StyleSheetIndex. With the numbers 1, 4, 7 position 2 gives 4; a position outside
// the list gives 0.
int16_t QZWriteDocument::GetListItem(int32_t position) const {
  const std::vector<int16_t> numbers = GetStyleNumbers();
  return position >= 1 && position <= int32_t(numbers.size()) ? numbers[size_t(position - 1)] : int16_t(0);
}

int32_t QZWriteDocument::StyleSheetIndex(int16_t number) const {
  const std::vector<int16_t> numbers = GetStyleNumbers();
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == number) return int32_t(i + 1);
  return 0;
}

std::u16string QZWriteDocument::GetStyleSheetName(int16_t number) const {
  return chunks_ != nullptr ? QZWriteStyleSheet::GetName(chunks_.get(), number) : std::u16string();
}

std::u16string QZWriteDocument::NewStyleSheetName() {
  // Counted up before use and kept with the parameters, so deleting a style sheet does not free
  // its number: a counter of 3 gives a name ending in 4.
  ++params_.styleCounter_;
  std::u16string name = setup_.newStyleName;
  for (char c : std::to_string(params_.styleCounter_)) name.push_back(char16_t(c));
  return name;
}

bool QZWriteDocument::UsesAttributeValue(int16_t code, int32_t value) const {
  auto uses = [code, value](const QZWriteEngine& engine) {
    // A style sheet counts only where a run carries it, not as the default.
    return code == qzattr::kStyleSheet ? !qzwrite_document_styles::RunsOfStyle(engine, value).empty()
                                       : engine.UsesValue(code, value);
  };
  if (uses(*body_)) return true;
  for (const auto& text : texts_)
    if (uses(*text)) return true;
  return false;
}

int16_t QZWriteDocument::ReapplyStyleSheet(int16_t number, bool toStandard) {
  const int16_t applied = toStandard ? int16_t(1) : number;
  QZWriteStyleSheet sheet;
  // Loaded before any text is touched, so a missing style sheet changes nothing.
  if (!sheet.Load(this, chunks_.get(), applied)) return qzwrite_document_styles::kMissingStyleSheet;
  QZWriteEngine* const wasCurrent = current_;
  QZWriteEngine* engines[1 + kHeaderFooterCount] = {body_.get()};
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) engines[i + 1] = texts_[i].get();
  // ApplyStyleSheet works on the document's current text, which ChangeRunsOfStyle has set to the
  // engine in hand; the text that was current before is put back afterwards.
  const int16_t result = qzwrite_document_styles::ChangeRunsOfStyle(
      this, engines, number, [this, applied](QZWriteEngine*) { return ApplyStyleSheet(applied); });
  SetActiveText(wasCurrent);
  return result;
}

// Writes the new number alone through the engine and does not go through ApplyStyleSheet. Editing
// ends in the body, whichever text was current before.
int16_t QZWriteDocument::RelabelStyleSheet(int16_t number, int16_t replacement) {
  QZWriteEngine* engines[kHeaderFooterCount + 1] = {};
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) engines[i] = texts_[i].get();
  engines[kHeaderFooterCount] = body_.get();
  const int16_t result =
      qzwrite_document_styles::ChangeRunsOfStyle(this, engines, number, [this, replacement](QZWriteEngine* engine) {
        RelayoutBefore();
        const int16_t error = engine->SetProperty(qzattr::kStyleSheet, replacement);
        RelayoutAfter();
        return error;
      });
  EditBody();
  return result;
}

bool QZWriteDocument::DeleteStyleSheet(int16_t number) {
  // Number 1 is what ReapplyStyleSheet falls back on for the standard, so it cannot be deleted.
  if (number == 1 || chunks_ == nullptr || StyleSheetIndex(number) == 0) return false;
  // Runs that carry the number are not changed here; ReapplyStyleSheet or RelabelStyleSheet can
  // move them to another style sheet.
  if (!chunks_->RemoveChunk(kQZWriteStyleSheetChunk, number)) return false;
  RefreshStylePopup();
  return true;
}

void QZWriteDocument::RefreshStylePopup() {
  // Passes the style sheet's number at the selection, not its place in the list.
  if (commandSite_ != nullptr) commandSite_->SetControlValue(1000, current_->GetProperty(qzattr::kStyleSheet));
}
