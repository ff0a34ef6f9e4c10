/*
 * Creates, deletes, reorders, reads and changes the objects of an area, and fills host arrays with
 * the tables and fields available to it. An object's number is its slot in the document's object
 * list, while front-to-back order is a separate chain of links through the records. Commands that
 * take an object number check it against that chain before touching the record. The property and
 * style setters edit a copy of the record and store it back whole. The area lock does not cover
 * the object list, so records are looked up again after calls that can allocate.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_tracking.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_formats.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

int16_t* ObjI16(const VTCommandCall& call, int n) { return static_cast<int16_t*>(call.params[n - 1]); }
int32_t* ObjI32(const VTCommandCall& call, int n) { return static_cast<int32_t*>(call.params[n - 1]); }
StringPtr ObjStr(const VTCommandCall& call, int n) { return static_cast<StringPtr>(call.params[n - 1]); }
VTTextParam* ObjText(const VTCommandCall& call, int n) { return static_cast<VTTextParam*>(call.params[n - 1]); }
TaggedValue* ObjArray(const VTCommandCall& call, int n) { return static_cast<TaggedValue*>(call.params[n - 1]); }

// Restores the flags found on entry instead of unlocking, so nested locks work. There is no null
// test here, so commands that use it need an area.
class ObjAreaLock {
 public:
  explicit ObjAreaLock(Handle h) : h_(h), state_(GetHandleFlags(h)) { LockHandle(h); }
  ~ObjAreaLock() { SetHandleFlags(h_, state_); }
  ObjAreaLock(const ObjAreaLock&) = delete;
  ObjAreaLock& operator=(const ObjAreaLock&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

// Fetch the list through this again after a step that may have replaced it, such as saving undo,
// instead of keeping an old handle.
Handle ObjList(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

// A used record of the list (not a free slot).
bool ObjExists(Handle list, int32_t n) {
  if (list == nullptr || n < 0 || n >= VTObjects(list)->capacity) return false;
  // A freed slot still lies within the capacity, so the range test is not enough and the chain is
  // walked. The cost therefore grows with the number of objects.
  for (int32_t i = VTObjects(list)->firstObject; i >= 0; i = VTObjectAt(list, i)->next)
    if (i == n) return true;
  return false;
}

// Only sets marks on the area. Commands call it once their change to the list is complete.
void ObjChanged(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->modified = 1;
  c->contentDirty = c->contentChanged = 1;
}

// The limit leaves out the length byte, so the field must hold limit + 1 bytes: 32 for a limit of
// 31, 64 for a limit of 63.
void ObjCut(uint8_t* field, ConstStringPtr text, int limit) {
  const int n = std::min<int>(text[0], limit);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, text + 1, size_t(n));
}

// Copies the length byte and the text without a limit, so the target must have room for the
// longest text the source can hold.
void ObjCopy(StringPtr to, const uint8_t* from) { std::memcpy(to, from, size_t(from[0]) + 1); }

// Keeps the high byte of each 16-bit component, red on top: 0xFFFF, 0x8000, 0 becomes 0xFF8000.
int32_t ObjColourNumber(VTRGB c) { return ((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8); }
// Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF becomes
// 0xFFFF. Full intensity stays full, and ObjColourNumber gives the same number back.
VTRGB ObjColourOf(int32_t n) {
  return {uint16_t(((n >> 16) & 0xFF) * 257), uint16_t(((n >> 8) & 0xFF) * 257), uint16_t((n & 0xFF) * 257)};
}

// 7 is refused, both for a new object and for a change of kind.
bool ObjKnownKind(int32_t kind) { return (kind >= 1 && kind <= 6) || kind == 8; }

constexpr int16_t kObjPictureTail = 6;

}  // namespace

int32_t VTCountObjectsCommand(const VTCommandCall& call) {
  Handle list = ObjList(call.context);
  return *ObjI32(call, 2) != 0 ? VTCountSelected(list) : VTCountObjects(list);
}

// The array must already be a number array; it is resized to the number of objects found, and the
// numbers go in from element 1 in chain order.
int32_t VTListObjectsCommand(const VTCommandCall& call) {
  TaggedValue* out = ObjArray(call, 3);
  if (!VTIsNumberArray(out)) return kVTWrongKind;
  const bool selectedOnly = *ObjI32(call, 2) != 0;
  Handle list = ObjList(call.context);
  // The numbers are gathered first because the array's size has to be known before it is filled,
  // and resizing it can move memory.
  std::vector<int32_t> numbers;
  if (list != nullptr)
    for (int32_t i = VTObjects(list)->firstObject; i >= 0; i = VTObjectAt(list, i)->next)
      if (!selectedOnly || VTObjectAt(list, i)->selected) numbers.push_back(i);
  if (const OSErr err = VTResizeNumberArray(out, int32_t(numbers.size()))) return err;
  for (size_t k = 0; k < numbers.size(); ++k) VTSetNumberElement(out, int32_t(k + 1), numbers[k]);
  return 0;
}

int32_t VTGetObjectCommand(const VTCommandCall& call) {
  Handle list = ObjList(call.context);
  const int32_t n = *ObjI32(call, 2);
  if (!ObjExists(list, n)) return kVTNoObject;
  // Holding a reference into the list is fine here, as the lines below just copy values and
  // allocate nothing.
  const VTObjectRecord& o = *VTObjectAt(list, n);
  ObjCopy(ObjStr(call, 3), o.objectName);
  *ObjI16(call, 4) = o.bounds.top;
  *ObjI16(call, 5) = o.bounds.left;
  *ObjI16(call, 6) = o.bounds.bottom;
  *ObjI16(call, 7) = o.bounds.right;
  *ObjI32(call, 8) = o.kind;
  *ObjI32(call, 9) = o.objectFlags;
  *ObjI32(call, 10) = o.order;
  *ObjI16(call, 11) = o.selected;
  *ObjI16(call, 12) = o.tableNumber;
  *ObjI16(call, 13) = o.fieldNumber;
  *ObjI16(call, 14) = o.variableType;
  *ObjI32(call, 15) = o.variableElement;
  *ObjI16(call, 16) = o.recordMode;
  ObjCopy(ObjStr(call, 17), o.recordVariable);
  *ObjI16(call, 18) = o.rowCount;
  *ObjI16(call, 19) = o.columnCount;
  *ObjI16(call, 20) = o.hOffset;
  *ObjI16(call, 21) = o.vOffset;
  return 0;
}

// Each flag bit marks a group of parameters to apply; the others are ignored. Changes are made on
// a copy and stored at the end, so the list keeps the old record until the new one is complete.
int32_t VTSetObjectCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2), flags = *ObjI32(call, 3);
  if (!ObjExists(ObjList(call.context), n)) return kVTNoObject;
  ObjAreaLock locked(call.context);
  VTObjectRecord o = *VTObjectAt(ObjList(call.context), n);
  const int32_t oldKind = o.kind;
  const VTRect bounds{*ObjI16(call, 5), *ObjI16(call, 6), *ObjI16(call, 7), *ObjI16(call, 8)};
  // The checks below use the kind the object will have, so one call can turn an object into a
  // field and set its table and field numbers: flags 0x24 with the field kind pass for a former
  // rectangle.
  const int32_t kind = (flags & 0x4) ? *ObjI32(call, 9) : o.kind;
  // Every check first: a failed one changes nothing.
  if ((flags & 0x2) && !(bounds.top < bounds.bottom && bounds.left < bounds.right)) return kVTOutOfRange;
  if ((flags & 0x4) && !ObjKnownKind(kind)) return kVTOutOfRange;
  if ((flags & 0x20) && !(kind == kVTField && *ObjI16(call, 13) > 0 && *ObjI16(call, 14) > 0)) return kVTOutOfRange;
  if ((flags & 0x40) && !(kind == kVTVariable && *ObjI16(call, 15) >= 1 && *ObjI16(call, 15) <= 3))
    return kVTOutOfRange;
  if ((flags & 0x80) &&
      !((kind == kVTField || kind == kVTVariable) && *ObjI16(call, 17) >= 0 && *ObjI16(call, 17) <= 4))
    return kVTOutOfRange;
  if ((flags & 0x100) && !(kind == kVTRectangle && *ObjI16(call, 19) >= 0 && *ObjI16(call, 20) >= 0))
    return kVTOutOfRange;

  (void)VTSaveUndo(call.context, kVTUndoObjects);
  StringPtr name = ObjStr(call, 4);
  // An empty name counts as no name, even with its flag set, so the old name stays or the field
  // reference below supplies one.
  const bool named = (flags & 0x1) && name[0] != 0;
  if (named) ObjCut(o.objectName, name, 31);
  if (flags & 0x2) o.bounds = bounds;
  if (flags & 0x4) {
    o.kind = kind;
    const bool textOrPicture = (oldKind == kVTText || oldKind == kVTPicture) && (kind == kVTText || kind == kVTPicture);
    // Text and pictures keep their content in the same handle but in different forms, so the old
    // content cannot carry over. For a picture, text part 4 of the extras is emptied as well,
    // since it belongs to the picture content.
    if (textOrPicture && oldKind != kind) {
      VTFreeHandle(&o.contentHandle);
      if (oldKind == kVTPicture && o.extrasHandle != nullptr) {
        const VTTextParam empty{0, nullptr};
        (void)VTParamToTextPart(&empty, 4, &o.extrasHandle);
      }
    }
  }
  if (flags & 0x8) o.objectFlags = *ObjI32(call, 10);
  if (flags & 0x10) o.selected = *ObjI16(call, 12) != 0;
  if (flags & 0x20) {
    o.tableNumber = *ObjI16(call, 13);
    o.fieldNumber = *ObjI16(call, 14);
  }
  if (flags & 0x40) {
    o.variableType = *ObjI16(call, 15);
    o.variableElement = int16_t(*ObjI32(call, 16));
  }
  if (flags & 0x80) {
    o.recordMode = *ObjI16(call, 17);
    ObjCut(o.recordVariable, ObjStr(call, 18), 31);
  }
  if (flags & 0x100) {
    o.rowCount = *ObjI16(call, 19);
    o.columnCount = *ObjI16(call, 20);
  }
  if (flags & 0x200) {
    o.hOffset = *ObjI16(call, 21);
    o.vOffset = *ObjI16(call, 22);
  }
  if (flags & 0x20) {
    // The source index belonged to the former field, so it is reset before the new one is looked
    // up.
    o.sourceIndex = -1;
    VTResolveObjectSource(call.context, &o);
    // Without a given name the object is named after its field, and that name is also written back
    // to parameter 4, so the caller's string needs room for 31 characters.
    if (!named) {
      Str255 reference;
      reference[0] = 0;
      (void)VTFieldReferenceText(o.tableNumber, o.fieldNumber, reference);
      ObjCut(o.objectName, reference, 31);
      ObjCopy(name, o.objectName);
    }
  }
  // A variable's source is looked up again after a new name or a new variable type.
  if (o.kind == kVTVariable && (flags & (0x1 | 0x40))) {
    o.sourceIndex = -1;
    VTResolveObjectSource(call.context, &o);
  }
  *VTObjectAt(ObjList(call.context), n) = o;
  ObjChanged(call.context);
  return 0;
}

// Object number -1 stands for the area's defaults for new objects. Those are put into an empty
// record so that one block of code can answer for both cases.
int32_t VTGetObjectStyleCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  const VTAreaContext& c = *VTContext(call.context);
  VTObjectRecord o{};
  if (n == -1) {
    ObjCut(o.fontName, c.defaultFont, 31);
    o.fontSize = c.defaultFontSize;
    o.fontStyle = c.defaultFontStyle;
    o.textAlign = c.defaultTextAlign;
    o.foreColor = c.defaultForeColor;
    o.backColor = c.defaultBackColor;
    o.framePattern = c.defaultFramePattern;
    o.fillPattern = c.defaultFillPattern;
    o.lineWidth = c.defaultLineWidth;
  } else {
    if (!ObjExists(ObjList(call.context), n)) return kVTNoObject;
    o = *VTObjectAt(ObjList(call.context), n);
  }
  // The default font is answered in full from the area, because the copy in the record is cut to
  // 31 characters.
  if (n == -1) VTCopyText(ObjStr(call, 3), c.defaultFont);
  else ObjCopy(ObjStr(call, 3), o.fontName);
  *ObjI16(call, 4) = o.fontSize;
  *ObjI16(call, 5) = o.fontStyle;
  *ObjI16(call, 6) = o.textAlign;
  // For the area defaults this answers an empty string, as the record started out zeroed.
  ObjCopy(ObjStr(call, 7), o.displayFilter);
  *ObjI32(call, 8) = o.foreColor.red;
  *ObjI32(call, 9) = o.foreColor.green;
  *ObjI32(call, 10) = o.foreColor.blue;
  *ObjI32(call, 11) = o.backColor.red;
  *ObjI32(call, 12) = o.backColor.green;
  *ObjI32(call, 13) = o.backColor.blue;
  *ObjI16(call, 14) = o.framePattern;
  *ObjI16(call, 15) = o.fillPattern;
  *ObjI16(call, 16) = o.lineWidth;
  *ObjI32(call, 17) = ObjColourNumber(o.foreColor);
  *ObjI32(call, 18) = ObjColourNumber(o.backColor);
  return 0;
}

// Unlike VTSetObjectCommand, a value out of range does not stop the call: that one setting is
// skipped, the valid ones are still applied, and the result reports the error.
int32_t VTSetObjectStyleCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2), flags = *ObjI32(call, 3);
  const bool area = n == -1;
  if (!area && !ObjExists(ObjList(call.context), n)) return kVTNoObject;
  ObjAreaLock locked(call.context);
  // Undo covers objects, so changing the area defaults saves none.
  if (!area) (void)VTSaveUndo(call.context, kVTUndoObjects);
  VTAreaContext* c = VTContext(call.context);
  VTObjectRecord o = area ? VTObjectRecord{} : *VTObjectAt(ObjList(call.context), n);
  // Both cases load their present values into the same locals, so a setting whose flag is clear is
  // stored back unchanged.
  int16_t size = area ? c->defaultFontSize : o.fontSize, style = area ? c->defaultFontStyle : o.fontStyle;
  int16_t align = area ? c->defaultTextAlign : o.textAlign, lineWidth = area ? c->defaultLineWidth : o.lineWidth;
  int16_t frame = area ? c->defaultFramePattern : o.framePattern, fill = area ? c->defaultFillPattern : o.fillPattern;
  VTRGB fore = area ? c->defaultForeColor : o.foreColor, back = area ? c->defaultBackColor : o.backColor;
  int32_t result = 0;
  bool fontChanged = false;
  const int16_t patterns = VTPatternCount();
  StringPtr font = ObjStr(call, 4);
  if ((flags & 0x1) && font[0] != 0) {
    if (area) VTCopyText(c->defaultFont, font);
    else ObjCut(o.fontName, font, 31);
    fontChanged = true;
  }
  // The host passes each component in 32 bits; the low 16 are used.
  auto component = [&call](int p) { return uint16_t(*ObjI32(call, p)); };
  if (flags & 0x2) fore = {component(9), component(10), component(11)};
  if (flags & 0x4) back = {component(12), component(13), component(14)};
  if (flags & 0x8) {
    const int16_t v = *ObjI16(call, 5);
    if (v >= 1 && v <= 144) {
      size = v;
      fontChanged = true;
    } else {
      result = kVTOutOfRange;
    }
  }
  if (flags & 0x10) {
    style = *ObjI16(call, 6);
    fontChanged = true;
  }
  // Patterns are numbered from 0, so with 10 patterns 9 is the last one accepted. A refused number
  // leaves the old pattern in place.
  auto pattern = [&](int p, int16_t* to) {
    const int16_t v = *ObjI16(call, p);
    if (v >= 0 && v < patterns) *to = v;
    else result = kVTOutOfRange;
  };
  if (flags & 0x20) pattern(15, &frame);
  if (flags & 0x40) pattern(16, &fill);
  if (flags & 0x80) {
    const int16_t v = *ObjI16(call, 7);
    if (v >= 1 && v <= 3) align = v;
    else result = kVTOutOfRange;
  }
  if (flags & 0x100) {
    const int16_t v = *ObjI16(call, 17);
    if (v >= 1 && v <= 9) lineWidth = v;
    else result = kVTOutOfRange;
  }
  if (flags & 0x200) {
    if (area) {
      // The area has no default display filter, so this setting needs an object.
      result = kVTOutOfRange;
    } else {
      ObjCut(o.displayFilter, ObjStr(call, 8), 63);
      o.modeIndex = VTDisplayFormatNumber(call.package, kVTDateKind, o.displayFilter);
    }
  }
  // Packed colours come after the separate components, so when both forms are given the packed one
  // wins.
  if (flags & 0x400) fore = ObjColourOf(*ObjI32(call, 18));
  if (flags & 0x800) back = ObjColourOf(*ObjI32(call, 19));
  c = VTContext(call.context);
  if (area) {
    c->defaultFontSize = size;
    c->defaultFontStyle = style;
    c->defaultTextAlign = align;
    c->defaultLineWidth = lineWidth;
    c->defaultFramePattern = frame;
    c->defaultFillPattern = fill;
    c->defaultForeColor = fore;
    c->defaultBackColor = back;
    c->modified = 1;
    // New defaults reach the area directly and the command ends here; the steps for a single
    // object below do not apply.
    c->redrawAll = 1;
    return result;
  }
  o.fontSize = size;
  o.fontStyle = style;
  o.textAlign = align;
  o.lineWidth = lineWidth;
  o.framePattern = frame;
  o.fillPattern = fill;
  o.foreColor = fore;
  o.backColor = back;
  const bool textKind = o.kind == kVTText || o.kind == kVTField || o.kind == kVTVariable;
  // A new font, size or style changes the height a line of text needs, so the bounds are adjusted
  // on the copy before it is stored. Flag 0x1000 keeps the bounds as they are.
  if (fontChanged && !(flags & 0x1000) && textKind) VTSnapTextHeight(&o);
  *VTObjectAt(ObjList(call.context), n) = o;
  ObjChanged(call.context);
  VTSyncPalette(call.context, true);
  return result;
}

// Fields and variables carry three texts, parts 1 to 3 of their extras, which go to parameters 3
// to 5.
int32_t VTGetObjectTextsCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  Handle list = ObjList(call.context);
  if (!ObjExists(list, n)) return kVTNoObject;
  const int32_t kind = VTObjectAt(list, n)->kind;
  if (kind != kVTField && kind != kVTVariable) return kVTWrongObjectKind;
  // The record is looked up on each pass, because handing out a text can allocate and so move the
  // list.
  for (int i = 0; i < 3; ++i)
    (void)VTTextPartToParam(VTObjectAt(ObjList(call.context), n)->extrasHandle, i + 1, ObjText(call, 3 + i));
  return 0;
}

int32_t VTSetObjectTextsCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  if (!ObjExists(ObjList(call.context), n)) return kVTNoObject;
  const int32_t kind = VTObjectAt(ObjList(call.context), n)->kind;
  if (kind != kVTField && kind != kVTVariable) return kVTWrongObjectKind;
  ObjAreaLock locked(call.context);
  for (int i = 0; i < 3; ++i) {
    // The call may replace the handle and may allocate. It gets the address of a local, since an
    // address inside the list could go stale during the call, and the result is then stored in a
    // freshly found record.
    Handle extras = VTObjectAt(ObjList(call.context), n)->extrasHandle;
    (void)VTParamToTextPart(ObjText(call, 3 + i), i + 1, &extras);
    VTObjectAt(ObjList(call.context), n)->extrasHandle = extras;
  }
  ObjChanged(call.context);
  return 0;
}

// A text object answers its content in parameter 4. A picture answers its data in parameter 3 and
// its text, part 4 of the extras, in parameter 4. Other kinds are refused.
int32_t VTGetObjectContentCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  if (!ObjExists(ObjList(call.context), n)) return kVTNoObject;
  const VTObjectRecord& o = *VTObjectAt(ObjList(call.context), n);
  if (o.kind == kVTText) return VTCopyHandleToText(o.contentHandle, ObjText(call, 4));
  if (o.kind != kVTPicture) return kVTWrongObjectKind;
  Handle* slot = static_cast<Handle*>(call.params[2]);
  const Handle picture = o.contentHandle;
  const int32_t size = picture ? HandleByteSize(picture) : 0;
  // A picture value is the picture's data and six bytes: 0, 0 and 1.
  const int32_t bytes = size > 0 ? size + kObjPictureTail : 0;
  if (*slot == nullptr && bytes > 0) {
    *slot = AllocHandle(bytes);
    if (*slot == nullptr) return LastMemoryError();
  } else if (*slot != nullptr) {
    // The handle the host lends stays the host's: an empty picture empties it.
    ResizeHandle(*slot, bytes);
    if (const OSErr err = LastMemoryError()) return err;
  }
  if (bytes > 0) {
    // Allocating or resizing the host's handle can move the list, so the record is found again
    // instead of using the reference from above.
    std::memcpy(**slot, *VTObjectAt(ObjList(call.context), n)->contentHandle, size_t(size));
    // The three 16-bit numbers follow the data directly, in the machine's own byte order.
    const int16_t tail[3] = {0, 0, 1};
    std::memcpy(**slot + size, tail, sizeof tail);
  }
  return VTTextPartToParam(VTObjectAt(ObjList(call.context), n)->extrasHandle, 4, ObjText(call, 4));
}

int32_t VTSetObjectContentCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  if (!ObjExists(ObjList(call.context), n)) return kVTNoObject;
  ObjAreaLock locked(call.context);
  const int32_t kind = VTObjectAt(ObjList(call.context), n)->kind;
  int32_t err = 0;
  if (kind == kVTText) {
    Handle content = VTObjectAt(ObjList(call.context), n)->contentHandle;
    err = VTCopyTextToHandle(ObjText(call, 4), &content);
    VTObjectAt(ObjList(call.context), n)->contentHandle = content;
  } else if (kind == kVTPicture) {
    const Handle given = *static_cast<Handle*>(call.params[2]);
    // Takes off the six bytes that VTGetObjectContentCommand adds, so a value of 106 bytes stores
    // 100. A missing value, or one of six bytes or fewer, removes the picture.
    const int32_t size = given ? HandleByteSize(given) - kObjPictureTail : 0;
    Handle content = VTObjectAt(ObjList(call.context), n)->contentHandle;
    if (size <= 0) {
      VTFreeHandle(&content);
    } else {
      // An existing handle is resized and kept. If memory runs out the command returns before the
      // record is touched, so the object keeps its handle.
      if (content == nullptr) content = AllocHandle(size);
      else ResizeHandle(content, size);
      if (content == nullptr || LastMemoryError() != 0) return LastMemoryError();
      std::memcpy(*content, *given, size_t(size));
    }
    // The handle may be new or freed, so it goes back into the record before the next call that
    // can allocate.
    VTObjectAt(ObjList(call.context), n)->contentHandle = content;
    Handle extras = VTObjectAt(ObjList(call.context), n)->extrasHandle;
    err = VTParamToTextPart(ObjText(call, 4), 4, &extras);
    VTObjectAt(ObjList(call.context), n)->extrasHandle = extras;
  } else {
    return kVTWrongObjectKind;
  }
  // The area is marked as changed even when copying a text failed, because a handle may already
  // have been replaced by then.
  ObjChanged(call.context);
  return err;
}

// Returns the new object's number, which is 0 or more, or an error. The record is built and
// checked in a local first, so a refused parameter leaves the list and the undo state alone.
int32_t VTNewObjectCommand(const VTCommandCall& call) {
  const int32_t kind = *ObjI32(call, 7);
  if (!ObjKnownKind(kind)) return kVTOutOfRange;
  ObjAreaLock locked(call.context);
  VTObjectRecord o{};
  // Sets the starting values; the parameters below override some of them, and the line width used
  // further down comes from here.
  VTInitNewObject(call.context, &o);
  StringPtr name = ObjStr(call, 2);
  if (name[0] != 0) ObjCut(o.objectName, name, 31);
  const VTRect bounds{*ObjI16(call, 3), *ObjI16(call, 4), *ObjI16(call, 5), *ObjI16(call, 6)};
  // A line may be given as its two ends: its thickness comes from its width.
  const bool line = kind == kVTLine;
  // A line may be flat in one direction but not in both: 10, 20 to 10, 120 is accepted, a single
  // point is not. Other kinds need a height and a width above 0.
  const bool ordered = line ? bounds.top <= bounds.bottom && bounds.left <= bounds.right &&
                                  (bounds.top < bounds.bottom || bounds.left < bounds.right)
                            : bounds.top < bounds.bottom && bounds.left < bounds.right;
  if (!ordered) return kVTOutOfRange;
  o.bounds = bounds;
  o.kind = kind;
  o.objectFlags = *ObjI32(call, 8);
  o.selected = *ObjI16(call, 9) != 0;
  o.hOffset = *ObjI16(call, 18);
  o.vOffset = *ObjI16(call, 19);
  if (kind == kVTField) {
    o.tableNumber = *ObjI16(call, 10);
    o.fieldNumber = *ObjI16(call, 11);
  }
  // A variable type outside 1 to 3 is passed over and the starting value kept, whereas a bad
  // record mode below refuses the object.
  if (kind == kVTVariable && *ObjI16(call, 12) >= 1 && *ObjI16(call, 12) <= 3) {
    o.variableType = *ObjI16(call, 12);
    o.variableElement = int16_t(*ObjI32(call, 13));
  }
  if (kind == kVTField || kind == kVTVariable) {
    if (*ObjI16(call, 14) < 0 || *ObjI16(call, 14) > 4) return kVTOutOfRange;
    o.recordMode = *ObjI16(call, 14);
    ObjCut(o.recordVariable, ObjStr(call, 15), 31);
  }
  if (kind == kVTRectangle) {
    if (*ObjI16(call, 16) < 0 || *ObjI16(call, 17) < 0) return kVTOutOfRange;
    o.rowCount = *ObjI16(call, 16);
    o.columnCount = *ObjI16(call, 17);
  }
  if (line) {
    // The longer side decides the direction and the shorter one becomes the thickness; equal sides
    // count as horizontal. Top 10, left 20, bottom 40, right 120 is 30 high and 100 wide, so with
    // 2 pixels the bottom becomes 12.
    const int16_t pixels = VTLineWidthPixels(o.lineWidth);
    if (o.bounds.bottom - o.bounds.top <= o.bounds.right - o.bounds.left)
      o.bounds.bottom = int16_t(o.bounds.top + pixels);
    else
      o.bounds.right = int16_t(o.bounds.left + pixels);
  }
  if (kind == kVTField || kind == kVTVariable) {
    // Needs the numbers, or the name and type, already in the record, so it comes after they are
    // filled in.
    o.sourceIndex = -1;
    VTResolveObjectSource(call.context, &o);
  }
  // A field takes its reference as its name, even when the caller gave one, and the name is
  // written back to parameter 2. That string therefore needs room for 31 characters.
  if (kind == kVTField) {
    Str255 reference;
    reference[0] = 0;
    (void)VTFieldReferenceText(o.tableNumber, o.fieldNumber, reference);
    ObjCut(o.objectName, reference, 31);
    ObjCopy(name, o.objectName);
  }
  (void)VTSaveUndo(call.context, kVTUndoObjects);
  const int32_t index = VTAddObject(ObjList(call.context), &o, o.selected ? 1 : 0);
  // The list did not take the object, so the palette and the change marks are left as they are.
  if (index < 0) return -108;
  VTSyncPalette(call.context, true);
  ObjChanged(call.context);
  return index;
}

int32_t VTDeleteObjectCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2);
  Handle list = ObjList(call.context);
  if (!ObjExists(list, n)) return kVTNoObject;
  ObjAreaLock locked(call.context);
  (void)VTSaveUndo(call.context, kVTUndoObjects);
  // Read again after the undo save, so the steps below work on the list the document holds now.
  list = ObjList(call.context);
  // Unlinking comes before freeing because it needs the neighbours recorded in the slot. The other
  // objects keep their slots, and with them their numbers.
  VTUnlinkObject(list, n);
  VTFreeObjectSlot(list, n);
  VTRenumberObjects(list);
  ObjChanged(call.context);
  VTContext(call.context)->redrawAll = 1;
  return 0;
}

// The destination is a code: -1 to the front, -2 to the back, -3 one step forward, -4 one step
// back.
int32_t VTMoveObjectCommand(const VTCommandCall& call) {
  const int32_t n = *ObjI32(call, 2), where = *ObjI32(call, 3);
  Handle list = ObjList(call.context);
  if (!ObjExists(list, n)) return kVTNoObject;
  if (where < -4 || where > -1) return kVTOutOfRange;
  ObjAreaLock locked(call.context);
  // The neighbours are noted before unlinking, as they are the anchors for a single step. In the
  // order a, b, c, moving c by -3 links it before b and gives a, c, b.
  const int32_t prev = VTObjectAt(list, n)->prev, next = VTObjectAt(list, n)->next;
  const bool moves = (where == -1 || where == -3) ? prev >= 0 : next >= 0;
  // An object already at the end it is moving towards is left alone: the call succeeds without an
  // undo step or a change mark.
  if (!moves) return 0;
  (void)VTSaveUndo(call.context, kVTUndoObjects);
  list = ObjList(call.context);
  VTUnlinkObject(list, n);
  switch (where) {
    case -1: VTLinkObject(list, n, kVTLinkFront, -1); break;
    case -2: VTLinkObject(list, n, kVTLinkBack, -1); break;
    case -3: VTLinkObject(list, n, kVTLinkBefore, prev); break;
    default: VTLinkObject(list, n, kVTLinkAfter, next); break;
  }
  VTRenumberObjects(list);
  ObjChanged(call.context);
  return 0;
}

// Moves a group to the front or the back and keeps the order in which the array lists it.
int32_t VTMoveObjectsCommand(const VTCommandCall& call) {
  const bool toFront = *ObjI32(call, 2) != 0;
  const TaggedValue* numbers = ObjArray(call, 3);
  if (!VTIsNumberArray(numbers)) return kVTWrongKind;
  // A count past the elements the array holds would read what is not there.
  const int32_t count = VTNumberArrayCount(numbers);
  Handle list = ObjList(call.context);
  // The whole array is checked before the first move, so one unknown number leaves the order
  // untouched.
  for (int32_t k = 1; k <= count; ++k)
    if (!ObjExists(list, VTNumberElement(numbers, k))) return kVTNoObject;
  if (count == 0) return 0;
  ObjAreaLock locked(call.context);
  (void)VTSaveUndo(call.context, kVTUndoObjects);
  list = ObjList(call.context);
  auto move = [list](int32_t n, int16_t where) {
    if (!ObjExists(list, n)) return;  // listed twice: already moved and still in the list
    VTUnlinkObject(list, n);
    VTLinkObject(list, n, where, -1);
  };
  // Each object goes in front of those moved before it, so the array is taken backwards: for 4, 7
  // the 7 moves first and then the 4, which leaves 4 foremost. Towards the back the array is taken
  // forwards for the same reason.
  if (toFront)
    for (int32_t k = count; k >= 1; --k) move(VTNumberElement(numbers, k), kVTLinkFront);
  else
    for (int32_t k = 1; k <= count; ++k) move(VTNumberElement(numbers, k), kVTLinkBack);
  VTRenumberObjects(list);
  ObjChanged(call.context);
  return 0;
}

namespace {

bool ObjNameArray(const TaggedValue* v) { return v != nullptr && v->tag == kTagFixedStringArray; }

// A fixed-length string array resized to count + 1 elements of its width,
// all empty (element 0 too), the count set and a current element past it
// reset.
OSErr ObjResizeNameArray(TaggedValue* v, int32_t count, int32_t* width) {
  Handle elements = ValueArrayElements(v);
  int16_t w = 0;
  // The first two bytes of the block hold the element width, and the elements follow. An odd width
  // is rounded up, so 31 becomes 32, and an empty array gets width 2, which leaves room for one
  // character.
  if (elements != nullptr && HandleByteSize(elements) >= 2) std::memcpy(&w, *elements, 2);
  w = int16_t((w + 1) & ~1);
  if (w <= 0) w = 2;
  // One extra element is for element 0: 3 names of width 32 take 4 * 32 + 2 = 130 bytes.
  const int32_t bytes = (count + 1) * w + 2;
  if (elements == nullptr) {
    elements = AllocHandle(bytes);
    if (elements == nullptr) return LastMemoryError();
    SetValueArrayElements(v, elements);
    std::memcpy(*elements, &w, 2);
  } else {
    ResizeHandle(elements, bytes);
    if (const OSErr err = LastMemoryError()) return err;
  }
  // Clearing sets each length byte to 0, so the elements read as empty strings until they are
  // filled.
  std::memset(*elements + 2, 0, size_t(bytes - 2));
  SetValueArrayCount(v, count);
  if (ValueArrayCurrent(v) > count) SetValueArrayCurrent(v, 0);
  *width = w;
  return 0;
}

// The name is cut to the width less its length byte. The array must already be sized by
// ObjResizeNameArray, with the width from there: element 1 at width 32 starts at byte 34.
void ObjSetNameElement(TaggedValue* v, int32_t i, int32_t width, ConstStringPtr name) {
  uint8_t* at = reinterpret_cast<uint8_t*>(*ValueArrayElements(v)) + 2 + i * width;
  at[0] = uint8_t(std::min<int32_t>(name[0], width - 1));
  std::memcpy(at + 1, name + 1, at[0]);
}

// Frees a record list of the structure lists when it goes.
struct ObjTempList {
  Handle h = nullptr;
  ~ObjTempList() {
    if (h) FreeHandle(h);
  }
};

}  // namespace

int32_t VTTableArraysCommand(const VTCommandCall& call) {
  TaggedValue* names = ObjArray(call, 2);
  TaggedValue* numbers = ObjArray(call, 3);
  // Both arrays are checked before either is resized, so a wrong kind leaves them as they were.
  if (!ObjNameArray(names) || !VTIsNumberArray(numbers)) return kVTWrongKind;
  const int32_t options = *ObjI32(call, 4);
  ObjTempList tables;
  int16_t n = 0;
  if (const OSErr err = VTGetTableList(call.context, options, &tables.h, &n)) return err;
  int32_t width = 0;
  if (const OSErr err = ObjResizeNameArray(names, n, &width)) return err;
  if (const OSErr err = VTResizeNumberArray(numbers, n)) return err;
  // Names from the report's own table menu: the number is its submenu.
  const bool submenus = (options & (kVTListReportMenu | kVTListAlternativeMenu)) == kVTListReportMenu;
  for (int16_t i = 0; i < n; ++i) {
    // The entry is copied out of its handle, so the calls below may move memory without disturbing
    // it.
    const VTTableEntry t = reinterpret_cast<const VTTableEntry*>(*tables.h)[i];
    ObjSetNameElement(names, i + 1, width, t.name);
    int32_t number = t.tableNumber;
    // An integer array has no room for both numbers and gets the submenu id alone. Otherwise table
    // 3 with submenu 40 gives 3 * 65536 + 40 = 196648.
    if (submenus) number = numbers->tag == kTagIntegerArray ? t.submenuId : int32_t(t.tableNumber) * 65536 + t.submenuId;
    VTSetNumberElement(numbers, i + 1, number);
  }
  return 0;
}

// Fills four arrays in step, so that element i of each describes the same field: its name, number,
// type and attributes. Parameter 2 gives the table and parameter 7 the options.
int32_t VTFieldArraysCommand(const VTCommandCall& call) {
  TaggedValue* names = ObjArray(call, 3);
  if (!ObjNameArray(names)) return kVTWrongKind;
  for (int p = 4; p <= 6; ++p)
    if (!VTIsNumberArray(ObjArray(call, p))) return kVTWrongKind;
  ObjTempList fields;
  int16_t n = 0;
  if (const OSErr err = VTGetFieldList(call.context, *ObjI16(call, 2), *ObjI32(call, 7), &fields.h, &n)) return err;
  int32_t width = 0;
  if (const OSErr err = ObjResizeNameArray(names, n, &width)) return err;
  // All three number arrays get their size before the first field is written. If one fails, the
  // command stops with the arrays before it already resized.
  for (int p = 4; p <= 6; ++p)
    if (const OSErr err = VTResizeNumberArray(ObjArray(call, p), n)) return err;
  for (int16_t i = 0; i < n; ++i) {
    const VTFieldEntry f = reinterpret_cast<const VTFieldEntry*>(*fields.h)[i];
    ObjSetNameElement(names, i + 1, width, f.name);
    VTSetNumberElement(ObjArray(call, 4), i + 1, f.fieldNumber);
    VTSetNumberElement(ObjArray(call, 5), i + 1, f.type);
    // Passed on unsigned, so attributes with the top bit set are handed over as 32768 and up
    // instead of as negative numbers.
    VTSetNumberElement(ObjArray(call, 6), i + 1, uint16_t(f.attributes));
  }
  return 0;
}
