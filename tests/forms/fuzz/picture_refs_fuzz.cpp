// Fuzz target: picture references, picture grids and the picture trailer.
// The input is cut into parts (FormsFuzzParts):
//   0  the head: columns, rows and cell (LE 32 each), a rectangle and a
//      point (LE 16 each), the default cell (LE 16), the kind of the
//      button's value (longint or real) and its bits, the mode index
//   1  the picture reference text (a picture button's or pop-up's format)
//   2  a picture value: 'PICT' 128 of the structure ("?128") and the value
//      whose last 6 bytes are the trailer
// The reference parses within its bounds, a cell's rectangle and the cell
// under a point stay within the grid, a trailer written reads back and
// leaves the picture before it as it was, a click on a picture of any size
// keeps it, and a picture button draws any value with any reference into an
// off-screen port.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/buttons/picture_buttons.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/editing/picture_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms_fuzz_world.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"

namespace {

constexpr int16_t kPictureId = 128;

struct Reader {
  const std::string& bytes;
  size_t at = 0;
  uint8_t U8() { return at < bytes.size() ? uint8_t(bytes[at++]) : 0; }
  uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
  uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
};

Handle NewData(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

void Grid(int32_t columns, int32_t rows, int32_t cell, const Rect& rect, Point pt, int16_t defaultCell) {
  const int64_t cells = columns >= 1 && rows >= 1 ? int64_t(columns) * rows : 0;
  Rect out{1, 2, 3, 4};
  if (PictureCellRect(cell, rect, &out, columns, rows)) {
    FormsFuzzMust(cell >= 1 && cell <= cells, "a cell outside the grid has a rectangle");
  } else {
    FormsFuzzMust(out.top == 1 && out.left == 2 && out.bottom == 3 && out.right == 4,
                  "a cell refused changed its rectangle");
  }
  const int16_t at = PictureCellAt(rect, columns, rows, defaultCell, pt);
  FormsFuzzMust(at == defaultCell || (at >= 1 && at <= cells), "the cell under a point is outside the grid");
}

void Trailer(const std::string& bytes, int16_t modeIndex, FormWindow* form, Handle object) {
  Handle picture = NewData(bytes);
  PictureTrailer read{1, 2, 3};
  const bool has = ReadPictureTrailer(picture, &read);
  FormsFuzzMust(has == (bytes.size() >= size_t(kPictureTrailerSize)), "a trailer read from the wrong size");
  FormsFuzzMust(has || (read.offsetV == 0 && read.offsetH == 0 && read.modeIndex == 0),
                "a missing trailer reads other than zero");
  const PictureTrailer written{int16_t(read.offsetH ^ 0x5A5A), int16_t(read.offsetV + 1), modeIndex};
  FormsFuzzMust(WritePictureTrailer(picture, written) == has, "a trailer written to the wrong size");
  FormsFuzzMust(HandleByteSize(picture) == int32_t(bytes.size()), "writing the trailer resized the picture");
  const size_t body = has ? bytes.size() - size_t(kPictureTrailerSize) : bytes.size();
  FormsFuzzMust(std::memcmp(*picture, bytes.data(), body) == 0, "writing the trailer changed the picture");
  PictureTrailer back{};
  ReadPictureTrailer(picture, &back);
  if (has) {
    FormsFuzzMust(back.offsetV == written.offsetV && back.offsetH == written.offsetH &&
                      back.modeIndex == written.modeIndex,
                  "a written trailer reads back otherwise");
  }
  FormEventContext context;
  std::memset(&context, 0, sizeof context);
  context.formWindow = form;
  // A first click (no double click: no chooser opens) with the mouse
  // already up: a picture of any size, the trailer's too, stays as it is.
  form->pictureClickTick = 0;
  TrackPictureField(Point{10, 10}, picture, object, &context);
  FormsFuzzMust(HandleByteSize(picture) == int32_t(bytes.size()), "a click resized the picture");
  PictureMove move{picture, object, &context, int16_t(modeIndex + 1)};
  StorePictureModeIndex(&move);
  ReadPictureTrailer(picture, &back);
  FormsFuzzMust(!has || back.modeIndex == int16_t(modeIndex + 1), "the mode index was not stored");
  FormsFuzzMust(HandleByteSize(picture) == int32_t(bytes.size()), "storing the mode resized the picture");
  FreeHandle(picture);
}

void Run(const uint8_t* bytes, size_t size) {
  const std::vector<std::string> parts = FormsFuzzParts(bytes, size, 3);
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  const std::string headBytes = part(0);
  Reader head{headBytes};
  const int32_t columns = int32_t(head.U32());
  const int32_t rows = int32_t(head.U32());
  const int32_t cell = int32_t(head.U32());
  Rect rect;
  rect.top = int16_t(head.U16());
  rect.left = int16_t(head.U16());
  rect.bottom = int16_t(head.U16());
  rect.right = int16_t(head.U16());
  Point pt;
  pt.v = int16_t(head.U16());
  pt.h = int16_t(head.U16());
  const int16_t defaultCell = int16_t(head.U16());
  const uint8_t kind = head.U8();
  const uint32_t high = head.U32(), low = head.U32();
  const int16_t modeIndex = int16_t(head.U16());

  Grid(columns, rows, cell, rect, pt, defaultCell);

  Str255 text;
  const std::string reference = part(1).substr(0, 255);
  text[0] = uint8_t(reference.size());
  std::memcpy(text + 1, reference.data(), text[0]);
  const std::string picture = part(2);
  Handle resource = NewData(picture);
  const int16_t previous = RFCurrentFile();
  RFUseFile(StructureFileRefNum);
  FormsFuzzMust(RFAddResource(resource, FourCC("PICT"), kPictureId) == 0, "the picture was not added");
  if (previous > 0) RFUseFile(previous);

  for (uint8_t popUp : {uint8_t(0), uint8_t(1)}) {
    PictureRef ref;
    ParsePictureRef(&ref, text, popUp);
    FormsFuzzMust(ref.ticks >= 0, "a negative tick count");
    FormsFuzzMust(ref.hMargin >= 0 && ref.hMargin <= 2000 && ref.vMargin >= 0 && ref.vMargin <= 2000,
                  "a margin outside its bounds");
    FormsFuzzMust(PictureButtonFrameCount(ref) >= 1, "a button without frames");
    Grid(ref.columns, ref.rows, cell, rect, pt, defaultCell);
  }

  // A picture button and a pop-up with that reference and value, drawn.
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 60, 80};
  FormsFuzzMust(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) == 0, "no off-screen world");
  SetCurrentWorld(world, nullptr);
  WindowRecord window;
  std::memset(&window, 0, sizeof window);
  FormWindow form;
  std::memset(&form, 0, sizeof form);
  form.window = &window;
  CurrentFormRunState()->currentFormWindow = &form;
  TaggedValue value;
  MakeUndefinedValue(&value);
  if (kind & 1) {
    double x = 0;
    const uint64_t wide = (uint64_t(high) << 32) | low;
    std::memcpy(&x, &wide, sizeof x);
    MakeRealValue(&value, x);
  } else {
    MakeLongintValue(&value, int32_t(high));
  }
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x03" "pic"), &value);
  Handle object = NewVariableObject(text);
  FormsFuzzMust(object != nullptr, "no object");
  VariableObject* v = ActiveData(object);
  std::memcpy(v->variableName, "\x03" "pic", 4);
  const Rect shown{4, 4, 44, 64};
  v->head.rect = shown;
  v->displayType = 27;
  DrawPictureButton(object, shown);
  v->displayType = 17;
  DrawPicturePopUp(object, shown);
  PictureButtonFlags(object);
  Trailer(picture, modeIndex, &form, object);
  FreeHandle(object);
  CurrentFormRunState()->currentFormWindow = nullptr;
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  ClearVariableTable(ProcessVariableTable());

  RFUseFile(StructureFileRefNum);
  Handle added = RFGetResource(FourCC("PICT"), kPictureId, true);
  if (added != nullptr) {
    FormsFuzzMust(RFRemoveResource(added) == 0, "a resource could not be removed");
    FreeHandle(added);
  }
  if (previous > 0) RFUseFile(previous);
  FormsFuzzMust(RFUpdateFile(StructureFileRefNum) == 0, "the structure file could not be written");
}

std::string Head(int32_t columns, int32_t rows, int32_t cell, Rect r, Point p, int16_t defaultCell, uint8_t kind,
                 uint32_t high, uint32_t low, int16_t modeIndex) {
  std::string h;
  auto put16 = [&](uint16_t w) {
    h.push_back(char(w & 0xFF));
    h.push_back(char(w >> 8));
  };
  auto put32 = [&](uint32_t w) {
    put16(uint16_t(w & 0xFFFF));
    put16(uint16_t(w >> 16));
  };
  put32(uint32_t(columns));
  put32(uint32_t(rows));
  put32(uint32_t(cell));
  for (int16_t w : {r.top, r.left, r.bottom, r.right, p.v, p.h, defaultCell}) put16(uint16_t(w));
  h.push_back(char(kind));
  put32(high);
  put32(low);
  put16(uint16_t(modeIndex));
  return h;
}

void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  // A 4 x 2 grid over 81 x 41 pixels (the odd pixel is the edge), a point in
  // its last cell; a button over the structure's picture at its last value.
  const std::string picture = std::string(10, '\0') + std::string("\x00\x03\x00\x05\x00\x02", 6);
  FormsFuzzWriteSeed("picture_refs", "grid-button",
                     FormsFuzzJoin({Head(4, 2, 8, Rect{0, 0, 41, 81}, Point{40, 80}, -1, 0, 7, 0, 2),
                                    "4;2;?128;129;30", picture}));
  FormsFuzzWriteSeed("picture_refs", "pop-up-margins",
                     FormsFuzzJoin({Head(3, 3, 9, Rect{10, 10, 0, 0}, Point{5, 5}, 0, 1, 0x41E00000, 0, 7),
                                    "3;3;:1;5000;-4;0", std::string("\x00\x01\x02", 3)}));
  FormsFuzzWriteSeed("picture_refs", "huge-grid",
                     FormsFuzzJoin({Head(32767, 32767, 1, Rect{-32768, -32768, 32767, 32767}, Point{0, 0}, 3, 0,
                                         0x7FFFFFFF, 0, -1),
                                    "65536;2;picvar;255;-1", ""}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  FormsFuzzBegin(bytes, size);  // sets the world up
  WriteSeeds();
  // The first run loads what stays loaded (fonts, the system's resources).
  static bool warm = false;
  if (!warm) {
    warm = true;
    Run(bytes, size);
  }
  FormsFuzzBegin(bytes, size);
  Run(bytes, size);
  FormsFuzzEnd();
  return 0;
}
