/*
 * Draws, measures, hit tests and marks what surrounds the series of a 3-D chart: walls, gridlines,
 * axis labels and axis titles. The state lives in the chart record, reached by byte offsets from
 * the chart handle. A relayout stores the plot size, rebuilds the view, scales the value axis,
 * measures the labels, places the titles against them and unites it all into the chart's bounds.
 * Drawing, hit tests and marks then read the rectangles, label steps and view which that layout
 * left, so they need a layout before them. Fitting to a frame repeats the relayout until the
 * bounds have the frame's size.
 */
#include "chart/types/chart_3d_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_elements.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_scale.h"
#include "chart/engine/chart_value_labels.h"
#include "chart/types/chart_3d_record.h"
#include "chart/types/chart_draw_scope.h"
#include "chart/types/chart_frame2d.h"
#include "chart/types/chart_legend.h"
#include "chart/types/chart_rects.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

using namespace chart_layout;

namespace {

// Offsets of two bytes inside a label block; ItemText hands both to the formatter as signed codes.
constexpr int32_t kLabelDateCode = 12;
constexpr int32_t kLabelTimeCode = 13;
// Bounds the walk along the value axis, so that a tiny unit on a wide scale still comes to an end.
constexpr int32_t kMaximumSteps = 10000;
constexpr int16_t kMinimumPlot = 10;
// Labels and titles change size along with the plot, so one correction may not reach the frame;
// the tries stop after this many.
constexpr int kFitPasses = 4;

// These four give byte offsets into the chart record. The blocks of one kind lie one after
// another, so an axis or wall number out of range would land in a neighbouring block.
int32_t LabelsAt(int16_t axis) { return kChart3DLabels + axis * kLabelBytes; }
int32_t TitleAt(int16_t axis) { return kChart3DTitles + axis * kTitleBytes; }
int32_t GridsAt(int16_t axis) { return kChart3DGrids + axis * kGridBytes; }
int32_t WallAt(int16_t wall) { return kChartWalls + wall * kChartWallBytes; }

using chart_rect::Empty;
using chart_rect::Inside;
using chart_rect::Unite;

// Callers multiply one step from a fixed start instead of adding up points, so a point depends on
// its number alone and not on the ones before it.
ViewPoint Plus(ViewPoint a, const ViewPoint& step, int32_t times) {
  a.vertical += step.vertical * times;
  a.horizontal += step.horizontal * times;
  return a;
}
// (to - from) / n per coordinate, truncated.
ViewPoint StepOf(const ViewPoint& from, const ViewPoint& to, int32_t n) {
  // n must not be zero; the callers return early or raise it to 1 first. Since the quotient is
  // truncated, n steps can end short of `to` by less than n units of 1/65536.
  return ViewPoint{(to.vertical - from.vertical) / n, (to.horizontal - from.horizontal) / n};
}
Point Screen(const ChartView3D& view, int16_t corner) { return ViewPointToScreen(view.corners[corner], view); }
// A point raised on the screen by d (16.16).
Point Raised(const ViewPoint& p, Fixed d, const ChartView3D& view) {
  // View verticals grow upwards and are mirrored about centreY to get screen rows. In whole
  // pixels, with centreY 100 and a vertical of 80, d = 0 gives row 120 and d = 30 gives row 90.
  // Rounding comes last, on the sum, so no fraction is lost earlier.
  return Point{FixedToShortRounded(2 * view.centreY - p.vertical - d), FixedToShortRounded(p.horizontal)};
}

int32_t Categories(Handle chart) { return CategoryCount(chart); }
int32_t SeriesNumber(Handle chart) { return SeriesCount3D(chart); }

// With picture comments on, the line width is put back to 1/1 in the picture too, so that what is
// drawn next does not start from the width of the grid lines.
void EndLines(ChartDocument* document) {
  if (DrawingStateOf(document).pictureComments) {
    EmitLineWidthComment(document, 1, 1);
    SetPenSize(1, 1);
  }
}

// A grid record's lines through points: draw, mark or probe each line.
class GridPass {
 public:
  GridPass(ChartDocument* document, Handle chart, int32_t lineAt, int32_t shownAt, int16_t mode,
           const HitProbe3D* probe, bool* hit)
      : document_(document), mode_(mode), probe_(probe), hit_(hit) {
    // Cleared before any test, so a caller reads a plain miss even when the grid is hidden and the
    // pass does nothing.
    if (hit_ != nullptr) *hit_ = false;
    const uint8_t* p = Bytes(chart);
    style_ = LoadLineStyle(p + lineAt);
    // A line of kind 0 is left out in draw mode only; marking and hit testing go ahead with any
    // line kind as long as the grid is shown.
    active_ = p[shownAt] != 0 && (mode != k3DDraw || style_.kind != 0);
    if (!active_) return;
    SavePenState(&pen_);
    // Marks are made with the port's pen as it stands; only lines that are really drawn need the
    // style.
    if (mode != k3DMark) {
      int16_t width = 0;
      ApplyLineStyle(document, &width, &style_);
    }
  }
  ~GridPass() {
    // Tests active_ and not active(): a pass stopped by a hit has still saved the pen and must
    // restore it.
    if (!active_) return;
    EndLines(document_);
    RestorePenState(&pen_);
  }
  bool active() const { return active_ && !stopped_; }
  // One line through the points; false once a probed line covered the point.
  bool Line(int32_t count, const Point* points) {
    if (!active()) return false;
    if (mode_ == k3DMark) {
      DrawMarks(document_, int16_t(count), points);
      return true;
    }
    // A hit test draws the line as well, because the probe is asked after the drawing whether its
    // point was covered. Without a probe the mode acts like plain drawing.
    MoveToCentred(document_, points[0].h, points[0].v);
    for (int32_t i = 1; i < count; ++i) LineToCentred(document_, points[i].h, points[i].v);
    if (mode_ == k3DHitTest && probe_ != nullptr && probe_->Hit()) {
      if (hit_ != nullptr) *hit_ = true;
      // Further calls of Line now return false at once, so the first line hit is the one reported.
      stopped_ = true;
      return false;
    }
    return true;
  }

 private:
  ChartDocument* document_;
  int16_t mode_;
  const HitProbe3D* probe_;
  bool* hit_;
  LineStyle style_;
  PenState pen_{};
  bool active_ = false;
  bool stopped_ = false;
};

// The grid lines of the category or the series axis: line k of n runs
// through the points k/n of the way along three edges of the box (from
// corner 2i to corner 2i + 1).
struct EdgeGrid {
  int16_t axis;
  // Offset of a flag byte: nonzero when the items sit on the grid lines and not in the spaces
  // between them.
  int32_t onLinesAt;
  // The order of the three edges matters, since each grid line joins its points on edge 0, 1 and 2
  // in that order.
  int16_t corners[6];
};

void EdgeGridPass(ChartDocument* document, Handle chart, const EdgeGrid& g, int32_t count, int16_t mode,
                  const HitProbe3D* probe, bool* hit) {
  const int32_t at = GridsAt(g.axis);
  GridPass pass(document, chart, at + kGridMajorLine, at + kGridMajorShown, mode, probe, hit);
  // Five items on the lines make 4 divisions and 5 lines; five items between the lines make 5
  // divisions and 6 lines.
  const int32_t n = count - (Bytes(chart)[g.onLinesAt] != 0 ? 1 : 0);
  // A single item on the lines leaves n = 0 and must leave here, before StepOf divides by n.
  if (!pass.active() || n < 1) return;
  const ChartView3D view = LoadView3D(chart);
  const ViewPoint* c = view.corners;
  ViewPoint from[3], step[3];
  for (int e = 0; e < 3; ++e) {
    from[e] = c[g.corners[2 * e]];
    step[e] = StepOf(from[e], c[g.corners[2 * e + 1]], n);
  }
  for (int32_t k = 0; k <= n; ++k) {
    Point line[3];
    for (int e = 0; e < 3; ++e) line[e] = ViewPointToScreen(Plus(from[e], step[e], k), view);
    if (!pass.Line(3, line)) return;
  }
}

// Walks the value axis from its minimum by the minor or major unit while
// the value is at most the maximum; visit gets (value, height in 16.16).
template <typename Visit>
void WalkValues3D(ChartDocument* document, Handle chart, bool major, Visit visit) {
  const uint8_t* p = Bytes(chart);
  const uint8_t kind = p[kChartScaleKind];
  const int16_t unit = S16(p, major ? kChartMajorKind : kChartMinorKind);
  const double count = Real(p, major ? kChartMajorCount : kChartMinorCount);
  double minimum = Real(p, kChartAxisMin), maximum = Real(p, kChartAxisMax);
  // A scale of kind 2 advances by date intervals on whole numbers, so its limits lose their
  // fractions before the walk.
  if (kind == 2) minimum = std::trunc(minimum), maximum = std::trunc(maximum);
  // Written as a negation so that a limit that is not a number also ends here; past this point the
  // division by the range is sound.
  if (!(maximum > minimum)) return;
  const ChartView3D view = LoadView3D(chart);
  // The front left edge of the box in 16.16; the full range of values is spread over it.
  const double length = double(view.corners[kFrontTopLeft].vertical - view.corners[kFrontBottomLeft].vertical);
  double v = minimum;
  for (int32_t i = 0; i < kMaximumSteps && v <= maximum; ++i) {
    // The share of the range becomes a share of the edge: from 0 to 50 on an edge of 100 pixels,
    // the value 20 gets a height of 40 * 65536.
    const Fixed d = Fixed((v - minimum) * length / (maximum - minimum));
    if (!visit(v, d)) return;
    const double next = kind == 2 ? double(AddDateInterval(document, int32_t(v), unit, int32_t(count))) : v + count;
    // Ends the walk when the unit is zero or negative, or so small beside v that the sum does not
    // change; otherwise the same value would be visited over and over.
    if (!(next > v)) return;
    v = next;
  }
}

// The text style of a label or title block applied to the port: a request
// with its line height and the block's orientation.
static_assert(kLabelStyle == kTitleStyle && kLabelOrientation == kTitleOrientation);
// Changes the port's text settings without restoring them, so each caller saves the drawing state
// before and restores it after.
TextBoxRequest StyledText(ChartDocument* document, Handle chart, int32_t blockAt) {
  const TextStyle style = LoadTextStyle(Bytes(chart) + blockAt + kLabelStyle);
  ApplyTextStyle(document, &style);
  TextBoxRequest r;
  // Asked only after the style is in the port, since the height and ascent are those of the port's
  // current font.
  r.lineHeight = PortLineHeight(&r.ascent);
  r.orientation = Bytes(chart)[blockAt + kLabelOrientation];
  return r;
}

// The text of item k of a label list by the label block's format, at most
// 255 characters; false when there is none.
bool ItemText(Handle list, int32_t k, const uint8_t* label, Handle format, uint8_t* text) {
  // The text is a length byte followed by the characters, so the buffer must hold 256 bytes.
  // Setting the length first leaves an empty text on each failing return.
  text[0] = 0;
  if (list == nullptr || ValueItemAddress(list, k) == nullptr) return false;
  ChartFieldValue value;
  ValueItemToField(list, k, &value);
  Handle h = FormatValueText(&value, int8_t(label[kLabelDateCode]), int8_t(label[kLabelTimeCode]), format);
  if (h == nullptr) return false;
  const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
  std::memcpy(text + 1, *h, size_t(n));
  text[0] = uint8_t(n);
  // The formatted text belongs to this function and is let go once its characters are copied.
  DisposeChartHandle(h);
  return true;
}

// The labels of the category or the series axis along one edge of the box.
struct EdgeLabels {
  int16_t axis;
  int32_t listAt;
  // Offsets of the byte that says every how many items a label is shown, and of the flag that lets
  // the layout choose that number.
  int32_t stepAt, autoAt;
  int32_t onLinesAt;
  int16_t from, to;  // corners
  bool spans;        // categories: a box between boundaries; series: anchored at a point
};

// One pass serves drawing, measuring, marking and hit testing, so the boxes agree in all four
// modes. The result matters only when measuring with an automatic step, where it is the step to
// store; otherwise it is 1.
uint8_t EdgeLabelPass(ChartDocument* document, const EdgeLabels& e, int16_t mode, bool* hit, Point point,
                      Rect* bounds, Handle chart) {
  if (hit != nullptr) *hit = false;
  Rect united{0, 0, 0, 0};
  int32_t widest = 0;
  const int32_t labelAt = LabelsAt(e.axis);
  const uint8_t* p = Bytes(chart);
  const int32_t n = e.axis == k3DCategoryAxis ? Categories(chart) : SeriesNumber(chart);
  const bool automatic = p[e.autoAt] != 0;
  if (p[labelAt + kLabelPosition] != 0 && n > 0) {
    DrawingState saved;
    SaveDrawingState(&saved);
    TextBoxRequest r = StyledText(document, chart, labelAt);
    r.position = e.spans ? Bytes(chart)[labelAt + kLabelPosition] : 2;  // series labels: left-aligned
    const bool onLines = Bytes(chart)[e.onLinesAt] != 0;
    // One item on the lines would give no division at all; it is raised to 1 to keep StepOf from
    // dividing by zero.
    const int32_t divisions = std::max<int32_t>(onLines ? n - 1 : n, 1);
    const ChartView3D view = LoadView3D(chart);
    const ViewPoint step = StepOf(view.corners[e.from], view.corners[e.to], divisions);
    const ViewPoint half{step.vertical / 2, step.horizontal / 2};
    ViewPoint start = view.corners[e.from];
    // An item on a line gets a box reaching half a step to either side. With 3 categories on an
    // edge from 0 to 100 the step is 50, the start moves to -25, and the boxes run -25 to 25, 25
    // to 75 and 75 to 125.
    if (e.spans && onLines) start = Plus(start, half, -1);
    // An item between lines is anchored at the middle of its space: 3 series on an edge from 0 to
    // 90 have a step of 30 and anchors at 15, 45 and 75.
    if (!e.spans && !onLines) start = Plus(start, half, 1);
    int32_t s = Bytes(chart)[e.stepAt];
    // The stored byte may be 0 or exceed the number of items; n is at least 1 here, so the range
    // is valid.
    s = std::clamp<int32_t>(s, 1, n);
    // An automatic step is worked out from all labels, so each one is measured, whatever step an
    // earlier layout stored.
    if (mode == k3DMeasure && automatic) s = 1;
    Handle list = SlotHandle(Bytes(chart) + e.listAt);
    Handle format = SlotHandle(Bytes(chart) + labelAt + kLabelFormat);
    for (int32_t k = 1; k <= n; ++k) {
      Rect within;
      if (e.spans) {
        const Point a = ViewPointToScreen(Plus(start, step, k - 1), view);
        const Point b = ViewPointToScreen(Plus(start, step, k), view);
        within.left = std::min(a.h, b.h);
        within.right = std::max(a.h, b.h);
        // Both ends are looked at because the edge may slope on the screen; the label hangs 5
        // pixels under the lower one.
        within.top = int16_t(std::max(a.v, b.v) + 5);
        r.centreH = (within.left + within.right) / 2;
        r.maximumWidth = int16_t(std::max(within.right - within.left, 1));
      } else {
        const Point a = ViewPointToScreen(Plus(start, step, k - 1), view);
        within.left = int16_t(a.h + 5);
        // A box without width serves as a mere anchor; the wide maximum lets the name run on to
        // the right of it.
        within.right = within.left;
        within.top = int16_t(a.v + 5);
        r.centreH = kNoCentre;
        r.maximumWidth = 32000;
      }
      within.bottom = int16_t(within.top + r.lineHeight);
      r.within = within;
      if (!Label3DShown(k, n, s)) continue;
      uint8_t text[256];
      if (!ItemText(list, k, Bytes(chart) + labelAt, format, text)) continue;
      Rect box;
      // The text is drawn in draw mode only, but the box comes back in each mode and feeds the
      // union, the marks and the hit test.
      DrawTextBox(document, mode == k3DDraw, r, text + 1, text[0], &box);
      widest = std::max<int32_t>(widest, box.right - box.left);
      Unite(&united, box);
      if (mode == k3DMark) DrawRectMarks(document, &box);
      if (mode == k3DHitTest && Inside(point, box)) {
        if (hit != nullptr) *hit = true;
        break;
      }
    }
    RestoreDrawingState(document, &saved);
  }
  if (bounds != nullptr) {
    *bounds = united;
    // The label rectangle is stored only for a caller that wants the bounds, as the layout does.
    // The drawing, marking and hit test calls pass null and so leave the layout's rectangle alone,
    // even when a hit breaks off the union early.
    PutRect(Bytes(chart), labelAt + kLabelRect, united);
  }
  if (mode == k3DMeasure && automatic && n > 0) return LabelSkip3D(united.right - united.left, widest, n);
  return 1;
}

// Category labels run along the front bottom edge from left to right.
const EdgeLabels kCategoryEdge{k3DCategoryAxis, kChartCategories, kChartCategoryStep, kChartAutoCategoryStep,
                               kChartCategoriesOnLines, kFrontBottomLeft, kFrontBottomRight, true};
// Series labels run along the right bottom edge from front to back.
const EdgeLabels kSeriesEdge{k3DSeriesAxis, kChartSeriesNames, kChartSeriesStep, kChartAutoSeriesStep,
                             kChartSeriesOnLines, kFrontBottomRight, kBackBottomRight, false};

bool Shown(Handle chart, int32_t at) { return Bytes(chart)[at] != 0; }

// A title measured at (0, 0, 100, 100) and placed by its anchor: `left`
// and `top` say where its box goes.
void PlaceTitle(ChartDocument* document, Handle chart, int16_t axis, int32_t horizontal, int32_t vertical,
                int16_t how) {
  const int32_t at = TitleAt(axis);
  // Draw3DAxisTitle takes its line width from the stored rectangle, so this one must be in the
  // record before measuring; it limits the title to a width of 100.
  PutRect(Bytes(chart), at + kTitleRect, Rect{0, 0, 100, 100});
  Rect measured;
  Draw3DAxisTitle(axis, chart, &measured, document, false);
  if (Empty(measured)) {
    // A hidden or empty title stores an empty rectangle, which keeps an older position from
    // staying in the record.
    PutRect(Bytes(chart), at + kTitleRect, measured);
    return;
  }
  const int16_t w = int16_t(measured.right - measured.left), h = int16_t(measured.bottom - measured.top);
  Rect box;
  switch (how) {
    case 0:  // below, centred on horizontal
      box.top = int16_t(vertical);
      // With horizontal at 200 and a title 60 wide, the box runs from 170 to 230.
      box.left = int16_t(horizontal - w / 2);
      break;
    case 1:  // right edge at horizontal, centred on vertical
      box.left = int16_t(horizontal - w);
      box.top = int16_t(vertical - h / 2);
      break;
    default:  // left edge at horizontal, centred on vertical
      box.left = int16_t(horizontal);
      box.top = int16_t(vertical - h / 2);
      break;
  }
  // The box keeps the measured width, which later becomes the line width when the title is drawn.
  box.right = int16_t(box.left + w);
  box.bottom = int16_t(box.top + h);
  PutRect(Bytes(chart), at + kTitleRect, box);
}

Rect LabelBox(Handle chart, int16_t axis) {
  // Hidden labels count as empty whatever their stored rectangle holds, so the title moves up to
  // the axis itself.
  return Shown(chart, LabelsAt(axis) + kLabelPosition) ? RectAt(Bytes(chart), LabelsAt(axis) + kLabelRect)
                                                       : Rect{0, 0, 0, 0};
}

void Place3DCategoryTitle(ChartDocument* document, Handle chart, const ChartView3D& view) {
  const Point a = Screen(view, kFrontBottomLeft), b = Screen(view, kFrontBottomRight);
  const Rect labels = LabelBox(chart, k3DCategoryAxis);
  // With labels the title stands 4 pixels below them; without, it starts right at the lower end of
  // the edge.
  const int32_t top = Empty(labels) ? std::max(a.v, b.v) : labels.bottom + 4;
  PlaceTitle(document, chart, k3DCategoryAxis, (a.h + b.h) / 2, top, 0);
}
void Place3DValueTitle(ChartDocument* document, Handle chart, const ChartView3D& view) {
  const Point a = Screen(view, kFrontBottomLeft), b = Screen(view, kFrontTopLeft);
  const Rect labels = LabelBox(chart, k3DValueAxis);
  // The gap of 4 pixels applies to the left of the labels or, without labels, to the left of the
  // edge.
  const int32_t right = (Empty(labels) ? std::min(a.h, b.h) : labels.left) - 4;
  PlaceTitle(document, chart, k3DValueAxis, right, (a.v + b.v) / 2, 1);
}
void Place3DSeriesTitle(ChartDocument* document, Handle chart, const ChartView3D& view) {
  const Point a = Screen(view, kFrontBottomRight), b = Screen(view, kBackBottomRight);
  const Rect labels = LabelBox(chart, k3DSeriesAxis);
  const int32_t left = (Empty(labels) ? std::max(a.h, b.h) : labels.right) + 4;
  PlaceTitle(document, chart, k3DSeriesAxis, left, (a.v + b.v) / 2, 2);
}

}  // namespace

bool Label3DShown(int32_t k, int32_t n, int32_t s) {
  // Shows every s-th label from the first and always the last. A label with no more than s / 2
  // places to go before the last is dropped to leave it room: with n = 11 and s = 3, labels 1, 4,
  // 7 and 11 appear, and 10 gives way.
  return s <= 1 || ((k - 1) % s == 0 && n - k > s / 2) || k == n;
}

// Estimates how many labels of the widest size fit side by side and spreads the n items over them.
// With a span of 300, a widest label of 70 and 10 items, 4 fit and the step is 10 / 4 + 1 = 3,
// which shows 1, 4, 7 and 10.
uint8_t LabelSkip3D(int32_t united, int32_t widest, int32_t n) {
  if (widest <= 0) return 1;
  const int32_t f = united / widest;
  if (f >= n) return 1;
  // Not even one label fits the span; this return also guards the division below. 255 is the
  // largest step the record's byte can hold.
  if (f == 0) return 255;
  return uint8_t(std::min<int32_t>(n / f + 1, 255));
}

void Wall3DCorners(int16_t wall, const ChartView3D& view, Point corners[4]) {
  // Wall 0 is the back, 1 the left side and 2 the floor. Each row goes round the outline in turn,
  // so the polygon does not cross itself; other wall numbers would read outside the table.
  static const int16_t kCorners[3][4] = {
      {kBackBottomLeft, kBackTopLeft, kBackTopRight, kBackBottomRight},
      {kFrontTopLeft, kBackTopLeft, kBackBottomLeft, kFrontBottomLeft},
      {kFrontBottomLeft, kBackBottomLeft, kBackBottomRight, kFrontBottomRight},
  };
  for (int16_t i = 0; i < 4; ++i) corners[i] = Screen(view, kCorners[wall][i]);
}

void Draw3DWall(int16_t wall, Handle chart, ChartDocument* document) {
  Point corners[4];
  Wall3DCorners(wall, LoadView3D(chart), corners);
  const LineStyle line = LoadLineStyle(Bytes(chart) + WallAt(wall));
  // The wall's block holds its line style first and its fill style right after it.
  const FillStyle fill = LoadFillStyle(Bytes(chart) + WallAt(wall) + kLineStyleBytes);
  DrawStyledPolygon(document, 4, corners, &fill, &line);
}

void Mark3DWall(Handle chart, ChartDocument* document, int16_t wall) {
  Point corners[4];
  Wall3DCorners(wall, LoadView3D(chart), corners);
  DrawMarks(document, 4, corners);
}

void Draw3DCategoryGridlines(Handle chart, ChartDocument* document, int16_t mode, const HitProbe3D* probe, bool* hit) {
  // Each line crosses the floor from the front edge to the back edge and then climbs the back
  // wall.
  static const EdgeGrid kCategories{k3DCategoryAxis, kChartCategoriesOnLines,
                                    {kFrontBottomLeft, kFrontBottomRight, kBackBottomLeft, kBackBottomRight,
                                     kBackTopLeft, kBackTopRight}};
  EdgeGridPass(document, chart, kCategories, Categories(chart), mode, probe, hit);
}

void Draw3DSeriesGridlines(Handle chart, ChartDocument* document, int16_t mode, const HitProbe3D* probe, bool* hit) {
  // Each line crosses the floor from the right edge to the left edge and then climbs the left
  // wall.
  static const EdgeGrid kSeries{k3DSeriesAxis, kChartSeriesOnLines,
                                {kFrontBottomRight, kBackBottomRight, kFrontBottomLeft, kBackBottomLeft,
                                 kFrontTopLeft, kBackTopLeft}};
  EdgeGridPass(document, chart, kSeries, SeriesNumber(chart), mode, probe, hit);
}

void Draw3DValueGridlines(ChartDocument* document, Handle chart, int16_t mode, const HitProbe3D* probe, bool* hit,
                          int16_t minorOrMajor) {
  const int32_t at = GridsAt(k3DValueAxis);
  const bool major = minorOrMajor != 0;
  GridPass pass(document, chart, at + (major ? kGridMajorLine : kGridMinorLine),
                at + (major ? kGridMajorShown : kGridMinorShown), mode, probe, hit);
  if (!pass.active()) return;
  const ChartView3D view = LoadView3D(chart);
  // Each value draws one line at its height, along the left wall and then across the back wall.
  // Line returns false on a hit, which also ends the walk.
  WalkValues3D(document, chart, major, [&](double, Fixed d) {
    const Point line[3] = {Raised(view.corners[kFrontBottomLeft], d, view),
                           Raised(view.corners[kBackBottomLeft], d, view),
                           Raised(view.corners[kBackBottomRight], d, view)};
    return pass.Line(3, line);
  });
}

uint8_t Draw3DCategoryLabels(ChartDocument* document, int16_t mode, bool* hit, Point point, Rect* bounds,
                             Handle chart) {
  return EdgeLabelPass(document, kCategoryEdge, mode, hit, point, bounds, chart);
}

uint8_t Draw3DSeriesLabels(ChartDocument* document, int16_t mode, bool* hit, Point point, Rect* bounds,
                           Handle chart) {
  return EdgeLabelPass(document, kSeriesEdge, mode, hit, point, bounds, chart);
}

// Besides drawing, this is the measuring routine Scale3DValueAxis hands to FitValueScale, which is
// why it reports overlapping labels. Unlike the other two label passes it does not store its
// rectangle; Layout3DBounds does that.
void Draw3DValueLabels(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart) {
  if (overlap != nullptr) *overlap = false;
  Rect united{0, 0, 0, 0};
  const int32_t labelAt = LabelsAt(k3DValueAxis);
  if (Shown(chart, labelAt + kLabelPosition)) {
    DrawingState saved;
    SaveDrawingState(&saved);
    TextBoxRequest r = StyledText(document, chart, labelAt);
    r.position = 1;  // right-aligned against the anchor
    r.maximumWidth = 32000;
    const ChartView3D view = LoadView3D(chart);
    const ViewPoint base = view.corners[kFrontBottomLeft];
    const int16_t h = FixedToShortRounded(base.horizontal - 5 * 65536);
    const bool autoMajor = Bytes(chart)[kChartAutoFlags + 3] != 0;
    Rect previous{0, 0, 0, 0};
    WalkValues3D(document, chart, true, [&](double v, Fixed d) {
      // A value without text is skipped and the walk goes on to the next.
      Handle text = AxisValueText(document, chart, v, labelAt);
      if (text == nullptr) return true;
      uint8_t s[256];
      const int32_t n = std::min<int32_t>(HandleByteSize(text), 255);
      std::memcpy(s, *text, size_t(n));
      DisposeChartHandle(text);
      const int16_t at = Raised(base, d, view).v;
      // A rectangle without size, 5 pixels left of the axis at the value's height, against which
      // the text is right-aligned.
      r.within = Rect{at, h, at, h};
      r.centreV = at;
      Rect box;
      DrawTextBox(document, draw == 1, r, s, int16_t(n), &box);
      const bool crowded = chart_rect::Intersects(box, previous);
      // An empty box does not replace the last real one, so the next label is still compared with
      // its nearest visible neighbour.
      if (!Empty(box)) previous = box;
      Unite(&united, box);
      if (crowded) {
        if (overlap != nullptr) *overlap = true;
        // With an automatic major unit the first overlap ends the walk; with a fixed unit it goes
        // on, so that the bounds take in all labels.
        if (autoMajor) return false;
      }
      return true;
    });
    RestoreDrawingState(document, &saved);
  }
  if (bounds != nullptr) *bounds = united;
}

// `bounds` must not be null. It comes back empty when the title is hidden or has no text.
void Draw3DAxisTitle(int16_t title, Handle chart, Rect* bounds, ChartDocument* document, bool draw) {
  *bounds = Rect{0, 0, 0, 0};
  const int32_t at = TitleAt(title);
  if (!Shown(chart, at + kTitlePosition)) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  TextBoxRequest r = StyledText(document, chart, at);
  uint8_t text[256] = {0};
  Handle h = SlotHandle(Bytes(chart) + at + kTitleText);
  // This text belongs to the chart record, so it is copied and not disposed, unlike the texts made
  // by the formatting calls.
  if (h != nullptr) {
    const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
    std::memcpy(text + 1, *h, size_t(n));
    text[0] = uint8_t(n);
  }
  r.position = Bytes(chart)[at + kTitlePosition];
  r.within = RectAt(Bytes(chart), at + kTitleRect);
  r.maximumWidth = int16_t(std::max(r.within.right - r.within.left, 1));
  r.centreH = (r.within.left + r.within.right) / 2;
  if (text[0] > 0) DrawTextBox(document, draw, r, text + 1, text[0], bounds);
  RestoreDrawingState(document, &saved);
}

void Draw3DChart(ChartDocument* document, Series3DRoutine series, Handle chart) {
  ChartDrawScope scope(document, chart);
  if (!scope.ready()) return;
  // The order decides what covers what: walls first, gridlines over them, then labels and titles,
  // then the series over the grid, and the legend last.
  for (int16_t wall = 0; wall < 3; ++wall) Draw3DWall(wall, chart, document);
  Draw3DSeriesGridlines(chart, document, k3DDraw, nullptr, nullptr);
  Draw3DCategoryGridlines(chart, document, k3DDraw, nullptr, nullptr);
  // Minor lines go first, so that a major line at the same value lies on top.
  Draw3DValueGridlines(document, chart, k3DDraw, nullptr, nullptr, 0);
  Draw3DValueGridlines(document, chart, k3DDraw, nullptr, nullptr, 1);
  const Point none{0, 0};
  Draw3DCategoryLabels(document, k3DDraw, nullptr, none, nullptr, chart);
  Draw3DValueLabels(document, 1, nullptr, nullptr, chart);
  Draw3DSeriesLabels(document, k3DDraw, nullptr, none, nullptr, chart);
  for (int16_t t = 0; t < 3; ++t) {
    Rect drawn;
    Draw3DAxisTitle(t, chart, &drawn, document, true);
  }
  int16_t index = 0;
  if (series != nullptr) series(document, k3DDraw, none, &index, nullptr, chart);
  if (Shown(chart, kChartLegend + kLegendShown)) LayoutLegend(document, 1, chart);
}

void Layout3DBounds(ChartDocument* document, Handle chart) {
  // The union starts from the plot, so the bounds contain it even when labels, titles and legend
  // are all hidden.
  Rect bounds = RectAt(Bytes(chart), kChartPlotRect);
  const Point none{0, 0};
  Rect part;
  const uint8_t categorySkip = Draw3DCategoryLabels(document, k3DMeasure, nullptr, none, &part, chart);
  // The measured step replaces the stored one only when the step is automatic; otherwise the
  // user's value stays.
  if (Shown(chart, kChartAutoCategoryStep)) Bytes(chart)[kChartCategoryStep] = categorySkip;
  Unite(&bounds, part);
  Draw3DValueLabels(document, 0, nullptr, &part, chart);
  // Must be stored before the titles are placed, because the value title is put beside this
  // rectangle.
  PutRect(Bytes(chart), LabelsAt(k3DValueAxis) + kLabelRect, part);
  Unite(&bounds, part);
  const uint8_t seriesSkip = Draw3DSeriesLabels(document, k3DMeasure, nullptr, none, &part, chart);
  if (Shown(chart, kChartAutoSeriesStep)) Bytes(chart)[kChartSeriesStep] = seriesSkip;
  Unite(&bounds, part);
  const ChartView3D view = LoadView3D(chart);
  // The titles come after all three label passes, since each is placed against the label rectangle
  // of its axis.
  Place3DCategoryTitle(document, chart, view);
  Place3DValueTitle(document, chart, view);
  Place3DSeriesTitle(document, chart, view);
  for (int16_t t = 0; t < 3; ++t)
    if (Shown(chart, TitleAt(t) + kTitlePosition)) Unite(&bounds, RectAt(Bytes(chart), TitleAt(t) + kTitleRect));
  UnitePlacedLegend(document, &bounds, chart);
  PutRect(Bytes(chart), kChartBoundsRect, bounds);
}

void Scale3DValueAxis(Handle chart, ChartDocument* document) {
  const ChartView3D view = LoadView3D(chart);
  const Fixed length = view.corners[kFrontTopLeft].vertical - view.corners[kFrontBottomLeft].vertical;
  // The edge length is passed in whole pixels, and the view must already be set up for the new
  // plot size.
  FitValueScale(document, Draw3DValueLabels, nullptr, FixedToShortRounded(length), 16, chart, nullptr);
  // The heights of the 3-D types are in 16.16 units of the box.
  const double range = Real(Bytes(chart), kChartAxisMax) - Real(Bytes(chart), kChartAxisMin);
  // Read after the fit, with the limits it left. An edge of 100 pixels for a range of 50 gives
  // 131072, that is 2 pixels per unit in 16.16; an empty range gives 0 instead of a division by
  // zero.
  PutReal(Bytes(chart), kChartScale, range > 0 ? double(length) / range : 0);
}

void Relayout3DChartAtSize(int16_t width, Handle chart, ChartDocument* document, int16_t height) {
  // The order of these steps is fixed: the view is rebuilt after the new plot is stored, the scale
  // reads the view's corners, and the labels need the scale. The plot always starts again at the
  // origin, so an earlier offset is dropped.
  PutRect(Bytes(chart), kChartPlotRect, Rect{0, 0, height, width});
  ClearView3D(chart);
  Setup3DView(chart);
  Scale3DValueAxis(chart, document);
  Layout3DBounds(document, chart);
  Bytes(chart)[kChartChanged] = 1;
}

void Relayout3DChart(ChartDocument* document, Handle chart) {
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  Relayout3DChartAtSize(int16_t(plot.right - plot.left), chart, document, int16_t(plot.bottom - plot.top));
}

void Measure3DMargins(ChartDocument*, int16_t* width, int16_t* height, Handle chart) {
  // Everything the bounds hold beyond the plot (labels, titles, legend).
  const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
  // These bounds come from the last layout, so the margins are right only for the plot size that
  // layout used. Bounds 460 wide around a plot 400 wide give a margin of 60.
  const Rect bounds = RectAt(Bytes(chart), kChartBoundsRect);
  *width = int16_t(std::max(0, (bounds.right - bounds.left) - (plot.right - plot.left)));
  *height = int16_t(std::max(0, (bounds.bottom - bounds.top) - (plot.bottom - plot.top)));
}

void Fit3DChartToFrame(ChartDocument* document, Handle chart) {
  for (int pass = 0; pass < kFitPasses; ++pass) {
    const Rect frame = RectAt(Bytes(chart), kChartFrameRect);
    const Rect bounds = RectAt(Bytes(chart), kChartBoundsRect);
    if (Empty(frame)) return;
    const int16_t frameW = int16_t(frame.right - frame.left), frameH = int16_t(frame.bottom - frame.top);
    const int16_t boundsW = int16_t(bounds.right - bounds.left), boundsH = int16_t(bounds.bottom - bounds.top);
    // Only sizes are compared; where the frame lies plays no part.
    if (frameW == boundsW && frameH == boundsH) return;
    int16_t extraW = 0, extraH = 0;
    Measure3DMargins(document, &extraW, &extraH, chart);
    const Rect plot = RectAt(Bytes(chart), kChartPlotRect);
    int16_t w = int16_t(plot.right - plot.left), h = int16_t(plot.bottom - plot.top);
    // A side that already fits keeps its plot size. Otherwise the plot gets what the margins
    // leave: a frame 300 wide, with bounds of 340 around a plot of 240, has margins of 100 and
    // gives a plot of 200.
    if (frameW != boundsW) w = int16_t(std::max<int32_t>(frameW - extraW, kMinimumPlot));
    if (frameH != boundsH) h = int16_t(std::max<int32_t>(frameH - extraH, kMinimumPlot));
    // The plot would stay as it is, for instance at its minimum size, so another relayout would
    // gain nothing.
    if (w == plot.right - plot.left && h == plot.bottom - plot.top) return;
    Relayout3DChartAtSize(w, chart, document, h);
  }
}

// The result holds the kind of element in the high word and its index in the low one; title 2
// gives 5 * 65536 + 2 = 327682. 0 means nothing was hit. Roughly, what is drawn last is tested
// first, so the upper of two elements wins.
int32_t HitTest3DChart(ChartDocument* document, Series3DHitRoutine series, Point point, Handle chart) {
  if (Shown(chart, kChartLegend + kLegendShown) && HitTestLegend(document, point, chart)) return 2 * 65536;
  for (int16_t t = 0; t < 3; ++t)
    if (Shown(chart, TitleAt(t) + kTitlePosition) && Inside(point, RectAt(Bytes(chart), TitleAt(t) + kTitleRect)))
      return 5 * 65536 + t;
  for (int16_t a = 0; a < 3; ++a) {
    if (!Shown(chart, LabelsAt(a) + kLabelPosition) || !Inside(point, RectAt(Bytes(chart), LabelsAt(a) + kLabelRect)))
      continue;
    // For the value axis the rectangle around all its labels is enough; the other two axes must
    // have one single label box under the point, so the gaps between labels fall through to the
    // elements below.
    bool hit = a == k3DValueAxis;
    if (a == k3DCategoryAxis) Draw3DCategoryLabels(document, k3DHitTest, &hit, point, nullptr, chart);
    if (a == k3DSeriesAxis) Draw3DSeriesLabels(document, k3DHitTest, &hit, point, nullptr, chart);
    if (hit) return 4 * 65536 + a;
  }
  if (series != nullptr) {
    // The type's own routine builds its code; anything but 0 is passed on unchanged.
    const int32_t code = series(document, point, chart);
    if (code != 0) return code;
  }
  {
    // One probe serves all the gridlines, and its block ends before the probes of the walls are
    // made.
    HitProbe3D probe(document, point);
    if (!probe.ready()) return 0;
    bool hit = false;
    Draw3DCategoryGridlines(chart, document, k3DHitTest, &probe, &hit);
    if (hit) return 6 * 65536 + 0;
    Draw3DSeriesGridlines(chart, document, k3DHitTest, &probe, &hit);
    if (hit) return 6 * 65536 + 2;
    // Major before minor: both have a line at shared values, and the major one is drawn on top.
    Draw3DValueGridlines(document, chart, k3DHitTest, &probe, &hit, 1);
    if (hit) return 6 * 65536 + 1;
    Draw3DValueGridlines(document, chart, k3DHitTest, &probe, &hit, 0);
    if (hit) return 7 * 65536 + 1;
  }
  for (int16_t wall = 0; wall < 3; ++wall) {
    HitProbe3D probe(document, point);
    if (!probe.ready()) return 0;
    Draw3DWall(wall, chart, document);
    // Walls are reported as 1 to 3, one more than their number here; Mark3DElement takes the 1 off
    // again.
    if (probe.Hit()) return 1 * 65536 + wall + 1;
  }
  return 0;
}

void Mark3DElement(ChartDocument* document, Handle chart) {
  // The selection holds a kind and an index as HitTest3DChart numbers them. An index that fits no
  // case marks nothing.
  const int16_t kind = S16(Bytes(chart), kChartSelKind), index = S16(Bytes(chart), kChartSelIndex);
  const Point none{0, 0};
  switch (kind) {
    case kElementPlot:
      if (index >= 1 && index <= 3) Mark3DWall(chart, document, int16_t(index - 1));
      break;
    case kElementLegend: MarkLegend(document, chart); break;
    case kElementAxisLabels:
      if (index == k3DCategoryAxis) Draw3DCategoryLabels(document, k3DMark, nullptr, none, nullptr, chart);
      else if (index == k3DSeriesAxis) Draw3DSeriesLabels(document, k3DMark, nullptr, none, nullptr, chart);
      else if (index == k3DValueAxis) {
        // Marked as one rectangle around all the labels, in keeping with the hit test, while the
        // other axes mark each label shown.
        const Rect r = RectAt(Bytes(chart), LabelsAt(k3DValueAxis) + kLabelRect);
        DrawRectMarks(document, &r);
      }
      break;
    case kElementAxisTitle:
      if (index >= 0 && index <= 2) {
        const Rect r = RectAt(Bytes(chart), TitleAt(index) + kTitleRect);
        DrawRectMarks(document, &r);
      }
      break;
    case kElementMajorGrid:
      if (index == k3DCategoryAxis) Draw3DCategoryGridlines(chart, document, k3DMark, nullptr, nullptr);
      else if (index == k3DValueAxis) Draw3DValueGridlines(document, chart, k3DMark, nullptr, nullptr, 1);
      else if (index == k3DSeriesAxis) Draw3DSeriesGridlines(chart, document, k3DMark, nullptr, nullptr);
      break;
    case kElementMinorGrid:
      // Minor gridlines exist for the value axis alone.
      if (index == k3DValueAxis) Draw3DValueGridlines(document, chart, k3DMark, nullptr, nullptr, 0);
      break;
    default: break;
  }
}
