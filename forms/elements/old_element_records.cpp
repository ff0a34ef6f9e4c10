// Elements read from the older single-record form (version 13): the
// document reader's counterpart of the run-time reader's older records.
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/elements/form_element.h"
#include "forms/format/old_records.h"
#include "forms/model/form_object.h"
#include "foundation/text/colour_codes.h"
#include "platform/mem/handles.h"

namespace {

// Groups nest at most this deep, as in the chunk form.
constexpr int32_t kOldGroupDepthLimit = 64;
thread_local int32_t gOldGroupDepth = 0;

int32_t UsedOrRefused(const ByteCursor& in, int32_t left) { return in.Failed() ? -1 : left - in.Left(); }

void OldColours(int16_t fore, int16_t back, int32_t* foreColor, int32_t* backColor) {
  ResolveColorCode(fore, back, foreColor, backColor);
}

}  // namespace

int32_t ShapeElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  penWidth = in.I16();
  penHeight = in.I16();
  filled = in.U8();
  penHidden = in.U8();
  in.Raw(fillPattern, 8);
  in.Raw(framePattern, 8);
  hasFrame = 1;  // the older form always draws with its frame pattern
  const int16_t fore = in.I16(), back = in.I16();
  OldColours(fore, back, &foreColor, &backColor);
  return UsedOrRefused(in, left);
}

int32_t GridElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  const int32_t used = ShapeElement::ReadOldRecord(bytes, left);
  if (used < 0) return -1;
  ByteCursor in(bytes + used, left - used, false);
  stepH = in.I16();
  stepV = in.I16();
  return in.Failed() ? -1 : used + 4;
}

int32_t TextElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  in.Raw(fillPattern, 8);
  styleBits = in.I16();
  fontNumber = in.I16();
  fontSize = in.I16();
  justification = in.I16();
  const int16_t fore = in.I16(), back = in.I16();
  const int16_t length = in.I16();
  if (in.Failed() || length < 0) return -1;
  OldColours(fore, back, &foreColor, &backColor);
  Handle characters = nullptr;
  if (ReadOldBytes(in, length, &characters) != 0) return -1;
  if (text != nullptr) FreeHandle(text);
  text = characters;
  return UsedOrRefused(in, left);
}

int32_t PictureElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  const int32_t size = in.I32();
  if (in.Failed()) return -1;
  Handle data = nullptr;
  if (ReadOldBytes(in, size, &data) != 0) return -1;
  if (picture != nullptr) FreeHandle(picture);
  picture = data;
  return UsedOrRefused(in, left);
}

int32_t SubformElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  subformWord = in.I16();
  in.Skip(2);
  subformTable = in.I16();
  if (!ReadOldFixedPString(in, listFormName, 16, 15) || !ReadOldFixedPString(in, detailFormName, 18, 17)) return -1;
  return UsedOrRefused(in, left);
}

int32_t GroupElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  if (!ReadOldRect(in, &rect) || gOldGroupDepth >= kOldGroupDepthLimit) return -1;
  ++gOldGroupDepth;
  bool stop = false;
  const int32_t used = ReadOldRecordChain(in.Here(), in.Left(), &firstMember, this, &stop);
  --gOldGroupDepth;
  if (used < 0) return -1;
  // The scrollable areas of a group scroll together: the last keeps the bar.
  VariableElement* lastArea = nullptr;
  for (FormElement* e = firstMember; e != nullptr; e = e->next) {
    auto* v = dynamic_cast<VariableElement*>(e);
    if (v == nullptr || v->displayType != 6) continue;
    v->hasScrollBar = 0;
    lastArea = v;
  }
  if (lastArea != nullptr) lastArea->hasScrollBar = 1;
  return 8 + used;
}

int32_t FieldElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  styleBits = in.I16();
  fontNumber = in.I16();
  fontSize = in.I16();
  fieldNumber = in.I16();
  entryByte1 = in.U8();
  tableNumber = in.U8();
  eventMaskByte = in.U8();
  justification = in.U8();
  entryByte2 = in.U8() != 0 ? 255 : 0;
  in.Skip(1);
  const int16_t fore = in.I16(), back = in.I16();
  methodId = in.I16();
  if (in.Failed() || !ReadOldPString(in, displayFormat)) return -1;
  OldColours(fore, back, &foreColor, &backColor);
  Handle block = nullptr;
  if (ReadOldOptions(in, &block, &refNumber) != 0) return -1;
  if (options != nullptr) FreeHandle(options);
  options = block;
  enterable = modifiable = 1;
  eventMask = eventMaskByte != 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
  return UsedOrRefused(in, left);
}

int32_t VariableElement::ReadOldRecord(const uint8_t* bytes, int32_t left) {
  ByteCursor in(bytes, left, false);
  ReadOldRect(in, &rect);
  if (!ReadOldFixedPString(in, variableName, 12, 11)) return -1;
  fontNumber = in.I16();
  styleBits = in.I16();
  fontSize = in.I16();
  entryByte1 = in.U8();
  justification = in.U8();
  const int16_t fore = in.I16(), back = in.I16();
  displayType = in.U8();
  action = in.U8();
  methodId = in.I16();
  const uint8_t entry2 = in.U8(), maskByte = in.U8();
  typeByte1 = in.U8();
  typeByte2 = in.U8();
  typeWord = in.I16();
  if (in.Failed() || !ReadOldPString(in, displayFormat)) return -1;
  OldColours(fore, back, &foreColor, &backColor);
  Handle block = nullptr;
  if (ReadOldOptions(in, &block, &refNumber) != 0) return -1;
  if (options != nullptr) FreeHandle(options);
  options = block;
  if (displayType == 15) displayType = 0;
  // A negative size marks a variable shared between processes.
  interprocess = fontSize < 0 ? 1 : 0;
  if (fontSize < 0) fontSize = int16_t(-fontSize);
  entryByte2 = displayType > 1 ? 1 : entry2;
  enterable = modifiable = (displayType == 0 || displayType == 11) ? 1 : 0;
  hasScrollBar = 1;
  eventMask = maskByte == 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
  return UsedOrRefused(in, left);
}

FormElement* NewElementForOldKind(uint8_t kind, FormDocument* document) {
  switch (kind) {
    case kObjRect: return new RectElement(document);
    case kObjRoundRect: return new RoundRectElement(document);
    case kObjOval: return new OvalElement(document);
    case kObjLine: return new LineElement(document);
    case kObjGrid: return new GridElement(document);
    case kObjText: return new TextElement(document);
    case kObjGroupBox: return new GroupBoxElement(document);
    case kObjPicture: return new PictureElement(document);
    case kObjGroup: return new GroupElement(document);
    case kObjSubform: return new SubformElement(document);
    case kObjField: return new FieldElement(document);
    case kObjVariable: return new VariableElement(document);
    default: return nullptr;
  }
}

int32_t ReadOldRecordChain(const uint8_t* bytes, int32_t left, FormElement** chain, FormElement* parent,
                           bool* stop) {
  int32_t at = 0;
  FormElement* last = *chain;
  while (last != nullptr && last->next != nullptr) last = last->next;
  for (;;) {
    if (left - at < 2) return -1;
    const uint8_t kind = bytes[at];
    if (kind == 0) return at + 2;
    FormElement* element = NewElementForOldKind(kind, nullptr);
    if (element == nullptr) {
      *stop = true;  // a kind this format does not hold: its size is unknown
      return at;
    }
    at += 2;
    const int32_t used = element->ReadOldRecord(bytes + at, left - at);
    if (used < 0) {
      delete element;
      return -1;
    }
    at += used;
    // A field beyond its table's fields names nothing and is left out.
    if (auto* field = dynamic_cast<FieldElement*>(element)) {
      Handle table = TableDescriptorOf(field->tableNumber);
      if (table != nullptr && field->fieldNumber > DescriptorFieldCount(table)) {
        delete element;
        continue;
      }
    }
    element->parent = parent;
    element->previous = last;
    if (last != nullptr) {
      last->next = element;
    } else {
      *chain = element;
    }
    last = element;
  }
}
