// Drawing the static objects of forms (against references made from their
// coordinates), the object lists with their clip, offset and skipped
// objects, the look records, the frame outsets and the clip setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "engine/engine.h"
#include "foundation/text/colour_codes.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/golden_images.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/port_geometry.h"
#include "tests/forms/drawing/drawing_test_support.h"

namespace {

// Differs from both black and white, so an untouched pixel can be told from an outline and from a
// white fill.
constexpr gfx::Color kGrey = 0x808080;
// Drawn in black on white, a pattern with all bits set comes out black and kEmpty comes out white.
// Passing kEmpty as the fill therefore still fills the shape, and only a null fill leaves it
// unfilled.
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kEmpty[8] = {0, 0, 0, 0, 0, 0, 0, 0};
// As a frame pattern this gives no outline although its first four bytes are not zero: the oval
// drawn with it and without a fill changes no pixel.
const uint8_t kNoOutline[8] = {1, 2, 3, 4, 0, 0, 0, 0};

// The parts a look was handed, in order.
std::vector<LookPart>& Seen() {
  // One list serves all tests of the process, since the look routines are plain functions without
  // a context argument. SetUp empties it, and a test with several stages clears it between them.
  // The records are copies, but a pointer inside one, such as text, is copied as a pointer, so
  // after the drawing it is only compared with null.
  static std::vector<LookPart> parts;
  return parts;
}
// Leaves notDrawn as the caller set it, which tells the caller that the look did the drawing. As
// it paints nothing itself, any changed pixel comes from the object's own drawing.
int32_t NotingLook(LookPart* part) {
  Seen().push_back(*part);
  return 0;
}
// A look that asks its caller to draw the shape as usual.
int32_t DecliningLook(LookPart* part) {
  Seen().push_back(*part);
  part->notDrawn = 1;
  return 0;
}
// Objects keep their look routine as a 64-bit number. Going through uintptr_t makes the widening
// unsigned where pointers are shorter.
uint64_t Bits(LookRoutine routine) { return uint64_t(reinterpret_cast<uintptr_t>(routine)); }

// Each test draws into a world 200 pixels wide and 100 high that is the current port, then reads
// its pixels or the look records. The makers below return objects drawn in black on white and
// enter them in objects_, and TearDown frees each of them and compares the number of live handles
// with the one SetUp noted. A handle made in another way must be freed by the test or belong to an
// object, and an object that is disposed of during the test must not be entered.
class FormObjectDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = OpenProgramResources();
    PaletteColor(0);  // the program palette is kept once fetched
    // Counted after the resource file and the palette are loaded, as these stay, and before the
    // world and the preference handle are made, as TearDown releases those before it counts again.
    handles_ = LiveHandleCount();
    world_ = std::make_unique<CurrentWorld>(200, 100);
    ASSERT_NE(world_->world(), nullptr);
    Seen().clear();
    preference_ = AllocHandle(1);
    SetPreference(2);
    SetFormDrawOffset(0, 0);
    // A Rect is written top, left, bottom, right, so this is the whole world: 100 high and 200
    // wide.
    SetFormClipRect(Rect{0, 0, 100, 200});
  }
  void TearDown() override {
    // The setting is withdrawn before the handle behind it is freed.
    SetLookPreference(nullptr);
    FreeHandle(preference_);
    SetFormDrawOffset(0, 0);
    for (Handle h : objects_) FreeObject(h);
    // The world was made after the count in SetUp, so it has to go before the handles are
    // compared.
    world_.reset();
    EXPECT_EQ(LiveHandleCount(), handles_);
    if (program_ > 0) CloseResourceFile(program_);
  }
  static void FreeObject(Handle h) {
    // DisposeObjectList frees everything linked behind the object it is given. Cutting the link
    // first frees this object alone; otherwise objects still chained by a test would be freed once
    // with the list and again by their own entries in objects_.
    ObjectHead(h)->next = 0;
    ASSERT_EQ(0, DisposeObjectList(h));
  }

  // 2 or 3 chooses a 3-D look, 0 the classic look.
  void SetPreference(uint8_t look) {
    **reinterpret_cast<uint8_t**>(preference_) = look;
    SetLookPreference(preference_);
  }
  gfx::Surface& Surface() { return *PortSurface(world_->world()); }
  // Sets the pixels directly, so the port's clip, pen and colours neither affect the result nor
  // are changed by it.
  void FillWorld(gfx::Color colour) {
    for (int v = 0; v < Surface().Height(); ++v)
      for (int h = 0; h < Surface().Width(); ++h) Surface().SetPixelAt(h, v, colour);
  }
  // Takes the horizontal position first, the opposite of Rect: the top left pixel of Rect{30, 50,
  // 40, 60} is At(50, 30).
  gfx::Color At(int h, int v) { return Surface().PixelAt(h, v) & gfx::kColorMask; }
  // Pixels of the rectangle that differ from `colour`.
  int Differing(const Rect& r, gfx::Color colour) {
    // Bottom and right are exclusive, so an empty rectangle gives 0.
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) n += At(h, v) != colour;
    return n;
  }
  ::testing::AssertionResult Matches(const std::string& name) {
    return testkit::MatchesGolden(Surface(), QZ_FORMS_STATIC_GOLDEN, QZ_FORMS_IMAGES, name);
  }

  // Hands the object to TearDown, which frees it. Entering a handle twice would free it twice.
  Handle Keep(Handle h) {
    objects_.push_back(h);
    return h;
  }
  // A fill pattern sets `filled` to 1 whatever `flag` says. The flag alone serves lines, for which
  // the same field holds the direction: 1 means rising.
  Handle Shape(uint8_t kind, Rect r, int16_t penWidth, int16_t penHeight, const uint8_t* frame = kSolid,
               const uint8_t* fill = nullptr, uint8_t flag = 0) {
    Handle h = Keep(NewShapeObject(kind));
    ShapeObject* s = ObjectAs<ShapeObject>(h);
    s->head.rect = r;
    s->penWidth = penWidth;
    s->penHeight = penHeight;
    s->filled = flag;
    if (fill) {
      s->filled = 1;
      std::memcpy(s->fillPattern, fill, 8);
    }
    std::memcpy(s->framePattern, frame, 8);
    s->foreColor = 0x000000;
    s->backColor = 0xFFFFFF;
    return h;
  }
  Handle Text(Rect r, const char* text, int16_t justification = 10) {
    Handle h = Keep(NewTextObject(kObjText));
    TextObject* t = ObjectAs<TextObject>(h);
    t->head.rect = r;
    t->fontNumber = 3;
    t->fontSize = 12;
    t->justification = justification;
    t->foreColor = 0x000000;
    t->backColor = 0xFFFFFF;
    // The characters are stored without a terminator; textLength alone gives their number.
    Handle characters = AllocHandle(int32_t(std::strlen(text)));
    std::memcpy(*characters, text, std::strlen(text));
    // Fetched again because t points into a handle's block, and the allocation above may have
    // moved it.
    t = ObjectAs<TextObject>(h);
    // From here the characters belong to the object and are freed with it, so they are not entered
    // in objects_.
    t->text = BitsFromHandle(characters);
    t->textLength = int16_t(std::strlen(text));
    return h;
  }
  // The recorded picture is a black area 20 wide and 10 high. Its handle belongs to the object
  // afterwards. Recording also paints into the current port, so a test has to make its pictures
  // before it fills the world.
  Handle Picture(Rect r, int16_t mode, bool withPicture) {
    Handle h = Keep(NewPictureObject(kObjPicture));
    PictureObject* p = ObjectAs<PictureObject>(h);
    p->head.rect = r;
    p->pictureDisplay = mode;
    if (withPicture) {
      const Rect frame{0, 0, 10, 20};
      PicHandle picture = OpenPictureRecording(&frame);
      Rect all = frame;
      PaintRectArea(&all);
      ClosePictureRecording();
      // The object is looked up anew, as p may be out of date after the recording has allocated
      // memory.
      ObjectAs<PictureObject>(h)->picture = BitsFromHandle(picture);
    }
    return h;
  }
  // The default border of 0 means no border look: the look routine is set all the same, but is
  // then asked only for what the object type itself needs.
  Handle Active(uint8_t type, Rect r, LookRoutine look, int32_t border = 0) {
    Handle h = Keep(NewVariableObject(nullptr));
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->head.rect = r;
    v->displayType = type;
    v->lookProc = Bits(look);
    v->borderStyle = border;
    v->foreColor = 0x000000;
    v->backColor = 0xFFFFFF;
    SetP(v->variableName, "vNone");
    return h;
  }
  // Links the objects in the given order and returns the first. The vector must not be empty, and
  // the link of the last object is left as it was, so it must still be zero.
  static Handle Chain(const std::vector<Handle>& objects) {
    for (size_t i = 0; i + 1 < objects.size(); ++i) ObjectHead(objects[i])->next = BitsFromHandle(objects[i + 1]);
    return objects.front();
  }
  // Calls the drawing routine of the kind directly, without the background, the clip test and the
  // skipping that the list drawing adds. Any other kind draws nothing.
  static void DrawShape(Handle h) {
    const ShapeObject* s = ObjectAs<ShapeObject>(h);
    switch (ObjectHead(h)->kind) {
      case kObjLine: DrawLineObject(s); break;
      case kObjRect: DrawRectObject(s); break;
      case kObjRoundRect: DrawRoundRectObject(s); break;
      case kObjOval: DrawOvalObject(s); break;
      default: break;
    }
  }
  // Mind the order: the first count goes to stepH and the second to stepV.
  Handle Grid(Rect r, int16_t rows, int16_t columns) {
    Handle h = Keep(NewGridObject());
    GridObject* g = ObjectAs<GridObject>(h);
    g->head.rect = r;
    g->penWidth = 1;
    g->penHeight = 1;
    std::memcpy(g->framePattern, kSolid, 8);
    g->foreColor = 0x000000;
    g->backColor = 0xFFFFFF;
    g->stepH = rows;
    g->stepV = columns;
    return h;
  }
  // The first and last column holding a pixel darker than middle grey.
  void DarkSpan(const Rect& r, int* first, int* last) {
    *first = -1;
    *last = -1;
    // Going column by column makes the first hit the leftmost column and the latest hit the
    // rightmost. Both results stay -1 when nothing is dark. All three colour parts must be below
    // 0x60, so kGrey at 0x80 and the pale edges of smoothed text do not count.
    for (int h = r.left; h < r.right; ++h)
      for (int v = r.top; v < r.bottom; ++v) {
        const gfx::Color c = At(h, v);
        if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) {
          if (*first < 0) *first = h;
          *last = h;
        }
      }
  }

  int16_t program_ = 0;
  int64_t handles_ = 0;
  std::unique_ptr<CurrentWorld> world_;
  Handle preference_ = nullptr;
  std::vector<Handle> objects_;
};

TEST_F(FormObjectDrawing, ShapesInTheThreeDAndClassicLooks) {
  struct Look {
    uint8_t preference;
    const char* reference;
  } looks[] = {{2, "shapes_3d_look"}, {0, "shapes_classic_look"}};
  // Pen widths from -1 to -4 are line styles rather than thicknesses. The scene is made once and
  // drawn in both looks, so drawing must not change the objects.
  std::vector<Handle> scene = {
      Shape(kObjLine, Rect{10, 10, 12, 50}, 2, 2),
      Shape(kObjLine, Rect{20, 10, 50, 13}, 3, 1, kSolid, nullptr, 1),  // rising
      Shape(kObjLine, Rect{60, 10, 60, 50}, -1, 1),
      Shape(kObjLine, Rect{55, 30, 20, 30}, -1, 1),  // ends in either order
      Shape(kObjRect, Rect{10, 60, 40, 100}, -1, 1),
      Shape(kObjRect, Rect{10, 110, 40, 150}, -2, 1),
      Shape(kObjRect, Rect{50, 60, 80, 100}, -3, 1),
      Shape(kObjRect, Rect{50, 110, 80, 150}, -4, 1),
      Shape(kObjRect, Rect{10, 160, 40, 190}, 2, 1, kSolid, kEmpty),
      Shape(kObjRect, Rect{50, 160, 80, 190}, 1, 1, kNoOutline, kSolid),
  };
  Handle grid = Grid(Rect{85, 10, 98, 110}, 2, 3);
  for (const Look& look : looks) {
    SetPreference(look.preference);
    // Filled anew for each look, so that nothing of the first drawing shows in the second image.
    FillWorld(kGrey);
    for (Handle h : scene) DrawShape(h);
    DrawGridObject(ObjectAs<GridObject>(grid));
    EXPECT_TRUE(Matches(look.reference));
  }
  // Every shape leaves black on white and the pen reset.
  RGBColor fore{}, back{};
  // One colour part is enough to tell black (0) from white (0xFFFF).
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_EQ(fore.red, 0);
  EXPECT_EQ(back.red, 0xFFFF);
  EXPECT_EQ(world_->world()->penSize.h, 1);
}

TEST_F(FormObjectDrawing, HairlinesAreMarkedForPrintersAroundTheOutline) {
  // The quarter-pen comment (182, point 1 by 4) before, the plain one (1 by 1)
  // after; a shape without outline gets only the closing one.
  auto comments = [&](Handle shape) {
    // The picture is as large as the world, so no shape is cut off while it is recorded.
    const Rect frame{0, 0, 100, 200};
    PicHandle picture = OpenPictureRecording(&frame);
    DrawShape(shape);
    ClosePictureRecording();
    std::string found;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(*picture);
    // Searches for a long picture comment: opcode 00A1, kind 00B6 (182), a length whose low byte
    // is 4, then a point as two 16-bit numbers. Their low bytes lie at i + 7 and i + 9, so 00 01
    // 00 04 is noted as "1,4 ". The limit i + 9 keeps the last byte read inside the handle.
    for (int32_t i = 0; i + 9 < HandleByteSize(picture); ++i)
      if (b[i] == 0x00 && b[i + 1] == 0xA1 && b[i + 2] == 0x00 && b[i + 3] == 0xB6 && b[i + 5] == 4)
        found += std::to_string(b[i + 7]) + "," + std::to_string(b[i + 9]) + " ";
    FreeHandle(picture);
    return found;
  };
  Handle outlined = Shape(kObjRect, Rect{10, 10, 40, 60}, 1, 1);
  // This field brings on the comments; the line at the end has the same thin pen but not the
  // field, and records none.
  ObjectAs<ShapeObject>(outlined)->penHidden = 1;
  EXPECT_EQ(comments(outlined), "1,4 1,1 ");
  Handle bare = Shape(kObjRect, Rect{10, 10, 40, 60}, 1, 1, kNoOutline, kSolid);
  ObjectAs<ShapeObject>(bare)->penHidden = 1;
  EXPECT_EQ(comments(bare), "1,1 ");
  Handle plain = Shape(kObjLine, Rect{10, 10, 11, 60}, 1, 1);
  EXPECT_EQ(comments(plain), "");
}

TEST_F(FormObjectDrawing, OvalsAndRoundedRectangles) {
  FillWorld(kGrey);
  const Rect r{10, 10, 50, 70};
  DrawShape(Shape(kObjOval, r, 1, 1, kNoOutline));
  EXPECT_EQ(Differing(Rect{0, 0, 100, 200}, kGrey), 0);  // neither outline nor fill: nothing
  // No new background is needed here, as the drawing before left every pixel grey.
  DrawShape(Shape(kObjOval, r, 1, 1, kNoOutline, kSolid));
  EXPECT_EQ(At(40, 30), gfx::kBlack);                      // the fill
  EXPECT_EQ(At(10, 10), kGrey);                            // outside the oval
  // As many pixels differ in the whole world as inside the rectangle, so the oval painted nothing
  // outside it.
  EXPECT_EQ(Differing(Rect{0, 0, 100, 200}, kGrey), Differing(r, kGrey));
  FillWorld(kGrey);
  DrawShape(Shape(kObjOval, r, 1, 1, kSolid, kEmpty));     // white fill, black outline
  EXPECT_EQ(At(40, 10), gfx::kBlack);
  // The row just below the black one is already fill, so the outline is one pixel thick.
  EXPECT_EQ(At(40, 11), gfx::kWhite);
  EXPECT_EQ(At(11, 11), kGrey);

  FillWorld(kGrey);
  // Right and bottom are exclusive: the last column drawn is 179 and the last row 89, which is
  // where the edges are sampled below.
  const Rect rr{60, 100, 90, 180};
  DrawShape(Shape(kObjRoundRect, rr, 1, 1, kSolid, kEmpty));
  EXPECT_EQ(At(140, 60), gfx::kBlack);   // straight edges
  EXPECT_EQ(At(100, 75), gfx::kBlack);
  EXPECT_EQ(At(179, 75), gfx::kBlack);
  EXPECT_EQ(At(140, 89), gfx::kBlack);
  EXPECT_EQ(At(140, 75), gfx::kWhite);   // the fill
  EXPECT_EQ(At(100, 60), kGrey);         // a rounded corner
}

TEST_F(FormObjectDrawing, TheLookDrawsBorderedShapes) {
  FillWorld(kGrey);
  // A look that drew the line: nothing else is drawn.
  Handle line = Shape(kObjLine, Rect{10, 10, 11, 60}, 1, 1);
  // The look is asked only when the object has both a border style and a routine; the style
  // reaches the routine as the variant.
  ObjectAs<ShapeObject>(line)->borderStyle = 3;
  ObjectAs<ShapeObject>(line)->lookProc = Bits(NotingLook);
  DrawShape(line);
  EXPECT_EQ(Differing(Rect{0, 0, 100, 200}, kGrey), 0);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].kind, kLookDrawPart);
  EXPECT_EQ(Seen()[0].subKind, kLookElementLine);
  EXPECT_EQ(Seen()[0].variant, 3);
  EXPECT_EQ(Seen()[0].state, kLookEnabled);
  // A look that declines: the line is drawn as usual.
  ObjectAs<ShapeObject>(line)->lookProc = Bits(DecliningLook);
  // This call adds a second record, which is why the list is cleared before the rectangle is
  // drawn.
  DrawShape(line);
  EXPECT_EQ(At(30, 10), gfx::kBlack);
  // A rectangle is drawn whatever the look answers; the etched styles never
  // go to the look.
  Seen().clear();
  Handle box = Shape(kObjRect, Rect{20, 10, 40, 60}, 1, 1);
  ObjectAs<ShapeObject>(box)->borderStyle = 1;
  ObjectAs<ShapeObject>(box)->lookProc = Bits(NotingLook);
  DrawShape(box);
  EXPECT_EQ(At(30, 20), gfx::kBlack);
  ObjectAs<ShapeObject>(box)->penWidth = -1;
  DrawShape(box);
  // Two drawings but one record: the second had a pen width of -1 and passed the look by.
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].subKind, kLookElementRect);
  // Ovals and rounded rectangles by their elements.
  Seen().clear();
  Handle oval = Shape(kObjOval, Rect{50, 10, 80, 60}, 1, 1);
  Handle round = Shape(kObjRoundRect, Rect{50, 70, 80, 120}, 1, 1);
  for (Handle h : {oval, round}) {
    ObjectAs<ShapeObject>(h)->borderStyle = 2;
    ObjectAs<ShapeObject>(h)->lookProc = Bits(NotingLook);
    DrawShape(h);
  }
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_EQ(Seen()[0].subKind, kLookElementOval);
  EXPECT_EQ(Seen()[1].subKind, kLookElementRoundRect);
}

TEST_F(FormObjectDrawing, PicturesByModeAndThePlaceholder) {
  // Recording a picture draws it too: the objects are made first.
  const std::vector<Handle> scene = {
      Picture(Rect{10, 10, 40, 60}, 1, true), Picture(Rect{10, 70, 40, 120}, 2, true),
      Picture(Rect{10, 130, 40, 180}, 0, true), Picture(Rect{45, 10, 58, 60}, 1, false)};
  Handle transparent = Picture(Rect{10, 10, 40, 60}, 1, true);
  ObjectAs<PictureObject>(transparent)->transparent = 1;
  FillWorld(kGrey);
  for (Handle h : scene) DrawPictureObject(h);
  EXPECT_TRUE(Matches("pictures_by_mode"));
  // A transparent object keeps what lies below it.
  FillWorld(kGrey);
  DrawPictureObject(transparent);
  EXPECT_EQ(At(12, 12), kGrey);
  // The 20 by 10 picture centred in the 50 by 30 rectangle covers columns 25 to 44 and rows 20 to
  // 29. The point (30, 25) lies in it and (12, 12) beside it.
  EXPECT_EQ(At(30, 25), gfx::kBlack);
}

TEST_F(FormObjectDrawing, TextsByJustificationAndFill) {
  struct Case {
    int16_t code;
    const char* where;
  } cases[] = {{0, "left"}, {10, "left"}, {8, "left"}, {9, "right"}, {11, "centre"}};
  const Rect r{10, 10, 30, 190};
  for (const Case& c : cases) {
    FillWorld(gfx::kWhite);
    DrawTextObject(ObjectAs<TextObject>(Text(r, "Title", c.code)));
    int first = 0, last = 0;
    DarkSpan(r, &first, &last);
    // Without this a text that was not drawn at all, with first at -1, would pass the test for the
    // left edge.
    ASSERT_GE(first, 0) << c.code;
    const std::string where = c.where;
    if (where == "left") {
      EXPECT_LE(first, r.left + 3) << c.code;
    } else if (where == "right") {
      // The last column inside is right - 1 = 189, so 186 allows the same gap of three pixels as
      // on the left.
      EXPECT_GE(last, r.right - 4) << c.code;
    } else {
      // The middle of the rectangle is (10 + 190) / 2 = 100, and the middle of the dark columns
      // may be up to 3 pixels away from it.
      EXPECT_LE(std::abs((first + last) / 2 - (r.left + r.right) / 2), 3) << c.code;
    }
  }
  // A fill pattern paints the rectangle; a solid fill paints it in the
  // exchanged colours.
  FillWorld(kGrey);
  Handle patterned = Text(Rect{40, 10, 60, 100}, "x");
  ObjectAs<TextObject>(patterned)->filled = 1;
  DrawTextObject(ObjectAs<TextObject>(patterned));
  // Near the bottom right corner, well away from the "x", so that the fill is sampled and not the
  // letter.
  EXPECT_EQ(At(98, 58), gfx::kWhite);
  Handle solid = Text(Rect{70, 10, 90, 100}, "x");
  ObjectAs<TextObject>(solid)->filled = 1;
  // Setting the first two bytes of the pattern is enough for the fill to count as solid.
  std::memset(ObjectAs<TextObject>(solid)->fillPattern, 0xFF, 2);
  DrawTextObject(ObjectAs<TextObject>(solid));
  EXPECT_EQ(At(98, 88), gfx::kBlack);
  EXPECT_EQ(At(98, 30), kGrey);  // an unfilled text leaves its background
  // The border through the look, as a text part.
  ObjectAs<TextObject>(solid)->borderStyle = 4;
  ObjectAs<TextObject>(solid)->lookProc = Bits(NotingLook);
  DrawTextObject(ObjectAs<TextObject>(solid));
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].subKind, kLookElementBorder);
  EXPECT_EQ(Seen()[0].objectType, 1);
  EXPECT_EQ(Seen()[0].variant, 4);
}

TEST_F(FormObjectDrawing, GroupsGroupBoxesAndPlaceholders) {
  Handle group = Keep(NewGroupObject());
  ObjectHead(group)->rect = Rect{10, 10, 50, 90};
  // A routine without a border style must not be called; the style follows further down.
  ObjectAs<GroupObject>(group)->lookProc = Bits(NotingLook);
  DrawGroupObject(ObjectAs<GroupObject>(group));
  EXPECT_TRUE(Seen().empty());  // no border look: nothing
  ObjectAs<GroupObject>(group)->borderStyle = 2;
  ObjectHead(group)->runByte1 = 1;  // hidden
  DrawGroupObject(ObjectAs<GroupObject>(group));
  EXPECT_TRUE(Seen().empty());
  ObjectHead(group)->runByte1 = 0;
  SetFormDrawOffset(5, 7);
  DrawGroupObject(ObjectAs<GroupObject>(group));
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].subKind, kLookElementBorder);
  EXPECT_EQ(Seen()[0].objectType, 255);
  // The offset is given horizontal first: left 10 + 5 = 15 and top 10 + 7 = 17.
  EXPECT_EQ(Seen()[0].bounds.left, 15);
  EXPECT_EQ(Seen()[0].bounds.top, 17);
  SetFormDrawOffset(0, 0);

  Seen().clear();
  Handle box = Text(Rect{10, 100, 60, 190}, "Options");
  // A group box has the layout of a text object, so one is made by changing the kind. The
  // characters are still freed with it.
  ObjectHead(box)->kind = kObjGroupBox;
  ObjectAs<TextObject>(box)->lookProc = Bits(NotingLook);
  DrawGroupBoxObject(ObjectAs<TextObject>(box));
  ASSERT_EQ(Seen().size(), 1u);
  ASSERT_NE(Seen()[0].text, nullptr);
  EXPECT_EQ(Seen()[0].bounds.right, 190);

  Seen().clear();
  // Not entered in objects_, as it is no form object; the test frees it at the end.
  Handle table = NewTableDescriptor(1, 0, Rect{0, 0, 0, 0});
  AppendFieldDescriptor(table, "Name", 0, 20);
  AppendFieldDescriptor(table, "Lines", 6, 0);
  Handle area = Keep(NewSubformObject());
  ObjectHead(area)->rect = Rect{60, 10, 95, 120};
  ObjectAs<SubformObject>(area)->subformTable = 2;
  ObjectAs<SubformObject>(area)->borderStyle = 1;
  ObjectAs<SubformObject>(area)->lookProc = Bits(NotingLook);
  FillWorld(kGrey);
  DrawSubformPlaceholder(ObjectAs<SubformObject>(area), table, true);
  EXPECT_EQ(At(60, 60), gfx::kBlack);   // the outline
  EXPECT_EQ(At(118, 93), gfx::kWhite);  // the white fill
  int first = 0, last = 0;
  // The search starts two pixels inside the rectangle, or the black outline would be taken for the
  // name.
  DarkSpan(Rect{62, 12, 93, 118}, &first, &last);
  EXPECT_GE(first, 12);  // the name, 2 pixels in
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].objectType, 6);
  // The look gets the rectangle grown by the 16 pixels a subform's frame takes: 120 + 16 = 136.
  EXPECT_EQ(Seen()[0].bounds.right, 136);
  EXPECT_EQ(Seen()[0].foreColor, 1000);
  EXPECT_EQ(Seen()[0].backColor, 1001);
  FillWorld(kGrey);
  DrawSubformPlaceholder(ObjectAs<SubformObject>(area), table, false);
  EXPECT_EQ(Differing(Rect{0, 0, 100, 200}, kGrey), 0);  // without the name only the border part
  FreeHandle(table);
}

TEST_F(FormObjectDrawing, ReferencesAreLeftToTheRunTimeUnlessDrawnWithTexts) {
  SetFormClipRect(Rect{0, 0, 100, 200});
  Handle plain = Text(Rect{10, 10, 30, 190}, "Plain");
  Handle reference = Text(Rect{40, 10, 60, 190}, "Dear <vName>,");
  Handle reversed = Text(Rect{70, 10, 90, 190}, "a > b < c");
  Handle list = Chain({plain, reference, reversed});
  // Says whether any dark pixel lies in the object's rectangle. This works because the three
  // rectangles do not overlap.
  auto drawn = [&](Handle object) {
    int first = 0, last = 0;
    DarkSpan(ObjectHead(object)->rect, &first, &last);
    return first >= 0;
  };
  FillWorld(gfx::kWhite);
  DrawFormObjects(nullptr, nullptr, list, true, false, nullptr, false, nullptr);
  EXPECT_TRUE(drawn(plain));
  EXPECT_FALSE(drawn(reference));
  EXPECT_TRUE(drawn(reversed));  // a ">" before the "<" is no reference
  FillWorld(gfx::kWhite);
  DrawFormObjectsWithTexts(nullptr, nullptr, list, true, nullptr);
  EXPECT_TRUE(drawn(plain));
  EXPECT_TRUE(drawn(reference));
  // The texts were drawn in font 3, yet this list drawing ends with the port at font 1, size 12
  // and plain face.
  EXPECT_EQ(world_->world()->textFont, 1);
  EXPECT_EQ(world_->world()->textSize, 12);
  EXPECT_EQ(world_->world()->textFace, 0);
  for (Handle h : objects_) ObjectHead(h)->next = 0;
}

TEST_F(FormObjectDrawing, ListsDrawWhatMeetsTheClipAtTheOffset) {
  // Top 20, left 20, bottom 80, right 180. The objects ending at row 17 stop 3 pixels above it.
  SetFormClipRect(Rect{20, 20, 80, 180});
  Handle inside = Shape(kObjRect, Rect{30, 30, 40, 40}, 1, 1);
  Handle outside = Shape(kObjRect, Rect{85, 30, 95, 40}, 1, 1);
  Handle skipped = Shape(kObjRect, Rect{30, 50, 40, 60}, 1, 1);
  // A bordered shape and a default button up to 3 pixels outside the clip
  // bounds are still drawn; an ordinary shape there is not.
  Handle bordered = Shape(kObjRect, Rect{5, 60, 17, 70}, 1, 1);
  ObjectAs<ShapeObject>(bordered)->borderStyle = 1;
  ObjectAs<ShapeObject>(bordered)->lookProc = Bits(NotingLook);
  Handle button = Active(kActiveDefaultButton, Rect{5, 80, 17, 120}, NotingLook);
  Handle near = Shape(kObjRect, Rect{5, 130, 17, 140}, 1, 1);
  ObjectAs<ShapeObject>(near)->lookProc = Bits(NotingLook);
  Handle list = Chain({inside, outside, skipped, bordered, button, near});

  FillWorld(gfx::kWhite);
  world_->world()->textFont = 4;
  world_->world()->textSize = 10;
  RgnHandle before = NewRegion();
  GetClipRegion(before);
  DrawFormObjects(nullptr, nullptr, list, true, false, nullptr, false, skipped);
  // Taken inside the clip where no object lies, so the test does not depend on the colour the look
  // uses.
  const gfx::Color background = At(170, 70);  // the look's form background
  EXPECT_EQ(At(30, 30), gfx::kBlack);
  EXPECT_EQ(At(50, 30), background);   // the skipped object
  // The background stops at the clip as well, otherwise this pixel would have its colour instead
  // of white.
  EXPECT_EQ(At(30, 85), gfx::kWhite);  // outside the clip rectangle
  std::vector<int16_t> elements;
  for (const LookPart& p : Seen())
    if (p.kind == kLookDrawPart && p.subKind != 0) elements.push_back(p.subKind);
  EXPECT_EQ(elements, (std::vector<int16_t>{kLookElementRect, kLookElementPushButton}));
  // The port's clip and text state come back.
  RgnHandle after = NewRegion();
  GetClipRegion(after);
  Rect a{}, b{};
  RegionBounds(before, &a);
  RegionBounds(after, &b);
  // Compares the bounds of the two clips; a Rect has four fields of equal size and no padding, so
  // its bytes can be compared.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(world_->world()->textFont, 4);
  EXPECT_EQ(world_->world()->textSize, 10);
  FreeRegion(before);
  FreeRegion(after);

  // At an offset the objects move, and the clip is met in form coordinates.
  FillWorld(gfx::kWhite);
  SetFormDrawOffset(100, 10);
  DrawFormObjects(nullptr, nullptr, inside, true, false, nullptr, false, nullptr);
  // The corner at (30, 30) moves by 100 across and 10 down to (130, 40).
  EXPECT_EQ(At(130, 40), gfx::kBlack);
  EXPECT_EQ(At(30, 30), background);
  for (Handle h : objects_) ObjectHead(h)->next = 0;
  // A null list draws nothing, not even the background.
  FillWorld(kGrey);
  DrawFormObjects(nullptr, nullptr, nullptr, true, false, nullptr, false, nullptr);
  EXPECT_EQ(Differing(Rect{0, 0, 100, 200}, kGrey), 0);
}

TEST_F(FormObjectDrawing, LinesOfNoThicknessCountInBothListDrawings) {
  SetFormClipRect(Rect{0, 0, 100, 200});
  // Top equals bottom, and in the next line left equals right. Such a rectangle is empty, so a
  // plain intersection with the clip would drop the line.
  Handle across = Shape(kObjLine, Rect{50, 10, 50, 60}, -1, 1);
  Handle down = Shape(kObjLine, Rect{10, 100, 60, 100}, -1, 1);
  Handle list = Chain({across, down});
  for (bool withTexts : {false, true}) {
    FillWorld(gfx::kWhite);
    if (withTexts) DrawFormObjectsWithTexts(nullptr, nullptr, list, true, nullptr);
    else DrawFormObjects(nullptr, nullptr, list, true, false, nullptr, false, nullptr);
    EXPECT_EQ(At(30, 50), gfx::kBlack) << withTexts;
    EXPECT_EQ(At(100, 30), gfx::kBlack) << withTexts;
  }
  for (Handle h : objects_) ObjectHead(h)->next = 0;
}

TEST_F(FormObjectDrawing, TheBackgroundComesFromTheFormsLook) {
  // Not entered in objects_; the test disposes of it itself at the end.
  Handle header = NewFormHeader(1);
  ObjectAs<FormHeader>(header)->lookProc = Bits(NotingLook);
  FormWindow form{};
  form.formHeader = header;
  SetFormClipRect(Rect{10, 20, 60, 150});
  Handle box = Shape(kObjRect, Rect{30, 30, 40, 40}, 1, 1);
  DrawFormObjects(nullptr, nullptr, box, true, false, &form, false, nullptr);
  ASSERT_FALSE(Seen().empty());
  EXPECT_EQ(Seen()[0].kind, kLookDrawPart);
  // The background is asked for before any object, with subKind 0 and the clip rectangle as its
  // bounds.
  EXPECT_EQ(Seen()[0].subKind, 0);
  EXPECT_EQ(Seen()[0].bounds.left, 20);
  EXPECT_EQ(Seen()[0].bounds.bottom, 60);
  ASSERT_EQ(0, DisposeObjectList(header));
}

TEST_F(FormObjectDrawing, ActiveObjectsWithoutDataAreEmptyFrames) {
  FillWorld(kGrey);
  SetFormClipRect(Rect{0, 0, 100, 200});
  Handle button = Active(kActivePushButton, Rect{10, 10, 30, 80}, NotingLook, 2);
  Handle area = Active(kActiveScrollableArea, Rect{40, 10, 90, 80}, NotingLook, 3);
  Handle clear = Active(kActiveCheckBox, Rect{10, 100, 30, 180}, NotingLook);
  ObjectAs<VariableObject>(clear)->transparentEntry = 1;
  Handle queued = Active(kActiveQueued, Rect{40, 100, 60, 180}, NotingLook);
  Handle list = Chain({button, area, clear, queued});
  // The first flag is false here, where the other tests pass true: the active objects are then
  // drawn without their contents.
  DrawFormObjects(nullptr, nullptr, list, false, false, nullptr, false, nullptr);
  const gfx::Color background = At(190, 95);  // the look's form background
  EXPECT_NE(background, gfx::kWhite);
  EXPECT_EQ(At(40, 20), gfx::kWhite);    // erased
  EXPECT_EQ(At(140, 20), background);    // transparent: left alone
  std::vector<LookPart> parts;
  for (const LookPart& p : Seen())
    if (p.subKind != 0) parts.push_back(p);
  // Four objects give three parts. The check box has no border style and is not passed to the
  // look, while the queued object has none either but is drawn by an element of its own.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].subKind, kLookElementBorder);
  EXPECT_EQ(parts[0].objectType, kActivePushButton);
  EXPECT_EQ(parts[0].state & kLookFocused, 0);
  EXPECT_EQ(parts[1].objectType, kActiveScrollableArea);
  // The scrollable area runs from row 40 to column 80, so one pixel less gives a top of 41 and a
  // right of 79.
  EXPECT_EQ(parts[1].bounds.top, 41);  // shrunk by 1
  EXPECT_EQ(parts[1].bounds.right, 79);
  EXPECT_EQ(parts[2].subKind, kLookElementQueued);
  for (Handle h : objects_) ObjectHead(h)->next = 0;
}

TEST_F(FormObjectDrawing, LookRecordsOfShapesActiveObjectsAndFields) {
  Handle oval = Shape(kObjOval, Rect{0, 0, 10, 10}, 1, 1, kSolid, kSolid);
  ObjectAs<ShapeObject>(oval)->borderStyle = 5;
  ObjectAs<ShapeObject>(oval)->foreColor = 0x112233;
  LookPartRecord part{};
  // A value left over from earlier use, to show that filling the record resets it.
  part.notDrawn = 7;
  const Rect r{1, 2, 3, 4};
  FillShapePart(&part, oval, r, kLookElementOval);
  EXPECT_EQ(part.kind, kLookDrawPart);
  EXPECT_EQ(part.notDrawn, 0);
  EXPECT_EQ(part.subKind, kLookElementOval);
  EXPECT_EQ(part.variant, 5);
  EXPECT_EQ(part.bounds.right, 4);
  EXPECT_EQ(part.state, kLookEnabled);
  // The record takes this from the shape's filled field, which the fill pattern set to 1, even
  // though the shape is an oval.
  EXPECT_EQ(part.lineRising, 1);
  EXPECT_EQ(part.foreColor, 0x112233);
  RGBColor fore{};
  GetForeRGB(&fore);
  // Eight bits become sixteen by repeating the byte: 0x11 gives 0x1111.
  EXPECT_EQ(fore.red, 0x1111);  // the port took the shape's colours

  uint8_t format[8];
  SetP(format, "###");
  Handle active = Keep(NewVariableObject(format));
  ObjectAs<VariableObject>(active)->typeByte1 = 1;  // three states
  FillActiveObjectPart(&part, active, r, kLookElementCheckBox);
  EXPECT_EQ(part.state, kLookEnabled | kLookThreeState);
  ASSERT_NE(part.text, nullptr);
  // The text starts with its length, here 3 for "###".
  EXPECT_EQ(part.text[0], 3);

  Handle field = Keep(NewFieldObject(format));
  ObjectAs<FieldObject>(field)->borderStyle = 6;
  FillFieldPart(&part, field, r, kLookElementBorder);
  EXPECT_EQ(part.state, kLookEnabled);
  EXPECT_EQ(part.variant, 6);
  ASSERT_NE(part.text, nullptr);
}

TEST_F(FormObjectDrawing, FrameOutsets) {
  // Grows a square from 100 to 200, so an outset of n gives a top of 100 - n and a right of 200 +
  // n. The object's own rectangle plays no part.
  auto outset = [](Handle object) {
    Rect r{100, 100, 200, 200};
    ObjectFrameOutset(&r, object);
    return r;
  };
  struct Case {
    uint8_t type;
    int16_t look;
    int32_t border;
    int16_t grown;
  } cases[] = {
      {kActiveCheckBox, 1, 0, 2},        {kActivePopupMenu, 1, 0, 1},
      {kActiveHierarchicalList, 5, 0, 3}, {kActiveDefaultButton, 4, 0, 4},
      {kActivePushButton, 1, 0, 0},       {kActivePushButton, 3, 0, 1},
      {kActiveRadioButton, 2, 0, 2},      {kActivePushButton, 1, 5, 4},
      {kActivePushButton, 3, 3, 4},       {kActiveCheckBox, 1, 6, 4},
  };
  // Without a border the outset depends on both type and look: a push button gets 0 in look 1 and
  // 1 in look 3. With a border it is 4 in each of these cases, and not added to the other: the
  // check box goes from 2 to 4.
  for (const Case& c : cases) {
    Handle h = Active(c.type, Rect{0, 0, 1, 1}, LookRoutineFor(c.look), c.border);
    const Rect r = outset(h);
    EXPECT_EQ(r.top, 100 - c.grown) << int(c.type) << " look " << c.look << " border " << c.border;
    EXPECT_EQ(r.right, 200 + c.grown) << int(c.type) << " look " << c.look << " border " << c.border;
  }
  Handle text = Text(Rect{0, 0, 1, 1}, "t");
  EXPECT_EQ(outset(text).right, 201);
  ObjectAs<TextObject>(text)->borderStyle = 1;
  EXPECT_EQ(outset(text).right, 203);
  Handle area = Keep(NewSubformObject());
  EXPECT_EQ(outset(area).right, 216);
  // A field by whether it is the current object of the process's form window.
  Handle field = Keep(NewFieldObject(nullptr));
  EXPECT_EQ(outset(field).top, 100);
  FormWindow form{};
  // Being the window's entry object is what gives the field its 3 pixels; outside that it has
  // none.
  form.entryObject = field;
  CurrentFormRunState()->currentFormWindow = &form;
  EXPECT_EQ(outset(field).top, 97);
  // The run state outlives the test while form is a local variable, so the pointer must not stay
  // behind.
  CurrentFormRunState()->currentFormWindow = nullptr;
  // Pictures have no border look.
  EXPECT_EQ(ObjectBorderLook(Picture(Rect{0, 0, 1, 1}, 0, false)), 0);
}

TEST_F(FormObjectDrawing, ObjectsAreClippedExceptOnThePrintingPortWithSettingZero) {
  // The clip is left out only when two things come together: the current port is the printing port
  // and the setting is 0. The steps below change one at a time.
  EXPECT_TRUE(NeedsObjectClip());
  GrafPtr savedPrint = PrintPort;
  PrintPort = world_->world();
  EXPECT_TRUE(NeedsObjectClip());
  SetObjectClipSetting(0);
  EXPECT_FALSE(NeedsObjectClip());
  RgnHandle region = NewRegion();
  const Rect small{1, 1, 5, 5};
  SetRectRegion(region, &small);
  ClipToObjectIfNeeded(region);  // left alone
  Rect clip{};
  RgnHandle now = NewRegion();
  GetClipRegion(now);
  RegionBounds(now, &clip);
  EXPECT_NE(clip.right, 5);
  PrintPort = savedPrint;
  // The setting is still 0 here; putting the printing port back is enough to need the clip again.
  EXPECT_TRUE(NeedsObjectClip());
  ClipToObjectIfNeeded(region);
  GetClipRegion(now);
  RegionBounds(now, &clip);
  EXPECT_EQ(clip.right, 5);
  // The setting outlives the test, so a value other than 0 is put back for the tests that follow.
  SetObjectClipSetting(3);
  FreeRegion(region);
  FreeRegion(now);
}

}  // namespace

namespace {

// A plug-in area asked to draw may close its window, and the window's
// objects go with it: the drawing of the list ends there, touching none of
// them again, and the port's clip and text state still come back.
TEST_F(FormObjectDrawing, AListDisposedWhileAnAreaDrawsEndsTheDrawing) {
  // Static because the hook is a plain function pointer: its lambda can capture nothing and
  // reaches the list only this way.
  static Handle list = nullptr;
  // Neither object goes through Keep: the hook disposes of both during the drawing, and TearDown
  // would free them a second time.
  Handle area = NewVariableObject(nullptr);
  VariableObject* v = ObjectAs<VariableObject>(area);
  v->head.rect = Rect{10, 10, 40, 60};
  v->displayType = kActivePluginArea;
  SetP(v->variableName, "vNone");
  Handle after = NewShapeObject(kObjRect);
  ObjectAs<ShapeObject>(after)->head.rect = Rect{50, 10, 60, 60};
  std::memcpy(ObjectAs<ShapeObject>(after)->framePattern, kSolid, 8);
  ObjectAs<ShapeObject>(after)->penWidth = 1;
  ObjectAs<ShapeObject>(after)->penHeight = 1;
  list = Chain({area, after});
  FormShellHooks hooks{};
  hooks.sendAreaEvent = [](Handle, int16_t, const void*) -> intptr_t {
    // EXPECT rather than ASSERT, as an ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(0, DisposeObjectList(list));  // the window closes
    list = nullptr;
    return 0;
  };
  InstallFormShellHooks(&hooks);
  FillWorld(gfx::kWhite);
  world_->world()->textFont = 4;
  RgnHandle before = NewRegion();
  GetClipRegion(before);
  DrawFormObjects(nullptr, nullptr, list, true, false, nullptr, false, nullptr);
  // Taken out before hooks, a local variable, goes out of scope.
  InstallFormShellHooks(nullptr);
  // The hook sets this to null, so it also proves that the area was really asked to draw.
  EXPECT_EQ(list, nullptr);
  EXPECT_NE(At(10, 50), gfx::kBlack);  // the object after the area is not drawn
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  Rect a{}, b{};
  RegionBounds(before, &a);
  RegionBounds(clip, &b);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(world_->world()->textFont, 4);
  FreeRegion(before);
  FreeRegion(clip);
}

}  // namespace

namespace {

// A damaged block too short for an object's head ends the walk: its link and
// rectangle are never read.
TEST_F(FormObjectDrawing, ABlockTooShortForAnObjectEndsTheList) {
  Handle first = Shape(kObjRect, Rect{10, 10, 20, 20}, 1, 1);
  // Four bytes cannot hold an object's head. The block is not entered in objects_ either, since it
  // must be freed as a plain handle and not as an object.
  Handle damaged = AllocZeroedHandle(4);
  ASSERT_NE(damaged, nullptr);
  ObjectHead(first)->next = BitsFromHandle(damaged);
  FillWorld(gfx::kWhite);
  DrawFormObjects(nullptr, nullptr, first, true, false, nullptr, false, nullptr);
  DrawFormObjectsWithTexts(nullptr, nullptr, first, true, nullptr);
  EXPECT_EQ(At(10, 10), gfx::kBlack);  // the object before it is drawn
  // Unlinked first, so that the object never points to a freed block.
  ObjectHead(first)->next = 0;
  FreeHandle(damaged);
}

}  // namespace
