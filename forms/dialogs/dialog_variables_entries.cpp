/*
 * Carries out a plug-in's numbered request on a dialog variable or object that the parameter block
 * names. DialogVariableEntry checks the code, the dialog record and the name, then offers the code
 * to ValueEntry, ArrayEntry and ObjectEntry until one answers true. Arguments and results travel
 * in the same block, and a field's meaning changes with the code: long2 can be an element number,
 * a mode, a flag or an address. True means that the code was served, even when a null argument or
 * an error left nothing done.
 */
#include "forms/dialogs/dialog_variables_entries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/model/object_options.h"
#include "framework/core/host/host_arrays.h"
#include "language/language.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

namespace {

// Room for 81 characters and the terminator. DialogVariableEntry bounds its copy by the size of
// the block's text2 field, not by this constant, so this must be at least as large as that field.
constexpr int32_t kNameRoom = 82;
// Code 218 answers at most 80 characters; code 228 makes arrays of
// 80-character strings.
constexpr int16_t kArrayTextLimit = 80;
constexpr int16_t kStringArrayLength = 80;

// A copy of the handle's bytes (the package keeps its own); null for null.
Handle CopyOf(void* handle) {
  Handle h = static_cast<Handle>(handle);
  if (!h || !*h) return nullptr;
  const int32_t size = HandleByteSize(h);
  Handle copy = AllocHandle(size);
  if (copy && size > 0) std::memcpy(*copy, *h, size_t(size));
  return copy;
}

DateRec BlockDate(const EntryParamBlock* b) {
  DateRec d;
  std::memcpy(&d, b->date, sizeof d);
  return d;
}

// The range setting of codes 252 and 253: the tag, then a real or a date.
void RangeSetting(const EntryParamBlock* b, uint8_t out[12]) {
  // Zeroed first, so the bytes a range kind does not use leave as zeros and not as stack contents.
  // The final copy takes the size of RangeValue, which has to fit the 12 bytes of out.
  RangeValue range{};
  const uint8_t tag = uint8_t(b->long2);
  if (tag == kRangeDate) {
    const DateRec d = BlockDate(b);
    SetRangeDate(&range, d.day, d.month, d.year);
  } else if (tag == kRangeReal || tag == kRangeTime) {
    SetRangeReal(&range, tag, b->value.real);
  } else {
    // An unknown tag is not refused: it is passed on as no range.
    range.tag = kRangeNone;
  }
  std::memcpy(out, &range, sizeof range);
}

bool ValueEntry(int16_t code, EntryParamBlock* b, DialogRecord* d, const char* name) {
  switch (code) {
    case 205: {  // the value, as a copy the package owns
      auto* out = static_cast<TaggedValue*>(b->handle);
      if (!out) return true;
      TaggedValue v;
      DlgGetValue(d, name, &v);
      // The value just read shares its handles with the variable, so the package gets a copy made
      // by CopyValue. Its record is first made undefined, as whatever it held before takes no part
      // in the copy.
      MakeUndefinedValue(out);
      CopyValue(&v, out);
      return true;
    }
    case 206: {
      const auto* in = static_cast<const TaggedValue*>(b->handle);
      if (!in) return true;
      TaggedValue copy;
      MakeUndefinedValue(&copy);
      CopyValue(in, &copy);
      // The setter takes over the handles of this copy, so the copy is not released here. The
      // package's own record stays untouched and may be freed straight after the call.
      DlgSetValue(d, name, &copy, true);
      return true;
    }
    case 207: b->objectValue = DlgGetLong(d, name); return true;
    case 236: DlgReleaseList(d, name); return true;  // the list the variable holds
    case 208: DlgSetLong(d, name, int32_t(b->objectValue)); return true;
    case 209: DlgGetReal(d, name, &b->value.real); return true;
    case 210: DlgSetReal(d, name, b->value.real); return true;
    case 211: DlgGetText(d, name, b->text); return true;
    case 212: DlgSetText(d, name, b->text); return true;
    case 213: DlgSetSizedHandle(d, name, CopyOf(b->handle)); return true;
    case 230: {
      const DateRec date = BlockDate(b);
      DlgSetDate(d, name, &date);
      return true;
    }
    case 231: {
      DateRec date{};
      DlgGetDate(d, name, &date);
      std::memcpy(b->date, &date, sizeof date);
      return true;
    }
    case 308: DlgSetTextHandle(d, name, CopyOf(b->handle)); return true;
    // No CopyOf is needed on the way out: the handle DlgGetTextHandle returns belongs to the
    // caller, and so passes to the package.
    case 309: b->handle = DlgGetTextHandle(d, name); return true;
    case 338: DlgSetTime(d, name, int32_t(b->objectValue)); return true;
    case 339: b->objectValue = DlgGetTime(d, name); return true;
    default: return false;
  }
}

// Writes are finished in the first switch; reads break out of it to share one fetch of the array
// value. A new read code therefore needs a place in both switches, or it ends in a default branch.
bool ArrayEntry(int16_t code, EntryParamBlock* b, DialogRecord* d, const char* name) {
  const int32_t element = int32_t(b->long2);
  switch (code) {
    case 217: case 218: case 219: case 242: case 333: case 398: case 399: case 516: break;
    case 228: DlgNewStringArray(d, name, kStringArrayLength); return true;
    case 229: DlgArraySetText(d, name, element, b->text); return true;
    case 239: DlgNewLongArray(d, name); return true;
    case 240: DlgArraySetLong(d, name, element, int32_t(b->long3)); return true;
    case 241: DlgFillFromText(d, name, static_cast<Handle>(b->handle), int16_t(b->long2)); return true;
    case 243: DlgArrayDelete(d, name, element, int32_t(b->long3)); return true;
    case 245: DlgNewPictureArray(d, name); return true;
    case 246: DlgArraySetPicture(d, name, element, static_cast<Handle>(b->handle)); return true;
    case 247: {
      const auto* ids = reinterpret_cast<const int16_t*>(b->long3);
      // A null list makes the count 0, so the address is not followed.
      DlgArrayAppendPictures(d, name, ids ? int16_t(b->long2) : 0, ids);
      return true;
    }
    case 327: DlgNewRealArray(d, name); return true;
    case 328: DlgArraySetReal(d, name, element, b->value.real); return true;
    case 331: DlgNewTextArray(d, name); return true;
    case 332: DlgArraySetTextHandle(d, name, element, static_cast<Handle>(b->handle)); return true;
    default: return false;
  }
  // Reads of the array value.
  TaggedValue array;
  // This record shares the variable's handles. The reads below leave it unchanged, and it is not
  // cleared afterwards, since that would take the handles from the variable.
  DlgGetValue(d, name, &array);
  switch (code) {
    case 217: b->value.real = ArrayGetReal(&array, element); break;
    case 218: ValueArrayGetText(&array, element, kArrayTextLimit, b->text); break;
    case 219: b->long3 = dialog_detail::TruncatedLong(ValueArrayGetNumber(&array, element)); break;
    case 242: b->long2 = ValueArraySize(&array); break;
    case 333: {  // into the package's handle
      Str255 text;
      ValueArrayGetText(&array, element, 255, text);
      Handle h = static_cast<Handle>(b->handle);
      if (!h) break;
      // The handle ends up exactly as long as the text, without length byte or terminator: "abc"
      // gives 3 bytes, an empty element 0 bytes. When the resize fails, the block gets the error
      // and no text is copied.
      ResizeHandle(h, text[0]);
      if (LastMemoryError() != 0) {
        b->error = LastMemoryError();
        break;
      }
      // The handle is dereferenced after the resize because resizing may move its block.
      if (text[0]) std::memcpy(*h, text + 1, text[0]);
      break;
    }
    // The element found, or -1, goes back at +276 where the search began.
    case 398: b->long2 = ArrayFindLong(&array, int32_t(b->objectValue), element); break;
    case 399: b->long2 = ArrayFindReal(&array, b->value.real, element); break;
    case 516: b->long2 = ArrayFindText(&array, b->text, element); break;
    default: break;
  }
  return true;
}

bool ObjectEntry(int16_t code, EntryParamBlock* b, DialogRecord* d, const char* name) {
  switch (code) {
    case 204: DlgEnableObject(d, name, b->flag != 0); return true;
    case 221: b->flag = DlgSetListReference(d, name, int32_t(b->long2), int32_t(b->long3)) ? 1 : 0; return true;
    case 222: {
      auto* out = reinterpret_cast<Rect*>(b->long2);
      if (!out) return true;
      Rect r{0, 0, 0, 0};
      DlgGetVariableRect(d, name, &r);
      // Four zeros count as no rectangle known for the variable, and the object's own rectangle is
      // asked for instead. One side other than 0 is enough to keep the first answer.
      if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) DlgGetObjectRect(d, name, &r);
      *out = r;
      return true;
    }
    case 244: {  // the object named +310 is drawn again at the next update
      Rect r{0, 0, 0, 0};
      DlgGetObjectRect(d, name, &r);
      if (d->window && r.right > r.left && r.bottom > r.top) {
        GrafPtr saved = CurrentPort();
        // InvalRect works on the current port, so the dialog's window is made current around it
        // and the earlier port put back.
        SetCurrentPort(&d->window->port);
        InvalRect(&r);
        SetCurrentPort(saved);
      }
      return true;
    }
    case 223: {  // the resource type at +276, its id at +280
      const auto type = ResType(b->long2);
      if (type == FourCC("TXT#")) DlgFillFromTextList(d, name, int16_t(b->long3));
      else if (type == FourCC("MENU")) DlgFillFromMenu(d, name, int16_t(b->long3));
      else if (type == FourCC("STR#")) DlgFillFromStringList(d, name, int16_t(b->long3));
      return true;
    }
    case 232: DlgShowObject(d, name, b->long2 != 0); return true;
    case 251: DlgSetObjectFlag(d, name, b->flag != 0); return true;
    case 252: case 253: {
      uint8_t setting[12];
      RangeSetting(b, setting);
      // The two codes share everything but this last argument, which is true for 252 and false for
      // 253.
      DlgSetObjectStyle(d, name, setting, code == 252);
      return true;
    }
    case 260: DlgSetObjectByte(d, name, uint8_t(b->long2)); return true;
    case 329: DlgSetObjectFormat(d, name, b->text); return true;
    case 330: DlgSetObjectTitle(d, name, b->text); return true;
    case 337: DlgShowNamedObject(d, name, b->long2 != 0); return true;
    case 340: DlgSetObjectLabel(d, name, b->flag != 0, b->text); return true;
    case 341: DlgRefreshStaticText(d, name); return true;
    case 393: {
      const auto* r = reinterpret_cast<const Rect*>(b->long2);
      if (r) DlgSetVariableObjectRect(d, name, r);
      return true;
    }
    case 406: DlgSetObjectPair(d, name, int16_t(b->long2), int16_t(b->long3)); return true;
    default: return false;
  }
}

}  // namespace

bool DialogVariableEntry(int16_t code, EntryParamBlock* block) {
  // The gate for the three switches: a code that is not listed returns false before the block's
  // dialog or name is looked at. A case added to a switch has no effect until its code stands here
  // too.
  static constexpr int16_t kServed[] = {
      204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 217, 218, 219, 221, 222, 223, 228, 229, 230, 231,
      232, 236, 239, 240, 241, 242, 243, 244, 245, 246, 247, 251, 252, 253, 260, 308, 309,
      327, 328, 329, 330, 331, 332, 333, 337, 338, 339, 340, 341, 393, 398, 399, 406, 516};
  if (!block || std::find(std::begin(kServed), std::end(kServed), code) == std::end(kServed)) return false;
  // Only records the dialogs made and have not freed: any other pointer a
  // package hands in is not touched.
  auto* dialog = reinterpret_cast<DialogRecord*>(block->long1);
  if (!DialogRecordIsLive(dialog)) {
    block->error = kHostCodeNotServed;
    return true;
  }
  // A package's name has at most 81 characters and its terminator within
  // the field: one without is refused (-50) and never read past.
  const auto* end = static_cast<const uint8_t*>(std::memchr(block->text2, 0, sizeof block->text2));
  if (!end) {
    block->error = qzerr::kParam;
    return true;
  }
  char name[kNameRoom];
  // The length includes the terminator: for "Total" 6 bytes are copied.
  std::memcpy(name, block->text2, size_t(end - block->text2) + 1);
  // No code has a case in two of the groups, so the order of the calls does not change the result.
  return ValueEntry(code, block, dialog, name) || ArrayEntry(code, block, dialog, name) ||
         ObjectEntry(code, block, dialog, name);
}
