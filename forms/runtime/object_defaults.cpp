/*
 * Gives the objects of a form their starting state for one record and takes back what that state
 * allocated. The walk goes from the form header to its pages, from a page to its object chain, and
 * from each object to a step chosen by its kind: a default for a field or variable, expansion for
 * a text, start-up events for a plug-in area. The release walks the same chains and relies on what
 * the first walk left in the objects, namely the saved source text and the area object. Defaults
 * are read as text, have their placeholders expanded and are then converted to the type of their
 * target.
 */
#include "forms/runtime/object_defaults.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_text.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_settings.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"

// Read by both the initialising and the release walk, so it must hold the same value over a
// release and the initialisation that follows. Zero for the release and nonzero afterwards would
// leave areas that were told to go and never started again.
int16_t FormReloading = 0;

namespace {

// A null, emptied or too short handle reads as kind 0, so callers can test the kind before they
// cast the block.
uint8_t DefaultsKindOf(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind
                                                                                          : 0;
}

// The lock of a handle for one step, its earlier state put back.
class DefaultsLock {
 public:
  // The earlier flags are kept, not just a locked bit, so an object the caller had already locked
  // stays locked after the step. The steps hold raw pointers into the object across calls that may
  // move memory.
  explicit DefaultsLock(Handle h) : h_(h), flags_(GetHandleFlags(h)) { LockHandle(h); }
  ~DefaultsLock() { SetHandleFlags(h_, flags_); }
  // A copy would put the flags back a second time, possibly after someone else has changed them.
  DefaultsLock(const DefaultsLock&) = delete;
  DefaultsLock& operator=(const DefaultsLock&) = delete;

 private:
  Handle h_;
  uint8_t flags_;
};

// The default value text of an entry object's options (cut to 80
// characters); false when there are no options or the text is empty.
bool DefaultsDefaultTextOf(Handle options, Str255 text) {
  // Set before the first check, so the caller has a valid empty string even when the answer is
  // false.
  text[0] = 0;
  if (!options || !*options || HandleByteSize(options) < int32_t(sizeof(ObjectOptions))) return false;
  const ObjectOptions* o = reinterpret_cast<const ObjectOptions*>(*options);
  // The stored length byte is not relied on: it is cut first to the room in the field, then to 80.
  // A length byte of 200 therefore copies at most 80 characters.
  uint8_t n = o->shortText[0];
  if (n > sizeof o->shortText - 1) n = sizeof o->shortText - 1;
  if (n > kDefaultTextMax) n = kDefaultTextMax;
  text[0] = n;
  std::memcpy(text + 1, o->shortText + 1, n);
  return n > 0;
}

// True also guarantees that the block holds a whole VariableObject, which is why callers cast
// without checking the size again.
bool DefaultsIsPluginAreaObject(Handle object) {
  if (DefaultsKindOf(object) != kObjVariable || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
  const uint8_t type = ObjectAs<VariableObject>(object)->displayType;
  return type == 10 || type == 11;
}

// Only digits of the display settings, the decimal separator and spaces: the
// text reads as a number (an empty text too).
bool DefaultsLooksNumeric(ConstStringPtr text) {
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    if (IsDigitChar(c) || c == SystemDecimalSeparator[1] || c == ' ') continue;
    return false;
  }
  return true;
}

// Runs only for a new record in mode kInitEverything; kInitNoTextExpansion, which still lets
// variables take defaults, leaves fields alone.
void DefaultsInitFieldDefault(Handle object, const ObjectInitSetting& s) {
  if (!s.newRecord || s.mode != kInitEverything) return;
  if (HandleByteSize(object) < int32_t(sizeof(FieldObject))) return;
  const FieldObject* f = ObjectAs<FieldObject>(object);
  Str255 text;
  if (!DefaultsDefaultTextOf(HandleFromBits(f->options), text)) return;
  Handle table = s.table;
  RecordBuffer* record = s.record;
  // Table number 0 means the form's own table and record. Another number takes that table's
  // current record buffer; without a table state the record becomes null and the check below ends
  // the step.
  if (f->tableNumber != 0) {
    table = TableDescriptorOf(f->tableNumber);
    TableState* state = CurrentTableState(f->tableNumber);
    record = state ? state->recordBuffer : nullptr;
  }
  const int16_t field = f->fieldNumber;
  if (!table || !record || field < 1 || field > DescriptorFieldCount(table)) return;
  if (!FieldChanged(record, field)) return;  // only fields of a new record, never touched
  // The expansion reports a kind here, but it is not used for fields: the type of the field alone
  // decides the conversion.
  uint8_t kind = kTagText;
  ExpandDefaultPlaceholders(DescriptorTableNumber(table), text, &kind);
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  switch (FieldTypeOf(table, field)) {
    case kFieldAlpha:
      value.tag = kTagAlpha;
      SetValueStringLength(&value, text[0]);
      std::memcpy(ValueString(&value), text, size_t(text[0]) + 1);
      break;
    case kFieldReal: {
      double d = 0;
      TextToReal(text, &d, 0);
      value.tag = kTagReal;
      SetValueReal(&value, d);
      break;
    }
    case kFieldText: {
      value.tag = kTagText;
      // An empty text is passed on as a text value without a handle, so nothing is allocated for
      // it.
      if (text[0] > 0) {
        Handle h = AllocHandle(text[0]);
        if (!h) return;
        std::memcpy(*h, text + 1, text[0]);
        SetValueTextHandle(&value, h);
        SetValueTextLength(&value, text[0]);
      }
      break;
    }
    case kFieldDate: {
      DateRec d{};
      TextToDate(text, &d);
      value.tag = kTagDate;
      SetValueDate(&value, d);
      break;
    }
    case kFieldBoolean: {
      int16_t b = 0;
      TextToBoolean(text, &b);
      value.tag = kTagBoolean;
      SetValueBoolean(&value, b != 0 ? 1 : 0);
      break;
    }
    // Both integer types are handed over as a longint value; SetFieldValue receives the same tag
    // for either.
    case kFieldInteger:
    case kFieldLongint:
      value.tag = kTagLongint;
      SetValueLongint(&value, PStrToLong(text));
      break;
    case kFieldTime: {
      int32_t t = 0;
      TextToTime(text, &t);
      value.tag = kTagTime;
      SetValueTime(&value, t);
      break;
    }
    default:
      return;  // 25 leaves the value as it is; other types take no default
  }
  if (SetFieldValue(table, record, field, &value) != 0 && value.tag == kTagText) {
    // Not taken over by the record: the handle is still ours.
    if (ValueTextHandle(&value)) FreeHandle(ValueTextHandle(&value));
  }
}

void DefaultsExpandObjectText(Handle object, const ObjectInitSetting& s) {
  if (s.mode == kInitNoTextExpansion || HandleByteSize(object) < int32_t(sizeof(TextObject))) return;
  TextObject* t = ObjectAs<TextObject>(object);
  Handle source = HandleFromBits(t->text);
  if (!source || SavedSourceText(object) != nullptr) return;  // already expanded
  // The recorded length may exceed the block, so the smaller of the two bounds both the scan and
  // the copy.
  int32_t length = t->textLength;
  if (length > HandleByteSize(source)) length = HandleByteSize(source);
  // A text without references keeps its source handle and gets no saved source, which is how the
  // release knows to leave it alone.
  if (!HasTextReferences(reinterpret_cast<const uint8_t*>(*source), length)) return;
  // The copy is made before the object is touched, so a failed allocation leaves the object with
  // its source text and length.
  Handle copy = AllocHandle(length);
  if (!copy) return;
  std::memcpy(*copy, *source, size_t(length));
  SetSavedSourceText(object, source, t->textLength);
  ExpandTextReferences(copy, s.table);
  t = ObjectAs<TextObject>(object);  // the object may have moved
  t->text = BitsFromHandle(copy);
  // Measured after the expansion, which can change the size of the copy. The length field has 16
  // bits, so 40000 bytes are recorded as 32767; the source's own length was saved separately and
  // comes back at the release.
  const int32_t expanded = HandleByteSize(copy);
  t->textLength = int16_t(expanded > INT16_MAX ? INT16_MAX : expanded);
}

void DefaultsInitPluginArea(Handle object, int16_t page, const ObjectInitSetting& s) {
  VariableObject* v = ObjectAs<VariableObject>(object);
  // Cleared first, so both stay 0 when no event hook is installed or the area gives another reply.
  v->typeByte1 = 0;
  v->typeByte2 = 0;
  // The focus mode sent to the area: 0 without focus, 1 with focus, 2 with focus in a running form
  // window that does not allow entry.
  intptr_t modifier = 0;
  if (s.withFocus) {
    modifier = 1;
    const FormWindow* shown = RunningFormWindow();
    if (shown && !shown->entryAllowed) modifier = 2;
  }
  const int16_t tableNumber = s.table ? DescriptorTableNumber(s.table) : 0;
  // The set-up values: the form's table and the page reach the area with
  // its focus mode.
  SendAreaValueEvent(object, 0, modifier, tableNumber, page);
  const FormShellHooks& shell = FormShell();
  if (!shell.sendAreaEvent) return;
  FormRunState* state = CurrentFormRunState();
  // The run state's clip is replaced by RowClipRect only while the area handles the event; it must
  // be put back before anything else draws with it.
  const Rect saved = state->drawClip;
  state->drawClip = RowClipRect;
  const AreaValueEvent event{0, modifier, tableNumber, page};
  const intptr_t reply = SendAreaValues(object, kAreaInitEvent, event);
  state->drawClip = saved;
  v = ObjectAs<VariableObject>(object);
  // The reply packs two answers in its low bytes. A reply of 357 (0x0165) has 101 in the lowest
  // byte and 1 in the next, so both type bytes become 1.
  if (uint8_t(reply & 0xFF) == kAreaCapabilityReply) v->typeByte1 = 1;
  if (uint8_t((reply >> 8) & 0xFF) == 1) v->typeByte2 = 1;
}

void DefaultsInitVariableDefault(Handle object, const ObjectInitSetting& s) {
  if (!s.newRecord || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return;
  const VariableObject* v = ObjectAs<VariableObject>(object);
  Str255 text;
  if (!DefaultsDefaultTextOf(HandleFromBits(v->options), text)) return;
  Str255 name;
  std::memcpy(name, v->variableName, sizeof v->variableName);
  if (name[0] > 31) name[0] = 31;
  const bool interprocess = v->interprocess != 0;
  uint8_t placeholderKind = kTagText;
  ExpandDefaultPlaceholders(s.table ? DescriptorTableNumber(s.table) : 0, text, &placeholderKind);
  TaggedValue old;
  std::memset(&old, 0, sizeof old);
  if (interprocess)
    GetInterprocessVariable(name, &old);
  else
    GetProcessVariable(name, &old);
  uint8_t kind = 0;
  uint16_t declared = 0;
  // An undefined variable takes its kind from the default itself: the kind reported by the
  // placeholders, or real when it is plain text that reads as a number. "12" gives a real, "12a"
  // stays text. A variable that already has a value keeps its kind, and the text is converted to
  // that.
  if (old.tag == kTagUndefined) {
    kind = placeholderKind;
    if (kind == kTagText && DefaultsLooksNumeric(text)) kind = kTagReal;
  } else {
    switch (old.tag) {
      case kTagReal: case kTagText: case kTagDate: case kTagBoolean: case kTagLongint:
      case kTagTime: case kTagFixedString: case kTagEightByte:
        kind = old.tag;
        break;
      default:
        return;  // other kinds keep their value
    }
    // The maximum length of the existing string is carried over, so the default is cut to it and
    // the variable keeps its declared size.
    if (kind == kTagFixedString) declared = ValueStringLength(&old);
    if (kind == kTagEightByte) return;  // no reading of this kind: the value stays
  }
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  // Made first: a default that cannot be made leaves the old value whole.
  if (!DefaultTextToValue(text, kind, declared, &value)) return;
  ClearValue(&old);  // the read shares the variable's handles: they go now
  if (interprocess)
    SetInterprocessVariable(name, &value);
  else
    SetProcessVariable(name, &value);
}

}  // namespace

// The value is overwritten without being released, so it must not hold a handle on entry. After a
// true answer for a non-empty text, the new handle in it is the caller's to pass on or free.
bool DefaultTextToValue(ConstStringPtr text, uint8_t kind, uint16_t declared, TaggedValue* value) {
  std::memset(value, 0, sizeof *value);
  switch (kind) {
    case kTagReal: {
      double d = 0;
      TextToReal(text, &d, 0);
      value->tag = kTagReal;
      SetValueReal(value, d);
      return true;
    }
    case kTagText: {
      value->tag = kTagText;
      if (text[0] > 0) {
        Handle h = AllocHandle(text[0]);
        if (!h) return false;
        std::memcpy(*h, text + 1, text[0]);
        SetValueTextHandle(value, h);
        SetValueTextLength(value, text[0]);
      }
      return true;
    }
    case kTagDate: {
      DateRec d{};
      TextToDate(text, &d);
      value->tag = kTagDate;
      SetValueDate(value, d);
      return true;
    }
    case kTagBoolean: {
      int16_t b = 0;
      TextToBoolean(text, &b);
      value->tag = kTagBoolean;
      SetValueBoolean(value, b != 0 ? 1 : 0);
      return true;
    }
    case kTagLongint:
      value->tag = kTagLongint;
      SetValueLongint(value, PStrToLong(text));
      return true;
    case kTagTime: {
      int32_t t = 0;
      TextToTime(text, &t);
      value->tag = kTagTime;
      SetValueTime(value, t);
      return true;
    }
    case kTagFixedString: {
      value->tag = kTagFixedString;
      SetValueStringLength(value, declared);
      // With a declared length of 5, a default of 12 characters keeps its first 5.
      uint8_t n = text[0];
      if (n > declared) n = uint8_t(declared);
      StringPtr out = ValueString(value);
      out[0] = n;
      std::memcpy(out + 1, text + 1, n);
      return true;
    }
    default:
      return false;
  }
}

void InitObjectChain(Handle chain, int16_t page, const ObjectInitSetting& setting) {
  for (Handle object = chain; object && *object;) {
    // Read before the step runs, so the walk does not depend on what the step or an area's event
    // handling does to this object.
    Handle next = HandleFromBits(ObjectHead(object)->next);
    {
      DefaultsLock lock(object);
      switch (DefaultsKindOf(object)) {
        case kObjField:
          DefaultsInitFieldDefault(object, setting);
          break;
        case kObjText:
        case kObjGroupBox:
          DefaultsExpandObjectText(object, setting);
          break;
        case kObjVariable:
          if (setting.mode == kInitTextsOnly) break;
          if (DefaultsIsPluginAreaObject(object) && FormReloading == 0)
            DefaultsInitPluginArea(object, page, setting);
          else
            DefaultsInitVariableDefault(object, setting);
          break;
        default:
          break;
      }
    }
    object = next;
  }
}

void InitFormObjects(Handle table, RecordBuffer* record, Handle form, uint8_t, uint8_t newRecord,
                     uint8_t withFocus, uint8_t mode) {
  const ObjectInitSetting setting{table, record, newRecord, withFocus, mode};
  // Anything but a complete form header is taken as the first object of a single chain.
  if (DefaultsKindOf(form) != kObjFormHeader || HandleByteSize(form) < FormHeaderSize(0)) {
    InitObjectChain(form, 1, setting);
    return;
  }
  // The page count is lowered until the block really holds that many entries. A header that claims
  // 3 pages with room for 2 is walked as pages 0, 1 and 2.
  int16_t pages = ObjectAs<FormHeader>(form)->pageCount;
  while (pages > 0 && HandleByteSize(form) < FormHeaderSize(pages)) --pages;
  for (int16_t page = 0; page <= pages; ++page) {
    // Copied out, because the header is not locked here and the steps below can move memory.
    const FormPageEntry entry = ObjectAs<FormHeader>(form)->pages[page];
    Handle first = HandleFromBits(entry.first);
    Handle last = HandleFromBits(entry.last);
    if (!first) continue;
    // The page alone: page 0 may be linked to the page shown.
    uint64_t after = 0;
    // Without the cut, the objects of a page linked behind page 0 would be initialised with page
    // index 0 and then again with their own. The link is put back right after the walk.
    if (last) {
      after = ObjectHead(last)->next;
      ObjectHead(last)->next = 0;
    }
    InitObjectChain(first, page, setting);
    if (last) ObjectHead(last)->next = after;
  }
}

void ReleaseObjectChain(Handle chain) {
  for (Handle object = chain; object && *object;) {
    Handle next = HandleFromBits(ObjectHead(object)->next);
    {
      DefaultsLock lock(object);
      const uint8_t kind = DefaultsKindOf(object);
      if (kind == kObjVariable && DefaultsIsPluginAreaObject(object)) {
        // During a reload the area keeps its area object and data link, and gets no message.
        if (FormReloading == 0) {
          const FormShellHooks& shell = FormShell();
          // The message goes out before the area object is deleted, so the area can still reach
          // its data link while handling it. The deletion happens even when no hook is installed.
          if (shell.sendAreaEvent) {
            const AreaValueEvent event{kAreaReleaseMessage, 0, 0, 0};
            shell.sendAreaEvent(object, kAreaReleaseKind, &event);
          }
          VariableObject* v = ObjectAs<VariableObject>(object);
          if (v->areaObject) {
            delete reinterpret_cast<FormAreaObject*>(static_cast<uintptr_t>(v->areaObject));
            // Cleared so that a later release or data link call does not use the deleted object.
            ObjectAs<VariableObject>(object)->areaObject = 0;
          }
        }
      } else if ((kind == kObjText || kind == kObjGroupBox) &&
                 HandleByteSize(object) >= int32_t(sizeof(TextObject)) &&
                 SavedSourceText(object) != nullptr) {
        TextObject* t = ObjectAs<TextObject>(object);
        Handle expanded = HandleFromBits(t->text);
        int16_t savedLength = 0;
        Handle source = TakeSavedSourceText(object, &savedLength);
        t = ObjectAs<TextObject>(object);
        // The expanded copy is freed and the source returns with its saved length, so the next
        // initialisation can expand the references afresh for another record.
        if (expanded && expanded != source) FreeHandle(expanded);
        t->text = BitsFromHandle(source);
        t->textLength = savedLength;
      }
    }
    object = next;
  }
}

void ReleaseFormObjects(Handle, Handle form) {
  if (DefaultsKindOf(form) != kObjFormHeader || HandleByteSize(form) < FormHeaderSize(0)) {
    ReleaseObjectChain(form);
    return;
  }
  int16_t pages = ObjectAs<FormHeader>(form)->pageCount;
  while (pages > 0 && HandleByteSize(form) < FormHeaderSize(pages)) --pages;
  const FormHeader* header = ObjectAs<FormHeader>(form);
  Handle page0Last = HandleFromBits(header->pages[0].last);
  // The page linked behind page 0 is released through page 0's chain.
  Handle attached = page0Last ? HandleFromBits(ObjectHead(page0Last)->next) : nullptr;
  // Unlike the initialisation, page 0 is walked without a cut, so it runs on into the attached
  // page. That page is then skipped, or its plug-in areas would get the release message twice.
  for (int16_t page = 0; page <= pages; ++page) {
    Handle first = HandleFromBits(ObjectAs<FormHeader>(form)->pages[page].first);
    if (!first || (page > 0 && first == attached)) continue;
    Handle last = HandleFromBits(ObjectAs<FormHeader>(form)->pages[page].last);
    if (page > 0 && last) {
      // A page's chain ends at its last object.
      const uint64_t after = ObjectHead(last)->next;
      ObjectHead(last)->next = 0;
      ReleaseObjectChain(first);
      ObjectHead(last)->next = after;
    } else {
      ReleaseObjectChain(first);
    }
  }
}

FormAreaObject::~FormAreaObject() { delete dataLink; }

// The area keeps ownership of the link returned; it is gone once the area is released or given a
// different link.
DataLinkList* PluginAreaDataLink(Handle object) {
  if (!DefaultsIsPluginAreaObject(object)) return nullptr;
  const uint64_t bits = ObjectAs<VariableObject>(object)->areaObject;
  return bits ? reinterpret_cast<FormAreaObject*>(static_cast<uintptr_t>(bits))->dataLink : nullptr;
}

bool SetPluginAreaDataLink(Handle object, DataLinkList* link) {
  if (!DefaultsIsPluginAreaObject(object)) {
    // The link is taken over on every path, failures included, so the caller must not use or
    // delete it after a false answer.
    delete link;
    return false;
  }
  auto* area = reinterpret_cast<FormAreaObject*>(static_cast<uintptr_t>(ObjectAs<VariableObject>(object)->areaObject));
  if (!area) {
    // Clearing a link that was never set does not create an area object.
    if (!link) return true;
    area = new (std::nothrow) FormAreaObject;
    if (!area) {
      delete link;
      return false;
    }
    ObjectAs<VariableObject>(object)->areaObject = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(area));
  }
  // Passing the link the area already holds must not delete it, as it is stored again on the next
  // line.
  if (area->dataLink != link) delete area->dataLink;
  area->dataLink = link;
  return true;
}
