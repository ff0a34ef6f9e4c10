/*
 * Turns chart operations into messages for the handler of the chart's type. CallChartTypeHandler
 * reads the type code from the record, finds the routine in gHandlers and calls it; the functions
 * around it pack their arguments into a number or a stack block and unpack the answer. Handlers
 * have to be installed with SetChartTypeHandler first, as a type without one answers 0 and no
 * error. Drawing and dragging shift the stored coordinates, send their message and shift them
 * back.
 */
#include "chart/engine/chart_handlers.h"

#include "chart/engine/chart_drawing.h"
#include "platform/base/ref_table.h"

using namespace chart_layout;

namespace {

// Indexed by the results of ChartHandlerOfType, 0 to 12; null marks a handler that is not
// installed.
ChartTypeHandler gHandlers[13] = {};
PieSliceSetter gPieSetter = nullptr;

uint8_t* Record(Handle chart) { return Bytes(chart); }

int16_t Send(ChartDocument* d, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  return CallChartTypeHandler(d, message, parameter, out, chart);
}

intptr_t AsParam(void* p) { return reinterpret_cast<intptr_t>(p); }

void MoveRect(uint8_t* p, int32_t at, int16_t dh, int16_t dv) {
  Rect r = RectAt(p, at);
  r.top = int16_t(r.top + dv);
  r.bottom = int16_t(r.bottom + dv);
  r.left = int16_t(r.left + dh);
  r.right = int16_t(r.right + dh);
  PutRect(p, at, r);
}

// The axis position is a single coordinate across the axis, so it moves by one part of the shift:
// dh for a vertical axis, dv for a horizontal one. The three rectangles take both parts.
void MoveAxis(uint8_t* p, int32_t axis, int32_t label, int32_t title, int16_t by, int16_t dh, int16_t dv) {
  Put16(p, axis + kAxisPosition, S16(p, axis + kAxisPosition) + by);
  MoveRect(p, axis + kAxisRect, dh, dv);
  MoveRect(p, label + kLabelRect, dh, dv);
  MoveRect(p, title + kTitleRect, dh, dv);
}

void Add32(uint8_t* p, int32_t at, int32_t value) { Put32(p, at, uint32_t(S32(p, at) + value)); }

// Moves the coordinates that all types keep in the record. With the layout flag set there are two
// axes; without it there are three and a 3-D view.
void OffsetCommon(uint8_t* p, bool horizontal, int16_t dh, int16_t dv) {
  MoveRect(p, kChartPlotRect, dh, dv);
  MoveRect(p, kChartBoundsRect, dh, dv);
  if (p[kChartLayoutFlag] != 0) {
    for (int32_t a = 0; a < 2; ++a) {
      // The first axis runs vertically exactly when the chart is horizontal.
      const bool vertical = a == 0 ? horizontal : !horizontal;
      MoveAxis(p, kChart2DAxes + a * kAxisBytes, kChart2DLabels + a * kLabelBytes, kChart2DTitles + a * kTitleBytes,
               vertical ? dh : dv, dh, dv);
    }
    return;
  }
  // Here the first axis is placed by a horizontal coordinate and the other two by vertical ones,
  // whatever the chart's orientation.
  for (int32_t a = 0; a < 3; ++a)
    MoveAxis(p, kChart3DAxes + a * kAxisBytes, kChart3DLabels + a * kLabelBytes, kChart3DTitles + a * kTitleBytes,
             a == 0 ? dh : dv, dh, dv);
  // The view keeps 16.16 fixed-point numbers, so a shift of 3 becomes 196608. Multiplying also
  // works for negative shifts, where a bit shift would not be well defined in older C++.
  const int32_t fh = int32_t(dh) * 65536;
  const int32_t fv = int32_t(dv) * 65536;
  uint8_t* view = p + kChartView3D;
  Add32(view, 4, fh);   // view centre x
  Add32(view, 8, fv);   // view centre y
  Add32(view, 36, fh);  // rotation centre x
  Add32(view, 40, fv);  // rotation centre y
  // Corners store the vertical value first, the reverse of the centres above. Eight corners of 8
  // bytes from 48 end at 112, where the limits begin.
  for (int32_t c = 0; c < 8; ++c) {
    Add32(view, 48 + 8 * c, fv);  // corner (vertical, horizontal)
    Add32(view, 52 + 8 * c, fh);
  }
  Add32(view, 112, fh);  // x minimum, x maximum
  Add32(view, 116, fh);
  Add32(view, 120, fv);  // y maximum, y minimum
  Add32(view, 124, fv);
}

}  // namespace

// One flag for the whole program, shared by all charts and documents; callers get a reference and
// can write through it.
uint8_t& ChartSwapFlag() {
  static uint8_t flag = 0;
  return flag;
}

// Codes can share a handler: 4 and 5 both give 3, 8 and 80 both give 6. Such a handler has to look
// at the code in the record to tell them apart.
int16_t ChartHandlerOfType(int16_t code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4:
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    case 8:
    case 80: return 6;
    case 100: return 7;
    case 101: return 8;
    case 102: return 9;
    case 103: return 10;
    case 104: return 11;
    case 105: return 12;
    default: return kNoChartHandler;
  }
}

bool ChartTypeIsServed(int16_t code) {
  const int16_t handler = ChartHandlerOfType(code);
  return handler >= 0 && handler < kNoChartHandler && gHandlers[handler] != nullptr;
}

// Returns the former routine so that the caller can put it back. Null comes back for an empty
// place and also for a number out of range, where nothing is stored.
ChartTypeHandler SetChartTypeHandler(int16_t handler, ChartTypeHandler routine) {
  if (handler < 0 || handler >= kNoChartHandler) return nullptr;
  ChartTypeHandler old = gHandlers[handler];
  gHandlers[handler] = routine;
  return old;
}

// Code 7 has a handler number but no form, so it gives null just as an unknown code does.
const char* ChartOptionsFormName(int16_t code) {
  switch (code) {
    case 1: return "ct_AreaChartOptions";
    case 2: return "ct_ColumnOptions";
    case 3: return "ct_PictureChartOptions";
    case 4:
    case 5: return "ct_LineChartOptions";
    case 6: return "ct_PieOptions";
    case 8:
    case 80: return "CT_XYOptions";
    case 100: return "ct_3DColumnOptions";
    case 101: return "ct_3DLineOptions";
    case 102: return "ct_3DAreaOptions";
    case 103: return "ct_3DSurfaceOptions";
    case 104: return "ct_3DTriangleOptions";
    case 105: return "ct_3DSpikeOptions";
    default: return nullptr;
  }
}

bool IsChart2DCode(int16_t code) { return (code >= 1 && code <= 8) || code == 80; }
bool IsChart3DCode(int16_t code) { return code >= 100 && code <= 105; }

int16_t CallChartTypeHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                             Handle chart) {
  // The answer is cleared before any test, so a null chart, an unknown code or a type without a
  // handler reads as 0 and no error. Functions that return a yes or no build on this and answer
  // false.
  if (out != nullptr) *out = 0;
  if (chart == nullptr || *chart == nullptr) return 0;
  // Read as signed, a byte of 128 or more turns negative and fails the range test below.
  const int16_t code = int8_t(Record(chart)[kChartType]);
  if (code < 1 || code > 105) return 0;
  const int16_t handler = ChartHandlerOfType(code);
  if (handler == kNoChartHandler || gHandlers[handler] == nullptr) return 0;
  return gHandlers[handler](document, message, parameter, out, chart);
}

// Answers are 32 bits wide and cannot hold a 64-bit pointer, so a handle is registered in the
// global table and its number is answered instead.
int32_t HandleToOutSlot(Handle h) { return h == nullptr ? 0 : int32_t(GlobalRefTable().Register(h)); }

// Redeeming a slot also releases it, so a slot number is good for one call.
Handle HandleFromOutSlot(int32_t slot) {
  if (slot == 0) return nullptr;
  Handle h = static_cast<Handle>(GlobalRefTable().Lookup(uint32_t(slot)));
  GlobalRefTable().Release(uint32_t(slot));
  return h;
}

// Axis parts accept only the ids 0 and 2, which become index 0 and 1. Series and items count in
// hundreds, so 300 and 350 both give 3. A reference that does not fit, such as an axis id of 1,
// leaves both results 0, meaning no element.
void ElementFromRef(int16_t kind, int32_t id, int16_t* elementKind, int16_t* index) {
  *elementKind = 0;
  *index = 0;
  if (kind == 1 || kind == 2) {
    *elementKind = kind;
  } else if (kind >= 3 && kind <= 7) {
    if (id == 0 || id == 2) {
      *elementKind = kind;
      *index = int16_t(id == 0 ? 0 : 1);
    }
  } else if (kind == 8 || kind == 9) {
    const int32_t n = id / 100;
    if (n >= 0 && n <= 32767) {
      *elementKind = kind;
      *index = int16_t(n);
    }
  }
}

// Reverses ElementFromRef: axis index 1 gives id 2 and series 3 gives 300. The remainder of an id
// is not kept, so 350 comes back as 300.
void RefFromElement(int16_t elementKind, int16_t index, int16_t* kind, int32_t* id) {
  *kind = elementKind;
  if (elementKind < 3) *id = index;
  else if (elementKind <= 7) *id = index == 0 ? 0 : 2;
  else *id = int32_t(index) * 100;
}

int16_t OffsetChart(ChartDocument* document, int16_t dh, int16_t dv, Handle chart) {
  if (dh == 0 && dv == 0) return 0;
  // OffsetCommon needs the orientation to choose which 2-D axis takes dh. The shared coordinates
  // move before the handler is told, so during ChartMsgOffset the record already shows the new
  // place.
  int32_t horizontal = 0;
  Send(document, ChartMsgIsHorizontal, 0, &horizontal, chart);
  OffsetCommon(Record(chart), horizontal != 0, dh, dv);
  // dh fills the upper 16 bits and dv the lower. The cast to uint16_t keeps a negative dv from
  // spilling into dh: 2 and -1 give 0x0002FFFF.
  const uint32_t packed = (uint32_t(uint16_t(dh)) << 16) | uint16_t(dv);
  return Send(document, ChartMsgOffset, intptr_t(packed), nullptr, chart);
}

// The chart is moved within its record, drawn and moved back by the opposite shift. The result is
// that of the drawing; those of the two moves are dropped.
int16_t DrawChart(ChartDocument* document, uint8_t flag, int16_t dh, int16_t dv, Handle chart) {
  OffsetChart(document, dh, dv, chart);
  uint8_t& comments = DrawingStateOf(document).pictureComments;
  // The drawing state belongs to the document, so its setting is changed for this one drawing and
  // restored even if the handler reports an error.
  const uint8_t saved = comments;
  comments = flag;
  const int16_t result = Send(document, ChartMsgDraw, flag, nullptr, chart);
  comments = saved;
  OffsetChart(document, int16_t(-dh), int16_t(-dv), chart);
  return result;
}

int16_t DrawChartSelection(ChartDocument* document, int16_t dh, int16_t dv, Handle chart) {
  OffsetChart(document, dh, dv, chart);
  const int16_t result = Send(document, ChartMsgDrawSelection, 0, nullptr, chart);
  OffsetChart(document, int16_t(-dh), int16_t(-dv), chart);
  return result;
}

bool TrackChartDrag(ChartDocument* document, int16_t dh, int16_t dv, Point mouse, Handle chart) {
  // The mouse point is passed on unshifted, so the chart is moved to where it is shown for the two
  // to be comparable.
  OffsetChart(document, dh, dv, chart);
  int32_t moved = 0;
  const intptr_t point = intptr_t((uint32_t(uint16_t(mouse.h)) << 16) | uint16_t(mouse.v));
  Send(document, ChartMsgTrackDrag, point, &moved, chart);
  OffsetChart(document, int16_t(-dh), int16_t(-dv), chart);
  return moved != 0;
}

// No shift is made here, so the point has to be in the record's own coordinates. It is packed like
// the shift in OffsetChart.
int16_t HitTestChart(ChartDocument* document, int32_t* element, Point point, Handle chart) {
  *element = 0;
  const intptr_t packed = intptr_t((uint32_t(uint16_t(point.h)) << 16) | uint16_t(point.v));
  return Send(document, ChartMsgHitTest, packed, element, chart);
}

int16_t SetChartFrame(ChartDocument* document, const Rect* frame, Handle chart) {
  // Stored before the message, so the handler finds the new frame in the record and can no longer
  // read the old one there.
  PutRect(Record(chart), kChartFrameRect, *frame);
  return Send(document, ChartMsgFrameChanged, 0, nullptr, chart);
}

int16_t LayoutChart(ChartDocument* document, Handle chart) { return Send(document, ChartMsgLayout, 0, nullptr, chart); }

int16_t UpdateChartBounds(ChartDocument* document, Handle chart) {
  return Send(document, ChartMsgUpdateBounds, 0, nullptr, chart);
}

int16_t ShowChartLegend(ChartDocument* document, uint8_t shown, Handle chart) {
  Record(chart)[kChartLegend + kLegendShown] = shown;
  return Send(document, ChartMsgUpdateBounds, 0, nullptr, chart);
}

int16_t SetChartData(ChartDocument* document, Handle series, Handle categories, Handle names, Handle chart) {
  // The block lies on the stack and ends with this call, so a handler has to take what it needs
  // out of it while it runs. The same holds for the other blocks sent from here.
  ChartDataBlock block{series, categories, names};
  return Send(document, ChartMsgSetData, AsParam(&block), nullptr, chart);
}

int16_t ChangeChartType(ChartDocument* document, int16_t code, Handle chart) {
  uint8_t* p = Record(chart);
  const uint8_t old = p[kChartType];
  if (int8_t(old) == code) return 0;
  // Messages go by the code in the record, so the new code is set briefly to let the new type's
  // handler check the data. It is taken back at once: a refusal must leave the chart unchanged,
  // and the old part has to be freed by the old type's handler.
  p[kChartType] = uint8_t(code);
  const int16_t check = Send(document, ChartMsgCheckData, 0, nullptr, chart);
  Record(chart)[kChartType] = old;
  if (check != 0) return check;
  Send(document, ChartMsgFreePart, 0, nullptr, chart);
  // The record's address is taken again after a message, as a handler may have resized the record
  // and so moved it.
  p = Record(chart);
  p[kChartType] = uint8_t(code);
  // An element selected in the old type need not exist in the new one, so the selection is cleared
  // before the new part is set up.
  Put16(p, kChartSelIndex, 0);
  Put16(p, kChartSelKind, 0);
  const int16_t error = Send(document, ChartMsgInitPart, 0, nullptr, chart);
  if (error == 0) return 0;
  // The new type could not set its part up: the old type comes back with a
  // part of its own defaults, so that no record holds a type without its part.
  Record(chart)[kChartType] = old;
  Send(document, ChartMsgInitPart, 0, nullptr, chart);
  return error;
}

int16_t LoadChartPart(ChartDocument* document, Handle part, Handle chart) {
  // The saved part travels as the parameter, where ChangeChartType sends 0 to get defaults. Layout
  // follows only when the part was accepted.
  const int16_t error = Send(document, ChartMsgInitPart, AsParam(part), nullptr, chart);
  return error == 0 ? Send(document, ChartMsgLayout, 0, nullptr, chart) : error;
}

int16_t SaveChartPart(ChartDocument* document, Handle* part, Handle chart) {
  // The slot is redeemed even after an error, so an entry made by the handler does not stay behind
  // in the table. GetChartOptions does the same.
  int32_t slot = 0;
  const int16_t error = Send(document, ChartMsgSavePart, 0, &slot, chart);
  *part = HandleFromOutSlot(slot);
  return error;
}

int16_t GetChartOptions(ChartDocument* document, Handle* options, Handle chart) {
  int32_t slot = 0;
  const int16_t error = Send(document, ChartMsgGetOptions, 0, &slot, chart);
  *options = HandleFromOutSlot(slot);
  return error;
}

int16_t SetChartOptions(ChartDocument* document, Handle options, Handle chart) {
  return Send(document, ChartMsgSetOptions, AsParam(options), nullptr, chart);
}

bool RunChartOptionsDialog(ChartDocument* document, const Rect* from, Handle chart) {
  int32_t accepted = 0;
  Send(document, ChartMsgOptionsDialog, reinterpret_cast<intptr_t>(from), &accepted, chart);
  return accepted != 0;
}

bool IsChartHorizontal(ChartDocument* document, Handle chart) {
  int32_t horizontal = 0;
  Send(document, ChartMsgIsHorizontal, 0, &horizontal, chart);
  return horizontal != 0;
}

int16_t GetChartSelection(ChartDocument* document, int16_t* kind, int32_t* id, Handle chart) {
  ChartSelectionBlock block{0, 0};
  const int16_t error = Send(document, ChartMsgGetSelection, AsParam(&block), nullptr, chart);
  *kind = block.kind;
  *id = block.id;
  return error;
}

namespace {

// A style asked of the type handler: the block is {style, kind, id}; found
// when the handler says so.
template <typename Block, typename Style>
bool AskElementStyle(ChartDocument* document, int16_t message, int16_t kind, int32_t id, Style Block::*member,
                     Style* out, Handle chart) {
  // The handler writes into the block, not to the caller, so the caller's style stays as it was
  // unless found is set. The member pointer picks the style field, which lets one routine serve
  // lines, fills and text.
  Block block{Style{}, kind, id};
  int32_t found = 0;
  Send(document, message, AsParam(&block), &found, chart);
  if (found != 0) *out = block.*member;
  return found != 0;
}

}  // namespace

bool GetElementLine(ChartDocument* document, int16_t kind, int32_t id, LineStyle* line, Handle chart) {
  return AskElementStyle(document, ChartMsgGetLine, kind, id, &ChartGetLineBlock::line, line, chart);
}

bool GetElementFill(ChartDocument* document, int16_t kind, int32_t id, FillStyle* fill, Handle chart) {
  return AskElementStyle(document, ChartMsgGetFill, kind, id, &ChartGetFillBlock::fill, fill, chart);
}

bool GetElementText(ChartDocument* document, int16_t kind, int32_t id, TextStyleSpec* text, Handle chart) {
  return AskElementStyle(document, ChartMsgGetText, kind, id, &ChartGetTextBlock::text, text, chart);
}

namespace {

// A style given to the type handler: the block is {flags, style, selection,
// kind, id}; answers the flags the handler applied.
template <typename Block, typename Style>
int16_t GiveElementStyle(ChartDocument* d, int16_t message, int16_t flags, uint8_t selection, int16_t kind, int32_t id,
                         const Style* s, Handle chart) {
  // The style is copied, so a handler cannot change the caller's. The selection byte is 1 for the
  // selected element, with kind and id then 0, and 0 when kind and id name the element. An answer
  // of 0 means that nothing was applied.
  Block block{flags, *s, selection, kind, id};
  int32_t applied = 0;
  Send(d, message, AsParam(&block), &applied, chart);
  return int16_t(applied);
}

int16_t SendLine(ChartDocument* d, int16_t flags, uint8_t selection, int16_t kind, int32_t id, const LineStyle* s,
                 Handle chart) {
  return GiveElementStyle<ChartSetLineBlock>(d, ChartMsgSetLine, flags, selection, kind, id, s, chart);
}

int16_t SendFill(ChartDocument* d, int16_t flags, uint8_t selection, int16_t kind, int32_t id, const FillStyle* s,
                 Handle chart) {
  return GiveElementStyle<ChartSetFillBlock>(d, ChartMsgSetFill, flags, selection, kind, id, s, chart);
}

int16_t SendText(ChartDocument* d, int16_t flags, uint8_t selection, int16_t kind, int32_t id,
                 const TextStyleSpec* s, Handle chart) {
  return GiveElementStyle<ChartSetTextBlock>(d, ChartMsgSetText, flags, selection, kind, id, s, chart);
}

}  // namespace

int16_t SetElementLine(ChartDocument* d, int16_t flags, int16_t kind, int32_t id, const LineStyle* line, Handle chart) {
  return SendLine(d, flags, 0, kind, id, line, chart);
}
int16_t SetElementFill(ChartDocument* d, int16_t flags, int16_t kind, int32_t id, const FillStyle* fill, Handle chart) {
  return SendFill(d, flags, 0, kind, id, fill, chart);
}
int16_t SetElementText(ChartDocument* d, int16_t flags, int16_t kind, int32_t id, const TextStyleSpec* text,
                       Handle chart) {
  return SendText(d, flags, 0, kind, id, text, chart);
}
int16_t SetSelectionLine(ChartDocument* d, int16_t flags, const LineStyle* line, Handle chart) {
  return SendLine(d, flags, 1, 0, 0, line, chart);
}
int16_t SetSelectionFill(ChartDocument* d, int16_t flags, const FillStyle* fill, Handle chart) {
  return SendFill(d, flags, 1, 0, 0, fill, chart);
}
int16_t SetSelectionText(ChartDocument* d, int16_t flags, const TextStyleSpec* text, Handle chart) {
  return SendText(d, flags, 1, 0, 0, text, chart);
}

int16_t GetSeriesPicture(ChartDocument* document, int16_t kind, int32_t id, Handle* picture, Handle chart) {
  ChartPictureBlock block{nullptr, 0, kind, id};
  const int16_t error = Send(document, ChartMsgGetPicture, AsParam(&block), nullptr, chart);
  *picture = block.picture;
  return error;
}

int16_t SetSeriesPicture(ChartDocument* document, uint8_t useSelection, int16_t kind, int32_t id, Handle picture,
                         Handle chart) {
  ChartPictureBlock block{picture, useSelection, kind, id};
  return Send(document, ChartMsgSetPicture, AsParam(&block), nullptr, chart);
}

int16_t GetChartDepth(ChartDocument* document, int16_t* dh, int16_t* dv, Handle chart) {
  ChartDepthBlock block{0, 0};
  const int16_t error = Send(document, ChartMsgGetDepth, AsParam(&block), nullptr, chart);
  // On an error the caller's values stay as they were. A chart without a handler reports no error
  // and gives 0 for both.
  if (error == 0) {
    *dh = block.dh;
    *dv = block.dv;
  }
  return error;
}

int16_t SetChartDepth(ChartDocument* document, int16_t dh, int16_t dv, Handle chart) {
  ChartDepthBlock block{dh, dv};
  return Send(document, ChartMsgSetDepth, AsParam(&block), nullptr, chart);
}

int16_t GetValueLabels(ChartDocument* document, int16_t* position, int16_t* display, int16_t* orientation,
                       uint8_t* text, Handle chart) {
  // The text goes as a pointer to the caller's own buffer, while the three numbers come back in
  // the block and are copied only on success.
  ChartValueLabelBlock block{0, 0, 0, text};
  const int16_t error = Send(document, ChartMsgGetValueLabels, AsParam(&block), nullptr, chart);
  if (error == 0) {
    *position = block.position;
    *display = block.display;
    *orientation = block.orientation;
  }
  return error;
}

int16_t SetValueLabels(ChartDocument* document, int16_t position, int16_t display, int16_t orientation,
                       uint8_t* text, Handle chart) {
  ChartValueLabelBlock block{position, display, orientation, text};
  return Send(document, ChartMsgSetValueLabels, AsParam(&block), nullptr, chart);
}

int32_t GetChartCommandMask(ChartDocument* document, Handle chart) {
  int32_t mask = -1;
  Send(document, ChartMsgCommandMask, 0, &mask, chart);
  return mask;
}

bool UndoChartChange(ChartDocument* document, Handle chart) {
  int32_t undone = 0;
  Send(document, ChartMsgUndo, 0, &undone, chart);
  return undone != 0;
}

void SetPieSliceSetter(PieSliceSetter setter) { gPieSetter = setter; }

int16_t SetPieSliceOffset(ChartDocument* document, int16_t slice, int16_t percent, Handle chart) {
  // Slices go straight to the installed setter instead of through a message, and only for type 6.
  // Unlike an unserved message, which returns 0, this reports an error when there is nothing to
  // call.
  if (chart == nullptr || int8_t(Record(chart)[kChartType]) != 6 || gPieSetter == nullptr) return kChartNotServed;
  return gPieSetter(document, slice, percent, chart);
}
