// The document's walks over the field objects of its seven texts: the
// display of references or values, their computation and freezing, the
// page-number fields' texts, and following a hyperlink.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace {

// The area event's code for a text while references are computed: 0 the
// body, then the header and footer texts in their stored order.
constexpr int32_t kQZWriteComputeTextCodes[QZWriteDocument::kHeaderFooterCount] = {5, 6, 3, 4, 1, 2};

constexpr int32_t kQZWritePageNumberUnits = 15;

// A tab object's layout, as the line builder writes it after the object's
// header: the drawn width, the laid-out width, the kind, the leader and the
// number of leader characters drawn.
struct QZWriteTabLayout {
  float drawn = 0, laidOut = 0;
  int16_t kind = 1, leader = 0, leaderCount = 0;
};
constexpr int32_t kQZWriteTabLayoutAt = 12, kQZWriteTabLayoutSize = 14;

bool QZWriteReadTabLayout(QZWriteEngine* engine, int32_t offset, QZWriteTabLayout* tab) {
  const QZWriteEngine::Item item = engine->ItemAt(offset);
  if (item.kind != QZWriteEngine::Item::kObject || item.unit != qzobj::kTab || item.value < kQZWriteTabLayoutSize)
    return false;
  const uint8_t* text = engine->LockText();
  const uint8_t* at = text + offset + kQZWriteTabLayoutAt;
  std::memcpy(&tab->drawn, at, 4);
  std::memcpy(&tab->laidOut, at + 4, 4);
  std::memcpy(&tab->kind, at + 8, 2);
  std::memcpy(&tab->leader, at + 10, 2);
  std::memcpy(&tab->leaderCount, at + 12, 2);
  engine->UnlockText();
  return true;
}

// Draws the tab `drawn` wide; its leader count follows (measured with the
// context's attributes at the tab).
void QZWriteSetDrawnTabWidth(QZWriteEngine* engine, QZWriteFont* font, int32_t offset, QZWriteTabLayout tab,
                             float drawn) {
  tab.drawn = drawn < 0 ? 0 : drawn;
  const float leaderWidth = tab.leader != 0 ? font->MeasureLeaderChar(char16_t(uint8_t(tab.leader))) : 0;
  tab.leaderCount = leaderWidth > 0 ? int16_t(tab.drawn / leaderWidth) : int16_t(0);
  uint8_t bytes[kQZWriteTabLayoutSize];
  std::memcpy(bytes, &tab.drawn, 4);
  std::memcpy(bytes + 4, &tab.laidOut, 4);
  std::memcpy(bytes + 8, &tab.kind, 2);
  std::memcpy(bytes + 10, &tab.leader, 2);
  std::memcpy(bytes + 12, &tab.leaderCount, 2);
  engine->WriteLayoutBytes(offset + kQZWriteTabLayoutAt, bytes, kQZWriteTabLayoutSize);
}

// Walks the items of a line's byte range with the font context fed with the
// line's attributes and its records, as drawing feeds it.
template <class Visit>
void QZWriteWalkLine(QZWriteFont* font, const QZWriteLineRecord& line, QZWriteEngine* engine, int32_t start,
                     int32_t end, Visit visit) {
  font->StartLine(&line, 0, 0, 0, false);
  for (int32_t at = start; at < end;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return;
    if (item.kind == QZWriteEngine::Item::kRecord && item.unit < 46)
      font->SetAttribute(int16_t(item.unit), item.value, false);
    else
      visit(at, item);
    at += item.size;
  }
}

// The width of what an object shows, measured with the context.
float QZWriteShownWidth(QZWriteFont* font, QZWriteEngine* engine, int32_t offset) {
  const QZWriteEngine::Item item = engine->ItemAt(offset);
  float width = 0;
  const uint8_t* text = engine->LockText();
  for (int32_t at = offset + 12 + item.shown; at + 2 <= offset + 12 + item.value; at += 2) {
    char16_t unit = 0;
    std::memcpy(&unit, text + at, 2);
    width += font->MeasureChar(unit);
  }
  engine->UnlockText();
  return width;
}

bool QZWriteIsFieldKind(uint16_t kind) {
  return kind == qzobj::kPageNumber || kind == qzobj::kExpression || kind == qzobj::kDateTime ||
         kind == qzobj::kHyperlink || kind == qzobj::kHtmlExpression || kind == qzobj::kRtfExpression;
}

// The page-number word and where its 15 value units lie; false when the
// object is no page number of that shape.
bool QZWritePageNumberParts(QZWriteEngine* engine, int32_t offset, uint32_t* word, int32_t* valueOffset) {
  const QZWriteEngine::Item item = engine->ItemAt(offset);
  int32_t privOffset = 0, privSize = 0, valueSize = 0;
  if (item.kind != QZWriteEngine::Item::kObject || item.unit != qzobj::kPageNumber ||
      !engine->FieldPrivateAt(offset, &privOffset, &privSize) || privSize < 4 ||
      !engine->FieldValueAt(offset, valueOffset, &valueSize) || valueSize != 2 * kQZWritePageNumberUnits)
    return false;
  const std::vector<uint8_t> bytes = engine->GetBytes();
  std::memcpy(word, bytes.data() + privOffset, 4);
  return true;
}

// The value units end-aligned, shown from their first; not logged.
void QZWriteShowPageNumberText(QZWriteEngine* engine, int32_t offset, int32_t valueOffset, const char16_t* units,
                               int32_t count) {
  if (count > kQZWritePageNumberUnits) count = kQZWritePageNumberUnits;
  char16_t value[kQZWritePageNumberUnits];
  for (int32_t i = 0; i < kQZWritePageNumberUnits; ++i) value[i] = u'x';
  for (int32_t i = 0; i < count; ++i) value[kQZWritePageNumberUnits - count + i] = units[i];
  engine->WriteLayoutBytes(valueOffset, value, sizeof value);
  // Only a value shown (mode 0, value last) moves the shown offset.
  const QZWriteEngine::Item item = engine->ItemAt(offset);
  if (engine->GetDisplayMode() != 0) return;
  const int32_t shown = item.value - 2 * count;
  engine->WriteLayoutBytes(offset + 8, &shown, 4);
}

// Runs visit(offset, kind) with each field object of the text that
// accepts takes, the object selected; visit answers false to stop.
template <typename Accept, typename Visit>
void QZWriteVisitFields(QZWriteEngine* engine, Accept accepts, Visit visit) {
  int32_t position = 0;
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return;
    if (item.kind == QZWriteEngine::Item::kRecord) {
      at += item.size;
      continue;
    }
    if (item.kind == QZWriteEngine::Item::kObject && accepts(item.unit)) {
      engine->SetSelection(position, position + 1);
      if (!visit(at, item.unit)) return;
    }
    at += engine->ItemAt(at).size;
    ++position;
  }
}

// Runs visit(index, engine) with the body and then the header and footer
// texts, each current in turn; the current text and its selection come
// back after.
template <typename Visit>
void QZWriteVisitTexts(QZWriteDocument* document, Visit visit) {
  QZWriteEngine* const before = document->GetCurrent();
  int32_t start = 0, end = 0;
  before->GetSelection(&start, &end);
  for (int32_t index = 0; index <= QZWriteDocument::kHeaderFooterCount; ++index) {
    QZWriteEngine* engine = document->EngineAt(index);
    document->SetActiveText(engine);
    visit(index, engine);
  }
  document->SetActiveText(before);
  before->SetSelection(std::min(start, before->GetLength()), std::min(end, before->GetLength()));
}

}  // namespace

void QZWriteDocument::SetPageNumberFieldWidth(QZWriteEngine* engine, int32_t offset) {
  uint32_t word = 0;
  int32_t valueOffset = 0;
  if (!QZWritePageNumberParts(engine, offset, &word, &valueOffset)) return;
  const std::u16string widest = QZWritePageNumberWidest(word);
  QZWriteShowPageNumberText(engine, offset, valueOffset, widest.data(), int32_t(widest.size()));
}

void QZWriteDocument::PreparePageNumberField(QZWriteEngine* engine, int32_t offset, int32_t page) {
  uint32_t word = 0;
  int32_t valueOffset = 0;
  if (!QZWritePageNumberParts(engine, offset, &word, &valueOffset)) return;
  const int32_t number = (word & 1) != 0 ? pages_->GetCount() : page + params_.firstPageNumber_;
  char16_t buffer[32];
  const int32_t count = QZWriteFormatNumber(number, int32_t(word >> 28), buffer + 32);
  QZWriteShowPageNumberText(engine, offset, valueOffset, buffer + 32 - count, count);
}

void QZWriteDocument::SetPageNumberWidths(QZWriteEngine* engine, int32_t from, int32_t to) {
  for (int32_t at = from; at < to;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return;
    if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPageNumber)
      SetPageNumberFieldWidth(engine, at);
    at += item.size;
  }
}

void QZWriteDocument::AdjustLineForPageNumbers(QZWriteFont* font, QZWriteLineRecord* line, int32_t page,
                                               QZWriteEngine* engine, int32_t start) {
  // Fields that show their reference keep their laid-out text.
  if (engine->GetDisplayMode() != 0) return;
  const char16_t separator = gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
  float total = 0, pending = 0;
  int32_t preceding = -1;
  QZWriteWalkLine(font, *line, engine, start, start + line->Size, [&](int32_t at, const QZWriteEngine::Item& item) {
    if (item.kind == QZWriteEngine::Item::kCharacter) {
      QZWriteTabLayout tab;
      if (item.unit == separator && preceding >= 0 && QZWriteReadTabLayout(engine, preceding, &tab) && tab.kind == 4)
        preceding = -1;  // the decimal tab has found its separator
      return;
    }
    if (item.kind != QZWriteEngine::Item::kObject) return;
    QZWriteTabLayout tab;
    if (item.unit == qzobj::kTab) {
      if (!QZWriteReadTabLayout(engine, at, &tab)) return;
      if (pending != 0) QZWriteSetDrawnTabWidth(engine, font, at, tab, tab.drawn + pending);
      pending = 0;
      preceding = at;
      return;
    }
    if (item.unit != qzobj::kPageNumber) return;
    const float widest = QZWriteShownWidth(font, engine, at);
    PreparePageNumberField(engine, at, page);
    const float d = widest - QZWriteShownWidth(font, engine, at);
    total += d;
    pending += d;
    if (preceding < 0 || !QZWriteReadTabLayout(engine, preceding, &tab)) return;
    if (tab.kind == 2) QZWriteSetDrawnTabWidth(engine, font, preceding, tab, tab.drawn + pending / 2);
    else if (tab.kind == 3 || tab.kind == 4) QZWriteSetDrawnTabWidth(engine, font, preceding, tab, tab.drawn + pending);
    pending = 0;
  });
  line->contentWidth -= total;
}

void QZWriteDocument::RestoreTabWidths(QZWriteFont* font, const QZWriteLineRecord& line, QZWriteEngine* engine,
                                       int32_t start, int32_t end) {
  QZWriteWalkLine(font, line, engine, start, end, [&](int32_t at, const QZWriteEngine::Item& item) {
    QZWriteTabLayout tab;
    if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kTab && QZWriteReadTabLayout(engine, at, &tab))
      QZWriteSetDrawnTabWidth(engine, font, at, tab, tab.laidOut);
  });
}

void QZWriteDocument::DrawTextLine(QZWriteEngine* engine, QZWriteLines* lines, int32_t start, int32_t line,
                                   int32_t left, int32_t top, int32_t width, bool printing) {
  const QZWriteLineRecord& record = lines->LockRecords()[line];
  if ((record.flags & qzline::kPageNumbers) == 0 || engine->GetDisplayMode() != 0) {
    lines->DrawLine(font_.get(), start, line, left, top, width, printing);
    return;
  }
  // The page's numbers in place of the widest ones, the tabs around them
  // taking up the difference, for this drawing only.
  QZWriteLineRecord drawn = record;
  AdjustLineForPageNumbers(font_.get(), &drawn, drawingPage_, engine, start);
  lines->DrawLine(font_.get(), start, line, left, top, width, printing, &drawn);
  const int32_t end = start + record.Size;
  SetPageNumberWidths(engine, start, end);
  RestoreTabWidths(font_.get(), record, engine, start, end);
}

void QZWriteDocument::SetReferenceDisplay(bool showReferences) {
  QZWriteVisitTexts(this, [&](int32_t, QZWriteEngine* engine) {
    engine->SetDisplayMode(showReferences ? 1 : 0);
    QZWriteVisitFields(engine, QZWriteIsFieldKind, [&](int32_t offset, uint16_t kind) {
      RelayoutBefore();
      engine->SwapFieldTexts(offset, offset + 1);
      if (kind == qzobj::kPageNumber) SetPageNumberFieldWidth(engine, offset);
      RelayoutAfter();
      return true;
    });
  });
}

void QZWriteDocument::ComputeReferences() {
  QZWriteVisitTexts(this, [&](int32_t index, QZWriteEngine* engine) {
    if (areaEvent_ != nullptr) areaEvent_(areaEventContext_, 9, index == 0 ? 0 : kQZWriteComputeTextCodes[index - 1]);
    // Recomputing is no change of the user's: the texts' undo logs stay out.
    QZWriteUndo* undo = engine->GetUndoLog();
    engine->SetUndoLog(nullptr);
    const auto computed = [](uint16_t kind) { return kind == qzobj::kExpression || kind == qzobj::kDateTime; };
    QZWriteVisitFields(engine, computed, [&](int32_t offset, uint16_t) {
      RelayoutBefore();
      const bool done = engine->RefreshFieldTexts(offset);
      RelayoutAfter();
      return done;
    });
    engine->SetUndoLog(undo);
  });
}

void QZWriteDocument::FreezeReferences() {
  if (current_->HasSelection()) {
    RelayoutBefore();
    current_->FreezeFields();
    RelayoutAfter();
    return;
  }
  undo_->BeginGroup(15);
  QZWriteVisitTexts(this, [&](int32_t, QZWriteEngine* engine) {
    if (engine->GetLength() == 0) return;
    engine->SelectAll();
    RelayoutBefore();
    engine->FreezeFields();
    RelayoutAfter();
  });
  undo_->EndGroup();
}

bool QZWriteDocument::FollowHyperlink(int32_t areaReference) {
  QZWriteHyperlink link;
  if (!current_->GetHyperlinkAtSelection(&link)) return false;
  int32_t start = 0, end = 0;
  current_->GetSelection(&start, &end);
  bool answer = false;
  if (link.HasLinkLook()) {
    current_->MarkLinkVisited();
    InvalidateViews();
    answer = true;
  } else {
    Refresh(false);
  }
  current_->SetSelection(start, start);
  // A refusal of the host (an unknown method, an address it cannot open)
  // is the host's to report.
  (void)link.Run(areaReference, nullptr, nullptr);
  return answer;
}
