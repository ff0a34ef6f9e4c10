#include "chart/forms/chart_object_dialogs.h"

#include <cstdlib>

#include "chart/chart_dialogs.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"

namespace {

constexpr int16_t kObjectFormTitles = 14507;
constexpr int16_t kObjectFormKind = 5;  // movable modal with a title

// Opens the form on a record the caller filled, runs it until it ends and
// hands the dialog to `read` when it was accepted.
template <typename Prepare, typename Read>
bool RunObjectForm(const char* form, int16_t titleItem, Prepare prepare, Read read) {
  const GrafPtr port = CurrentPort();
  Str255 title;
  GetIndexedString(title, kObjectFormTitles, titleItem);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  prepare(record);
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(form, title, &anywhere, 1, kObjectFormKind, 0, record);
  if (dialog == 0) {
    SetCurrentPort(port);
    return false;
  }
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) read(dialog, false);
  if (!cancelled) read(dialog, true);
  ChartDlgClose(dialog);
  SetCurrentPort(port);
  return cancelled == 0;
}

// A width in points from the form, in units.
int32_t UnitsOfPoints(int32_t points) { return points * 1024; }

bool AskWholePoints(const char* form, int16_t titleItem, const char* name, int32_t* units) {
  return RunObjectForm(
      form, titleItem, [&](ChartDialog record) { ChartDlgSetLong(record, name, PointsShownFor(*units)); },
      [&](ChartDialog dialog, bool accepted) {
        if (accepted) *units = UnitsOfPoints(ChartDlgGetLong(dialog, name));
      });
}

// The first of the three buttons that is on gives 1 to 3; none keeps the mode.
void ReadAlignMode(ChartDialog dialog, const char* names[3], int16_t* mode) {
  for (int16_t k = 0; k < 3; ++k)
    if (ChartDlgGetLong(dialog, names[k]) != 0) {
      *mode = int16_t(k + 1);
      return;
    }
}

}  // namespace

int32_t PointsShownFor(int32_t units) {
  // Through 16.16: units x 64 is the value in points as a Fixed.
  const int64_t fixed = int64_t(units) * 64;
  const int64_t magnitude = (std::llabs(fixed) + 0x8000) >> 16;
  return int32_t(fixed < 0 ? -magnitude : magnitude);
}

bool AskFontSize(int16_t* size) {
  return RunObjectForm(
      "ct_FontSize", 22, [&](ChartDialog record) { ChartDlgSetLong(record, "vSize", *size); },
      [&](ChartDialog dialog, bool accepted) {
        if (accepted) *size = int16_t(ChartDlgGetLong(dialog, "vSize"));
      });
}

bool AskLineWidth(int32_t* width) { return AskWholePoints("ct_LineWidth", 28, "vWidth", width); }

bool AskCornerRadius(int32_t* radius) { return AskWholePoints("ct_RoundCorners", 34, "vRound", radius); }

bool AskAlignment(int16_t* horizontal, int16_t* vertical) {
  static const char* kHorizontal[3] = {"h1", "h2", "h3"};
  static const char* kVertical[3] = {"v1", "v2", "v3"};
  int16_t h = 0, v = 0;
  const bool accepted = RunObjectForm(
      "ct_AlignObjects", 16,
      [&](ChartDialog record) {
        for (int16_t k = 0; k < 3; ++k) {
          ChartDlgSetLong(record, kHorizontal[k], 0);
          ChartDlgSetLong(record, kVertical[k], 0);
        }
      },
      [&](ChartDialog dialog, bool) {
        ReadAlignMode(dialog, kHorizontal, &h);
        ReadAlignMode(dialog, kVertical, &v);
      });
  *horizontal = accepted ? h : int16_t(0);
  *vertical = accepted ? v : int16_t(0);
  return accepted;
}

void AboutCommand() {
  RunObjectForm("ct_About", 0, [](ChartDialog) {}, [](ChartDialog, bool) {});
}
