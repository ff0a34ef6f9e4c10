/*
 * Asks for a number or an alignment in a modal form and draws the samples shown in two of the
 * forms. RunObjectForm carries a form from filling to closing, while its callers supply how to
 * fill the record and how to read the answer. Sample routines and filters receive no pointer to
 * the caller's data, so the sample values live in file variables: set before the form opens,
 * updated by the filters and drawn by the routines. Line widths and corner radii are exchanged
 * with callers in units of 1024 to the point, while the forms show whole points.
 */
#include "chart/forms/chart_object_dialogs.h"

#include <cstdlib>

#include "chart/chart_dialogs.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

constexpr int16_t kObjectFormTitles = 14507;
constexpr int16_t kObjectFormKind = 5;  // movable modal with a title

// Opens the form on a record the caller filled, runs it until it ends and
// hands the dialog to `read` when it was accepted.
template <typename Prepare, typename Read>
bool RunObjectForm(const char* form, int16_t titleItem, Prepare prepare, Read read, intptr_t sample = 0,
                   intptr_t filter = 0) {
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
  if (sample != 0) ChartDlgSetObjectProc(dialog, "us1", sample);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModalFiltered(dialog, filter, hit, &cancelled)) {
    // A hit that does not end the form passes false, so a reader can follow the choices for the
    // sample without taking them as the answer.
    read(dialog, false);
    if (sample != 0) ChartDlgRedrawObject(dialog, "us1");
  }
  // Reading has to come before the close, while the dialog's fields can still be asked; a
  // cancelled form skips this last reading.
  if (!cancelled) read(dialog, true);
  ChartDlgClose(dialog);
  SetCurrentPort(port);
  return cancelled == 0;
}

// A width in points from the form, in units.
int32_t UnitsOfPoints(int32_t points) { return points * 1024; }

bool AskWholePoints(const char* form, int16_t titleItem, const char* name, int32_t* units, intptr_t sample = 0,
                    intptr_t filter = 0) {
  // The caller's *units is written on acceptance alone: a typed 3 gives 3072.
  return RunObjectForm(
      form, titleItem, [&](ChartDialog record) { ChartDlgSetLong(record, name, PointsShownFor(*units)); },
      [&](ChartDialog dialog, bool accepted) {
        if (accepted) *units = UnitsOfPoints(ChartDlgGetLong(dialog, name));
      },
      sample, filter);
}

// The first of the three buttons that is on gives 1 to 3; none keeps the mode.
void ReadAlignMode(ChartDialog dialog, const char* const names[3], int16_t* mode) {
  for (int16_t k = 0; k < 3; ++k)
    if (ChartDlgGetLong(dialog, names[k]) != 0) {
      *mode = int16_t(k + 1);
      return;
    }
}

constexpr int16_t kUserAreaDraw = 6;
constexpr int32_t kUserAreaNotHandled = 102;
constexpr int16_t kValueChangedEvent = 20;
constexpr int16_t kRedrawEvent = 4;

// The values the samples show while their form is open.
int32_t gSampleRadius = 0;
int16_t gSampleHorizontal = 0, gSampleVertical = 0;

// The alignment form's buttons into the sample's modes.
void ReadAlignModes(ChartDialog dialog) {
  static const char* const kHorizontal[3] = {"h1", "h2", "h3"};
  static const char* const kVertical[3] = {"v1", "v2", "v3"};
  ReadAlignMode(dialog, kHorizontal, &gSampleHorizontal);
  ReadAlignMode(dialog, kVertical, &gSampleVertical);
}

void CornerSampleRoutine(ChartUserAreaEvent* e) {
  if (e->event != kUserAreaDraw) {
    e->answer = kUserAreaNotHandled;
    return;
  }
  DrawCornerSample(e->area, gSampleRadius);
}
void AlignmentSampleRoutine(ChartUserAreaEvent* e) {
  if (e->event != kUserAreaDraw) {
    e->answer = kUserAreaNotHandled;
    return;
  }
  DrawAlignmentSample(e->area, gSampleHorizontal, gSampleVertical);
}

// The forms' filters, in the shape the host calls them (dialog, event,
// object, form event): the corner sample follows the typed radius (a value
// change), the alignment sample follows its buttons on every click.
void CornerFilter(intptr_t dialog, EventRecord*, const char*, int16_t formEvent) {
  if (formEvent != kValueChangedEvent) return;
  // The field holds points and DrawCornerSample takes points, so nothing is converted here.
  gSampleRadius = ChartDlgGetLong(dialog, "vRound");
  ChartDlgRedrawObject(dialog, "us1");
}
void AlignmentFilter(intptr_t dialog, EventRecord*, const char*, int16_t formEvent) {
  if (formEvent != kRedrawEvent) return;
  ReadAlignModes(dialog);
  ChartDlgRedrawObject(dialog, "us1");
}

// Made before the first colour or pen change, it puts the port's colours and pen back when the
// drawing function returns.
struct SavedDrawing {
  SavedDrawing() {
    GetForeRGB(&fore);
    GetBackRGB(&back);
    SavePenState(&pen);
  }
  ~SavedDrawing() {
    SetForeRGB(&fore);
    SetBackRGB(&back);
    RestorePenState(&pen);
  }
  RGBColor fore{}, back{};
  PenState pen{};
};

void SampleColour(uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  SetForeRGB(&c);
}

// A side's placement: mode 0 the first at the low edge and the second at
// the high one, 1 both low, 2 both centred, 3 both high.
int16_t SamplePlace(int16_t mode, bool first, int16_t low, int16_t high, int16_t size) {
  // From low 0 to high 100 with size 20, mode 1 gives 6, mode 2 gives 40 and mode 3 gives 74; mode
  // 0 puts the first box at 6 and the second at 74.
  constexpr int16_t kMargin = 6;
  switch (mode) {
    case 1: return int16_t(low + kMargin);
    case 2: return int16_t((low + high - size) / 2);
    case 3: return int16_t(high - kMargin - size);
    default: return first ? int16_t(low + kMargin) : int16_t(high - kMargin - size);
  }
}

}  // namespace

void DrawCornerSample(const Rect& area, int32_t radius) {
  SavedDrawing saved;
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  // Erasing fills with the background colour, so white has to be set first.
  SetBackRGB(&white);
  SampleColour(0, 0, 0);
  SetPenSize(1, 1);
  EraseRectArea(&area);
  const Rect inner{int16_t(area.top + 3), int16_t(area.left + 3), int16_t(area.bottom - 3), int16_t(area.right - 3)};
  // The rounded outline takes the width and height of the corner oval, twice the radius: 10 points
  // give 20 by 20. A radius of zero or less draws a plain rectangle.
  if (radius <= 0) OutlineRect(&inner);
  else OutlineRoundRect(&inner, int16_t(2 * radius), int16_t(2 * radius));
}

void DrawAlignmentSample(const Rect& area, int16_t horizontal, int16_t vertical) {
  SavedDrawing saved;
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  SetBackRGB(&white);
  SetPenSize(1, 1);
  EraseRectArea(&area);
  const int16_t w = int16_t(area.right - area.left), h = int16_t(area.bottom - area.top);
  // In an area 80 wide and 40 high the boxes are 20 by 20 and 40 by 10. As both dimensions differ,
  // low, centred and high placements can be told apart.
  const struct {
    int16_t width, height;
    uint16_t r, g, b;
  } boxes[2] = {{int16_t(w / 4), int16_t(h / 2), 0xFFFF, 0, 0}, {int16_t(w / 2), int16_t(h / 4), 0xFFFF, 0xFFFF, 0}};
  for (int k = 0; k < 2; ++k) {
    const int16_t left = SamplePlace(horizontal, k == 0, area.left, area.right, boxes[k].width);
    const int16_t top = SamplePlace(vertical, k == 0, area.top, area.bottom, boxes[k].height);
    const Rect box{top, left, int16_t(top + boxes[k].height), int16_t(left + boxes[k].width)};
    SampleColour(boxes[k].r, boxes[k].g, boxes[k].b);
    PaintRectArea(&box);
    SampleColour(0, 0, 0);
    OutlineRect(&box);
  }
}

int32_t PointsShownFor(int32_t units) {
  // Through 16.16: units x 64 is the value in points as a Fixed.
  const int64_t fixed = int64_t(units) * 64;
  // Half a point is rounded away from zero, and working on the magnitude treats both signs alike:
  // 1536 units give 2, -1536 give -2, 511 give 0. In 64 bits the product by 64 cannot overflow.
  const int64_t magnitude = (std::llabs(fixed) + 0x8000) >> 16;
  return int32_t(fixed < 0 ? -magnitude : magnitude);
}

// The size goes in and out as a plain number with no unit conversion. Its range is not tested
// here; SizeMenu drops results that are not above zero.
bool AskFontSize(int16_t* size) {
  return RunObjectForm(
      "ct_FontSize", 22, [&](ChartDialog record) { ChartDlgSetLong(record, "vSize", *size); },
      [&](ChartDialog dialog, bool accepted) {
        if (accepted) *size = int16_t(ChartDlgGetLong(dialog, "vSize"));
      });
}

bool AskLineWidth(int32_t* width) { return AskWholePoints("ct_LineWidth", 28, "vWidth", width); }

bool AskCornerRadius(int32_t* radius) {
  // Set before the form opens, so that the sample starts with the current radius, converted from
  // units to points.
  gSampleRadius = PointsShownFor(*radius);
  return AskWholePoints("ct_RoundCorners", 34, "vRound", radius, reinterpret_cast<intptr_t>(&CornerSampleRoutine),
                        reinterpret_cast<intptr_t>(&CornerFilter));
}

bool AskAlignment(int16_t* horizontal, int16_t* vertical) {
  // ReadAlignMode keeps the old mode when no button is on, so modes left from an earlier form
  // would otherwise be shown and returned.
  gSampleHorizontal = gSampleVertical = 0;
  const bool accepted = RunObjectForm(
      "ct_AlignObjects", 16,
      [&](ChartDialog record) {
        for (const char* name : {"h1", "h2", "h3", "v1", "v2", "v3"}) ChartDlgSetLong(record, name, 0);
      },
      [&](ChartDialog dialog, bool) { ReadAlignModes(dialog); },
      reinterpret_cast<intptr_t>(&AlignmentSampleRoutine), reinterpret_cast<intptr_t>(&AlignmentFilter));
  *horizontal = accepted ? gSampleHorizontal : int16_t(0);
  *vertical = accepted ? gSampleVertical : int16_t(0);
  // True with both modes 0 is possible when the form was accepted with no button on; ArrangeMenu
  // treats that as nothing to do.
  return accepted;
}

void AboutCommand() {
  RunObjectForm("ct_About", 0, [](ChartDialog) {}, [](ChartDialog, bool) {});
}
