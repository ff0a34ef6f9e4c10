/*
 * Lets the user choose how a date and time or a page number is inserted, and keeps the choice
 * packed in one word that the caller reads after the dialog is accepted. The lists are filled
 * first, then the controls are set from the word. The date and time dialog changes its word at
 * each click and reloads the controls, so the preview follows; the page number dialog reads its
 * controls back only when its values are saved.
 */
#include "plugins/qzwrite/editing/qzwrite_insert_dialogs.h"

#include <cstring>

#include "framework/core/values/vstring_array.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"

namespace qzwrite_insert_dialogs {
constexpr const char* kDateList = "ListDate";
constexpr const char* kTimeList = "ListHour";
constexpr const char* kAutoUpdate = "chkAutoUpdate";
constexpr const char* kPreview = "vPreview";
constexpr const char* kStyles = "droFormat";
constexpr const char* kKinds = "droNumberOrTotal";
constexpr uint32_t kStyleBits = 0xF0000000u, kCountBit = 1u;
constexpr int kStyleShift = 28;

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// With no base for the plug-in's lists, the control is left unfilled.
void FillFromList(VDialQZ* dialog, const char* name, int16_t list) {
  if (QZWriteTextListBase() > 0)
    (void)dialog->FillObjectFromResource(name, FourCC("STR#"), int16_t(QZWriteTextListBase() + list));
}
}  // namespace qzwrite_insert_dialogs

// ---- Date and time

QZWriteInsertDateTimeDialog::QZWriteInsertDateTimeDialog(VPlugIn*, QZWriteDocument* document, uint16_t format)
    : VDialQZ(nullptr, "wrInsertDateTime"), document_(document), format_(format) {}

VDateRecord QZWriteInsertDateTimeDialog::GetDate() const {
  VDateRecord date{};
  date_.GetDate(&date);
  return date;
}

void QZWriteInsertDateTimeDialog::GetPreview(VString* text) const {
  QZWriteFormatDateTime(GetDate(), GetSeconds(), int16_t(format_ >> 8), int16_t(format_ & 0xFF), text);
}

bool QZWriteInsertDateTimeDialog::PrepareDialog() {
  using namespace qzwrite_insert_dialogs;
  // Date and time must be set before the lists are built, because each item shows them in its own
  // format.
  date_.SetToToday();
  time_.SetToNow();
  const VDateRecord date = GetDate();
  VStringArray dates, times;
  VStr<255> text;
  // The "none" text goes first, so a list item is always its format plus one and format 0 selects
  // item 1.
  QZWriteListItem(kNoneList, 1, &text);
  dates.AppendString(&text, false);
  for (int16_t f = 1; f <= kDateFormats; ++f) {
    QZWriteFormatDateTime(date, GetSeconds(), f, 0, &text);
    dates.AppendString(&text, false);
  }
  QZWriteListItem(kNoneList, 2, &text);
  times.AppendString(&text, false);
  for (int16_t f = 1; f <= kTimeFormats; ++f) {
    QZWriteFormatDateTime(date, GetSeconds(), 0, f, &text);
    times.AppendString(&text, false);
  }
  (void)SetTextArray(kDateList, &dates);
  (void)SetTextArray(kTimeList, &times);
  autoUpdate_ = 0;
  (void)SetObjectLong(kAutoUpdate, 0);
  return true;
}

bool QZWriteInsertDateTimeDialog::LoadValues() {
  using namespace qzwrite_insert_dialogs;
  (void)SetObjectLong(kTimeList, (format_ & 0xFF) + 1);
  (void)SetObjectLong(kDateList, (format_ >> 8) + 1);
  VStr<255> preview;
  GetPreview(&preview);
  (void)SetObjectText(kPreview, &preview);
  return true;
}

void QZWriteInsertDateTimeDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_insert_dialogs;
  if (Is(name, kDateList)) {
    // A click beside the items chooses none: the format stays.
    const int32_t item = GetObjectLong(kDateList);
    // Replaces only the date's byte: item 3 turns 0x0102 into 0x0202. The time's branch does the
    // same with the low byte.
    if (item >= 1 && item <= kDateFormats + 1) format_ = uint16_t((format_ & 0x00FF) | ((item - 1) << 8));
  } else if (Is(name, kTimeList)) {
    const int32_t item = GetObjectLong(kTimeList);
    if (item >= 1 && item <= kTimeFormats + 1) format_ = uint16_t((format_ & 0xFF00) | (item - 1));
  } else if (Is(name, kAutoUpdate)) {
    autoUpdate_ = GetObjectLong(kAutoUpdate) != 0 ? 1 : 0;
  } else {
    // Hits on other objects change nothing, so the reload below is skipped.
    return;
  }
  (void)LoadValues();
}

// ---- Page number

QZWriteInsertPageNumberDialog::QZWriteInsertPageNumberDialog(VPlugIn*, uint32_t word)
    : VDialQZ(nullptr, "wrInsertPageNumber"), word_(word) {}

bool QZWriteInsertPageNumberDialog::PrepareDialog() {
  using namespace qzwrite_insert_dialogs;
  FillFromList(this, kKinds, kKindsList);
  FillFromList(this, kStyles, kStylesList);
  return true;
}

bool QZWriteInsertPageNumberDialog::LoadValues() {
  using namespace qzwrite_insert_dialogs;
  (void)SetObjectLong(kStyles, int32_t(word_ >> kStyleShift) + 1);
  (void)SetObjectLong(kKinds, (word_ & kCountBit) != 0 ? 2 : 1);
  return true;
}

// Rebuilds only the style and count bits: style item 3 with kind item 2 gives 0x20000001, plus
// whatever other bits the word held.
bool QZWriteInsertPageNumberDialog::SaveValues() {
  using namespace qzwrite_insert_dialogs;
  // A style outside the engine's is held to the nearest one.
  int32_t style = GetObjectLong(kStyles) - 1;
  if (style < 0) style = 0;
  if (style > kLastStyle) style = kLastStyle;
  word_ = (word_ & ~(kStyleBits | kCountBit)) | (uint32_t(style) << kStyleShift);
  // Anything but item 1 counts as the page count, including no choice at all.
  if (GetObjectLong(kKinds) != 1) word_ |= kCountBit;
  return true;
}
