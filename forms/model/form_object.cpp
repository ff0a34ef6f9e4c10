/*
 * Creates, resizes and frees the handle records that make up a form. The allocators all go through
 * one helper that zeroes the record and sets its kind, so each of them sets only the values that
 * do not start at 0; failures are left in LastOSError. Saved source texts live in a table beside
 * the records, and a text record carries just a token for its slot. Disposal must therefore take
 * the saved text back before it frees the record, or the slot would stay occupied.
 */
#include "forms/model/form_object.h"

#include <cstring>
#include <vector>

#include "forms/model/object_options.h"
#include "foundation/resources/os_error.h"
#include "platform/mem/handles.h"

namespace {

Rect gDefaultFormRect = {0, 0, 300, 400};
bool gFormEventsOption = true;

Handle NewRecord(int32_t size, uint8_t kind) {
  Handle h = AllocZeroedHandle(size);
  LastOSError = LastMemoryError();
  // A null result must come with an error, so -108 is put in when the memory manager reports 0.
  if (h == nullptr) {
    if (LastOSError == 0) LastOSError = -108;
    return nullptr;
  }
  ObjectHead(h)->kind = kind;
  return h;
}

// Length byte plus characters: a format of 5 characters needs 6 bytes. Null needs 1, which the
// zeroed record already holds as an empty string.
int32_t FormatBytes(ConstStringPtr format) { return format == nullptr ? 1 : 1 + format[0]; }

// A null handle leaves LastOSError as it was.
void FreeOwned(Handle h) {
  if (h != nullptr) {
    FreeHandle(h);
    LastOSError = LastMemoryError();
  }
}

}  // namespace

void SetDefaultFormRect(const Rect& rect) { gDefaultFormRect = rect; }
Rect DefaultFormRect() { return gDefaultFormRect; }
void SetFormEventsOption(bool on) { gFormEventsOption = on; }
bool FormEventsOption() { return gFormEventsOption; }

Handle NewShapeObject(uint8_t kind) {
  if (kind != kObjRect && kind != kObjRoundRect && kind != kObjOval && kind != kObjLine) {
    LastOSError = -50;
    return nullptr;
  }
  return NewRecord(int32_t(sizeof(ShapeObject)), kind);
}

Handle NewGridObject() {
  Handle h = NewRecord(int32_t(sizeof(GridObject)), kObjGrid);
  if (h != nullptr) {
    ObjectAs<GridObject>(h)->stepH = 2;
    ObjectAs<GridObject>(h)->stepV = 2;
  }
  return h;
}

namespace {

// Tokens of saved source texts: slot n - 1 holds token n's handle. Freed
// slots are reused, so the table stays as large as the most texts expanded
// at one time.
std::vector<Handle>& SavedTextSlots() {
  static std::vector<Handle> slots;
  return slots;
}

// Size and kind are both tested before a token is read, because other kinds hold different data at
// that offset.
bool SavedTextObject(Handle h) {
  return h && *h && HandleByteSize(h) >= int32_t(sizeof(TextObject)) &&
         (ObjectHead(h)->kind == kObjText || ObjectHead(h)->kind == kObjGroupBox);
}

}  // namespace

Handle SavedSourceText(Handle textObject) {
  if (!SavedTextObject(textObject)) return nullptr;
  const int32_t token = ObjectAs<TextObject>(textObject)->savedSource;
  const std::vector<Handle>& slots = SavedTextSlots();
  // Token 3 reads slot 2. Token 0, or one beyond the table, answers null.
  return token >= 1 && size_t(token) <= slots.size() ? slots[size_t(token) - 1] : nullptr;
}

// Once stored, the slot holds the source until it is taken back. If the object is no text record,
// nothing is stored and the handle stays with the caller.
void SetSavedSourceText(Handle textObject, Handle source, int16_t length) {
  if (!SavedTextObject(textObject) || !source) return;
  std::vector<Handle>& slots = SavedTextSlots();
  size_t at = 0;
  while (at < slots.size() && slots[at] != nullptr) ++at;
  // The table grows only when no slot is free: with slots A, null, C the new text goes to index 1
  // and gets token 2.
  if (at == slots.size()) slots.push_back(nullptr);
  slots[at] = source;
  ObjectAs<TextObject>(textObject)->savedSource = int32_t(at + 1);
  ObjectAs<TextObject>(textObject)->savedLength = length;
}

Handle TakeSavedSourceText(Handle textObject, int16_t* length) {
  Handle source = SavedSourceText(textObject);
  // The length is read here because the record's copy is cleared below.
  if (length) *length = source ? ObjectAs<TextObject>(textObject)->savedLength : 0;
  if (!source) return nullptr;
  SavedTextSlots()[size_t(ObjectAs<TextObject>(textObject)->savedSource) - 1] = nullptr;
  ObjectAs<TextObject>(textObject)->savedSource = 0;
  ObjectAs<TextObject>(textObject)->savedLength = 0;
  return source;
}

Handle NewTextObject(uint8_t kind) {
  if (kind != kObjText && kind != kObjGroupBox) {
    LastOSError = -50;
    return nullptr;
  }
  Handle h = NewRecord(int32_t(sizeof(TextObject)), kind);
  if (h != nullptr) ObjectAs<TextObject>(h)->filled = 1;
  return h;
}

Handle NewPictureObject(uint8_t kind) {
  if (kind != kObjPicture && kind != kObjLibraryPicture) {
    LastOSError = -50;
    return nullptr;
  }
  return NewRecord(int32_t(sizeof(PictureObject)), kind);
}

Handle NewGroupObject() { return NewRecord(int32_t(sizeof(GroupObject)), kObjGroup); }

Handle NewSubformObject() { return NewRecord(int32_t(sizeof(SubformObject)), kObjSubform); }

Handle NewFieldObject(ConstStringPtr displayFormat) {
  const int32_t formatBytes = FormatBytes(displayFormat);
  // Sized from the format's offset, not from sizeof, which already counts one format byte: 144 + 6
  // = 150 bytes for 5 characters, 145 for none.
  Handle h = NewRecord(int32_t(offsetof(FieldObject, displayFormat)) + formatBytes, kObjField);
  if (h == nullptr) return nullptr;
  auto* f = ObjectAs<FieldObject>(h);
  f->extraValue = -2;
  if (displayFormat != nullptr) std::memcpy(f->displayFormat, displayFormat, size_t(formatBytes));
  return h;
}

Handle NewVariableObject(ConstStringPtr displayFormat) {
  const int32_t formatBytes = FormatBytes(displayFormat);
  Handle h = NewRecord(int32_t(offsetof(VariableObject, displayFormat)) + formatBytes, kObjVariable);
  if (h == nullptr) return nullptr;
  auto* v = ObjectAs<VariableObject>(h);
  v->extraValue = -2;
  v->minusOne = -1;
  if (displayFormat != nullptr) std::memcpy(v->displayFormat, displayFormat, size_t(formatBytes));
  return h;
}

Handle NewFormHeader(int16_t pageCount) {
  if (pageCount < 0) {
    LastOSError = -50;
    return nullptr;
  }
  Handle h = NewRecord(FormHeaderSize(pageCount), kObjFormHeader);
  if (h == nullptr) return nullptr;
  auto* f = ObjectAs<FormHeader>(h);
  // The rectangle and the event option are read at creation; changing the settings later does not
  // alter this header.
  f->head.rect = gDefaultFormRect;
  f->pageCount = pageCount;
  f->eventMask = gFormEventsOption ? kNewFormEventMask : kNewFormEventMaskNoFormEvents;
  f->maxWidth = 0x7FFF;
  f->maxHeight = 0x7FFF;
  // Not above 0, so neither dimension starts as a fixed size.
  f->width = -1;
  f->height = -1;
  return h;
}

OSErr SetFormPageCount(Handle header, int16_t pageCount) {
  if (pageCount < 0) return LastOSError = -50;
  const int16_t old = ObjectAs<FormHeader>(header)->pageCount;
  ResizeHandle(header, FormHeaderSize(pageCount));
  LastOSError = LastMemoryError();
  if (LastOSError != 0) return LastOSError;
  // Fetched again after the resize, which may have moved the block.
  auto* f = ObjectAs<FormHeader>(header);
  // Growing from 1 to 3 clears entries 2 and 3 and keeps 0 and 1. The 32-bit counter can pass
  // 32767, so the loop also ends at the largest page count.
  for (int32_t page = int32_t(old) + 1; page <= pageCount; ++page) f->pages[page] = FormPageEntry{0, 0};
  f->pageCount = pageCount;
  return 0;
}

// The pointer leads into the record's block, so it holds only while that block stays in place.
ConstStringPtr ObjectDisplayFormat(Handle object) {
  switch (ObjectHead(object)->kind) {
    case kObjField:
      return ObjectAs<FieldObject>(object)->displayFormat;
    case kObjVariable:
      return ObjectAs<VariableObject>(object)->displayFormat;
    default:
      return nullptr;
  }
}

namespace {
uint32_t gChainDisposals = 0;
}  // namespace

uint32_t ObjectChainDisposals() { return gChainDisposals; }

OSErr DisposeObjectChain(Handle chain, bool headerCase) {
  OSErr error = 0;
  // Counted before anything is freed, once for each call with a chain: page and group chains
  // reached from it add nothing.
  if (chain != nullptr) ++gChainDisposals;
  // Group members and page chains go on a work list, so nesting depth never
  // reaches the process stack.
  std::vector<std::pair<Handle, bool>> work;
  work.emplace_back(chain, headerCase);
  while (!work.empty()) {
    auto [h, withHeader] = work.back();
    work.pop_back();
    if (h == nullptr) continue;
    // The header is looked for only at the start of a chain. Its page handles are copied to the
    // work list before it is freed.
    if (withHeader && ObjectHead(h)->kind == kObjFormHeader) {
      const auto* f = ObjectAs<FormHeader>(h);
      for (int32_t page = 0; page <= f->pageCount; ++page) {
        work.emplace_back(HandleFromBits(f->pages[page].first), false);
      }
      FreeHandle(h);
      error = LastMemoryError();
      continue;
    }
    while (h != nullptr) {
      const uint8_t state = GetHandleFlags(h);
      // Locked because the pointers taken below lead into this block while its owned handles are
      // being freed.
      LockHandle(h);
      FormObjectHead* head = ObjectHead(h);
      // Read now, since the link is gone once the record is freed.
      const Handle next = HandleFromBits(head->next);
      switch (head->kind) {
        case kObjField: {
          auto* f = ObjectAs<FieldObject>(h);
          FreeOwned(HandleFromBits(f->options));
          FreeOwned(HandleFromBits(f->styleHelper));
          break;
        }
        case kObjText:
        case kObjGroupBox:
          FreeOwned(HandleFromBits(ObjectAs<TextObject>(h)->text));
          FreeOwned(TakeSavedSourceText(h, nullptr));  // disposed while still expanded
          break;
        case kObjVariable: {
          auto* v = ObjectAs<VariableObject>(h);
          FreeOwned(HandleFromBits(v->options));
          FreeOwned(HandleFromBits(v->defaultStyle));
          // A plug-in area of a form that was never released (a list form).
          if ((v->displayType == 10 || v->displayType == 11) && v->areaObject) {
            delete reinterpret_cast<FormAreaObject*>(static_cast<uintptr_t>(v->areaObject));
            v->areaObject = 0;
          }
          break;
        }
        // A library picture (kind 21) falls to the default case, as only kind 10 owns its picture
        // handle.
        case kObjPicture:
          FreeOwned(HandleFromBits(ObjectAs<PictureObject>(h)->picture));
          break;
        case kObjGroup:
          // A group without a chain of its own queues null, which the work loop skips.
          work.emplace_back(HandleFromBits(ObjectAs<GroupObject>(h)->members), true);
          break;
        default:
          break;
      }
      SetHandleFlags(h, state);
      FreeHandle(h);
      error = LastMemoryError();
      h = next;
    }
  }
  // Freeing owned handles also wrote LastOSError; this replaces it with the result for the last
  // record freed, or 0 for a null chain.
  LastOSError = error;
  return error;
}

OSErr DisposeObjectList(Handle chain) { return DisposeObjectChain(chain, true); }

uint8_t* FormMarkerBytes(Handle header) {
  // The size test comes before the kind is read; the shortest header, with page 0 alone, is 168 +
  // 16 = 184 bytes.
  if (header == nullptr || *header == nullptr || HandleByteSize(header) < FormHeaderSize(0) ||
      ObjectHead(header)->kind != kObjFormHeader)
    return nullptr;
  // Points into the header's block, so a resize of the header can make it stale.
  return ObjectAs<FormHeader>(header)->listParams;
}
