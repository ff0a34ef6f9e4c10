/*
 * Reads form objects from their chunks, writes them back, scales them and turns them into run-time
 * records. Drawing, font and option settings travel in chunks of their own: ReadChunk takes them
 * from FormReadState, and WriteChunk has FormWriter put them out before the object. The read and
 * write methods of a class must keep the same field order, with later additions at the end, where
 * a reader that finds the chunk used up keeps its defaults. Some MakeFormObject methods hand the
 * element's own handle to the record, so the element has lost that data afterwards.
 */
#include "forms/elements/form_element.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "forms/loading/form_loading.h"
#include "forms/model/object_options.h"
#include "foundation/resources/os_error.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"

namespace {

// While this is null, ResolveLook answers 0 for each look.
LookResolver gLookResolver = nullptr;
// Shared by all variable elements and counted up by each constructor, also for elements whose name
// a chunk then replaces.
int32_t gVariableNameCounter = 0;

// Names held in elements and records have room for 31 characters.
bool ReadName(ByteCursor& in, uint8_t* out) {
  Str255 text;
  // Read into a local first, so that a failed read leaves the old name in place.
  if (!in.PString(text, 31)) return false;
  std::memcpy(out, text, size_t(text[0]) + 1);
  return true;
}

// Copies a length-prefixed string cut to max characters; out needs max + 1 bytes.
void CopyP(uint8_t* out, const uint8_t* text, int32_t max) {
  const uint8_t n = text[0] > max ? uint8_t(max) : text[0];
  out[0] = n;
  std::memcpy(out + 1, text + 1, n);
}

// Null comes back both for a null handle and for a failed copy. A caller that must tell them apart
// looks at the source handle, as VariableElement::MakeFormObject does. The clone call works on a
// local, so the caller's handle stays what it was.
Handle CopyOfHandle(Handle h) {
  if (h == nullptr) return nullptr;
  Handle copy = h;
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

// The product is formed in 32 bits before the division, and the quotient is cut toward zero: 15 at
// 50 percent gives 7, and -15 gives -7. Scaling down and up again therefore need not restore a
// value.
int16_t ScaleValue(int16_t v, int16_t percent) { return int16_t(int32_t(v) * percent / 100); }

// Lets a method make several reads in a row and test the cursor once at the end.
OSErr Damaged(const ByteCursor& in) { return in.Failed() ? kFormDamaged : OSErr(0); }

// Clearing the handle keeps a later FreeIf or a destructor from freeing it twice.
void FreeIf(Handle& h) {
  if (h != nullptr) FreeHandle(h);
  h = nullptr;
}

}  // namespace

void SetLookResolver(LookResolver resolver) { gLookResolver = resolver; }

// The border style is part of the test alone and is not passed on: look 0 with a border still asks
// the resolver, look 0 without one gives 0 at once.
uint64_t ResolveLook(int16_t lookNumber, int16_t borderStyle) {
  if ((lookNumber == 0 && borderStyle == 0) || gLookResolver == nullptr) return 0;
  return gLookResolver(lookNumber);
}

// --- FormElement ----------------------------------------------------------

FormElement::FormElement(FormDocument* owner) : document(owner) {}
FormElement::~FormElement() = default;

void FormElement::GetFrameRect(Rect* out) const {
  *out = rect;
  // Border styles 1 and 2 add one unit on each side, 3 to 5 add two, others none. A rectangle from
  // 10 to 20 with style 3 becomes 8 to 22.
  const int16_t grow = (borderStyle == 1 || borderStyle == 2) ? 1 : (borderStyle >= 3 && borderStyle <= 5) ? 2 : 0;
  out->top = int16_t(out->top - grow);
  out->left = int16_t(out->left - grow);
  out->bottom = int16_t(out->bottom + grow);
  out->right = int16_t(out->right + grow);
}

// Each edge is scaled by itself, so position and size change together: left 15 and right 25 at 50
// percent become 7 and 12. The whole flag makes no difference here; PictureElement uses it.
void FormElement::Scale(int16_t percent, bool whole) {
  rect.top = ScaleValue(rect.top, percent);
  rect.left = ScaleValue(rect.left, percent);
  rect.bottom = ScaleValue(rect.bottom, percent);
  rect.right = ScaleValue(rect.right, percent);
}

// Copies the length byte and the characters in use, not the full name buffer. The rectangle goes
// in as it stands; shapes and grids replace it afterwards with a normalised one.
void FormElement::FillHead(Handle record) const {
  FormObjectHead* head = ObjectHead(record);
  head->objectFlag = objectFlag;
  std::memcpy(head->name, name, size_t(name[0]) + 1);
  head->rect = rect;
}

OSErr FormElement::ReadRect(ByteCursor& in) {
  rect.top = in.I16();
  rect.left = in.I16();
  rect.bottom = in.I16();
  rect.right = in.I16();
  return Damaged(in);
}

void FormElement::WriteRect(ByteSink& out) const {
  out.I16(rect.top);
  out.I16(rect.left);
  out.I16(rect.bottom);
  out.I16(rect.right);
}

// --- Shapes ---------------------------------------------------------------

void ShapeElement::TakeDraw(const FormDraw& d) {
  std::memcpy(fillPattern, d.fillPattern, 8);
  std::memcpy(framePattern, d.framePattern, 8);
  penWidth = d.penWidth;
  penHeight = d.penHeight;
  foreColor = d.foreColor;
  backColor = d.backColor;
  filled = d.filled;
  hasFrame = d.hasFrame;
  penHidden = d.penHidden;
}

// The reverse of TakeDraw. A setting missing from either of the two would be lost between reading
// a shape and writing it.
FormDraw ShapeElement::Draw() const {
  FormDraw d;
  std::memcpy(d.fillPattern, fillPattern, 8);
  std::memcpy(d.framePattern, framePattern, 8);
  d.penWidth = penWidth;
  d.penHeight = penHeight;
  d.foreColor = foreColor;
  d.backColor = backColor;
  d.filled = filled;
  d.hasFrame = hasFrame;
  d.penHidden = penHidden;
  return d;
}

// The rectangle is required; the name, look and flag are read only while bytes remain, so a chunk
// that ends after the rectangle is complete. A chunk that ends in the middle of a value is still
// caught by the last test.
OSErr ShapeElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  TakeDraw(state.draw);
  if (ReadRect(in) != 0) return kFormDamaged;
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  if (!in.AtEnd()) {
    // The look number takes 32 bits in the chunk, of which the low 16 are kept.
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  if (!in.AtEnd()) objectFlag = in.U8();
  return Damaged(in);
}

OSErr ShapeElement::WriteChunk(FormWriter& out) {
  // The drawing settings must come before the object, because the reader gives each shape the ones
  // it saw last.
  if (OSErr err = out.WriteDrawIfChanged(Draw()); err != 0) return err;
  ByteSink b(false);
  WriteRect(b);
  b.PString(name);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.U8(objectFlag);
  return out.PutChunk(ChunkId(), b);
}

void ShapeElement::FillShape(ShapeObject* s) const {
  s->penWidth = penWidth;
  s->penHeight = penHeight;
  s->filled = filled;
  s->penHidden = penHidden;
  std::memcpy(s->fillPattern, fillPattern, 8);
  std::memcpy(s->framePattern, framePattern, 8);
  if (!hasFrame) {
    // The missing frame is not copied as a flag here. Instead the first four bytes of the frame
    // pattern are overwritten with 1, 2, 3 and 4, and the other four keep their values.
    s->framePattern[0] = 0x01, s->framePattern[1] = 0x02, s->framePattern[2] = 0x03, s->framePattern[3] = 0x04;
  }
  s->foreColor = foreColor;
  s->backColor = backColor;
}

Handle ShapeElement::MakeFormObject() {
  Handle h = NewShapeObject(GetKind());
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* s = ObjectAs<ShapeObject>(h);
  FillShape(s);
  // Records keep their rectangle normalised; a line remembers whether it
  // runs from the bottom left to the top right.
  Rect r = rect;
  // Both directions are noted before the swaps, which destroy them.
  const bool flipV = r.top > r.bottom;
  const bool flipH = r.left > r.right;
  if (flipV) std::swap(r.top, r.bottom);
  if (flipH) std::swap(r.left, r.right);
  if (GetKind() == kObjLine) {
    // For a line, filled holds the direction instead of a fill. From top 50, left 10 to bottom 20,
    // right 90 only the vertical order is reversed, which gives 1. With both orders reversed it is
    // the same diagonal as with none, which gives 0.
    s->filled = uint8_t(flipV != flipH ? 1 : 0);
    if (borderStyle == 0) {
      // An upright or level line would have an empty rectangle, so it is widened by the pen: left
      // and right both 40 with a pen of 2 become 40 and 42. A single point grows to the right
      // only.
      if (r.left == r.right) {
        r.right = int16_t(r.right + penWidth);
      } else if (r.top == r.bottom) {
        r.bottom = int16_t(r.bottom + penHeight);
      }
    }
  }
  // Replaces the rectangle FillHead stored, which may still have its edges reversed.
  s->head.rect = r;
  s->lookProc = ResolveLook(lookNumber, borderStyle);
  s->borderStyle = borderStyle;
  return h;
}

OSErr GridElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  TakeDraw(state.draw);
  // Unlike the other shapes, a grid chunk must hold all its fields: nothing here is skipped at the
  // end of the data, and a short chunk is refused.
  if (ReadRect(in) != 0 || !ReadName(in, name)) return kFormDamaged;
  lookNumber = int16_t(in.I32());
  borderStyle = in.I16();
  objectFlag = in.U8();
  stepH = in.I16();
  stepV = in.I16();
  return Damaged(in);
}

OSErr GridElement::WriteChunk(FormWriter& out) {
  if (OSErr err = out.WriteDrawIfChanged(Draw()); err != 0) return err;
  ByteSink b(false);
  WriteRect(b);
  b.PString(name);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.U8(objectFlag);
  b.I16(stepH);
  b.I16(stepV);
  return out.PutChunk(ChunkId(), b);
}

Handle GridElement::MakeFormObject() {
  Handle h = NewGridObject();
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* g = ObjectAs<GridObject>(h);
  // A grid record is not a ShapeObject, so the values pass through a temporary one. That way the
  // rule FillShape has for a missing frame applies to grids as well.
  ShapeObject shape{};
  FillShape(&shape);
  g->penWidth = shape.penWidth;
  g->penHeight = shape.penHeight;
  g->filled = shape.filled;
  g->penHidden = shape.penHidden;
  std::memcpy(g->fillPattern, shape.fillPattern, 8);
  std::memcpy(g->framePattern, shape.framePattern, 8);
  g->foreColor = foreColor;
  g->backColor = backColor;
  Rect r = rect;
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  g->head.rect = r;
  g->stepH = stepH;
  g->stepV = stepV;
  g->lookProc = ResolveLook(lookNumber, borderStyle);
  g->borderStyle = borderStyle;
  return h;
}

// --- Pictures -------------------------------------------------------------

PictureElement::~PictureElement() {
  FreeIf(picture);
  FreeIf(second);
}

OSErr PictureElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  if (ReadRect(in) != 0) return kFormDamaged;
  const int32_t size = in.I32();
  // The picture's size is checked against the chunk before room is made.
  if (in.Failed() || size < 0 || size > in.Left()) return kFormDamaged;
  Handle h = AllocHandle(size);
  if (h == nullptr) return LastMemoryError() != 0 ? LastMemoryError() : OSErr(-108);
  in.Raw(*h, size);
  // Ten bytes make five 16-bit words, the size word and the four edges. A picture shorter than
  // that has only its whole words swapped: with 7 bytes, three words change and the last byte
  // stays.
  if (state.bigEndian) {
    // The picture's size word and frame are kept in machine order.
    for (int32_t at = 0; at + 2 <= size && at < 10; at += 2) {
      std::swap((*h)[at], (*h)[at + 1]);
    }
  }
  // The old picture goes only now that its replacement has been filled. From here the element owns
  // the new one, so the error returns below need not free it.
  FreeIf(picture);
  picture = h;
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  if (!in.AtEnd()) transparent = in.U8();
  if (!in.AtEnd()) objectFlag = in.U8();
  if (!in.AtEnd()) pictureDisplay = in.U8();
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  return Damaged(in);
}

OSErr PictureElement::WriteChunk(FormWriter& out) {
  ByteSink b(false);
  WriteRect(b);
  // No picture is written as size 0, and the bytes go out as they are held, without a swap.
  const int32_t size = picture != nullptr ? HandleByteSize(picture) : 0;
  b.I32(size);
  if (size > 0) b.Raw(*picture, size);
  b.PString(name);
  b.U8(transparent);
  b.U8(objectFlag);
  b.U8(pictureDisplay);
  b.I32(lookNumber);
  b.I16(borderStyle);
  return out.PutChunk(ChunkId(), b);
}

Handle PictureElement::MakeFormObject() {
  Handle h = NewPictureObject(kObjPicture);
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* p = ObjectAs<PictureObject>(h);
  // The record takes the picture over.
  p->picture = BitsFromHandle(picture);
  // Without this the destructor would free the picture the record now uses. When the record cannot
  // be made, the method returns earlier and the element keeps its picture.
  picture = nullptr;
  p->transparent = transparent;
  p->pictureDisplay = pictureDisplay;
  return h;
}

// Unless whole is set, the picture moves but keeps its size: left 100 and right 140 at 50 percent
// become 50 and 90.
void PictureElement::Scale(int16_t percent, bool whole) {
  if (whole) {
    FormElement::Scale(percent, whole);
    return;
  }
  const int16_t top = ScaleValue(rect.top, percent);
  const int16_t left = ScaleValue(rect.left, percent);
  // The far edges move by the difference between new and old origin, so they must be worked out
  // before the origin is overwritten.
  rect.bottom = int16_t(rect.bottom + (top - rect.top));
  rect.right = int16_t(rect.right + (left - rect.left));
  rect.top = top;
  rect.left = left;
}

// The chunk names the picture by number and name and carries no picture data. Everything up to the
// transparent byte is required, the rest optional.
OSErr LibraryPictureElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  if (ReadRect(in) != 0) return kFormDamaged;
  pictureNumber = in.I16();
  if (!ReadName(in, pictureName) || !ReadName(in, name)) return kFormDamaged;
  transparent = in.U8();
  if (!in.AtEnd()) objectFlag = in.U8();
  if (!in.AtEnd()) pictureDisplay = in.U8();
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  return Damaged(in);
}

OSErr LibraryPictureElement::WriteChunk(FormWriter& out) {
  ByteSink b(false);
  WriteRect(b);
  b.I16(pictureNumber);
  b.PString(pictureName);
  b.PString(name);
  b.U8(transparent);
  b.U8(objectFlag);
  b.U8(pictureDisplay);
  return out.PutChunk(ChunkId(), b);
}

Handle LibraryPictureElement::MakeFormObject() {
  Handle h = NewPictureObject(kObjLibraryPicture);
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* p = ObjectAs<PictureObject>(h);
  p->transparent = transparent;
  p->pictureNumber = pictureNumber;
  std::memcpy(p->pictureName, pictureName, size_t(pictureName[0]) + 1);
  p->pictureDisplay = pictureDisplay;
  return h;
}

// --- Texts ----------------------------------------------------------------

TextElement::~TextElement() { FreeIf(text); }

FormFont TextElement::Font() const {
  return FormFont{fontNumber, fontSize, justification, styleBits, styleSheet, styleLineHeight};
}

OSErr TextElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  // The text chunk has no font fields; the settings of the last font chunk are copied, so a later
  // one does not change this element. The fill pattern, in contrast, comes from the chunk itself.
  fontNumber = state.font.fontNumber;
  fontSize = state.font.fontSize;
  justification = state.font.justification;
  styleBits = state.font.style;
  styleSheet = state.font.styleSheet;
  if (ReadRect(in) != 0 || !in.Raw(fillPattern, 8)) return kFormDamaged;
  filled = in.U8();
  const int32_t length = in.I32();
  // Records count text in 16 bits; a length the chunk cannot hold is damage.
  if (in.Failed() || length < 0 || length > in.Left() || length > 0x7FFF) return kFormDamaged;
  Handle h = AllocHandle(length);
  if (h == nullptr) return LastMemoryError() != 0 ? LastMemoryError() : OSErr(-108);
  in.Raw(*h, length);
  // The former text is released only after the new one has been read in full.
  FreeIf(text);
  text = h;
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  if (!in.AtEnd()) objectFlag = in.U8();
  if (!in.AtEnd()) {
    foreColor = StoredColor(in.I32());
    backColor = StoredColor(in.I32());
  }
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  return Damaged(in);
}

OSErr TextElement::WriteChunk(FormWriter& out) {
  // The font settings go out ahead of the text that takes them over on reading. UseFont is told
  // the number even when no new font chunk was needed.
  if (OSErr err = out.WriteFontIfChanged(Font()); err != 0) return err;
  out.UseFont(fontNumber);
  ByteSink b(false);
  WriteRect(b);
  b.Raw(fillPattern, 8);
  b.U8(filled);
  const int32_t length = text != nullptr ? HandleByteSize(text) : 0;
  b.I32(length);
  if (length > 0) b.Raw(*text, length);
  b.PString(name);
  b.U8(objectFlag);
  b.I32(foreColor);
  b.I32(backColor);
  b.I32(lookNumber);
  b.I16(borderStyle);
  return out.PutChunk(ChunkId(), b);
}

Handle TextElement::MakeFormObject() {
  Handle h = NewTextObject(GetKind());
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* t = ObjectAs<TextObject>(h);
  std::memcpy(t->fillPattern, fillPattern, 8);
  t->textStyle = uint8_t(styleBits);
  t->fontNumber = fontNumber;
  t->fontSize = fontSize;
  t->justification = justification;
  t->foreColor = foreColor;
  t->backColor = backColor;
  t->filled = filled;
  // The record takes the text over.
  t->textLength = text != nullptr ? int16_t(HandleByteSize(text)) : 0;
  t->text = BitsFromHandle(text);
  // The length above had to be taken while the element still held the handle. Clearing it keeps
  // the destructor from freeing the record's text.
  text = nullptr;
  t->lookProc = ResolveLook(lookNumber, borderStyle);
  t->borderStyle = borderStyle;
  // Works on the record alone, so the text and its length must already be in place.
  ExpandTextReference(h);
  return h;
}

void TextElement::Scale(int16_t percent, bool whole) {
  FormElement::Scale(percent, whole);
  // Only a style sheet number of -1 lets the size scale; with another number the text keeps its
  // font size while its rectangle changes.
  if (styleSheet == -1) fontSize = ScaleValue(fontSize, percent);
}

// --- Groups ---------------------------------------------------------------

GroupElement::~GroupElement() {
  // The group owns its members. A member that is a group destroys its own members in turn, so this
  // loop follows siblings alone.
  FormElement* member = firstMember;
  while (member != nullptr) {
    FormElement* following = member->next;
    delete member;
    member = following;
  }
}

// Reads the group's own values. The members are not in this chunk; the document reader adds them
// from the group form that follows it.
OSErr GroupElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  if (ReadRect(in) != 0) return kFormDamaged;
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  if (!in.AtEnd()) objectFlag = in.U8();
  return Damaged(in);
}

OSErr GroupElement::WriteChunk(FormWriter& out) {
  ByteSink b(false);
  WriteRect(b);
  b.PString(name);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.U8(objectFlag);
  OSErr err = out.PutChunk(ChunkId(), b);
  // The group form must come directly after the group's chunk, because the reader attaches it to
  // the element read last. A group without members still gets an empty form.
  if (err == 0) err = out.BeginGroup();
  for (FormElement* member = firstMember; err == 0 && member != nullptr; member = member->next) {
    err = member->WriteChunk(out);
    // The method follows its member at once, since the reader gives a method chunk to the element
    // before it. Members without a method, id 0, get no such chunk.
    if (err == 0 && out.CarriesMethods() && member->IsActive()) {
      const int16_t method = static_cast<ActiveElement*>(member)->methodId;
      if (method != 0) err = out.WriteMethod(method);
    }
  }
  if (err == 0) err = out.EndGroup();
  return err;
}

Handle GroupElement::MakeFormObject() {
  Handle h = NewGroupObject();
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* g = ObjectAs<GroupObject>(h);
  g->lookProc = ResolveLook(lookNumber, borderStyle);
  g->borderStyle = borderStyle;
  return h;
}

void GroupElement::Scale(int16_t percent, bool whole) {
  FormElement::Scale(percent, whole);
  // Members hold rectangles of their own and do not follow the group by themselves. A group among
  // them passes the call on to its members.
  for (FormElement* member = firstMember; member != nullptr; member = member->next) member->Scale(percent, whole);
}

// --- Subform areas --------------------------------------------------------

SubformElement::~SubformElement() { FreeIf(owned); }

OSErr SubformElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  // Everything up to the second form name is required; only the two bytes after it may be missing.
  if (ReadRect(in) != 0 || !ReadName(in, name)) return kFormDamaged;
  lookNumber = int16_t(in.I32());
  borderStyle = in.I16();
  subformWord = in.I16();
  subformTable = in.I16();
  if (!ReadName(in, detailFormName) || !ReadName(in, listFormName)) return kFormDamaged;
  if (!in.AtEnd()) objectFlag = in.U8();
  if (!in.AtEnd()) subformByte = in.U8();
  return Damaged(in);
}

OSErr SubformElement::WriteChunk(FormWriter& out) {
  ByteSink b(false);
  WriteRect(b);
  b.PString(name);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.I16(subformWord);
  b.I16(subformTable);
  b.PString(detailFormName);
  b.PString(listFormName);
  b.U8(objectFlag);
  b.U8(subformByte);
  return out.PutChunk(ChunkId(), b);
}

Handle SubformElement::MakeFormObject() {
  Handle h = NewSubformObject();
  if (h == nullptr) return nullptr;
  FillHead(h);
  auto* s = ObjectAs<SubformObject>(h);
  s->subformWord = subformWord;
  s->subformTable = subformTable;
  // Both names are copied with their length byte. The chunk holds the detail name before the list
  // name, so keep the two apart when changing the layout.
  std::memcpy(s->listFormName, listFormName, size_t(listFormName[0]) + 1);
  std::memcpy(s->detailFormName, detailFormName, size_t(detailFormName[0]) + 1);
  s->lookProc = ResolveLook(lookNumber, borderStyle);
  s->borderStyle = borderStyle;
  return h;
}

void SubformElement::GetFrameRect(Rect* out) const {
  FormElement::GetFrameRect(out);
  // The same 16 units ActiveElement adds for a scroll bar, but here without a condition and after
  // the border has been added.
  out->right = int16_t(out->right + 16);
}

// --- Active elements ------------------------------------------------------

ActiveElement::ActiveElement(FormDocument* owner) : FormElement(owner) {}

ActiveElement::~ActiveElement() { FreeIf(options); }

FormFont ActiveElement::Font() const {
  return FormFont{fontNumber, fontSize, justification, styleBits, styleSheet, styleLineHeight};
}

void ActiveElement::GetFrameRect(Rect* out) const {
  FormElement::GetFrameRect(out);
  if (hasScrollBar) out->right = int16_t(out->right + 16);
}

void ActiveElement::Scale(int16_t percent, bool whole) {
  FormElement::Scale(percent, whole);
  if (styleSheet == -1) fontSize = ScaleValue(fontSize, percent);
}

OSErr ActiveElement::ReadHead(FormReadState& state, ByteCursor& in) {
  // The pending SATT block becomes this element's; the state forgets it.
  FreeIf(options);
  // Ownership moves from the state to this element, so the block serves one active element and the
  // next starts without options. It happens before the first read that can fail, and the
  // destructor frees the block in that case.
  options = state.pendingOptions;
  state.pendingOptions = nullptr;
  fontNumber = state.font.fontNumber;
  fontSize = state.font.fontSize;
  justification = state.font.justification;
  styleBits = state.font.style;
  styleSheet = state.font.styleSheet;
  foreColor = state.draw.foreColor;
  backColor = state.draw.backColor;
  if (ReadRect(in) != 0) return kFormDamaged;
  // The two entry bytes travel as one 16-bit word: a swapped file has them
  // exchanged.
  uint8_t bytes[2] = {in.U8(), in.U8()};
  // The calls in the braces run from left to right, so bytes[0] is the first byte of the chunk's
  // pair.
  if (state.bigEndian) std::swap(bytes[0], bytes[1]);
  entryByte1 = bytes[0];
  entryByte2 = bytes[1];
  wordC = in.I16();
  refNumber = in.I16();
  methodId = in.I16();
  if (!in.PString(displayFormat)) return kFormDamaged;
  // The format is padded to an even number of bytes, counting its length byte: 4 characters take 5
  // bytes and one filler, 3 characters take 4 and none. WriteHead adds the filler by the same
  // rule; if the two differed, all later fields would shift.
  if ((1 + displayFormat[0]) % 2 != 0) in.Skip(1);
  return Damaged(in);
}

void ActiveElement::WriteHead(ByteSink& out) const {
  WriteRect(out);
  out.U8(entryByte1);
  out.U8(entryByte2);
  out.I16(wordC);
  out.I16(refNumber);
  out.I16(methodId);
  out.PString(displayFormat);
  if ((1 + displayFormat[0]) % 2 != 0) out.U8(0);
}

// False means that the chunk ends before the tail, and the caller then picks a default event mask.
// Once begun, the tail is read in full, and a short one shows up in the caller's test of the
// cursor.
bool ActiveElement::ReadTail(FormReadState& state, ByteCursor& in) {
  if (in.AtEnd()) return false;
  eventMask = uint32_t(in.I32());
  // Four flags share one byte, lowest bit first: a value of 11 sets enterable, modifiable and
  // styleBit3 and leaves styleBit2 at 0.
  const uint8_t bits = in.U8();
  enterable = bits & 1;
  modifiable = (bits >> 1) & 1;
  styleBit2 = (bits >> 2) & 1;
  styleBit3 = (bits >> 3) & 1;
  objectFlag = in.U8();
  hasScrollBar = in.U8();
  const uint32_t words = uint32_t(in.I32());
  // The two words are read in each case to keep the cursor in step, but kept only when reading for
  // the program.
  if (state.options.forProgram) {
    refWord1 = int16_t(words >> 16);
    refWord2 = int16_t(words & 0xFFFF);
  }
  transparent = in.U8();
  extraValue = in.I32();
  // A scroll bar rules out transparency, whatever the chunk says.
  if (hasScrollBar) transparent = 0;
  return true;
}

void ActiveElement::WriteTail(ByteSink& out) const {
  out.I32(int32_t(eventMask));
  // The flags must be 0 or 1 here; a larger value would spill into the neighbouring bits.
  out.U8(uint8_t(enterable | (modifiable << 1) | (styleBit2 << 2) | (styleBit3 << 3)));
  out.U8(objectFlag);
  out.U8(hasScrollBar);
  // The pair is written only when the reference number and both words are nonzero; otherwise a
  // single 0 takes its place, so the length stays the same.
  const bool words = refNumber != 0 && refWord1 != 0 && refWord2 != 0;
  // The casts to 16 unsigned bits keep a negative low word from filling the high half: the words 1
  // and -2 give 0x0001FFFE.
  out.I32(words ? int32_t((uint32_t(uint16_t(refWord1)) << 16) | uint16_t(refWord2)) : 0);
  out.U8(transparent);
  out.I32(extraValue);
}

OSErr ActiveElement::WriteAttributes(FormWriter& out) const {
  // An active element has only the two colours of a drawing setting. Starting from the last one
  // written leaves the other values as they were, so a new chunk is due only for a change of
  // colour.
  FormDraw draw = out.HasDraw() ? out.LastDraw() : FormDraw{};
  draw.foreColor = foreColor;
  draw.backColor = backColor;
  OSErr err = out.WriteDrawIfChanged(draw);
  if (err == 0) err = out.WriteFontIfChanged(Font());
  out.UseFont(fontNumber);
  // Options are written last, directly before the object; the reader keeps them pending until the
  // next active element takes them.
  if (err == 0 && options != nullptr) err = out.WriteOptions(options);
  return err;
}

OSErr ActiveElement::RecordOptions(Handle* out) const {
  *out = nullptr;
  // Success with a null handle means that the record needs no options.
  if (options == nullptr && !hasScrollBar) return 0;
  Handle h = options != nullptr ? CopyOfHandle(options) : NewObjectOptions();
  if (h == nullptr) return LastMemoryError() != 0 ? LastMemoryError() : OSErr(-108);
  // Changes the record's copy, never the element's own options. A scroll bar alone is reason
  // enough to make a new block for this setting.
  if (hasScrollBar) reinterpret_cast<ObjectOptions*>(*h)->optionC = 1;
  *out = h;
  return 0;
}

// --- Fields ---------------------------------------------------------------

OSErr FieldElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  if (OSErr err = ReadHead(state, in); err != 0) return err;
  fieldNumber = in.I16();
  tableNumber = in.I16();
  eventMaskByte = in.U8();
  fieldByte = in.U8();
  if (in.Failed()) return kFormDamaged;
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  // A chunk without a tail has no event mask. The older mask byte then decides between the entry
  // default and the general one.
  if (!ReadTail(state, in)) eventMask = eventMaskByte != 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
  return Damaged(in);
}

OSErr FieldElement::WriteChunk(FormWriter& out) {
  if (OSErr err = WriteAttributes(out); err != 0) return err;
  ByteSink b(false);
  WriteHead(b);
  b.I16(fieldNumber);
  b.I16(tableNumber);
  b.U8(eventMaskByte);
  b.U8(fieldByte);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.PString(name);
  WriteTail(b);
  return out.PutChunk(ChunkId(), b);
}

void FieldElement::AdjustToVersion(int16_t version, bool forProgram) {
  // Version 0 counts every field as enterable and modifiable. Versions 1 and 2 have no separate
  // modifiable state, so it follows enterable whatever the tail held.
  if (version == 0) enterable = modifiable = 1;
  if (version < 3) modifiable = enterable;
}

Handle FieldElement::MakeFormObject() {
  Handle options = nullptr;
  // Made before the record, so that a failure leaves no half-filled record behind. If the record
  // then fails, this copy is the one thing to free.
  if (RecordOptions(&options) != 0) return nullptr;
  Handle h = NewFieldObject(displayFormat);
  if (h == nullptr) {
    FreeIf(options);
    return nullptr;
  }
  FillHead(h);
  auto* f = ObjectAs<FieldObject>(h);
  f->textStyle = uint8_t(styleBits);
  f->fontNumber = fontNumber;
  f->fontSize = fontSize;
  f->fieldNumber = fieldNumber;
  f->entryByte1 = entryByte1;
  f->tableNumber = uint8_t(tableNumber);
  f->justification = uint8_t(justification);
  f->entryByte2 = entryByte2;
  f->foreColor = foreColor;
  // Transparency is passed on as back colour -2 in place of the element's colour, besides the flag
  // set below.
  f->backColor = transparent ? -2 : backColor;
  f->methodId = methodId;
  f->lookProc = ResolveLook(lookNumber, borderStyle);
  f->borderStyle = borderStyle;
  f->enterable = enterable;
  f->modifiable = modifiable;
  f->options = BitsFromHandle(options);
  f->refNumber = refNumber;
  f->refWord1 = refWord1;
  f->refWord2 = refWord2;
  f->eventMask = eventMask;
  f->transparentEntry = transparent;
  f->extraValue = extraValue;
  return h;
}

// --- Variables ------------------------------------------------------------

VariableElement::VariableElement(FormDocument* owner) : ActiveElement(owner) {
  // A new variable is named "<kind name><n>" from the program's texts.
  Str255 base;
  GetIndexedString(base, 803, 67);
  char number[12];
  const int n = std::snprintf(number, sizeof number, "%d", int(++gVariableNameCounter));
  const int room = 31 - base[0];
  // With a base name of 29 characters two places are left, so number 123 is cut to 12. A base of
  // 31 or more leaves none.
  const int take = n < room ? n : (room > 0 ? room : 0);
  CopyP(variableName, base, 31);
  std::memcpy(variableName + 1 + variableName[0], number, size_t(take));
  variableName[0] = uint8_t(variableName[0] + take);
}

VariableElement::~VariableElement() { FreeIf(defaultStyle); }

int16_t VariableElement::ClassNumber() const {
  static const int16_t kByType[30] = {13, 13, 14, 22, 20, 28, 25, 16, 17, 24, 35, 100, 33, 34, 32,
                                      0,  31, 29, 15, 21, 23, 28, 19, 26, 30, 27, 28,  18, 14, 36};
  // Types outside 0 to 29 give 0, as does type 15, which ReadChunk turns into 0 when it meets it.
  return displayType >= 0 && displayType < 30 ? kByType[displayType] : 0;
}

// An interprocess variable gets the prefix <>, which is not part of the stored name. With a name
// of 31 characters the result needs 34 bytes including the length.
void VariableElement::GetVariableName(StringPtr out) const {
  out[0] = 0;
  if (interprocess) {
    out[0] = 2;
    out[1] = '<';
    out[2] = '>';
  }
  std::memcpy(out + 1 + out[0], variableName + 1, variableName[0]);
  out[0] = uint8_t(out[0] + variableName[0]);
}

OSErr VariableElement::ReadChunk(FormReadState& state, ByteCursor& in) {
  if (OSErr err = ReadHead(state, in); err != 0) return err;
  const uint8_t blockLength = in.U8();
  if (in.Failed() || blockLength > in.Left()) return kFormDamaged;
  variableName[0] = 0;
  // A block longer than the 32 bytes a name can fill leaves the name empty, but it is still
  // skipped below and the read goes on.
  if (blockLength <= 32 && blockLength >= 1) {
    const uint8_t* block = in.Here();
    // A name longer than its block is no name.
    if (block[0] < blockLength && block[0] <= 31) std::memcpy(variableName, block, size_t(block[0]) + 1);
    // A compact reference (5 bytes: kind, 32-bit value) of kind 1 or 7
    // holds a number in the writer's byte order.
    if (state.bigEndian && variableName[0] == 5 && (variableName[1] == 1 || variableName[1] == 7)) {
      // Reverses the four value bytes: 00 00 01 2C becomes 2C 01 00 00, which is 300 with the low
      // byte first.
      std::swap(variableName[2], variableName[5]);
      std::swap(variableName[3], variableName[4]);
    }
  }
  // Moves by the whole block, whatever part of it was used as a name, so that the next field is
  // found.
  in.Skip(blockLength);
  displayType = in.I32();
  if (displayType == 15) displayType = 0;
  action = in.I32();
  interprocess = in.U8();
  typeByteA = in.U8();
  typeByteB = in.U8();
  typeByteC = in.U8();
  in.Skip(2);
  typeByte1 = in.U8();  // two bytes, never swapped
  typeByte2 = in.U8();
  typeWord = in.I16();
  // These two were read to keep the place in the chunk; their stored values are dropped.
  typeByteA = 0;
  typeByteC = 0;
  if (in.Failed()) return kFormDamaged;
  if (!in.AtEnd()) {
    lookNumber = int16_t(in.I32());
    borderStyle = in.I16();
  }
  if (!in.AtEnd() && !ReadName(in, name)) return kFormDamaged;
  if (!ReadTail(state, in)) eventMask = displayType == 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
  bool current = false;
  if (!in.AtEnd()) variableByte = in.U8();
  if (!in.AtEnd()) current = in.U8() == 1;
  if (in.Failed()) return kFormDamaged;
  // WriteChunk ends each variable with a byte of 1. A chunk without that mark gets border style 1
  // for type 23 if it has none, while a marked one keeps its missing border.
  if (displayType == 23 && !current && borderStyle == 0) borderStyle = 1;
  return 0;
}

OSErr VariableElement::WriteChunk(FormWriter& out) {
  if (OSErr err = WriteAttributes(out); err != 0) return err;
  ByteSink b(false);
  WriteHead(b);
  // The name is padded with zeros to at least 8 bytes: 3 characters make 4 bytes and a block of 8,
  // 12 characters make a block of 13. The longest name, 31 characters, just fills the 32-byte
  // buffer.
  const uint8_t blockLength = uint8_t(variableName[0] + 1 < 8 ? 8 : variableName[0] + 1);
  b.U8(blockLength);
  uint8_t block[32] = {};
  std::memcpy(block, variableName, size_t(variableName[0]) + 1);
  b.Raw(block, blockLength);
  b.I32(displayType);
  b.I32(action);
  b.U8(interprocess);
  b.U8(typeByteA);
  b.U8(typeByteB);
  b.U8(typeByteC);
  b.U8(0);
  b.U8(0);
  b.U8(typeByte1);
  b.U8(typeByte2);
  b.I16(typeWord);
  b.I32(lookNumber);
  b.I16(borderStyle);
  b.PString(name);
  WriteTail(b);
  b.U8(variableByte);
  b.U8(1);
  OSErr err = out.PutChunk(ChunkId(), b);
  if (err == 0 && defaultStyle != nullptr) {
    ByteSink list(false);
    // The tag is written as a number so that its byte order shows the reader that of the string
    // count. The chunk must follow its variable, to which the reader attaches it.
    list.I32(int32_t(FourCC("STR#")));
    list.Raw(*defaultStyle, HandleByteSize(defaultStyle));
    err = out.PutChunk(kChunkDefaultStyle, list);
  }
  return err;
}

void VariableElement::AdjustToVersion(int16_t version, bool forProgram) {
  if (version == 0) enterable = 1;
  if (version <= 2) {
    // Must come before enterable is cleared below: a variable of type 2 read outside the program
    // with enterable 1 ends up modifiable but not enterable.
    modifiable = enterable;
    const bool entryType = displayType == 0 || displayType == 1 || displayType == 11 || displayType == 21 ||
                           displayType == 23 || displayType == 25 || displayType == 26;
    if (!forProgram && !entryType) enterable = 0;
  }
}

Handle VariableElement::MakeFormObject() {
  Handle options = nullptr;
  if (RecordOptions(&options) != 0) return nullptr;
  Handle style = CopyOfHandle(defaultStyle);
  // A null copy is an error only when there was a list to copy.
  if (defaultStyle != nullptr && style == nullptr) {
    FreeIf(options);
    return nullptr;
  }
  Str255 format;
  // The reference is expanded in a copy, so the element keeps the short form for the next write.
  std::memcpy(format, displayFormat, size_t(displayFormat[0]) + 1);
  ExpandStringReference(format);
  Handle h = NewVariableObject(format);
  if (h == nullptr) {
    FreeIf(options);
    FreeIf(style);
    return nullptr;
  }
  FillHead(h);
  auto* v = ObjectAs<VariableObject>(h);
  const uint8_t type = uint8_t(displayType);
  // Actions 12 to 14 are not enterable in the record, whatever the element says.
  v->enterable = (action >= 12 && action <= 14) ? 0 : enterable;
  v->modifiable = modifiable;
  v->fontNumber = fontNumber;
  v->textStyle = uint8_t(styleBits);
  v->fontSize = fontSize;
  v->entryByte1 = entryByte1;
  v->justification = uint8_t(justification);
  v->foreColor = foreColor;
  // Only types 0 and 1 show transparency through the back colour; other types keep their colour
  // and carry just the flag.
  v->backColor = (transparent && type <= 1) ? -2 : backColor;
  v->displayType = type;
  v->action = uint8_t(action);
  v->methodId = methodId;
  v->entryByte2 = type > 1 ? 1 : entryByte2;
  v->typeByte1 = typeByte1;
  v->typeByte2 = typeByte2;
  v->typeWord = typeWord;
  v->lookProc = ResolveLook(lookNumber, borderStyle);
  v->borderStyle = borderStyle;
  v->options = BitsFromHandle(options);
  v->typeByteC = typeByteC;
  // Uses the record's enterable value, so the action rule above must have been applied: type 21
  // with action 13 gives 0, while type 25 gives 1 in each case.
  v->linkedEntry = type == 25 ? 1 : (type == 21 || type == 23) ? v->enterable : 0;
  v->interprocess = interprocess;
  // Types 6 and 23 have a scroll bar in the record even when the element has none.
  v->hasScrollBar = (type == 6 || type == 23) ? 1 : hasScrollBar;
  v->refNumber = refNumber;
  v->refWord1 = refWord1;
  v->refWord2 = refWord2;
  std::memcpy(v->variableName, variableName, size_t(variableName[0]) + 1);
  v->eventMask = eventMask;
  v->defaultStyle = BitsFromHandle(style);
  v->transparentEntry = transparent;
  v->extraValue = extraValue;
  return h;
}

// --- Factory --------------------------------------------------------------

FormElement* NewElementForChunk(FourCharCode id, FormDocument* document) {
  // The caller owns the new element, and an unknown id gives null. The ids are the same as in
  // ReadObjectChunk, so a new object kind has to be added in both places.
  switch (id) {
    case FourCC("RECT"): return new RectElement(document);
    case FourCC("RRCT"): return new RoundRectElement(document);
    case FourCC("OVAL"): return new OvalElement(document);
    case FourCC("LINE"): return new LineElement(document);
    case FourCC("GRID"): return new GridElement(document);
    case FourCC("PICT"): return new PictureElement(document);
    case FourCC("SPIC"): return new LibraryPictureElement(document);
    case FourCC("TEXT"): return new TextElement(document);
    case FourCC("GRPB"): return new GroupBoxElement(document);
    case FourCC("GRUP"): return new GroupElement(document);
    case FourCC("MULT"): return new SubformElement(document);
    case FourCC("FILD"): return new FieldElement(document);
    case FourCC("VAR "): return new VariableElement(document);
    default: return nullptr;
  }
}
