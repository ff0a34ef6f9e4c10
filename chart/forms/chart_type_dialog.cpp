/*
 * Runs the modal form that picks a chart's type inside its 2-D or 3-D family.
 * ChooseChartTypeOfObject reads type and family from the chart record and hands them to
 * ChartTypeDialog, which fills a form record with pictures, opens it, follows the pressed buttons
 * and turns the last choice back into a type code. Tables indexed by button tie pictures to codes,
 * with 0 for a button that has no type. The chart record is only read here; storing the new type
 * is left to the caller.
 */
#include "chart/forms/chart_type_dialog.h"

#include "chart/chart_dialogs.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"

namespace {

constexpr int16_t kTypeFormTitles = 14507;
constexpr int16_t kTypeFormTitle = 18;
constexpr int16_t kTypeFormKind = 5;  // movable modal with a title
constexpr int16_t kTypeButtons = 7;

// By button 1-7: the picture and the type of each family (0: none).
constexpr int16_t kTypePictures2D[kTypeButtons] = {14556, 14568, 14565, 14550, 14580, 14569, 14564};
// The order is that of the buttons, not of the codes: button 1 gives type 2 and button 4 gives
// type 1. A code and its picture must keep the same index.
constexpr int16_t kTypeCodes2D[kTypeButtons] = {2, 6, 4, 1, 8, 7, 3};
constexpr int16_t kTypePictures3D[kTypeButtons] = {14570, 14573, 14572, 14574, 14576, 14578, 0};
constexpr int16_t kTypeCodes3D[kTypeButtons] = {100, 102, 101, 103, 104, 105, 0};

// The object names of button n (1-7).
void TypeButtonName(int16_t n, char name[6]) {
  name[0] = 't', name[1] = 'y', name[2] = 'p', name[3] = 'e', name[4] = char('0' + n), name[5] = 0;
}
void TypePictureName(int16_t n, char name[7]) {
  name[0] = 'v', name[1] = 'P', name[2] = 'i', name[3] = 'c', name[4] = 't', name[5] = char('0' + n), name[6] = 0;
}

}  // namespace

int16_t ChartTypeButtonOf(bool twoD, int16_t type) {
  const int16_t* codes = twoD ? kTypeCodes2D : kTypeCodes3D;
  // Entries of 0 are skipped, so a type of 0 never matches the empty seventh 3-D button and falls
  // through to button 1.
  for (int16_t n = 1; n <= kTypeButtons; ++n)
    if (codes[n - 1] != 0 && codes[n - 1] == type) return n;
  if (twoD && type == 5) return 3;  // lines with markers share the line button
  if (twoD && type == 80) return 5;
  return 1;
}

int16_t ChartTypeOfButton(bool twoD, int16_t button) {
  if (button < 1 || button > kTypeButtons) return 0;
  return (twoD ? kTypeCodes2D : kTypeCodes3D)[button - 1];
}

bool ChartTypeDialog(uint8_t twoD, int16_t* type) {
  const bool flat = twoD != 0;
  const int16_t* pictures = flat ? kTypePictures2D : kTypePictures3D;
  // The caller's port is put back on both ways out, also when the form does not open.
  const GrafPtr port = CurrentPort();
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  // The pictures go into the record before the form is opened from it.
  for (int16_t n = 1; n <= kTypeButtons; ++n) {
    if (pictures[n - 1] == 0) continue;
    char name[7];
    TypePictureName(n, name);
    ChartDlgSetPicture(record, name, pictures[n - 1]);
  }
  ChartDlgLeaveContext(record, context);
  Str255 title;
  GetIndexedString(title, kTypeFormTitles, kTypeFormTitle);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen("ct_ChartType", title, &anywhere, 1, kTypeFormKind, 0, record);
  if (dialog == 0) {
    SetCurrentPort(port);
    return false;
  }
  int16_t choice = ChartTypeButtonOf(flat, *type);
  ChartDlgBeginUpdate(dialog);
  for (int16_t n = 1; n <= kTypeButtons; ++n) {
    char name[6];
    TypeButtonName(n, name);
    ChartDlgSetLong(dialog, name, n == choice ? 1 : 0);
    // A 3-D chart has six types: the seventh button stands for none.
    if (ChartTypeOfButton(flat, n) == 0) ChartDlgEnable(dialog, name, 0);
  }
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    // The hit is a Pascal string: hit[0] is its length, so "type3" has length 5 and its digit at
    // hit[5], giving '3' - '0' = 3.
    if (!ChartDlgHitIs(hit, "type@") || hit[0] < 5) continue;
    const int16_t button = int16_t(hit[5] - '0');
    // A button without a type leaves the choice alone, so an accepted form never writes 0.
    if (ChartTypeOfButton(flat, button) != 0) choice = button;
  }
  // Even an untouched choice goes through the table: type 5 preselects button 3, so a plain
  // confirmation writes 4.
  if (!cancelled) *type = ChartTypeOfButton(flat, choice);
  ChartDlgClose(dialog);
  SetCurrentPort(port);
  return cancelled == 0;
}

bool ChooseChartTypeOfObject(ChartDocument*, Handle object, int16_t* type) {
  if (object == nullptr || ObjectKind(object) != kChartKind) return false;
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (chart == nullptr) return false;
  *type = int16_t(int8_t(Bytes(chart)[kChartType]));
  // *type holds the chart's present type by now, so after a cancelled form the caller finds that
  // and not the value it passed in.
  return ChartTypeDialog(ChartIs2D(chart) ? 1 : 0, type);
}
