/*
 * Turns a form resource into a header with pages of linked objects, each page a chain of handles
 * joined through next. LoadFormObjects drives the work: it fetches the resource, hands it to the
 * chunk reader or to the older reader here, maps fonts, puts the inherited form's objects in
 * front, settles the window size, resolves variable names and finally publishes the form.
 * Inheritance calls LoadFormObjects again with a shared list of ids, which stops loops. Failures
 * come back as null with the code in LastOSError, except that id 0 gives null with no error.
 */
#include "forms/loading/form_loading.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/engine.h"
#include "forms/format/old_records.h"
#include "forms/model/form_object.h"
#include "forms/model/form_walk.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/resources/object_variable.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/colour_codes.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

// LoadFormObjects sets this for a load outside inheritance, once it has succeeded; a failed load
// leaves the earlier value in place.
Handle LastLoadedForm = nullptr;

namespace {
FormLoadedHook gFormLoaded = nullptr;
// Above 0 while a form is loaded to be inherited: its header is taken
// apart and freed at once, so it is neither the last loaded form nor shown
// to the debugger.
thread_local int32_t gInheritedLoads = 0;
}  // namespace

static InstallSlot formLoadedHookSlot("InstallFormLoadedHook", SlotNeed::kRequired);
void InstallFormLoadedHook(FormLoadedHook hook) {
  formLoadedHookSlot.Fill(hook != nullptr);
  gFormLoaded = hook;
}

namespace {
bool gDialogFormsFromStructure = false;
}  // namespace

// Answers the previous setting, so that a caller can switch it for a while and put it back.
bool SetDialogFormsFromStructure(bool on) {
  const bool previous = gDialogFormsFromStructure;
  gDialogFormsFromStructure = on;
  return previous;
}

// Reads a resource from the open structure, else from the program's own.
Handle FetchFormResource(ResType type, int16_t id, bool* fromStructure) {
  // A dialog's forms come from the open resource files, not the structure,
  // unless the dialog is on a project form.
  *fromStructure = StructureFileRefNum > 0 && (!CurrentFormRunState()->dialogFormMode || gDialogFormsFromStructure);
  if (!*fromStructure) return FetchResource(type, id);
  // The structure file is current only for this one read; the earlier file is put back whether or
  // not the resource was found.
  const int16_t previous = RFCurrentFile();
  RFUseFile(StructureFileRefNum);
  Handle h = RFGetResource(type, id, true);
  RFUseFile(previous);
  return h;
}

namespace {

// Reads the digits from from up to but not including to. An empty range, another character or a
// value above 32767 fails and leaves *out alone; testing the limit at each digit also keeps the
// 32-bit value from overflowing.
bool ReadNumber(const uint8_t* text, int32_t from, int32_t to, int16_t* out) {
  if (from >= to) return false;
  int32_t value = 0;
  for (int32_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return false;
  }
  *out = int16_t(value);
  return true;
}

}  // namespace

// A static text that is a string reference shows the string it names.
void ExpandTextReference(Handle textObject) {
  auto* t = ObjectAs<TextObject>(textObject);
  Handle text = HandleFromBits(t->text);
  // The shortest reference, such as ":1,2", has 4 characters, and 255 is the most that the length
  // byte of a Str255 can hold.
  if (text == nullptr || t->textLength < 4 || t->textLength > 255 || (*text)[0] != ':') return;
  Str255 reference;
  reference[0] = uint8_t(t->textLength);
  std::memcpy(reference + 1, *text, reference[0]);
  if (ExpandStringReference(reference) <= 1) return;
  // If the resize fails, the object keeps its old text and length. After it the object is reached
  // again through its handle, so no pointer taken before the resize is used.
  ResizeHandle(text, reference[0]);
  if (LastMemoryError() != 0) return;
  std::memcpy(*text, reference + 1, reference[0]);
  ObjectAs<TextObject>(textObject)->textLength = reference[0];
}

namespace {

// --- The older single-record form ---------------------------------------

struct OldReader {
  ByteCursor in;
  Handle first = nullptr;
  Handle last = nullptr;
  bool stop = false;  // a kind this reader does not know ends the reading
  OSErr error = 0;

  void Append(Handle h) {
    if (last != nullptr) {
      ObjectHead(last)->next = BitsFromHandle(h);
    } else {
      first = h;
    }
    last = h;
  }
  // Keeps the first error, since later ones usually follow from it, and answers false so that it
  // can end an || expression.
  bool Fail(OSErr e) {
    if (error == 0) error = e;
    return false;
  }
  bool Rect(::Rect* r) { return ReadOldRect(in, r); }
  // A text of n bytes padded to an even length, into a new handle.
  Handle TextBytes(int32_t n) {
    Handle h = nullptr;
    const OSErr err = ReadOldBytes(in, n, &h);
    if (err != 0) Fail(err);
    return h;
  }
  bool PStringEven(uint8_t* out) { return ReadOldPString(in, out) || Fail(kFormDamaged); }
  bool FixedPString(uint8_t* out, int32_t bytes, int32_t max) {
    return ReadOldFixedPString(in, out, bytes, max) || Fail(kFormDamaged);
  }
  void Colors(int16_t fore, int16_t back, int32_t* foreColor, int32_t* backColor) {
    ResolveColorCode(fore, back, foreColor, backColor);
  }
  // The options part of fields and variables.
  bool Options(Handle* options, int16_t* refNumber) {
    const OSErr err = ReadOldOptions(in, options, refNumber);
    return err == 0 || Fail(err);
  }

  Handle Shape(uint8_t kind) {
    // The object is made before its data is read, and a short read is not tested here: Records
    // looks at the cursor afterwards and frees the object.
    Handle h = kind == kObjGrid ? NewGridObject() : NewShapeObject(kind);
    if (h == nullptr) return Fail(-108), nullptr;
    ::Rect r;
    Rect(&r);
    // The reads must stay in the order of the record's fields; declarators in one declaration are
    // evaluated from left to right, so this line takes the width first.
    const int16_t penW = in.I16(), penH = in.I16();
    const uint8_t filled = in.U8(), hidden = in.U8();
    uint8_t fill[8] = {}, frame[8] = {};
    in.Raw(fill, 8);
    in.Raw(frame, 8);
    const int16_t fore = in.I16(), back = in.I16();
    int32_t foreColor = 0, backColor = 0;
    Colors(fore, back, &foreColor, &backColor);
    if (kind == kObjGrid) {
      auto* g = ObjectAs<GridObject>(h);
      g->penWidth = penW, g->penHeight = penH, g->filled = filled, g->penHidden = hidden;
      std::memcpy(g->fillPattern, fill, 8);
      std::memcpy(g->framePattern, frame, 8);
      g->foreColor = foreColor, g->backColor = backColor;
      g->stepH = in.I16();
      g->stepV = in.I16();
    } else {
      auto* s = ObjectAs<ShapeObject>(h);
      s->penWidth = penW, s->penHeight = penH, s->filled = filled, s->penHidden = hidden;
      std::memcpy(s->fillPattern, fill, 8);
      std::memcpy(s->framePattern, frame, 8);
      s->foreColor = foreColor, s->backColor = backColor;
    }
    ObjectHead(h)->rect = r;
    return h;
  }

  Handle Text(uint8_t kind) {
    ::Rect r;
    Rect(&r);
    uint8_t fill[8] = {};
    in.Raw(fill, 8);
    const int16_t style = in.I16(), font = in.I16(), size = in.I16(), just = in.I16();
    const int16_t fore = in.I16(), back = in.I16();
    const int16_t length = in.I16();
    // Tested before the length is used, as the text is read and allocated before the object that
    // will hold it. Until t->text is set the handle belongs to this method, which frees it if the
    // object cannot be made.
    if (in.Failed() || length < 0) return Fail(kFormDamaged), nullptr;
    Handle text = TextBytes(length);
    if (text == nullptr) return nullptr;
    Handle h = NewTextObject(kind);
    if (h == nullptr) {
      FreeHandle(text);
      return Fail(-108), nullptr;
    }
    auto* t = ObjectAs<TextObject>(h);
    t->head.rect = r;
    std::memcpy(t->fillPattern, fill, 8);
    t->textStyle = uint8_t(style), t->fontNumber = font, t->fontSize = size, t->justification = just;
    int32_t foreColor = 0, backColor = 0;
    Colors(fore, back, &foreColor, &backColor);
    t->foreColor = foreColor, t->backColor = backColor;
    t->text = BitsFromHandle(text);
    t->textLength = length;
    // Needs text and textLength already in place, because it reads the reference from them and
    // writes the expanded string back.
    ExpandTextReference(h);
    return h;
  }

  Handle Picture() {
    ::Rect r;
    Rect(&r);
    const int32_t size = in.I32();
    if (in.Failed()) return Fail(kFormDamaged), nullptr;
    Handle picture = TextBytes(size);
    if (picture == nullptr) return nullptr;
    Handle h = NewPictureObject(kObjPicture);
    if (h == nullptr) {
      FreeHandle(picture);
      return Fail(-108), nullptr;
    }
    ObjectHead(h)->rect = r;
    ObjectAs<PictureObject>(h)->picture = BitsFromHandle(picture);
    return h;
  }

  Handle Subform() {
    ::Rect r;
    Rect(&r);
    const int16_t word = in.I16();
    in.Skip(2);
    const int16_t table = in.I16();
    Str31 list = {0}, detail = {0};
    // Each name fills a fixed space in the record whatever its length: 16 bytes for up to 15
    // characters, then 18 for up to 17.
    if (!FixedPString(list, 16, 15) || !FixedPString(detail, 18, 17)) return nullptr;
    Handle h = NewSubformObject();
    if (h == nullptr) return Fail(-108), nullptr;
    auto* s = ObjectAs<SubformObject>(h);
    s->head.rect = r;
    s->subformWord = word, s->subformTable = table;
    std::memcpy(s->listFormName, list, 32);
    std::memcpy(s->detailFormName, detail, 32);
    return h;
  }

  Handle Field() {
    ::Rect r;
    Rect(&r);
    const int16_t style = in.I16(), font = in.I16(), size = in.I16(), fieldNumber = in.I16();
    const uint8_t entry1 = in.U8(), table = in.U8(), maskByte = in.U8(), just = in.U8(), entry2 = in.U8();
    in.Skip(1);
    const int16_t fore = in.I16(), back = in.I16(), method = in.I16();
    Str255 format = {0};
    if (in.Failed() || !PStringEven(format)) return Fail(kFormDamaged), nullptr;
    // Done before the object is made, because NewFieldObject takes the finished format.
    ExpandStringReference(format);
    Handle options = nullptr;
    int16_t refNumber = 0;
    if (!Options(&options, &refNumber)) return nullptr;
    Handle h = NewFieldObject(format);
    if (h == nullptr) {
      if (options != nullptr) FreeHandle(options);
      return Fail(-108), nullptr;
    }
    auto* f = ObjectAs<FieldObject>(h);
    f->head.rect = r;
    f->textStyle = uint8_t(style), f->fontNumber = font, f->fontSize = size, f->fieldNumber = fieldNumber;
    f->entryByte1 = entry1, f->tableNumber = table, f->justification = just;
    f->entryByte2 = entry2 != 0 ? 255 : 0;
    int32_t foreColor = 0, backColor = 0;
    Colors(fore, back, &foreColor, &backColor);
    f->foreColor = foreColor, f->backColor = backColor;
    f->methodId = method;
    f->enterable = f->modifiable = 1;
    f->options = BitsFromHandle(options);
    f->refNumber = refNumber;
    // A nonzero byte picks the entry mask here, whereas in Variable a zero byte does.
    f->eventMask = maskByte != 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
    return h;
  }

  Handle Variable() {
    ::Rect r;
    Rect(&r);
    Str31 name = {0};
    if (!FixedPString(name, 12, 11)) return nullptr;
    const int16_t font = in.I16(), style = in.I16();
    int16_t size = in.I16();
    const uint8_t entry1 = in.U8(), just = in.U8();
    const int16_t fore = in.I16(), back = in.I16();
    uint8_t type = in.U8();
    const uint8_t action = in.U8();
    const int16_t method = in.I16();
    const uint8_t entry2 = in.U8(), maskByte = in.U8();
    // A braced list is evaluated from left to right, so the two bytes arrive in record order.
    uint8_t typeBytes[2] = {in.U8(), in.U8()};
    const int16_t typeWord = in.I16();
    Str255 format = {0};
    if (in.Failed() || !PStringEven(format)) return Fail(kFormDamaged), nullptr;
    ExpandStringReference(format);
    Handle options = nullptr;
    int16_t refNumber = 0;
    if (!Options(&options, &refNumber)) return nullptr;
    Handle h = NewVariableObject(format);
    if (h == nullptr) {
      if (options != nullptr) FreeHandle(options);
      return Fail(-108), nullptr;
    }
    // Folded into 0 before the type tests below, so a type 15 variable also becomes enterable and
    // modifiable.
    if (type == 15) type = 0;
    auto* v = ObjectAs<VariableObject>(h);
    v->head.rect = r;
    std::memcpy(v->variableName, name, 32);
    v->fontNumber = font, v->textStyle = uint8_t(style);
    // The sign of the size carries the interprocess flag: -12 means size 12 with interprocess set.
    if (size < 0) {
      size = int16_t(-size);
      v->interprocess = 1;
    }
    v->fontSize = size, v->entryByte1 = entry1, v->justification = just;
    int32_t foreColor = 0, backColor = 0;
    Colors(fore, back, &foreColor, &backColor);
    v->foreColor = foreColor, v->backColor = backColor;
    v->displayType = type, v->action = action, v->methodId = method;
    // Types above 1 ignore the stored byte: type 6 gets 1, while type 0 keeps entry2.
    v->entryByte2 = type > 1 ? 1 : entry2;
    v->typeByte1 = typeBytes[0], v->typeByte2 = typeBytes[1], v->typeWord = typeWord;
    if (type == 0 || type == 11) v->enterable = v->modifiable = 1;
    // Comes after the type test because it takes back enterable for actions 12 to 14; modifiable
    // stays as it was set.
    if (action >= 12 && action <= 14) v->enterable = 0;
    v->hasScrollBar = 1;
    // Copies enterable, so it must follow both lines that settle that value. The format has to be
    // exactly "!".
    if (type == 23 && format[0] == 1 && format[1] == '!') v->linkedEntry = v->enterable;
    if (type == 25) v->linkedEntry = 1;
    v->options = BitsFromHandle(options);
    v->refNumber = refNumber;
    v->eventMask = maskByte == 0 ? kDefaultEntryEventMask : kDefaultActiveEventMask;
    return h;
  }

  // Records up to a record of kind 0. Groups are read with an explicit
  // stack: their members take the group's place in the chain.
  void Records() {
    int32_t openGroups = 0;
    std::vector<Handle> groupStarts;
    while (!stop && error == 0) {
      const uint8_t kind = in.U8();
      in.Skip(1);
      if (in.Failed()) {
        Fail(kFormDamaged);
        return;
      }
      if (kind == 0) {
        if (openGroups == 0) return;
        --openGroups;
        CloseGroup(groupStarts.back());
        groupStarts.pop_back();
        continue;
      }
      Handle h = nullptr;
      switch (kind) {
        case kObjRect: case kObjRoundRect: case kObjOval: case kObjLine: case kObjGrid:
          h = Shape(kind);
          break;
        case kObjText: case kObjGroupBox:
          h = Text(kind);
          break;
        case kObjPicture:
          h = Picture();
          break;
        case kObjSubform:
          h = Subform();
          break;
        case kObjField:
          h = Field();
          break;
        case kObjVariable:
          h = Variable();
          break;
        case kObjGroup: {
          ::Rect r;
          if (!Rect(&r)) {
            Fail(kFormDamaged);
            return;
          }
          // Nesting is limited to 64 levels, so a damaged form cannot pile up groups without end.
          if (openGroups >= 64) {
            Fail(kFormDamaged);
            return;
          }
          ++openGroups;
          // Remembers the object before the group's first member; it is null when the group opens
          // the page, and CloseGroup then starts at first.
          groupStarts.push_back(last);
          continue;
        }
        default:
          // Sets no error: the objects read so far are kept, and ReadOldForm reads no further
          // pages.
          stop = true;  // a kind this format does not hold
          return;
      }
      if (h == nullptr) {
        if (error == 0) Fail(in.Failed() ? kFormDamaged : OSErr(-108));
        return;
      }
      // The object may have been filled from reads past the end. It is not in the chain yet, so
      // freeing the page would miss it.
      if (in.Failed()) {
        // Freeing the objects of a damaged form, whose error is answered.
        (void)DisposeObjectChain(h, false);
        Fail(kFormDamaged);
        return;
      }
      Append(h);
    }
  }

  // The scrollable areas among a group's members scroll together; the last
  // of them keeps the scroll bar.
  void CloseGroup(Handle before) {
    Handle link = nullptr;
    Handle h = before != nullptr ? HandleFromBits(ObjectHead(before)->next) : first;
    for (; h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
      if (ObjectHead(h)->kind != kObjVariable || ObjectAs<VariableObject>(h)->displayType != 6) continue;
      auto* v = ObjectAs<VariableObject>(h);
      v->hasScrollBar = 0;
      v->groupLink = BitsFromHandle(link);
      link = h;
    }
    if (link != nullptr) ObjectAs<VariableObject>(link)->hasScrollBar = 1;
  }
};

// Works out the form's width and height from a named object or from the extent of the objects on
// pages 0 and 1, then applies the size limits. Objects on later pages do not count.
void SettleSize(Handle header, const FormProperties* properties) {
  auto* f = ObjectAs<FormHeader>(header);
  Handle chains[2] = {HandleFromBits(f->pages[0].first),
                      f->pageCount >= 1 ? HandleFromBits(f->pages[1].first) : nullptr};
  Handle sizer = nullptr;
  int16_t right = 0, bottom = 0;
  for (Handle chain : chains) {
    for (Handle h = chain; h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
      const FormObjectHead* head = ObjectHead(h);
      right = std::max(right, head->rect.right);
      bottom = std::max(bottom, head->rect.bottom);
      // Comparing the length byte along with the characters makes the match exact. The first match
      // wins, with page 0 searched before page 1.
      if (properties != nullptr && properties->sizeObjectName[0] != 0 && sizer == nullptr &&
          std::memcmp(head->name, properties->sizeObjectName, size_t(head->name[0]) + 1) == 0) {
        sizer = h;
      }
    }
  }
  const bool named = properties != nullptr && properties->sizeObjectName[0] != 0;
  if (sizer != nullptr) {
    // The stored size serves as a margin around the named object, whatever its sign: a width of 20
    // or -20 with the object's right edge at 300 gives 320.
    f->width = int16_t(std::abs(f->width) + ObjectHead(sizer)->rect.right);
    f->height = int16_t(std::abs(f->height) + ObjectHead(sizer)->rect.bottom);
  } else {
    // A named object that was not found forces the width to be computed, with a margin of 5: a
    // right extent of 300 gives 305.
    if (named) f->width = -5;
    // The width alone decides for both sides. A width of -20 and an extent of 300 give 320, a
    // width of 0 gives the bare extent, and a width of 1 or more leaves both sides as stored.
    if (f->width < 1) {
      f->width = int16_t(right - f->width);
      f->height = int16_t(bottom - f->height);
    }
  }
  if (f->limitsOn) {
    if (f->fixedWidth) {
      f->minWidth = f->maxWidth = f->width;
    } else {
      // std::clamp requires the lower limit not to exceed the upper, so the maximum is raised to
      // the minimum first.
      if (f->maxWidth < f->minWidth) f->maxWidth = f->minWidth;
      f->width = std::clamp(f->width, f->minWidth, f->maxWidth);
    }
    if (f->fixedHeight) {
      f->minHeight = f->maxHeight = f->height;
    } else {
      if (f->maxHeight < f->minHeight) f->maxHeight = f->minHeight;
      f->height = std::clamp(f->height, f->minHeight, f->maxHeight);
    }
  } else {
    f->minWidth = f->minHeight = 50;
    f->maxWidth = f->maxHeight = 0x7FFF;
  }
}

// Puts the inherited form's page 0 and 1 objects in front of page 0.
OSErr Inherit(Handle header, int16_t id, std::vector<int16_t>* loaded) {
  const auto* f = ObjectAs<FormHeader>(header);
  const int16_t table = f->inheritedTable;
  if (table < 1 || table > TableCount() || f->inheritedFormName[0] == 0) return 0;
  Handle list = TableFormList(TableDescriptorOf(table));
  int16_t formId = 0;
  for (int16_t n = 1; n <= FormListCount(list); ++n) {
    FormListEntry entry;
    if (GetFormListEntry(list, n, &entry) && entry.name[0] == f->inheritedFormName[0] &&
        std::memcmp(entry.name + 1, f->inheritedFormName + 1, entry.name[0]) == 0) {
      formId = entry.resource;
      break;
    }
  }
  // An id already in the list ends the chain, so when form A inherits B and B inherits A, the
  // second visit to A adds nothing.
  if (formId == 0 || std::find(loaded->begin(), loaded->end(), formId) != loaded->end()) return 0;
  ++gInheritedLoads;
  // Passing the list on makes this an inner load: it brings in its own inherited form first and
  // leaves the size unsettled.
  Handle inherited = LoadFormObjects(formId, loaded, true);
  --gInheritedLoads;
  if (inherited == nullptr) return LastOSError;
  auto* from = ObjectAs<FormHeader>(inherited);
  Handle first = nullptr, last = nullptr;
  for (int32_t page = 0; page <= std::min<int32_t>(1, from->pageCount); ++page) {
    for (Handle h = HandleFromBits(from->pages[page].first); h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
      FormObjectHead* head = ObjectHead(h);
      // Only objects without a source are marked, so those the inherited form took from a third
      // form keep naming that form.
      if (head->sourceTable == 0 && head->sourceForm == 0) {
        head->sourceTable = table;
        head->sourceForm = formId;
      }
    }
    Handle pageFirst = HandleFromBits(from->pages[page].first);
    Handle pageLast = HandleFromBits(from->pages[page].last);
    // The page entry is cleared before the inherited header is disposed of, since its objects now
    // belong to the new chain.
    from->pages[page] = FormPageEntry{0, 0};
    if (pageFirst == nullptr) continue;
    if (last != nullptr) {
      ObjectHead(last)->next = BitsFromHandle(pageFirst);
    } else {
      first = pageFirst;
    }
    last = pageLast;
  }
  // Freeing the inherited form's list: its objects were moved over above.
  (void)DisposeObjectList(inherited);
  if (first != nullptr) {
    auto* to = ObjectAs<FormHeader>(header);
    // The resulting order is inherited page 0, inherited page 1, then the form's own page 0. If
    // that page was empty, the last inherited object also becomes its end.
    ObjectHead(last)->next = to->pages[0].first;
    if (to->pages[0].last == 0) to->pages[0].last = BitsFromHandle(last);
    to->pages[0].first = BitsFromHandle(first);
  }
  return 0;
}

}  // namespace

// For ":128,5" the comma is at 5, so positions 2 to 4 give list 128 and position 6 gives index 5.
// The search starts at 3 because at least one digit must precede the comma. When only the second
// number is bad, *list has already been written.
bool ParseStringReference(ConstStringPtr text, int16_t* list, int16_t* index) {
  const int32_t n = text[0];
  if (n < 4 || text[1] != ':') return false;
  int32_t comma = 0;
  for (int32_t i = 3; i <= n; ++i) {
    if (text[i] == ',') {
      comma = i;
      break;
    }
  }
  return comma != 0 && ReadNumber(text, 2, comma, list) && ReadNumber(text, comma + 1, n + 1, index);
}

int16_t ExpandStringReference(StringPtr text) {
  int16_t list = 0, index = 0;
  if (!ParseStringReference(text, &list, &index)) return 0;
  // Located before GetIndexedString overwrites the text. The result is 0 for a text that is no
  // reference, else the comma's position less one: 4 for ":128,5", and never below 2. It does not
  // tell whether the string was found, and a list or index of 0 leaves the text unchanged.
  int16_t comma = 3;
  while (text[comma] != ',') ++comma;
  if (list != 0 && index != 0) GetIndexedString(text, list, index);
  return int16_t(comma - 1);
}

// Changes the font numbers in place, so it must run once per form; a second pass would map numbers
// already mapped.
void MapFormFonts(Handle header, const FontNameTable& fonts) {
  if (fonts.empty()) return;
  ForEachFormObject(header, [&](Handle h) {
    switch (ObjectHead(h)->kind) {
      case kObjField: {
        auto* f = ObjectAs<FieldObject>(h);
        f->fontNumber = MapFontNumber(fonts, f->fontNumber);
        break;
      }
      case kObjVariable: {
        auto* v = ObjectAs<VariableObject>(h);
        v->fontNumber = MapFontNumber(fonts, v->fontNumber);
        break;
      }
      case kObjText:
      case kObjGroupBox: {
        auto* t = ObjectAs<TextObject>(h);
        t->fontNumber = MapFontNumber(fonts, t->fontNumber);
        break;
      }
      default:
        break;
    }
  });
}

Handle ResolveFormVariables(Handle header) {
  if (header == nullptr || !CompiledCodeLoaded()) return header;
  ForEachFormObject(header, [](Handle h) {
    if (ObjectHead(h)->kind != kObjVariable) return;
    // The object is locked because v points into it across the call that resolves the name. The
    // saved flags are put back instead of simply unlocking, so an object that was locked before
    // stays locked.
    const uint8_t state = GetHandleFlags(h);
    LockHandle(h);
    auto* v = ObjectAs<VariableObject>(h);
    if (v->displayType != 11) {
      ObjectVariable object;
      object.interprocess = v->interprocess;
      std::memcpy(object.name, v->variableName, size_t(v->variableName[0]) + 1);
      // A longer resolved name would not fit the object's name, so the old name stays.
      if (ResolveObjectVariable(&object) && object.name[0] <= 31) {
        std::memcpy(v->variableName, object.name, size_t(object.name[0]) + 1);
      }
    }
    SetHandleFlags(h, state);
  });
  return header;
}

Handle LoadFormMethods(int16_t id, bool programDialog, int16_t* count, uint8_t* head) {
  // In compiled mode the answer is null with a count of 1, and head is not written; a program
  // dialog still has its methods read.
  if (CompiledModeRunning() && !programDialog) {
    // Compiled code carries the form's methods itself.
    if (count != nullptr) *count = 1;
    return nullptr;
  }
  return LoadFormCCQZ(id, count, head);
}

OSErr ReadOldForm(Handle resource, Handle* header) {
  *header = nullptr;
  const int32_t size = HandleByteSize(resource);
  // The cursor points straight into the resource's block, so the caller keeps the handle locked
  // during the read.
  ByteCursor in(reinterpret_cast<const uint8_t*>(*resource), size, false);
  const int16_t version = in.I16();
  const int16_t pageCount = in.I16();
  if (in.Failed() || version != kOldFormVersion) return kFormUnknownFormat;
  // Every page ends with at least a 2-byte end record.
  if (pageCount < 0 || int32_t(pageCount) * 2 > in.Left()) return kFormDamaged;
  Handle h = NewFormHeader(pageCount);
  if (h == nullptr) return -108;
  // The reader gets its own copy of the cursor, already past the version and page count, and
  // continues with it from page to page.
  OldReader reader{in};
  for (int16_t page = 1; page <= pageCount && !reader.stop; ++page) {
    reader.first = reader.last = nullptr;
    reader.Records();
    auto* f = ObjectAs<FormHeader>(h);
    // Stored before the error is tested, so that disposing of the list also frees a page that was
    // only partly read.
    f->pages[page] = FormPageEntry{BitsFromHandle(reader.first), BitsFromHandle(reader.last)};
    if (reader.error != 0) {
      // Freeing the objects of a read that failed, whose error is answered.
      (void)DisposeObjectList(h);
      return reader.error;
    }
  }
  auto* f = ObjectAs<FormHeader>(h);
  if (pageCount >= 1) f->head.next = f->pages[1].first;
  *header = h;
  return 0;
}

// A null loadedIds marks the outermost load, which uses a list of its own and settles the size. An
// inner load adds to the caller's list and leaves the size to the outermost form.
Handle LoadFormObjects(int16_t id, std::vector<int16_t>* loadedIds, bool withInheritance) {
  LastOSError = 0;
  if (id == 0) return nullptr;
  bool fromStructure = false;
  Handle resource = FetchFormResource(kFormResourceType, id, &fromStructure);
  if (resource == nullptr || *resource == nullptr) {
    LastOSError = fromStructure ? (RFError != 0 ? RFError : OSErr(-192)) : OSErr(-192);
    return nullptr;
  }
  // Both readers work on the bytes in place, so the block must not move; the earlier flags are
  // restored before the error test, on success and failure alike.
  const uint8_t lockState = GetHandleFlags(resource);
  LockHandle(resource);
  Handle header = nullptr;
  FormProperties properties;
  bool chunkForm = false;
  OSErr err = 0;
  if (IsChunkForm(reinterpret_cast<const uint8_t*>(*resource), HandleByteSize(resource))) {
    chunkForm = true;
    FormReadResult result;
    FormReadOptions options;
    options.forProgram = !fromStructure;
    err = ReadChunkForm(resource, options, &result);
    header = result.header;
    properties = result.properties;
  } else {
    err = ReadOldForm(resource, &header);
  }
  SetHandleFlags(resource, lockState);
  if (err != 0) {
    LastOSError = err;
    return nullptr;
  }
  // The font table shares the form's id, and without a readable one the font numbers stay as
  // stored. Mapping comes before Inherit because inherited objects have already been through their
  // own form's load and must not be mapped again.
  if (fromStructure) {
    bool unused = false;
    Handle fontTable = FetchFormResource(kFontTableType, id, &unused);
    if (fontTable != nullptr && *fontTable != nullptr) {
      ByteCursor in(reinterpret_cast<const uint8_t*>(*fontTable), HandleByteSize(fontTable), false);
      FontNameTable fonts;
      if (DecodeFontTable(in, &fonts) == 0) MapFormFonts(header, fonts);
    }
  }
  std::vector<int16_t> own;
  std::vector<int16_t>* loaded = loadedIds != nullptr ? loadedIds : &own;
  if (withInheritance) {
    // Added before Inherit runs, so that a form naming itself is recognised as already loaded.
    loaded->push_back(id);
    err = Inherit(header, id, loaded);
    if (err != 0) {
      // Freeing the objects of a load that failed, whose error is answered.
      (void)DisposeObjectList(header);
      LastOSError = err;
      return nullptr;
    }
  }
  // Follows Inherit so that inherited objects count towards the extent. The older format has no
  // properties, so null is passed and no sizing object is looked for.
  if (loadedIds == nullptr) SettleSize(header, chunkForm ? &properties : nullptr);
  ResolveFormVariables(header);
  // Comes last so that the hook receives a finished form, with its size settled and its names
  // resolved.
  if (gInheritedLoads == 0) {
    LastLoadedForm = header;
    if (gFormLoaded != nullptr) gFormLoaded(id, header);
  }
  // Cleared again so that a successful load ends with 0, whatever the calls on the way left there.
  LastOSError = 0;
  return header;
}
