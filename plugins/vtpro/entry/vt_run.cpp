/*
 * Makes a report run from start to end: VTBeginRun builds the run record, VTRunPage makes one page
 * per call, and VTEndRun closes and frees what the run opened. A page is a loop of small steps
 * that choose the next band, and VTPrintBand builds that band's items, computes their values, lays
 * them out and then draws them or writes them as text. The run record carries the state between
 * steps and pages: the record index, the vertical cursor, the unfinished band and the break and
 * total tables. Documents, tables and item lists live in handles and scripts can run in the middle
 * of a band, so much of the code copies records out and fetches pointers again after such calls.
 * The VTRunTo functions at the end drive the same page loop for a memory handle, a text file, a
 * list of pictures and the printer.
 */
#include "plugins/vtpro/entry/vt_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_packing.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/events.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/text_edit.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

// Marks a minimum, maximum or average that has no number yet. Comparisons with it are false, so
// the totals code asks std::isnan before it compares.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The Memory Manager's "not enough room" error; VTWriteOutput tries a smaller growth on this code
// and on no other.
constexpr int16_t kMemoryFull = -108;

// The result points into the document's handle, so it goes stale when that block moves; fetch it
// again after a call that may run a script or allocate.
VTReportDocument* DocOf(Handle context) { return VTDoc(VTContext(context)->document); }
VTSectionRecord* SectionOf(Handle context, int16_t s) { return &VTSections(DocOf(context)->sectionTable)->records[s]; }
// Null between runs. Code that can be reached without a run tests the result, while the band code
// relies on a run being there.
VTRunRecord* RunOf(Handle context) {
  Handle r = VTContext(context)->runRecord;
  return r ? VTRun(r) : nullptr;
}
// In these two modes there is no drawing port: items become bytes through VTWriteOutput, and
// clipping and the page footer are left out.
bool TextMode(const VTRunRecord* run) { return run->runMode == kVTRunTextFile || run->runMode == kVTRunHandle; }
bool HTMLOn(Handle context) { return (VTContext(context)->outputOptions & kVTOutputHTML) != 0; }

template <typename T>
T* Entries(Handle table) {
  // A table is a VTTableHead with its entries packed right behind it. The pointer is good until
  // the handle is resized or moved.
  return reinterpret_cast<T*>(*table + sizeof(VTTableHead));
}
// A table that was not built counts as empty, so loops over it need no null test of their own.
int32_t CountOf(Handle table) { return table ? reinterpret_cast<VTTableHead*>(*table)->count : 0; }

// The value record of a name (a leading 215 asks for the tokenised call).
bool NamedValue(ConstStringPtr name, TaggedValue* value, int16_t* code) {
  // Cleared first, so that a caller holds a defined, empty value even when the name is empty or
  // the host refuses it.
  std::memset(value, 0, sizeof *value);
  *code = EX_VALUE_GET;
  // An empty name is refused before the host is asked; this also protects the tests of the first
  // character below.
  if (name[0] == 0) return false;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The mark is not part of the name the host gets: a name of 5 bytes that starts with it is sent
  // as the 4 bytes after it, with the tokenised code.
  if (name[1] == kVTInterprocessMark) {
    *code = EX_VALUE_GET_TOKENIZED;
    b.text[0] = uint8_t(name[0] - 1);
    std::memcpy(b.text + 1, name + 2, b.text[0]);
  } else {
    std::memcpy(b.text, name, size_t(name[0]) + 1);
  }
  // The host writes its answer through this pointer, so `value` must outlive the call.
  b.handle = value;
  return VTSendHost(*code, &b) == 0;
}

// The counterpart of NamedValue: `getCode` is the code that read the name, and it selects the
// matching code to set it, with the leading mark dropped in the same way. The answer is the host's
// error, 0 for success. An empty name must not come here with the tokenised code, since its length
// less one would wrap to 255.
int16_t AssignNamed(ConstStringPtr name, int16_t getCode, TaggedValue* value) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  if (getCode == EX_VALUE_GET_TOKENIZED) {
    b.text[0] = uint8_t(name[0] - 1);
    std::memcpy(b.text + 1, name + 2, b.text[0]);
  } else {
    std::memcpy(b.text, name, size_t(name[0]) + 1);
  }
  b.handle = value;
  b.convert = 1;
  return VTSendHost(getCode == EX_VALUE_GET_TOKENIZED ? EX_VALUE_SET_TOKENIZED : EX_VALUE_SET, &b);
}

// Null stands both for no bytes and for no memory, so a caller cannot tell an empty text from a
// failed allocation.
Handle HandleOfBytes(const void* bytes, int32_t length) {
  if (length <= 0) return nullptr;
  Handle h = AllocHandle(length);
  if (h) std::memcpy(*h, bytes, size_t(length));
  return h;
}

// The host's text of a value in the block (the block as EX_FIELD_GET left
// it, or filled by the caller): the result PString at +310. When the host
// cannot format, an alpha value (kind 0, already at +310) stays as it is, a
// number is written plainly, and any other kind reads as empty: +310 may
// still hold the format, which is no value.
void HostFormat(EntryParamBlock* b, int32_t kind) {
  b->long1 = kind;
  if (VTSendHost(EX_VALUE_TO_TEXT, b) == 0 || kind == 0) return;
  // Stays empty for the kinds not handled below, so their result becomes a text of length 0.
  char plain[64] = {};
  int n = 0;
  // Fifteen significant digits bring a decimal such as 0.1 back as "0.1" and not with the noise of
  // its binary form.
  if (kind == 1) n = std::snprintf(plain, sizeof plain, "%.15g", b->value.real);
  else if (kind == 8) n = std::snprintf(plain, sizeof plain, "%d", int(b->shortValue));
  else if (kind == 9) n = std::snprintf(plain, sizeof plain, "%d", int(int32_t(b->objectValue)));
  // snprintf answers a negative number on failure and the untruncated length when the text did not
  // fit; both are brought into the 0 to 63 bytes that `plain` can hold.
  n = n < 0 ? 0 : n > 63 ? 63 : n;
  b->text2[0] = uint8_t(n);
  std::memcpy(b->text2 + 1, plain, size_t(n));
}

// Copies a PString cut to the smallest of its own length, the caller's limit and the field's room
// less the length byte. A format of 100 characters with a limit of 80 goes in as its first 80.
void PutFormat(uint8_t* field, size_t room, ConstStringPtr format, size_t limit) {
  const size_t n = std::min<size_t>({format[0], limit, room - 1});
  field[0] = uint8_t(n);
  std::memcpy(field + 1, format + 1, n);
}

// Tags 14 to 19, 21 and 22 carry a count and a handle of elements; 20 lies between them but is not
// an array here.
bool IsArrayValueKind(uint8_t tag) { return (tag >= 14 && tag <= 19) || tag == 21 || tag == 22; }

}  // namespace

// ---------------------------------------------------------------- values

namespace {

// Writes a longint into one of the run's variables, whose names come from the package. A variable
// without a name is left out without an error.
void SetRunVariable(Handle context, int16_t which, int32_t number) {
  uint8_t name[34];
  // The name is copied out of the package's handle because the host call below may move that
  // block.
  std::memcpy(name, VTPackage(VTContext(context)->package)->runVariableNames[which], sizeof name);
  // The field has 34 bytes, so a length above 33 cannot be a whole PString and is passed over like
  // an empty one.
  if (name[0] == 0 || name[0] > 33) return;
  TaggedValue v;
  std::memset(&v, 0, sizeof v);
  v.tag = kTagLongint;
  std::memcpy(v.payload, &number, 4);
  // The variable is not read first, so the code that AssignNamed expects is derived here from the
  // name's leading mark.
  AssignNamed(name, name[1] == kVTInterprocessMark ? EX_VALUE_GET_TOKENIZED : EX_VALUE_GET, &v);
}

}  // namespace

namespace {

// The value of an expression whose text is item `item` of the host's
// command names (list 8 of the resource chain) into a run variable.
void SetRunVariableFromExpression(Handle context, int16_t which, int16_t item, uint8_t kind) {
  uint8_t name[34];
  std::memcpy(name, VTPackage(VTContext(context)->package)->runVariableNames[which], sizeof name);
  if (name[0] == 0 || name[0] > 33) return;
  Str255 expression;
  // A missing list item leaves no expression to evaluate, and the variable then keeps the value it
  // had.
  GetListString(expression, 8, item);
  if (expression[0] == 0) return;
  Handle text = HandleOfBytes(expression + 1, expression[0]);
  if (text == nullptr) return;
  TaggedValue result;
  std::memset(&result, 0, sizeof result);
  // The expected kind is set before the evaluation and compared after it: a result of another kind
  // is dropped instead of being assigned.
  result.tag = kind;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = text;
  // The address of `result` travels in this integer field; the host fills the value through it
  // during the call.
  b.long1 = reinterpret_cast<intptr_t>(&result);
  const int16_t error = VTSendHost(EX_FORMULA_EVALUATE_TEXT, &b);
  // The expression's text is ours whatever the host answered, so it is freed before the error is
  // looked at.
  FreeHandle(text);
  if (error == 0 && result.tag == kind)
    AssignNamed(name, name[1] == kVTInterprocessMark ? EX_VALUE_GET_TOKENIZED : EX_VALUE_GET, &result);
  // Releases what the result may own, also when it was not assigned.
  ClearValue(&result);
}

}  // namespace

// Called once by VTBeginRun, after the start script. The date and time are not refreshed later in
// the run, so a long report shows one moment on its pages.
void VTSetRunStartVariables(Handle context) {
  SetRunVariableFromExpression(context, kVTRunDate, 33, kTagDate);
  SetRunVariableFromExpression(context, kVTRunTime, 178, kTagTime);
  SetRunVariable(context, kVTRunArea, int32_t(VTContext(context)->reference));
}
void VTSetPageNumberVariable(Handle context, int32_t page) { SetRunVariable(context, kVTRunPage, page); }
void VTSetRecordNumberVariable(Handle context, int32_t record) { SetRunVariable(context, kVTRunRecord, record); }
void VTSetObjectNumberVariable(Handle context, int32_t objectIndex) { SetRunVariable(context, kVTRunObject, objectIndex); }

// Turns CR LF and lone LF into CR. The text is rewritten in place, which works because the output
// cannot be longer than what has been read: "a", CR, LF, "b", LF, "c" goes from 6 bytes to 5.
void VTNormalizeLineEnds(Handle text) {
  if (text == nullptr) return;
  const int32_t size = HandleByteSize(text);
  uint8_t* p = reinterpret_cast<uint8_t*>(*text);
  int32_t out = 0;
  for (int32_t i = 0; i < size; ++i) {
    // The bound keeps a CR in the last place from looking past the end; it is copied like any
    // other byte by the other branch.
    if (p[i] == 13 && i + 1 < size && p[i + 1] == 10) {
      p[out++] = 13;
      ++i;
    } else {
      p[out++] = p[i] == 10 ? 13 : p[i];
    }
  }
  // The handle is resized when pairs were joined and is otherwise left at its size.
  if (out != size) ResizeHandle(text, out);
}

// The format holds the true text, a semicolon and the false text. For "Yes;No" the semicolon is at
// 4, so true copies 3 characters and false copies 6 - 4 = 2 from position 5. Without a format the
// result is 1 or 0.
void VTBooleanText(bool value, ConstStringPtr format, StringPtr out) {
  out[0] = 0;
  if (format == nullptr || format[0] == 0) {
    out[0] = 1;
    out[1] = value ? '1' : '0';
    return;
  }
  int16_t p = 0;
  // The search stops at the first semicolon; further ones belong to the false text.
  for (int16_t i = 1; i <= format[0]; ++i)
    if (format[i] == ';') {
      p = i;
      break;
    }
  // A format without a semicolon names neither text, and the result stays empty.
  if (p == 0) return;
  if (value) {
    out[0] = uint8_t(p - 1);
    std::memcpy(out + 1, format + 1, out[0]);
  } else {
    out[0] = uint8_t(format[0] - p);
    std::memcpy(out + 1, format + p + 1, out[0]);
  }
}

namespace {

// The result of a formatted or copied text.
Handle TextResult(ConstStringPtr text, bool wantText) {
  // An empty text comes back as null, which the layout and the break detection treat as no value.
  if (!wantText || text[0] == 0) return nullptr;
  Handle h = HandleOfBytes(text + 1, text[0]);
  VTNormalizeLineEnds(h);
  return h;
}

}  // namespace

// Reads a field of the current record. `*real` gets the number of numeric and time fields and is 0
// otherwise, and `*picture` is 1 for a picture field even when it is empty. The handle that comes
// back belongs to the caller.
Handle VTFieldValue(Handle, int16_t table, int16_t field, ConstStringPtr format, bool wantText, double* real,
                    int16_t* picture) {
  *real = 0;
  *picture = 0;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  b.second = field;
  if (VTSendHost(EX_FIELD_GET, &b) != 0) {
    // Data that arrived along with an error is still ours to free.
    if (b.data) FreeHandle(b.data);
    return nullptr;
  }
  const uint8_t empty[1] = {0};
  if (format == nullptr) format = empty;
  // The host's answer says in `long1` what kind of value the field holds, and that decides in
  // which member of the block the value lies.
  switch (int32_t(b.long1)) {
    case 0:
      if (format[0] > 0) {
        // An alpha value occupies `text2`, so its format goes into `text`. Numbers do it the other
        // way: their format goes into `text2`, which the result then replaces.
        PutFormat(b.text, sizeof b.text, format, 247);
        HostFormat(&b, 0);
      }
      return TextResult(b.text2, wantText);
    case 1: case 8: case 9: {
      // Real, integer and longint share this path; the kind is kept in a local because it chooses
      // the member to read and is passed on to the formatter.
      const int32_t kind = int32_t(b.long1);
      *real = kind == 1 ? b.value.real : kind == 8 ? double(b.shortValue) : double(int32_t(b.objectValue));
      PutFormat(b.text2, sizeof b.text2, format, 80);
      HostFormat(&b, kind);
      return TextResult(b.text2, wantText);
    }
    case 2: {
      Handle text = b.data;
      if (text == nullptr) return nullptr;
      // The host's handle is handed on without a copy when it is wanted, so in the other case it
      // has to be freed here.
      if (!wantText || HandleByteSize(text) == 0) {
        FreeHandle(text);
        return nullptr;
      }
      VTNormalizeLineEnds(text);
      return text;
    }
    case 3:
      *picture = 1;
      // The picture is returned even when `wantText` is false; callers that want just the number
      // must still free the result, as VTAccumulateTotals does.
      if (b.data && HandleByteSize(b.data) > 0) return b.data;
      if (b.data) FreeHandle(b.data);
      return nullptr;
    case 4:
      b.long2 = 0;  // no named date format is known to this host's lists
      b.text2[0] = 0;
      HostFormat(&b, 4);
      return TextResult(b.text2, wantText);
    case 6: {
      uint8_t text[256];
      VTBooleanText(b.shortValue != 0, format, text);
      return TextResult(text, wantText);
    }
    case 11:
      *real = double(int32_t(b.objectValue));
      b.long2 = 5;
      b.text2[0] = 0;
      HostFormat(&b, 11);
      return TextResult(b.text2, wantText);
    default:
      // A kind not handled above has no text, but its data is freed all the same.
      if (b.data) FreeHandle(b.data);
      return nullptr;
  }
}

namespace {

// Works in two steps: an array element is first reduced to a plain value of its own kind, then a
// second switch formats that value as VTFieldValue does for fields. The result is a new handle,
// while `v` and what it holds stay with the caller.
Handle ValueOfVariable(const TaggedValue& v, int32_t element, ConstStringPtr format, bool wantText, double* real,
                       int16_t* picture) {
  const uint8_t empty[1] = {0};
  if (format == nullptr) format = empty;
  uint8_t kind = v.tag;
  // An array element becomes a plain value of the matching kind.
  uint8_t plain[16] = {};
  Handle elementText = nullptr, elementPicture = nullptr;
  int32_t elementLength = 0;
  uint8_t stringValue[256] = {};
  if (IsArrayValueKind(kind)) {
    int32_t count;
    Handle elements;
    // An array's payload is a 32-bit count followed by the handle of its elements, read by memcpy
    // because the handle is not aligned.
    std::memcpy(&count, v.payload, 4);
    std::memcpy(&elements, v.payload + 4, sizeof elements);
    // Elements count from 1. An index past the end gives no value, so a variable printed for
    // record 8 from an array of 5 is empty.
    if (element < 1 || element > count || elements == nullptr) return nullptr;
    const int32_t size = HandleByteSize(elements);
    // Checks a byte range against the handle's real size, since the count alone does not prove
    // that the bytes are there.
    auto at = [&](int32_t offset, int32_t n) { return offset >= 0 && offset + n <= size; };
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*elements);
    switch (kind) {
      case kTagRealArray:
        // Storage has a slot for element 0, so the index is used as it is: element 3 of a real
        // array lies at bytes 24 to 31.
        if (!at(element * 8, 8)) return nullptr;
        std::memcpy(plain, e + element * 8, 8);
        kind = kTagReal;
        break;
      case kTagIntegerArray: {
        if (!at(element * 2, 2)) return nullptr;
        int16_t n;
        std::memcpy(&n, e + element * 2, 2);
        // Widened with its sign, so that integers go on through the longint case.
        const int32_t l = n;
        std::memcpy(plain, &l, 4);
        kind = kTagLongint;
        break;
      }
      case kTagLongintArray:
        if (!at(element * 4, 4)) return nullptr;
        std::memcpy(plain, e + element * 4, 4);
        kind = kTagLongint;
        break;
      case kTagTextArray: {
        // An entry is a 16-bit length followed directly by a handle, with no padding between the
        // two.
        const int32_t stride = int32_t(2 + sizeof(Handle));
        if (!at(element * stride, stride)) return nullptr;
        int16_t n;
        std::memcpy(&n, e + element * stride, 2);
        std::memcpy(&elementText, e + element * stride + 2, sizeof elementText);
        elementLength = n;
        kind = kTagText;
        break;
      }
      // The handle starts with a 16-bit slot width, then come slots of that width holding
      // PStrings. With a width of 21, element 2 starts at 2 + 42 = 44 and can have 20 characters.
      case kTagFixedStringArray: {
        if (!at(0, 2)) return nullptr;
        int16_t w;
        std::memcpy(&w, e, 2);
        if (w <= 0 || !at(2 + element * w, w)) return nullptr;
        const uint8_t* s = e + 2 + element * w;
        // The stored length is cut to what the slot can hold besides its length byte.
        const int32_t n = std::min<int32_t>(s[0], w - 1);
        stringValue[0] = uint8_t(n);
        std::memcpy(stringValue + 1, s + 1, size_t(n));
        kind = kTagFixedString;
        break;
      }
      case kTagBooleanArray:
        if (!at(element / 8, 1)) return nullptr;
        // Booleans are packed eight to a byte, lowest bit first: element 10 is bit 2 of byte 1.
        plain[0] = (e[element / 8] >> (element % 8)) & 1;
        kind = kTagBoolean;
        break;
      case kTagPictureArray:
        if (!at(element * kPictureElementSize, kPictureElementSize)) return nullptr;
        // Borrowed, not owned: the handle still belongs to the array and is duplicated further
        // down.
        std::memcpy(&elementPicture, e + element * kPictureElementSize, sizeof elementPicture);
        kind = kTagPicture;
        break;
      case kTagDateArray:
        if (!at(element * 6, 6)) return nullptr;
        std::memcpy(plain, e + element * 6, 6);
        kind = kTagDate;
        break;
      default:
        return nullptr;
    }
  } else {
    std::memcpy(plain, v.payload, sizeof plain);
    if (kind == kTagPicture) elementPicture = ValueDataHandle(&v);
    if (kind == kTagText) {
      int16_t n;
      std::memcpy(&n, v.payload, 2);
      std::memcpy(&elementText, v.payload + 2, sizeof elementText);
      elementLength = n;
    } else if (kind == kTagFixedString) {
      // The PString of a fixed string starts at byte 2 of the payload, so that byte is its length.
      std::memcpy(stringValue, v.payload + 2, size_t(v.payload[2]) + 1);
    }
  }
  EntryParamBlock b;
  VTClearParamBlock(&b);
  switch (kind) {
    case kTagReal: {
      double d;
      std::memcpy(&d, plain, 8);
      *real = d;
      b.value.real = d;
      PutFormat(b.text2, sizeof b.text2, format, 80);
      HostFormat(&b, 1);
      return TextResult(b.text2, wantText);
    }
    case kTagLongint: {
      int32_t n;
      std::memcpy(&n, plain, 4);
      *real = n;
      b.objectValue = n;
      PutFormat(b.text2, sizeof b.text2, format, 80);
      HostFormat(&b, 9);
      return TextResult(b.text2, wantText);
    }
    case kTagText: {
      if (elementText == nullptr || !wantText) return nullptr;
      // The recorded length is cut to the bytes that exist; a negative one makes HandleOfBytes
      // answer null.
      const int32_t n = std::min<int32_t>(elementLength, HandleByteSize(elementText));
      Handle copy = HandleOfBytes(*elementText, n);
      VTNormalizeLineEnds(copy);
      return copy;
    }
    case kTagBoolean: {
      uint8_t text[256];
      VTBooleanText(plain[0] != 0, format, text);
      return TextResult(text, wantText);
    }
    case kTagFixedString:
      // With a format the host combines both texts: the format in `text`, the value in `text2`.
      // Without one the string is the result as it stands.
      if (format[0] > 0) {
        PutFormat(b.text, sizeof b.text, format, 247);
        PutFormat(b.text2, sizeof b.text2, stringValue, 81);
        HostFormat(&b, 0);
        return TextResult(b.text2, wantText);
      }
      return TextResult(stringValue, wantText);
    case kTagTime: {
      int32_t n;
      std::memcpy(&n, plain, 4);
      *real = n;
      b.objectValue = n;
      b.long2 = 5;
      HostFormat(&b, 11);
      return TextResult(b.text2, wantText);
    }
    case kTagDate:
      std::memcpy(b.date, plain, 6);
      HostFormat(&b, 4);
      return TextResult(b.text2, wantText);
    case kTagPicture:
      *picture = 1;
      // Unlike a field's picture, a variable's is duplicated when the value is wanted and
      // otherwise not at all, so summing makes no copies.
      if (!wantText || elementPicture == nullptr || HandleByteSize(elementPicture) <= 0) return nullptr;
      return VTDuplicate(elementPicture);
    default:
      return nullptr;
  }
}

}  // namespace

// `element` picks the entry, from 1, when the variable is an array, and has no effect on a plain
// variable. An unknown name gives null with `*real` and `*picture` at 0.
Handle VTVariableValue(Handle, ConstStringPtr name, int32_t element, ConstStringPtr format, bool wantText,
                       double* real, int16_t* picture) {
  *real = 0;
  *picture = 0;
  TaggedValue v;
  int16_t code;
  if (!NamedValue(name, &v, &code)) return nullptr;
  // The result shares nothing with `v`, which is why `v` can be cleared straight after.
  Handle result = ValueOfVariable(v, element, format, wantText, real, picture);
  ClearValue(&v);  // the host answers a copy
  return result;
}

namespace {

// Declared ahead because VTObjectValue needs it and its definition sits with the totals code.
Handle ComputedText(Handle context, const VTObjectRecord& o);

}  // namespace

// What an object shows now: its own content for texts and pictures, a total for fields and
// variables that show a computed value, and otherwise the current value. The caller owns the
// handle.
Handle VTObjectValue(Handle context, int32_t slot, int32_t element, int16_t* picture) {
  *picture = 0;
  // A copy, because the host calls below may move the object list while the record is still in
  // use.
  const VTObjectRecord o = *VTObjectAt(DocOf(context)->objectList, slot);
  double real;
  switch (o.kind) {
    case kVTText:
    case kVTFramedText:
      return VTDuplicate(o.contentHandle);
    case kVTField:
      if (VTTestObjectFlag(o, kVTShowComputedValue)) return ComputedText(context, o);
      return VTFieldValue(context, o.tableNumber, o.fieldNumber, o.displayFilter, true, &real, picture);
    case kVTVariable:
      if (VTTestObjectFlag(o, kVTShowComputedValue)) return ComputedText(context, o);
      // An object of variable type 3 is tied to one fixed element; the others follow the caller,
      // who passes the record index or the number of the repetition.
      return VTVariableValue(context, o.objectName, o.variableType == 3 ? o.variableElement : element,
                             o.displayFilter, true, &real, picture);
    case kVTPicture:
      *picture = 1;
      return VTDuplicate(o.contentHandle);
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------- totals

void VTBuildTotalsTable(Handle context) {
  // Drops the table of an earlier build first, so that its handle is not lost when the new one is
  // stored.
  VTFreeTotalsTable(context);
  Handle list = DocOf(context)->objectList;
  const int32_t capacity = VTObjects(list)->capacity;
  // Sized for the worst case of one entry per object slot and cut to the entries made at the end.
  // The zeroed memory also gives the sums and counts their start value.
  Handle table = AllocZeroedHandle(int32_t(sizeof(VTTableHead) + sizeof(VTTotalEntry) * size_t(std::max(capacity, 1))));
  if (table == nullptr) return;
  int32_t made = 0;
  for (int32_t i = VTObjects(list)->firstObject; i >= 0; i = VTObjectAt(list, i)->next) {
    const VTObjectRecord& o = *VTObjectAt(list, i);
    // An object needs totals when it records one into a variable or shows a computed value.
    if (!(o.recordMode > 0 || VTTestObjectFlag(o, kVTShowComputedValue))) continue;
    // Fields need a table and a field number and variables a name; other kinds have no source to
    // sum.
    if (o.kind == kVTField ? !(o.tableNumber >= 1 && o.fieldNumber > 0) : (o.kind != kVTVariable || o.objectName[0] == 0))
      continue;
    VTTotalEntry* e = Entries<VTTotalEntry>(table);
    bool known = false;
    // Two objects with the same field, or with the same variable name byte for byte, share a
    // single entry, so the source is not read twice per record.
    for (int32_t k = 0; k < made && !known; ++k)
      known = e[k].totalKind == o.kind &&
              (o.kind == kVTField ? e[k].totalTable == o.tableNumber && e[k].totalField == o.fieldNumber
                                  : std::memcmp(e[k].totalName, o.objectName, size_t(o.objectName[0]) + 1) == 0);
    if (known) continue;
    VTTotalEntry& n = e[made++];
    std::memcpy(n.totalName, o.objectName, sizeof n.totalName);
    n.totalKind = o.kind;
    n.totalTable = o.tableNumber;
    n.totalField = o.fieldNumber;
    n.writeToVariable = VTTestObjectFlag(o, kVTRecordTotals);
    // The record mode decides which of the four variable names is filled: 1 sum, 2 minimum, 3
    // average, 4 maximum.
    uint8_t* chosen = o.recordMode == 1   ? n.sumVariable
                      : o.recordMode == 2 ? n.minVariable
                      : o.recordMode == 3 ? n.averageVariable
                      : o.recordMode == 4 ? n.maxVariable
                                          : nullptr;
    if (chosen) std::memcpy(chosen, o.recordVariable, 32);
    // Runs up to and including kVTMaxLevels: level 0 is the whole report and the levels from 1 are
    // its groups.
    for (int32_t l = 0; l <= kVTMaxLevels; ++l) n.minima[l] = n.maxima[l] = kNaN;
  }
  reinterpret_cast<VTTableHead*>(*table)->count = made;
  if (made > 0) ResizeHandle(table, int32_t(sizeof(VTTableHead) + sizeof(VTTotalEntry) * size_t(made)));
  VTRun(VTContext(context)->runRecord)->totalsTable = table;
}

void VTFreeTotalsTable(Handle context) {
  VTRunRecord* run = RunOf(context);
  if (run && run->totalsTable) VTFreeHandle(&run->totalsTable);
}

void VTBuildBreakTable(Handle context) {
  // The old table owns values of its own, so it goes through its own release function.
  VTFreeBreakTable(context);
  int32_t levels = 0;
  // Level l pairs header section l with footer section 14 - l. The deepest active pair gives the
  // count, so with just level 2 active there are two levels and level 1 is an entry without a
  // source.
  for (int16_t l = 1; l <= kVTMaxLevels; ++l)
    if (SectionOf(context, l)->sectionActive || SectionOf(context, int16_t(14 - l))->sectionActive) levels = l;
  Handle table = AllocZeroedHandle(int32_t(sizeof(VTTableHead) + sizeof(VTBreakLevel) * kVTMaxLevels));
  if (table == nullptr) return;
  for (int16_t l = 1; l <= levels; ++l) {
    const VTSectionRecord* header = SectionOf(context, l);
    const VTSectionRecord* footer = SectionOf(context, int16_t(14 - l));
    // The source of the break comes from the header if it is active and prints on a break (2),
    // else from the footer on the same terms.
    const VTSectionRecord* source = header->sectionActive && header->printWhen == 2   ? header
                                    : footer->sectionActive && footer->printWhen == 2 ? footer
                                                                                      : nullptr;
    VTBreakLevel& b = Entries<VTBreakLevel>(table)[l - 1];
    // The entry stays zeroed, and VTDetectBreaks passes over it because its kind is 0.
    if (source == nullptr) continue;
    b.breakKind = source->breakSourceKind;
    std::memcpy(b.breakName, source->sectionName, sizeof b.breakName);
    b.breakTableNumber = source->breakTableNumber;
    b.breakFieldNumber = source->breakFieldNumber;
  }
  reinterpret_cast<VTTableHead*>(*table)->count = levels;
  if (levels < kVTMaxLevels) ResizeHandle(table, int32_t(sizeof(VTTableHead) + sizeof(VTBreakLevel) * size_t(levels)));
  RunOf(context)->breakTable = table;
}

// The entries own their last values, which have to go before the table that holds the only
// pointers to them.
void VTFreeBreakTable(Handle context) {
  VTRunRecord* run = RunOf(context);
  if (run == nullptr || run->breakTable == nullptr) return;
  for (int32_t i = 0; i < CountOf(run->breakTable); ++i) VTFreeHandle(&Entries<VTBreakLevel>(run->breakTable)[i].lastValue);
  VTFreeHandle(&run->breakTable);
}

// Compares the value of each level with the one kept from before and answers how many group
// headers and footers are due. Counts are from the inside out: with 3 levels, a change at index 1
// means 2 headers and 2 footers, because a new outer group also restarts the groups within it.
int16_t VTDetectBreaks(Handle context, int16_t* headers, int16_t* footers) {
  *headers = *footers = 0;
  VTRunRecord* run = RunOf(context);
  const int16_t n = int16_t(CountOf(run->breakTable));
  for (int16_t i = 0; i < n; ++i) {
    // Copied out, since reading a field or variable calls the host and may move the table; the
    // entry is looked up again before it is changed.
    VTBreakLevel level = Entries<VTBreakLevel>(run->breakTable)[i];
    if (level.breakKind == 0) continue;
    double real;
    int16_t picture;
    const uint8_t none[1] = {0};
    Handle value = level.breakKind == 1
                       ? VTFieldValue(context, level.breakTableNumber, level.breakFieldNumber, none, true, &real, &picture)
                       : VTVariableValue(context, level.breakName, RunOf(context)->recordIndex, none, true, &real, &picture);
    // Pictures are not compared as break values; they count as no value.
    if (picture && value) VTFreeHandle(&value);
    bool changed;
    // A change between no value and some value counts as a break without comparing bytes.
    if ((value == nullptr) != (level.lastValue == nullptr)) changed = true;
    else if (value == nullptr) changed = false;
    else
      changed = HandleByteSize(value) != HandleByteSize(level.lastValue) ||
                std::memcmp(*value, *level.lastValue, size_t(HandleByteSize(value))) != 0;
    VTBreakLevel& stored = Entries<VTBreakLevel>(RunOf(context)->breakTable)[i];
    if (changed) {
      *headers = std::max<int16_t>(*headers, int16_t(n - i));
      *footers = std::max<int16_t>(*footers, int16_t(n - i));
      // The new value moves into the table, and clearing the local keeps the release below from
      // freeing it a second time.
      if (value) {
        VTFreeHandle(&stored.lastValue);
        stored.lastValue = value;
        value = nullptr;
      }
    }
    if (value) FreeHandle(value);
  }
  run = RunOf(context);
  // The ends of the report override the comparison. The first record opens every group and closes
  // none; the index one past the last record closes every group and opens none.
  if (run->recordIndex == 1) {
    *headers = n;
    *footers = 0;
  } else if (run->recordIndex > run->recordCount) {
    *headers = 0;
    *footers = n;
  }
  return (*headers > 0 || *footers > 0) ? 1 : 0;
}

// Adds the current record to the innermost level and to no other. Outer levels get their share
// from VTRollUpTotals when a group ends, so nothing is counted twice.
void VTAccumulateTotals(Handle context) {
  Handle table = RunOf(context)->totalsTable;
  if (table == nullptr) return;
  const int32_t level = CountOf(RunOf(context)->breakTable);
  for (int32_t i = 0; i < CountOf(table); ++i) {
    // The entry is copied for the host calls and fetched again afterwards for the update.
    const VTTotalEntry e = Entries<VTTotalEntry>(table)[i];
    double number = 0;
    int16_t picture;
    Handle value = e.totalKind == kVTField
                       ? VTFieldValue(context, e.totalTable, e.totalField, nullptr, false, &number, &picture)
                       : VTVariableValue(context, e.totalName, RunOf(context)->recordIndex, nullptr, false, &number,
                                         &picture);
    if (value) FreeHandle(value);
    VTTotalEntry& t = Entries<VTTotalEntry>(table)[i];
    // A value that is no number leaves the sum and the extremes alone; once added, it would turn
    // the sum into NaN for good.
    if (!std::isnan(number)) {
      if (std::isnan(t.minima[level]) || t.minima[level] > number) t.minima[level] = number;
      if (std::isnan(t.maxima[level]) || t.maxima[level] < number) t.maxima[level] = number;
      t.sums[level] += number;
    }
    t.counts[level] += 1;
  }
}

// Closes a group by folding its totals into the level outside it. With sum 30 and count 3 at level
// 2 and sum 100 and count 9 at level 1, level 1 becomes 130 and 12 and level 2 starts again from
// 0.
void VTRollUpTotals(Handle context, int16_t level) {
  Handle table = RunOf(context)->totalsTable;
  // Level 0 has no outer level to add to, and the lower bound also keeps `level - 1` from going
  // negative.
  if (table == nullptr || level < 1 || level > kVTMaxLevels) return;
  for (int32_t i = 0; i < CountOf(table); ++i) {
    VTTotalEntry& t = Entries<VTTotalEntry>(table)[i];
    t.sums[level - 1] += t.sums[level];
    t.counts[level - 1] += t.counts[level];
    // An inner NaN means that the group had no number and must not replace an outer extreme; an
    // outer NaN takes the first number offered.
    if (!std::isnan(t.minima[level]) && (std::isnan(t.minima[level - 1]) || t.minima[level - 1] > t.minima[level]))
      t.minima[level - 1] = t.minima[level];
    if (!std::isnan(t.maxima[level]) && (std::isnan(t.maxima[level - 1]) || t.maxima[level - 1] < t.maxima[level]))
      t.maxima[level - 1] = t.maxima[level];
    // The reset is what makes the next group start from nothing, so it has to follow the additions
    // above.
    t.sums[level] = 0;
    t.counts[level] = 0;
    t.minima[level] = t.maxima[level] = kNaN;
  }
}

// Reads the variable first to learn its kind and which code it answers to. Reals and longints are
// written back in their own form; a variable of another kind is left as it is.
void VTSetVariableFromReal(double value, ConstStringPtr name) {
  TaggedValue v;
  int16_t code;
  if (!NamedValue(name, &v, &code)) return;
  if (v.tag == kTagReal) {
    std::memcpy(v.payload, &value, 8);
  } else if (v.tag == kTagLongint) {
    // NaN and values outside 32 bits become 0, because converting them would be undefined; the
    // rest is cut toward zero, so 2.9 is stored as 2.
    const int32_t n = std::isnan(value) || !(std::fabs(value) < 2147483648.0) ? 0 : int32_t(value);
    std::memcpy(v.payload, &n, 4);
  } else {
    return;
  }
  AssignNamed(name, code, &v);
}

// Hands the totals of one level to the variables that objects named for them. A negative level
// means the innermost one, as for the detail band.
void VTWriteTotalsToVariables(Handle context, int16_t level) {
  Handle table = RunOf(context)->totalsTable;
  if (table == nullptr) return;
  if (level < 0) level = int16_t(CountOf(RunOf(context)->breakTable));
  for (int32_t i = 0; i < CountOf(table); ++i) {
    // Copied because each assignment below calls the host, which may move the table.
    const VTTotalEntry t = Entries<VTTotalEntry>(table)[i];
    if (!t.writeToVariable) continue;
    if (t.sumVariable[0]) VTSetVariableFromReal(t.sums[level], t.sumVariable);
    if (t.minVariable[0]) VTSetVariableFromReal(t.minima[level], t.minVariable);
    if (t.maxVariable[0]) VTSetVariableFromReal(t.maxima[level], t.maxVariable);
    if (t.averageVariable[0])
      VTSetVariableFromReal(t.counts[level] == 0 ? kNaN : t.sums[level] / double(t.counts[level]), t.averageVariable);
  }
}

namespace {

// The text of a total of the run's current level (`mode` 2 minimum, 3
// average, 4 maximum, other the sum) in the host's format; null when no
// entry totals the source or the text is empty.
Handle TotalText(Handle context, bool isField, int16_t table, int16_t field, ConstStringPtr name,
                 ConstStringPtr format, int16_t mode) {
  // The level is not a parameter: it is `totalLevel`, which VTRunPage sets before it prints a
  // group, detail or summary band.
  VTRunRecord* run = RunOf(context);
  if (run == nullptr || run->totalsTable == nullptr) return nullptr;
  for (int32_t i = 0; i < CountOf(run->totalsTable); ++i) {
    const VTTotalEntry& t = Entries<VTTotalEntry>(run->totalsTable)[i];
    // Names are compared including their length byte, so "Sum" does not match "Sum2".
    const bool match = isField ? t.totalKind == kVTField && t.totalTable == table && t.totalField == field
                               : t.totalKind != kVTField && std::memcmp(t.totalName, name, size_t(name[0]) + 1) == 0;
    if (!match) continue;
    const int16_t l = run->totalLevel;
    // A level without records has no average; NaN is passed to the host's formatting instead of a
    // division by zero.
    const double number = mode == 2   ? t.minima[l]
                          : mode == 3 ? (t.counts[l] == 0 ? kNaN : t.sums[l] / double(t.counts[l]))
                          : mode == 4 ? t.maxima[l]
                                      : t.sums[l];
    EntryParamBlock b;
    VTClearParamBlock(&b);
    b.value.real = number;
    PutFormat(b.text2, sizeof b.text2, format, 80);
    HostFormat(&b, 1);
    return TextResult(b.text2, true);
  }
  return nullptr;
}

Handle ComputedText(Handle context, const VTObjectRecord& o) {
  return o.kind == kVTField
             ? VTComputedFieldText(context, o.tableNumber, o.fieldNumber, o.displayFilter, o.recordMode)
             : VTComputedVariableText(context, o.objectName, o.displayFilter, o.recordMode);
}

}  // namespace

void VTSetObjectFlag(VTObjectRecord* object, int32_t bits, bool on) {
  object->objectFlags = on ? (object->objectFlags | bits) : (object->objectFlags & ~bits);
}

int16_t VTTestObjectFlag(const VTObjectRecord& object, int32_t bits) { return (object.objectFlags & bits) != 0 ? 1 : 0; }

Handle VTComputedFieldText(Handle context, int16_t table, int16_t field, ConstStringPtr format, int16_t mode) {
  return TotalText(context, true, table, field, nullptr, format, mode);
}

Handle VTComputedVariableText(Handle context, ConstStringPtr name, ConstStringPtr format, int16_t mode) {
  // A missing name is answered here, since the comparison in TotalText reads its length byte.
  return name ? TotalText(context, false, 0, 0, name, format, mode) : nullptr;
}

// ---------------------------------------------------------------- output

void VTWriteOutput(VTRunRecord* run, int32_t count, const void* bytes) {
  // Empty pieces are dropped here, so callers can pass on converted or expanded text without
  // checking its length.
  if (count < 1) return;
  if (run->runMode == kVTRunTextFile) {
    int32_t n = count;
    // The error is kept in the run record, where the page loops look at `runError` and stop.
    run->runError = FSWrite(run->outputFile, &n, bytes);
    return;
  }
  if (run->runMode != kVTRunHandle || run->outputHandle == nullptr) return;
  // `e` is the length after this write; all the growth below is measured against it.
  const int32_t e = run->outputLength + count;
  if (run->runError == 0 && run->outputCapacity < e) {
    // Asks for the same amount once more as spare room. With 4000 bytes used, a capacity of 4096
    // and 200 to add, the handle grows to 4400 and the next 200 need no resize.
    ResizeHandle(run->outputHandle, e + count);
    OSErr err = LastMemoryError();
    // When memory is short the spare room is given up and the exact size is tried before the run
    // fails.
    if (err == kMemoryFull) {
      ResizeHandle(run->outputHandle, e);
      err = LastMemoryError();
    }
    run->runError = err;
    if (err == 0) run->outputCapacity = HandleByteSize(run->outputHandle);
  }
  // The bytes are copied if they fit and otherwise left out whole, so the output holds no
  // half-written piece.
  if (run->outputCapacity >= e) {
    std::memcpy(*run->outputHandle + run->outputLength, bytes, size_t(count));
    run->outputLength = e;
  }
}

void VTWriteNamedText(VTRunRecord* run, ConstStringPtr name) {
  Handle text = VTGetTextByName(name);
  if (text == nullptr) return;
  // The handle is copied out: writing may move blocks.
  std::string bytes(*text, size_t(HandleByteSize(text)));
  FreeHandle(text);
  VTWriteOutput(run, int32_t(bytes.size()), bytes.data());
}

// Replaces `<%name%>` by the text of that name: "a<%x%>b" with x holding "1" gives "a1b". Inserted
// text is not searched for further markers. The caller gets a new array and must release it with
// delete[].
void VTExpandMarkers(const uint8_t* text, int32_t length, uint8_t** out, int32_t* outLength) {
  std::string result;
  int32_t i = 0;
  while (i < length) {
    if (i + 1 < length && text[i] == '<' && text[i + 1] == '%') {
      int32_t close = -1;
      // Starts behind the opening "<%", so "<%%>" is a marker with an empty name.
      for (int32_t k = i + 2; k + 1 < length; ++k)
        if (text[k] == '%' && text[k + 1] == '>') {
          close = k;
          break;
        }
      if (close < 0) {
        // No closing "%>": the rest stays as it is.
        result.append(reinterpret_cast<const char*>(text + i), size_t(length - i));
        break;
      }
      const int32_t nameLength = close - (i + 2);
      // A name must fit a PString. A marker with an empty or longer name, or one that no text
      // answers to, vanishes from the output.
      if (nameLength > 0 && nameLength <= 255) {
        uint8_t name[256];
        name[0] = uint8_t(nameLength);
        std::memcpy(name + 1, text + i + 2, size_t(nameLength));
        Handle value = VTGetTextByName(name);
        if (value) {
          result.append(*value, size_t(HandleByteSize(value)));
          FreeHandle(value);
        }
      }
      i = close + 2;
      continue;
    }
    result.push_back(char(text[i++]));
  }
  // Return characters go last, so those inside inserted texts are removed along with those of the
  // template.
  result.erase(std::remove(result.begin(), result.end(), '\r'), result.end());
  *outLength = int32_t(result.size());
  *out = new uint8_t[result.size() + 1];
  std::memcpy(*out, result.data(), result.size());
}

namespace {

// Part `part` (2 to 4) of a text block, as bytes.
std::string BlockPart(Handle block, int16_t part) {
  if (block == nullptr) return {};
  // Normalising and unpacking take the handle by its address and may change it, so they work on a
  // copy and the object's own block stays as it is.
  Handle copy = VTDuplicate(block);
  if (copy == nullptr) return {};
  Handle parts[4] = {};
  std::string bytes;
  if (VTNormalizeTextBlock(&copy) == 0 && VTUnpackTextBlock(&copy, parts) >= 0 && parts[part - 1])
    bytes.assign(*parts[part - 1], size_t(HandleByteSize(parts[part - 1])));
  // Runs whether or not the unpacking worked; the parts start as null, so a failure before it
  // leaves nothing to free.
  VTFreeTextParts(parts);
  if (copy) FreeHandle(copy);
  return bytes;
}

void WriteExpanded(VTRunRecord* run, const std::string& part) {
  if (part.empty()) return;
  uint8_t* out = nullptr;
  int32_t n = 0;
  VTExpandMarkers(reinterpret_cast<const uint8_t*>(part.data()), int32_t(part.size()), &out, &n);
  VTWriteOutput(run, n, out);
  delete[] out;
}

}  // namespace

void VTWriteHTMLPart(VTRunRecord* run, Handle textBlock, int16_t which) {
  // The caller counts the HTML parts from 1 to 3 while the block counts them from 2 to 4, because
  // its first part is the script.
  if (which < 1 || which > 3) return;
  WriteExpanded(run, BlockPart(textBlock, int16_t(which + 1)));
}

namespace {

void WriteConverted(VTRunRecord* run, Handle value) {
  const int32_t n = HandleByteSize(value);
  // Leaves three output bytes for each input byte, plus one, since the converted text can be
  // longer than the original.
  std::vector<uint8_t> grown(size_t(n) * 3 + 1);
  const int32_t m = VTMacToWindowsText(reinterpret_cast<const uint8_t*>(*value), grown.data(), n);
  VTWriteOutput(run, m, grown.data());
}

// One item of a band in the text modes.
void WriteTextItem(Handle context, const VTBandItem& item) {
  VTAreaContext* c = VTContext(context);
  // Copied because writing and expanding call the host and may move the object list.
  const VTObjectRecord o = *VTObjectAt(DocOf(context)->objectList, item.objectIndex);
  const bool html = (c->outputOptions & kVTOutputHTML) != 0;
  // Static text is written just when the area asks for it, and pictures just in HTML. Lines,
  // rectangles, ovals and framed texts leave no trace, not even a delimiter.
  const bool written = (o.kind == kVTText && c->includeStaticText == 1) || o.kind == kVTField ||
                       o.kind == kVTVariable || (html && o.kind == kVTPicture);
  if (!written) return;
  VTRunRecord* run = RunOf(context);
  if (!html) {
    // The delimiter follows even when there is no value, so an empty field still takes its column.
    if (item.value && !item.isPicture) WriteConverted(run, item.value);
    const uint8_t d = uint8_t(c->fieldDelimiter);
    VTWriteOutput(run, 1, &d);
    return;
  }
  // HTML wraps the value in the object's own parts: the text before, a font tag, the value, the
  // closing tag and the text after.
  const std::string before = BlockPart(o.extrasHandle, 2);
  const std::string after = BlockPart(o.extrasHandle, 3);
  WriteExpanded(run, before);
  if (item.value) {
    // An object whose own text before already opens a font keeps it, and the tag built from the
    // object's font name is left out.
    if (before.find("<font") == std::string::npos) {
      char tag[300];
      // The font name is a PString without a closing zero, hence the explicit length.
      const int n = std::snprintf(tag, sizeof tag, "<font face='%.*s'>", o.fontName[0], reinterpret_cast<const char*>(o.fontName + 1));
      VTWriteOutput(run, n, tag);
    }
    if (!item.isPicture) WriteConverted(run, item.value);
  } else if (o.kind == kVTPicture) {
    // Without a value a picture object writes its own fourth part, where a field or variable
    // writes a non-breaking space.
    WriteExpanded(run, BlockPart(o.extrasHandle, 4));
  } else {
    VTWriteOutput(run, 6, "&nbsp;");
  }
  if (after.find("<font") == std::string::npos) VTWriteOutput(run, 7, "</font>");
  WriteExpanded(run, after);
}

}  // namespace

// ---------------------------------------------------------------- bands

int16_t VTPreviousActiveSection(Handle context, int16_t section) {
  // Answers 0 both when section 0 is the active one before it and when none is active.
  for (int16_t s = int16_t(section - 1); s >= 0; --s)
    if (SectionOf(context, s)->sectionActive) return s;
  return 0;
}

namespace {

// A section's marker lies at its lower edge, so a band begins at the marker of the nearest active
// section above it. Sections that are off take no room.
int16_t BandTop(Handle context, int16_t section) {
  if (section == 0) return 0;
  for (int16_t s = int16_t(section - 1); s >= 0; --s)
    if (SectionOf(context, s)->sectionActive) return SectionOf(context, s)->markerRect.top;
  return 0;
}
int16_t BandBottom(Handle context, int16_t section) {
  // The page footer has no section below to limit it, so its lower bound is a value beyond the
  // page.
  return section == kVTPageFooter ? int16_t(9999) : SectionOf(context, section)->markerRect.top;
}

}  // namespace

int16_t VTSectionHeight(Handle context, int16_t section) {
  // With the marker of the section above at 60 and this one's at 90, the band is 30 high.
  return int16_t(SectionOf(context, section)->markerRect.top - BandTop(context, section));
}

int32_t VTBandItemCount(Handle items) {
  // The handle has no header: it is a plain row of items, and its size gives their number.
  return items ? HandleByteSize(items) / int32_t(sizeof(VTBandItem)) : 0;
}

void VTFreeBandItems(Handle items) {
  if (items == nullptr) return;
  // The items own their values, so those are freed before the list; a null list was already sent
  // back above.
  auto* it = reinterpret_cast<VTBandItem*>(*items);
  for (int32_t i = 0; i < VTBandItemCount(items); ++i)
    if (it[i].value) FreeHandle(it[i].value);
  FreeHandle(items);
}

namespace {

int32_t SelectionSize(int16_t table) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  // A host error reads as an empty selection, which gives no records and no repetitions.
  if (VTSendHost(EX_SELECTION_SIZE, &b) != 0) return 0;
  return int32_t(b.long1);
}

}  // namespace

// Collects the objects that touch a band, with one item per repetition. Without values, as for a
// design view, a repeated object counts once. Null means an empty band or no memory, and the
// functions that count, fill, lay out and free items accept it.
Handle VTBuildBandItems(Handle context, int16_t section, bool withValues) {
  Handle list = DocOf(context)->objectList;
  const int16_t top = BandTop(context, section), bottom = BandBottom(context, section);
  const VTRunRecord* run = RunOf(context);
  const bool text = run && TextMode(run);
  std::vector<VTBandItem> items;
  // Goes from the last object to the first; the output order given at the end depends on this
  // direction.
  for (int32_t i = VTObjects(list)->lastObject; i >= 0; i = VTObjectAt(list, i)->prev) {
    const VTObjectRecord& o = *VTObjectAt(list, i);
    // Touching the band is enough. Objects that also reach beyond it are marked as outside, and
    // VTPrintBand stretches those with the band.
    if (!(o.bounds.top <= bottom && o.bounds.bottom >= top)) continue;
    int32_t count = 1;
    const bool repeat = VTTestObjectFlag(o, kVTRepeat) != 0;
    // A repeated field has one item per record of its table's selection and a repeated variable
    // one per array element; a size of 0 gives no item.
    if (withValues && repeat)
      count = o.kind == kVTField ? SelectionSize(o.tableNumber) : o.kind == kVTVariable ? VTGetArraySizeByName(o.objectName) : 0;
    for (int32_t k = 0; k < count; ++k) {
      VTBandItem item{};
      item.liveRect = item.baseRect = o.bounds;
      item.objectIndex = int16_t(i);
      item.outsideBand = (o.bounds.top < top || bottom < o.bounds.bottom) ? 1 : 0;
      // Repetitions count from 1, and 0 marks an object that does not repeat.
      item.repeatNumber = int16_t(repeat ? k + 1 : 0);
      const int16_t d = int16_t(k);
      // The base rectangle is moved by whole steps of height plus offset: 12 high with an offset
      // of 3, the third repetition lies 2 * 15 = 30 lower. The live rectangle stays on the object
      // until VTLayoutBand moves it.
      if (o.objectFlags & kVTUseVOffset) {
        const int16_t step = int16_t(o.bounds.bottom - o.bounds.top + o.vOffset);
        item.baseRect.top = int16_t(item.baseRect.top + d * step);
        item.baseRect.bottom = int16_t(item.baseRect.bottom + d * step);
      }
      if (o.objectFlags & kVTUseHOffset) {
        const int16_t step = int16_t(o.bounds.right - o.bounds.left + o.hOffset);
        item.baseRect.left = int16_t(item.baseRect.left + d * step);
        item.baseRect.right = int16_t(item.baseRect.right + d * step);
      }
      items.push_back(item);
    }
  }
  const int32_t n = int32_t(items.size());
  // Text runs get the numbers reversed, so that sorting by them gives the object list's own order;
  // three items found last to first are numbered 3, 2, 1. Drawing keeps the order in which they
  // were found.
  for (int32_t i = 0; i < n; ++i) items[size_t(i)].outputOrder = int16_t(withValues && text ? n - i : i);
  if (n == 0) return nullptr;
  Handle h = AllocHandle(int32_t(sizeof(VTBandItem) * size_t(n)));
  if (h) std::memcpy(*h, items.data(), sizeof(VTBandItem) * size_t(n));
  return h;
}

namespace {

void RunTextScript(Handle context, Handle block) {
  if (block == nullptr) return;
  // The first part of the block is the script. Unpacking works on a copy, so a script that edits
  // the report does not pull the text away from under itself.
  Handle copy = VTDuplicate(block);
  Handle parts[4] = {};
  if (copy && VTNormalizeTextBlock(&copy) == 0 && VTUnpackTextBlock(&copy, parts) >= 0 && parts[0] &&
      HandleByteSize(parts[0]) > 0)
    VTRunScript(VTContext(context)->scriptMethod, parts[0]);
  VTFreeTextParts(parts);
  if (copy) FreeHandle(copy);
}

// An object's script, with the object-number variable set to its slot.
void RunObjectScript(Handle context, int16_t slot) {
  Handle extras = VTObjectAt(DocOf(context)->objectList, slot)->extrasHandle;
  if (extras == nullptr || HandleByteSize(extras) == 0) return;
  Handle copy = VTDuplicate(extras);
  Handle parts[4] = {};
  if (copy && VTNormalizeTextBlock(&copy) == 0 && VTUnpackTextBlock(&copy, parts) >= 0 && parts[0] &&
      HandleByteSize(parts[0]) > 0) {
    // Set just before the script, and only for objects that have one, so the variable keeps the
    // last scripted object's number in between.
    VTSetObjectNumberVariable(context, slot);
    VTRunScript(VTContext(context)->scriptMethod, parts[0]);
  }
  VTFreeTextParts(parts);
  if (copy) FreeHandle(copy);
}

}  // namespace

namespace {

// An item's rectangles from its object, a repeated one moved by its step.
void PlaceItem(const VTObjectRecord& o, VTBandItem* item) {
  item->liveRect = item->baseRect = o.bounds;
  // The first repetition sits on the object itself, so its number less one counts the steps.
  const int16_t d = int16_t(item->repeatNumber > 0 ? item->repeatNumber - 1 : 0);
  if (o.objectFlags & kVTUseVOffset) {
    const int16_t step = int16_t(o.bounds.bottom - o.bounds.top + o.vOffset);
    item->baseRect.top = int16_t(item->baseRect.top + d * step);
    item->baseRect.bottom = int16_t(item->baseRect.bottom + d * step);
  }
  if (o.objectFlags & kVTUseHOffset) {
    const int16_t step = int16_t(o.bounds.right - o.bounds.left + o.hOffset);
    item->baseRect.left = int16_t(item->baseRect.left + d * step);
    item->baseRect.right = int16_t(item->baseRect.right + d * step);
  }
}

}  // namespace

// Runs the scripts and reads the values, first for the items that do not repeat. The order
// matters: repeated fields move the current record of their tables, which would change what the
// other fields read.
void VTComputeItemValues(Handle context, Handle items) {
  if (items == nullptr) return;
  // A script that changes the report shows as `modified` no longer 3.
  const int16_t modified = VTContext(context)->modified;
  // 3 serves as a marker for the duration of the scripts; the real state is kept in the local and
  // put back if nothing touched it.
  VTContext(context)->modified = 3;
  const int32_t n = VTBandItemCount(items);
  int16_t highest = 0;
  std::vector<int16_t> tables;
  for (int32_t i = 0; i < n; ++i) {
    VTBandItem item = reinterpret_cast<VTBandItem*>(*items)[i];
    highest = std::max(highest, item.repeatNumber);
    const VTObjectRecord& o = *VTObjectAt(DocOf(context)->objectList, item.objectIndex);
    // Notes each table with repeated fields once, up to 128 of them, so that it is moved on by one
    // record per round however many of its fields are shown.
    if (item.repeatNumber == 1 && o.kind == kVTField && o.tableNumber > 0 && o.fieldNumber > 0 &&
        std::find(tables.begin(), tables.end(), o.tableNumber) == tables.end() && tables.size() < 128)
      tables.push_back(o.tableNumber);
    if (item.repeatNumber != 0) continue;
    RunObjectScript(context, item.objectIndex);
    int16_t picture = 0;
    // Array variables that do not repeat show the element with the number of the current record.
    Handle value = VTObjectValue(context, item.objectIndex, RunOf(context)->recordIndex, &picture);
    // The list is read anew because the script and the value calls may have moved it.
    VTBandItem& stored = reinterpret_cast<VTBandItem*>(*items)[i];
    stored.value = value;
    stored.isPicture = picture;
  }
  for (int16_t j = 1; j <= highest; ++j) {
    // Round 1 goes to the first record of each table and later rounds go one on, so repetition j
    // reads record j of the selection.
    for (int16_t t : tables) (j == 1 ? VTFirstRecord : VTNextRecord)(t, 0, 0);
    for (int32_t i = 0; i < n; ++i) {
      const VTBandItem item = reinterpret_cast<VTBandItem*>(*items)[i];
      if (item.repeatNumber != j) continue;
      RunObjectScript(context, item.objectIndex);
      int16_t picture = 0;
      // In this round the repetition number is the array element, not the record index.
      Handle value = VTObjectValue(context, item.objectIndex, j, &picture);
      VTBandItem& stored = reinterpret_cast<VTBandItem*>(*items)[i];
      stored.value = value;
      stored.isPicture = picture;
    }
  }
  // Untouched, the marker gives way to the state from before, and the rectangles need no second
  // look.
  if (VTContext(context)->modified == 3) {
    VTContext(context)->modified = modified;
    return;
  }
  // The report changed under the scripts: the items take their objects'
  // rectangles again.
  for (int32_t i = 0; i < n; ++i) {
    VTBandItem& item = reinterpret_cast<VTBandItem*>(*items)[i];
    // On this path `modified` keeps what the script set, so the change to the report is not
    // forgotten.
    PlaceItem(*VTObjectAt(DocOf(context)->objectList, item.objectIndex), &item);
  }
}

namespace {

// Position order (top, then left; repeated items by their displaced
// rectangles), or object-list order.
void SortItems(Handle items, bool byOrder) {
  auto* it = reinterpret_cast<VTBandItem*>(*items);
  std::stable_sort(it, it + VTBandItemCount(items), [byOrder](const VTBandItem& a, const VTBandItem& b) {
    if (byOrder) return a.outputOrder < b.outputOrder;
    if (a.liveRect.top != b.liveRect.top) return a.liveRect.top < b.liveRect.top;
    // Repetitions of an object have one live rectangle before the layout, so two repeated items
    // are told apart by their displaced base rectangles.
    if (a.repeatNumber && b.repeatNumber) {
      if (a.baseRect.top != b.baseRect.top) return a.baseRect.top < b.baseRect.top;
      if (a.baseRect.left != b.baseRect.left) return a.baseRect.left < b.baseRect.left;
    } else if (a.liveRect.left != b.liveRect.left) {
      return a.liveRect.left < b.liveRect.left;
    }
    return a.outputOrder < b.outputOrder;
  });
}

bool Flagged(const VTObjectRecord& o, int32_t bits) { return (o.objectFlags & bits) != 0; }

// A handle of zero bytes counts as empty just like a missing one.
bool EmptyValue(const VTBandItem& item) { return item.value == nullptr || HandleByteSize(item.value) == 0; }

// The value's text in the object's font: the height of its lines wrapped
// at `width` (0: lines break only at returns) and the widest line.
void MeasureText(const VTObjectRecord& o, Handle value, int16_t width, int32_t* height, int32_t* widest) {
  *height = *widest = 0;
  // Without wrapping the box is made so wide that its edge plays no part.
  const Rect box = {0, 0, 30000, int16_t(width > 0 ? width : 30000)};
  TextEditRecord* te = TextEditNewStyled(&box, &box);
  if (te == nullptr) return;
  te->breakOnlyAtReturns = width <= 0;
  TextEditStyle style{};
  FontNumberByName(o.fontName, &style.font);
  style.face = uint8_t(o.fontStyle);
  style.size = o.fontSize;
  TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
  // Line starts are 16-bit offsets, so the text is cut below the limit of that type.
  const int32_t n = std::min<int32_t>(HandleByteSize(value), 32000);
  TextEditSetText(*value, n, te);
  TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
  TextEditRelayout(te);
  // A text without lines keeps the height of 0 set at the start.
  if (te->nLines > 0) *height = TextEditLineHeight(0, te->nLines - 1, te);
  for (int16_t line = 0; line < te->nLines; ++line) {
    int32_t w = 0;
    // Adds up the characters of one line; the second test stops at the widths that exist.
    for (int16_t k = te->lineStarts[size_t(line)]; k < te->lineStarts[size_t(line) + 1] && size_t(k) < te->charWidths.size(); ++k)
      w += te->charWidths[size_t(k)];
    *widest = std::max(*widest, w);
  }
  TextEditDispose(te);
}

// A picture's frame P placed in the object's rectangle O by its mode: 1
// centred, 2 stretched, 3 scaled down to fit at O's top-left, 4 the same
// centred, any other its natural size at O's top-left.
Rect PlacePicture(int16_t mode, const Rect& o, const Rect& p) {
  const int32_t ow = o.right - o.left, oh = o.bottom - o.top;
  // Sizes of at least 1 keep the scaling below from dividing by zero for a flat frame.
  const int32_t pw = std::max(1, p.right - p.left), ph = std::max(1, p.bottom - p.top);
  auto at = [](int32_t top, int32_t left, int32_t h, int32_t w) {
    return Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
  };
  switch (mode) {
    case 1: return at(o.top + (oh - ph) / 2, o.left + (ow - pw) / 2, ph, pw);
    case 2: return o;
    case 3:
    case 4: {
      // The side the picture exceeds most decides; never enlarged.
      double f = ph - oh >= pw - ow ? double(oh) / ph : double(ow) / pw;
      // In an object 100 wide and 50 high, a picture of 200 by 80 exceeds more in width, so the
      // factor is 0.5 and it becomes 100 by 40. Mode 4 then moves it down by 5 to centre it.
      if (f > 1.0) f = 1.0;
      const int32_t w = int32_t(pw * f), h = int32_t(ph * f);
      if (mode == 3) return at(o.top, o.left, h, w);
      return at(o.top + (oh - h) / 2, o.left + (ow - w) / 2, h, w);
    }
    default: return at(o.top, o.left, ph, pw);
  }
}

Rect RectOf(VTRect r) { return Rect{r.top, r.left, r.bottom, r.right}; }

void Move(VTRect* r, int16_t dh, int16_t dv) {
  r->left = int16_t(r->left + dh);
  r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv);
  r->bottom = int16_t(r->bottom + dv);
}

}  // namespace

// Decides where the items of a band end up once their values are known. It goes through six steps
// on local copies: growth wanted, empty rows, limits on shrinking, pushing of neighbours, output
// order and enclosing frames. Positive growth makes room and negative growth gives it up.
void VTLayoutBand(Handle context, Handle items) {
  if (items == nullptr) return;
  // The steps look for neighbours by walking the array, so it has to be in position order first.
  SortItems(items, false);
  const int32_t n = VTBandItemCount(items);
  std::vector<VTBandItem> it(reinterpret_cast<VTBandItem*>(*items), reinterpret_cast<VTBandItem*>(*items) + n);
  std::vector<VTObjectRecord> ob;
  Handle list = DocOf(context)->objectList;
  // Item i and record i belong together throughout; whoever reorders one has to rebuild the other.
  for (const VTBandItem& i : it) ob.push_back(*VTObjectAt(list, i.objectIndex));
  const int16_t bandBottom = SectionOf(context, RunOf(context)->currentSection)->markerRect.top;
  // Items with one of these flags get their lower edge moved by their own growth in step 4, so
  // step 2 leaves theirs alone.
  const int32_t growing = kVTReplaceEmpty | kVTPrintVarDepth | kVTReplaceEmptyRow;
  // 1: repeats, variable widths and depths, empty objects giving up space.
  for (int32_t i = 0; i < n; ++i) {
    VTBandItem& m = it[size_t(i)];
    const VTObjectRecord& o = ob[size_t(i)];
    if (Flagged(o, kVTRepeat)) {
      // For a repetition the growth is its distance from the first: height 12, offset 3 and number
      // 3 give 30. The row therefore also pushes what lies below by that much.
      if (Flagged(o, kVTUseVOffset)) m.growV = int16_t((o.bounds.bottom - o.bounds.top + o.vOffset) * (m.repeatNumber - 1));
      if (Flagged(o, kVTUseHOffset)) m.growH = int16_t((o.bounds.right - o.bounds.left + o.hOffset) * (m.repeatNumber - 1));
      Move(&m.liveRect, m.growH, m.growV);
    } else if (Flagged(o, kVTPrintVarWidth)) {
      if (m.value && !m.isPicture) {
        int32_t height, widest;
        MeasureText(o, m.value, 0, &height, &widest);
        // The text's widest line plus 4 replaces the designed width: left 10, widest 56 and right
        // 100 give 10 + 56 + 4 - 100 = -30, which pulls the neighbours to the right closer.
        m.growH = int16_t(m.liveRect.left + widest + 4 - m.liveRect.right);
      } else if (m.value == nullptr && i + 1 < n && it[size_t(i) + 1].liveRect.top == m.liveRect.top) {
        // An empty object gives its place to the next one in the row: left 10 and the neighbour at
        // 80 give -70.
        m.growH = int16_t(m.liveRect.left - it[size_t(i) + 1].liveRect.left);
      }
    } else if (Flagged(o, kVTPrintVarDepth)) {
      if (m.value && !m.isPicture) {
        int32_t height, widest;
        MeasureText(o, m.value, int16_t(m.liveRect.right - m.liveRect.left), &height, &widest);
        // The width stays and the height follows the wrapped lines, growing or shrinking the
        // object.
        m.growV = int16_t(m.liveRect.top + height - m.liveRect.bottom);
      } else if (m.value == nullptr && m.isPicture) {
        // A missing picture gives up its whole height.
        m.growV = int16_t(m.liveRect.top - m.liveRect.bottom);
      } else if (m.value) {
        // The picture fitted into the item's rectangle (mode 4 as 3).
        Rect frame;
        if (PictureFrameRect(reinterpret_cast<PicHandle>(m.value), &frame)) {
          const Rect fitted = PlacePicture(o.modeIndex == 4 ? 3 : o.modeIndex, RectOf(m.liveRect), frame);
          m.growV = int16_t(m.liveRect.top + (fitted.bottom - fitted.top) - m.liveRect.bottom);
        }
      }
    }
    // An empty object that may be replaced claims the space down to the next item below it, or
    // down to the band's end. With its top at 20 and the next item at 40, its growth is -20.
    if (!Flagged(o, kVTRepeat) && Flagged(o, kVTReplaceEmpty | kVTReplaceEmptyRow) && EmptyValue(m)) {
      int16_t below = bandBottom;
      // The array is sorted by top, so the first item found below is the nearest one.
      for (int32_t j = i + 1; j < n; ++j)
        if (it[size_t(j)].liveRect.top > m.liveRect.bottom) {
          below = it[size_t(j)].liveRect.top;
          break;
        }
      m.growV = int16_t(m.liveRect.top - below);
    }
  }
  // 2: an empty object removes its whole row.
  for (int32_t i = 0; i < n; ++i) {
    const VTObjectRecord& o = ob[size_t(i)];
    // The trigger is an empty object with the row flag; repeated objects do not remove rows.
    if (Flagged(o, kVTRepeat) || !Flagged(o, kVTReplaceEmptyRow) || !EmptyValue(it[size_t(i)])) continue;
    // The row reaches back over items with the same designed top and forward over those that begin
    // no lower than the object's designed bottom.
    int32_t first = i, last = i;
    while (first > 0 && ob[size_t(first) - 1].bounds.top == o.bounds.top) --first;
    while (last + 1 < n && (ob[size_t(last) + 1].bounds.top == o.bounds.top || ob[size_t(last) + 1].bounds.top <= o.bounds.bottom))
      ++last;
    // When the row is all there is in the band, the band's full height is given up and not just
    // the distance to its end.
    if (first == 0 && last == n - 1) it[size_t(i)].growV = int16_t(-VTSectionHeight(context, RunOf(context)->currentSection));
    const int16_t g = it[size_t(i)].growV;
    for (int32_t j = first; j <= last; ++j) {
      VTBandItem& m = it[size_t(j)];
      // An item marked as finished is passed over by VTPrintBand, so the rest of the row does not
      // appear either.
      m.finished = 1;
      if (j == i) continue;
      // The neighbours shrink at least as much as the empty object, so that a tall one does not
      // hold the row open.
      m.growV = std::min(m.growV, g);
      m.growH = 0;
      if (!Flagged(ob[size_t(j)], growing)) m.liveRect.bottom = int16_t(m.liveRect.bottom + m.growV);
    }
  }
  // 3: an empty object shrinks no higher than its neighbours need.
  for (int32_t i = n - 1; i >= 0; --i) {
    // Walks backwards, so an item sees the growth already settled for the items after it.
    VTBandItem& m = it[size_t(i)];
    const VTObjectRecord& o = ob[size_t(i)];
    if (Flagged(o, kVTRepeat) || !Flagged(o, kVTReplaceEmpty) || !EmptyValue(m)) continue;
    int32_t below = -1;
    for (int32_t j = i + 1; j < n && below < 0; ++j)
      if (it[size_t(j)].liveRect.top > m.liveRect.bottom) below = j;
    const bool sameTopBefore = i > 0 && it[size_t(i) - 1].liveRect.top == m.liveRect.top;
    // With nothing below and nothing before it in its row, there is no neighbour to respect and
    // the growth stands.
    if (below < 0 && !sameTopBefore) continue;
    // The lowest number there is marks that no neighbour was found.
    int32_t most = std::numeric_limits<int32_t>::min();
    for (int32_t j = i + 1; below >= 0 && j < below; ++j) most = std::max<int32_t>(most, it[size_t(j)].liveRect.bottom + it[size_t(j)].growV);
    for (int32_t j = i - 1; j >= 0 && it[size_t(j)].liveRect.top == m.liveRect.top; --j)
      most = std::max<int32_t>(most, it[size_t(j)].liveRect.bottom + it[size_t(j)].growV);
    if (most == std::numeric_limits<int32_t>::min()) continue;
    // Shrinking stops at the neighbours' lower edge: bottom 30 with growth -20 would end at 10,
    // but a neighbour ending at 25 limits the growth to -5. It is not turned into an increase.
    if (m.liveRect.bottom + m.growV < most) m.growV = int16_t(std::min<int32_t>(most - m.liveRect.bottom, 0));
  }
  // 4: rows push the rows below, items push their neighbours on the right.
  int32_t shiftV = 0, shiftH = 0;
  int16_t rowMax = 0, rowMin = 0;
  bool rowHasItems = false;
  for (int32_t i = 0; i < n; ++i) {
    VTBandItem& m = it[size_t(i)];
    const VTObjectRecord& o = ob[size_t(i)];
    // Rows go by the designed tops, since the live ones are being moved by this very loop.
    const bool newRow = i == 0 || o.bounds.top != ob[size_t(i) - 1].bounds.top;
    if (newRow) {
      // A finished row passes its change on to the rows below. If something in it shrank, the
      // strongest shrinking counts, otherwise the largest growth: 10 and 24 give 24, -12 and 0
      // give -12.
      if (rowHasItems) shiftV += rowMin < 0 ? rowMin : rowMax;
      shiftH = 0;
      rowMax = rowMin = 0;
      rowHasItems = false;
    }
    // The first item of a row has nothing to its left, and items fixed horizontally stay where
    // they were designed.
    if (!newRow && shiftH != 0 && !Flagged(o, kVTFixH)) Move(&m.liveRect, int16_t(shiftH), 0);
    rowHasItems = true;
    rowMax = std::max(rowMax, m.growV);
    rowMin = std::min(rowMin, m.growV);
    // Repetitions were placed in step 1 and do not push their row a second time.
    if (m.growH != 0 && !Flagged(o, kVTRepeat)) {
      shiftH += m.growH;
      if (Flagged(o, kVTPrintVarWidth)) m.liveRect.right = int16_t(m.liveRect.right + m.growH);
    }
    if (!Flagged(o, kVTFixV)) Move(&m.liveRect, 0, int16_t(shiftV));
    // Done after the move, so the lower edge gets both the shift from above and the item's own
    // growth.
    if (!Flagged(o, kVTRepeat) && Flagged(o, growing)) m.liveRect.bottom = int16_t(m.liveRect.bottom + m.growV);
  }
  // 5: object-list order where it decides the output.
  const bool byOrder = !TextMode(RunOf(context)) || (VTContext(context)->outputOptions & kVTOutputObjectOrder);
  // Sorting works on the handle, so the copies are written back first and read again after it.
  std::memcpy(*items, it.data(), sizeof(VTBandItem) * size_t(n));
  if (byOrder) {
    SortItems(items, true);
    it.assign(reinterpret_cast<VTBandItem*>(*items), reinterpret_cast<VTBandItem*>(*items) + n);
    ob.clear();
    for (const VTBandItem& i : it) ob.push_back(*VTObjectAt(list, i.objectIndex));
  }
  // 6: frames grow with what they enclose.
  auto inside = [](const VTRect& a, const VTRect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
  };
  for (int32_t i = 0; i < n; ++i) {
    const VTObjectRecord& o = ob[size_t(i)];
    if (!Flagged(o, kVTGrowH | kVTGrowV)) continue;
    // Looks for the enclosed item that now reaches furthest right and for the one that reaches
    // furthest down, among those able to grow in that direction.
    int32_t wide = -1, deep = -1;
    for (int32_t j = 0; j < n; ++j) {
      if (j == i || !inside(ob[size_t(j)].bounds, o.bounds)) continue;
      if (Flagged(ob[size_t(j)], kVTGrowH | kVTPrintVarWidth | kVTUseHOffset) &&
          (wide < 0 || it[size_t(j)].liveRect.right > it[size_t(wide)].liveRect.right))
        wide = j;
      if (Flagged(ob[size_t(j)], kVTGrowV | kVTPrintVarDepth | kVTUseVOffset) &&
          (deep < 0 || it[size_t(j)].liveRect.bottom > it[size_t(deep)].liveRect.bottom))
        deep = j;
    }
    VTBandItem& m = it[size_t(i)];
    if (Flagged(o, kVTGrowH) && wide >= 0) {
      const VTBandItem& w = it[size_t(wide)];
      const VTRect& design = ob[size_t(wide)].bounds;
      // Offset repetitions keep their size and move, so their growth is the distance moved. Others
      // are measured as live width less designed width: 110 against 80 widens the frame by 30.
      const int32_t g = Flagged(ob[size_t(wide)], kVTUseHOffset)
                            ? w.growH
                            : (w.liveRect.right - w.liveRect.left) - (design.right - design.left);
      if (g != 0) m.liveRect.right = int16_t(m.liveRect.right + g);
    }
    if (Flagged(o, kVTGrowV) && deep >= 0) {
      const VTBandItem& d = it[size_t(deep)];
      const VTRect& design = ob[size_t(deep)].bounds;
      // The same rule downwards: distance moved for repetitions, otherwise live height less
      // designed height.
      const int32_t g = Flagged(ob[size_t(deep)], kVTUseVOffset)
                            ? d.growV
                            : (d.liveRect.bottom - d.liveRect.top) - (design.bottom - design.top);
      if (g != 0) m.liveRect.bottom = int16_t(m.liveRect.bottom + g);
    }
  }
  std::memcpy(*items, it.data(), sizeof(VTBandItem) * size_t(n));
}

namespace {

}  // namespace

// ---------------------------------------------------------------- drawing

namespace {

Rect QDRect(VTRect r) { return Rect{r.top, r.left, r.bottom, r.right}; }

// The clip becomes its intersection with r.
void ClipWithin(const Rect& r) {
  // Only narrows the clip. Callers save the clip region before and put it back themselves.
  RgnHandle within = NewRegion();
  RgnHandle current = NewRegion();
  SetRectRegion(within, &r);
  GetClipRegion(current);
  SectRegion(current, within, within);
  SetClipRegion(within);
  FreeRegion(within);
  FreeRegion(current);
}

void SetObjectFont(const VTObjectRecord& o) {
  // Starts at 0, the system font, for a name that gives no number.
  int16_t font = 0;
  FontNumberByName(o.fontName, &font);
  SetTextFont(font);
  SetTextStyle(uint8_t(o.fontStyle));
  SetTextSize(o.fontSize);
}

// The fill of text objects, rectangles and ovals: the back colour on a
// colour page; in black and white a white object erases and any other is
// filled with its pattern.
void FillArea(Handle context, const VTObjectRecord& o, const Rect& r, bool oval) {
  // A pattern number of 0 or less means that the object is not filled, so what lies beneath shows
  // through.
  if (o.fillPattern <= 0) return;
  const VTRunRecord* run = RunOf(context);
  // Without a run the page is treated as one in colour.
  if (run == nullptr || run->colorOutput) {
    const RGBColor fill = {o.backColor.red, o.backColor.green, o.backColor.blue};
    SetForeRGB(&fill);
    if (oval) PaintOvalArea(&r);
    else PaintRectArea(&r);
  } else if (o.backColor.red == 65535 && o.backColor.green == 65535 && o.backColor.blue == 65535) {
    VTSetWhiteBackground();
    if (oval) EraseOvalArea(&r);
    else EraseRectArea(&r);
  } else {
    VTSetBlackForeground();
    VTSetWhiteBackground();
    const Pattern pattern = VTSystemPattern(o.fillPattern);
    if (oval) FillOvalPattern(&r, &pattern);
    else FillRectPattern(&r, &pattern);
  }
  // Leaves a black pen of the standard size for the outline or text that follows.
  VTSetBlackForeground();
  ResetPen();
}

// Line widths 0, 1 and 2 all give a pen of 1; from 3 on the pen is one less than the number.
int16_t PenWidth(const VTObjectRecord& o) { return int16_t(o.lineWidth > 1 ? o.lineWidth - 1 : 1); }

}  // namespace

// Draws as many lines as fit above the end of the page's body, starting with the first not yet
// drawn, and answers how much height the next line lacks, or 0. `linesDone` and `finished` in the
// item carry the state to the next page.
int16_t VTDrawItemText(Handle context, const VTObjectRecord& o, VTBandItem* item, VTRect r) {
  if (item->value == nullptr) return 0;
  const VTRunRecord* run = RunOf(context);
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  RGBColor savedFore;
  GetForeRGB(&savedFore);
  SetObjectFont(o);
  FontInfo metrics{};
  GetFontMetrics(&metrics);
  const int16_t lineHeight = int16_t(metrics.ascent + metrics.descent + metrics.leading);
  const Rect box = QDRect(r);
  TextEditRecord* te = TextEditNewStyled(&box, &box);
  int16_t need = 0;
  if (te != nullptr) {
    TextEditStyle style{};
    style.font = 0;
    FontNumberByName(o.fontName, &style.font);
    style.face = uint8_t(o.fontStyle);
    style.size = o.fontSize;
    const int32_t n = std::min<int32_t>(HandleByteSize(item->value), 32000);
    TextEditSetText(*item->value, n, te);
    TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
    TextEditRelayout(te);
    // The fill comes before the text and before the clip is narrowed to the box.
    FillArea(context, o, box, false);
    ClipWithin(box);
    const RGBColor fore = {o.foreColor.red, o.foreColor.green, o.foreColor.blue};
    SetForeRGB(&fore);
    SetObjectFont(o);
    // Taken for finished until a line does not fit; the break below takes it back.
    item->finished = 1;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(*te->hText);
    int16_t drawn = 0;
    for (int16_t k = item->linesDone; k < te->nLines; ++k) {
      // Lines are placed by their number in the whole text, also on a later page, where the caller
      // passes a top that is already moved up by the part printed.
      const int32_t baseline = r.top + k * lineHeight + metrics.ascent;
      // A line is drawn whole or not at all, so its descent must fit too. The page footer lies
      // below the body and is not held to this limit.
      if (run->currentSection != kVTPageFooter && baseline + metrics.descent > run->bodyBottom) {
        item->linesDone = int16_t(item->linesDone + drawn);
        item->finished = 0;
        // With the body ending at 700, a line height of 12 and a baseline at 705, this gives 7.
        // VTPrintBand counts 7 less as printed, so on the next page the baseline falls 705 - 693 =
        // 12 below the band's start, one full line height.
        need = int16_t(run->bodyBottom + lineHeight - baseline);
        break;
      }
      int16_t first = te->lineStarts[size_t(k)];
      int16_t end = te->lineStarts[size_t(k) + 1];
      while (first < end && text[first] == ' ') ++first;
      while (end > first && (text[end - 1] == 13 || text[end - 1] == 10)) --end;
      // Leading blanks and the line's return are already trimmed, so that alignment goes by what
      // is visible; a run holds up to 255 characters.
      const int16_t count = int16_t(std::min(end - first, 255));
      const int16_t width = int16_t(MeasureTextRun(text, first, count) + 2);
      const int16_t design = int16_t(o.bounds.right - o.bounds.left);
      int16_t offset = 0;
      // Alignment uses the designed width: 100 with a text of 60 gives an offset of 20 when
      // centred. Offsets that are negative or too small to matter become 0.
      if (o.textAlign == 2) offset = int16_t((design - width) / 2 > 1 ? (design - width) / 2 : 0);
      else if (o.textAlign == 3) offset = int16_t(design - width >= 2 ? design - width : 0);
      MovePenTo(int16_t(r.left + offset), int16_t(baseline));
      if (count > 0) DrawTextRun(text, first, count);
      ++drawn;
    }
    TextEditDispose(te);
  }
  SetForeRGB(&savedFore);
  ResetPen();
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
  return need;
}

// Draws lines, rectangles and ovals; other kinds draw nothing. The clip is saved first and
// restored at the end.
void VTDrawShape(Handle context, const VTObjectRecord& o, VTRect vr) {
  const Rect r = QDRect(vr);
  const int16_t w = PenWidth(o);
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  // A line can have a flat rectangle, which as a clip would leave nothing visible, so lines are
  // not clipped to theirs.
  if (o.kind != kVTLine) ClipWithin(r);
  auto line = [](int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    MovePenTo(h1, v1);
    DrawLineTo(h2, v2);
  };
  auto pen = [&] {
    VTSetBlackForeground();
    SetPenSize(w, w);
  };
  switch (o.kind) {
    case kVTLine:
      pen();
      // The longer side decides between vertical and horizontal. The pen hangs right and down from
      // its point, so the end is drawn back: with a pen of 3 and an edge at 100 it stops at 98.
      if (r.bottom - r.top > r.right - r.left) line(r.left, r.top, r.left, int16_t(r.bottom - w + 1));
      else line(r.left, r.top, int16_t(r.right - w + 1), r.top);
      break;
    case kVTRectangle: {
      // The fill keeps clear of the frame by one pen width on each side.
      const Rect inner = {int16_t(r.top + w), int16_t(r.left + w), int16_t(r.bottom - w), int16_t(r.right - w)};
      FillArea(context, o, inner, false);
      pen();
      if (o.framePattern > 0 && (o.columnCount > 1 || o.rowCount > 1)) {
        // Column rules stand at whole steps: for a width of 100 and 3 columns the step is 33,
        // giving rules at 33 and 66. The next one, at 99, no longer lies before the frame of pen
        // 1.
        if (o.columnCount > 1)
          for (int32_t i = 1, x; (x = r.left + i * ((r.right - r.left) / o.columnCount)) < r.right - w; ++i)
            line(int16_t(x), r.top, int16_t(x), int16_t(r.bottom - w));
        if (o.rowCount > 1)
          for (int32_t i = 1, y; (y = r.top + i * ((r.bottom - r.top) / o.rowCount)) < r.bottom - w; ++i)
            line(r.left, int16_t(y), int16_t(r.right - w), int16_t(y));
      }
      // With all four sides on, the frame is drawn in one piece; otherwise bit 1 is the left side,
      // 2 the top, 4 the right and 8 the bottom.
      const int32_t sides = o.objectFlags & kVTRectangleSides;
      if (sides == kVTRectangleSides) {
        OutlineRect(&r);
      } else {
        const int16_t right = int16_t(r.right - w), bottom = int16_t(r.bottom - w);
        if (sides & 1) line(r.left, bottom, r.left, r.top);
        if (sides & 2) line(r.left, r.top, right, r.top);
        if (sides & 4) line(right, bottom, right, r.top);
        if (sides & 8) line(r.left, bottom, right, bottom);
      }
      break;
    }
    case kVTOval: {
      const Rect inner = {int16_t(r.top + w), int16_t(r.left + w), int16_t(r.bottom - w), int16_t(r.right - w)};
      FillArea(context, o, inner, true);
      pen();
      OutlineOval(&r);
      break;
    }
    default:
      break;
  }
  ResetPen();
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
}

void VTDrawItemPicture(Handle, int16_t mode, VTRect r, Handle picture) {
  Rect frame;
  if (picture == nullptr || !PictureFrameRect(reinterpret_cast<PicHandle>(picture), &frame)) return;
  const Rect box = QDRect(r);
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  // Centred and natural-size pictures can be larger than the object, and the clip cuts off what
  // hangs over.
  ClipWithin(box);
  const Rect placed = PlacePicture(mode, box, frame);
  // A picture that cannot be played leaves its box empty.
  (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &placed);
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
}

// ---------------------------------------------------------------- progress

namespace {

// The blue of the progress bar and the page fill (the host's colour 409).
constexpr RGBColor kProgressBlue = {0x0000, 0x0000, 0xDDDD};
constexpr int16_t kProgressWindowLocal = 18000;
// Item numbers within the plug-in's string list, fetched through VTPluginString.
constexpr int16_t kStatusPage = 21, kStatusPageOf = 22, kStatusRecords = 23, kStatusPageCount = 24, kStatusCancel = 45;

// Leaves its colour as the foreground, so a caller that goes on drawing sets its own.
void PaintIn(const Rect& r, const RGBColor& c) {
  SetForeRGB(&c);
  PaintRectArea(&r);
}

// The progress window's port current, the previous port kept; null when
// the run shows no progress.
GrafPtr ProgressPort(Handle context, GrafPtr* kept) {
  const VTRunRecord* run = RunOf(context);
  // On null the port has not been switched and `kept` is untouched, so the caller must not restore
  // it.
  if (run == nullptr || run->progressWindow == nullptr) return nullptr;
  *kept = CurrentPort();
  GrafPtr port = &run->progressWindow->port;
  SetCurrentPort(port);
  return port;
}

void DrawStatusText(ConstStringPtr text, int16_t h, int16_t v, uint8_t face) {
  SetTextFont(0);
  SetTextSize(9);
  SetTextStyle(face);
  VTSetBlackForeground();
  MovePenTo(h, v);
  DrawTextRun(text + 1, 0, text[0]);
  SetTextStyle(0);
}

// "^0" and "^1" of a status text.
void StatusText(int16_t item, int32_t first, int32_t second, StringPtr out) {
  // The numbers go into the text's placeholders: "^0 of ^1" with 3 and 12 becomes "3 of 12".
  VTPluginString(out, kVTPluginStrings, item);
  uint8_t number[32];
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(first));
  VTFromCText(number, digits);
  VTReplaceInText(out, reinterpret_cast<ConstStringPtr>("\x02^0"), number);
  std::snprintf(digits, sizeof digits, "%d", int(second));
  VTFromCText(number, digits);
  VTReplaceInText(out, reinterpret_cast<ConstStringPtr>("\x02^1"), number);
}

// The window of resource 18000, in front, bound to the current process;
// the bar along its bottom and the page box at its left.
void OpenProgressWindow(Handle context) {
  const int16_t id = VTPluginResourceNumber(FourCC("WIND"), kProgressWindowLocal);
  Handle resource = id ? FetchResource(FourCC("WIND"), id) : nullptr;
  // The fixed part of a 'WIND' resource takes 18 bytes and the title's length byte makes it 19.
  // Without it the run goes on with no progress window.
  if (resource == nullptr || HandleByteSize(resource) < 19) return;
  const auto* w = reinterpret_cast<const uint8_t*>(*resource);
  // Resource data is big-endian whatever the machine, so the fields are loaded byte by byte.
  const Rect bounds = {int16_t(LoadBE16(w)), int16_t(LoadBE16(w + 2)), int16_t(LoadBE16(w + 4)), int16_t(LoadBE16(w + 6))};
  const int16_t definition = int16_t(LoadBE16(w + 8));
  uint8_t title[256] = {0};
  // The title's length is cut to the bytes that follow it in the resource.
  const int32_t titleLength = std::min<int32_t>(w[18], HandleByteSize(resource) - 19);
  title[0] = uint8_t(std::max<int32_t>(titleLength, 0));
  std::memcpy(title + 1, w + 19, title[0]);
  WindowPtr window = NewWindowRecord(nullptr, &bounds, title, true, definition, reinterpret_cast<WindowPtr>(-1), false, 0);
  if (window == nullptr) return;
  VTSetProcessObject(window);
  VTRunRecord* run = RunOf(context);
  run->progressWindow = window;
  const Rect W = window->port.portRect;
  constexpr int16_t kMargin = 40;
  // The bar's width is rounded down to a multiple of 16: a window 400 wide leaves 328, which
  // becomes 320. The bar then runs from 60 to 380.
  const int16_t width = int16_t(((W.right - W.left - 32 - kMargin) / 16) * 16);
  VTRect& bar = run->progressRect;
  bar.left = int16_t(W.left + kMargin + (W.right - width - kMargin) / 2);
  bar.right = int16_t(bar.left + width);
  bar.bottom = int16_t(W.bottom - 30);
  bar.top = int16_t(bar.bottom - 8);
  // The page box: the window's left strip 40 wide, the paper fitted into
  // it, then centred in the space left of the bar.
  const VTRect strip = {int16_t(W.top + 2), int16_t(W.left + 2), int16_t(W.bottom - 2), int16_t(kMargin - 2)};
  VTRect paper;
  // The paper rectangle is read from bytes 16 to 23 of the print record.
  std::memcpy(&paper, *DocOf(context)->printRecord + 16, sizeof paper);
  const int32_t pw = std::max(1, paper.right - paper.left), ph = std::max(1, paper.bottom - paper.top);
  const int32_t sw = std::max(5, strip.right - strip.left), sh = std::max(5, strip.bottom - strip.top);
  // One whole divisor serves both directions, so the page keeps its proportions, and the added 1
  // makes sure that it fits. Paper of 612 by 792 in a strip 36 wide and 116 high gives 20 and 8;
  // 20 wins and the box is 30 by 39.
  const int32_t scale = std::max(pw / (sw - 4) + 1, ph / (sh - 4) + 1);
  VTRect box;
  box.left = int16_t(strip.left + (sw - pw / scale) / 2);
  box.top = int16_t(strip.top + (sh - ph / scale) / 2);
  box.right = int16_t(box.left + pw / scale);
  box.bottom = int16_t(box.top + ph / scale);
  // Centres the box between the window's left edge and the start of the bar.
  const int16_t dh = int16_t((bar.left - (box.right - box.left)) / 2 - box.left);
  box.left = int16_t(box.left + dh);
  box.right = int16_t(box.right + dh);
  VTContext(context)->previewPageRect = box;
}

void CloseProgressWindow(VTRunRecord* run) {
  if (run->progressWindow == nullptr) return;
  WindowPtr window = run->progressWindow;
  // The pointer is cleared before the window goes, so that ProgressPort cannot hand out a port
  // that is being disposed of.
  run->progressWindow = nullptr;
  DisposeWindowRecord(window);
}

// Before each page: the page box outlined, emptied inside.
void ClearPageBox(Handle context) {
  GrafPtr kept = nullptr;
  if (ProgressPort(context, &kept) == nullptr) return;
  Rect box = QDRect(VTContext(context)->previewPageRect);
  VTSetBlackForeground();
  OutlineRect(&box);
  // One pixel in on each side keeps the outline just drawn.
  box = {int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)};
  VTSetWhiteBackground();
  EraseRectArea(&box);
  SetCurrentPort(kept);
}

}  // namespace

// Draws a framed bar filled to `percent`. Bit 1 of the style or a nonzero `colour` asks for
// colour, and bit 2 chooses blue on white over grey on a pale ground. The pen and foreground
// colour are put back.
void VTShowProgress(VTRect rect, int32_t percent, int16_t colour, int16_t style) {
  if (percent >= 100) SetArrowCursor();
  PenState pen;
  SavePenState(&pen);
  RGBColor fore;
  GetForeRGB(&fore);
  ResetPen();
  const bool coloured = (style & 1) || colour;
  constexpr RGBColor kBlack = {0, 0, 0}, kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
  const Rect r = QDRect(rect);
  SetForeRGB(&kBlack);
  OutlineRect(&r);
  const Rect inner = {int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
  const int32_t width = std::max(0, inner.right - inner.left);
  // The percentage is limited to 0 to 100 and the fill to the inner width. For an inner width of
  // 98, 50 percent gives 50, and 100 percent gives 100, cut to 98.
  const int32_t filled = std::clamp<int32_t>((width + 2) * std::clamp<int32_t>(percent, 0, 100) / 100, 0, width);
  const Rect done = {inner.top, inner.left, inner.bottom, int16_t(inner.left + filled)};
  const Rect rest = {inner.top, int16_t(inner.left + filled), inner.bottom, inner.right};
  const RGBColor grey = {0x4444, 0x4444, 0x4444}, pale = {0xCCCC, 0xCCCC, 0xFFFF};
  if (filled > 0) PaintIn(done, !coloured ? kBlack : (style & 2) ? kProgressBlue : grey);
  // The rest of the bar is painted too, so a bar that goes back shows no old fill.
  if (filled < width) PaintIn(rest, (!coloured || (style & 2)) ? kWhite : pale);
  RestorePenState(&pen);
  SetForeRGB(&fore);
}

void VTDrawRunStatus(Handle context) {
  const VTRunRecord* run = RunOf(context);
  if (run == nullptr) return;
  const VTAreaContext& area = *VTContext(context);
  // A preview run shows its status in the area's own palette row; any
  // other run in its progress window.
  const bool preview = run->runMode == kVTRunPreview;
  GrafPtr kept = CurrentPort();
  if (preview) {
    // An area without its palette has no place for the status, and nothing is drawn.
    if (!area.showPalette || area.port == nullptr) return;
    SetCurrentPort(area.port);
  } else if (ProgressPort(context, &kept) == nullptr) {
    return;
  }
  // The record index names the record in progress, so those done are one less; before the first
  // record the result is held at 0.
  const int32_t done = std::max<int32_t>(run->recordIndex - 1, 0), total = run->recordCount;
  // `done < total` also proves that the total is not 0 before the division. The bar keeps its last
  // state once the records are through.
  if (done < total) VTShowProgress(run->progressRect, int32_t(double(done) / total * 100), 1, 2);
  const VTRect& bar = run->progressRect;
  // In the preview the status stands above the bar and reaches to the right end of the area; in
  // the progress window it is as wide as the bar.
  const Rect status = preview ? Rect{int16_t(area.innerRect.top + 1), bar.left, int16_t(bar.top - 1),
                                     int16_t(area.innerRect.right - 1 - 2)}
                              : Rect{int16_t(bar.top - 20), bar.left, bar.top, int16_t(bar.right - 2)};
  VTSetWhiteBackground();
  EraseRectArea(&status);
  PaintIn(status, RGBColor{0xDDDD, 0xDDDD, 0xDDDD});
  uint8_t text[256], records[256];
  StatusText(kStatusRecords, done, total, records);
  text[0] = 0;
  // Before the first page there is no page text, just the count of records.
  if (run->pageNumber > 0) {
    // The page shown lags behind the one made only while a preview runs.
    if (run->pageShown < run->pageNumber) StatusText(kStatusPageOf, run->pageShown, run->pageNumber, text);
    else StatusText(kStatusPage, run->pageNumber, 0, text);
  }
  VTAppendText(text, records);
  DrawStatusText(text, int16_t(status.left + 2), int16_t(status.bottom - 3), 0);
  // Only the progress window carries the line about cancelling, below its bar.
  if (!preview) {
    uint8_t cancel[256];
    VTPluginString(cancel, kVTPluginStrings, kStatusCancel);
    DrawStatusText(cancel, int16_t(bar.left + 2), int16_t(bar.bottom + 16), 1);
  }
  SetCurrentPort(kept);
}

void VTDrawPageCountStatus(Handle context) {
  const VTRunRecord* run = RunOf(context);
  const VTAreaContext& area = *VTContext(context);
  if (run == nullptr || area.port == nullptr) return;
  GrafPtr kept = CurrentPort();
  SetCurrentPort(area.port);
  // The same strip that the preview's run status uses, so the page count replaces that text.
  const Rect status = {int16_t(area.innerRect.top + 1), run->progressRect.left, int16_t(run->progressRect.top - 1),
                       int16_t(area.innerRect.right - 3)};
  VTSetWhiteBackground();
  EraseRectArea(&status);
  PaintIn(status, RGBColor{0xDDDD, 0xDDDD, 0xDDDD});
  uint8_t text[256];
  StatusText(kStatusPageCount, run->pageShown, 0, text);
  DrawStatusText(text, int16_t(status.left + 2), int16_t(status.bottom - 3), 0);
  SetCurrentPort(kept);
}

void VTDrawPageFill(Handle context) {
  GrafPtr kept = nullptr;
  if (ProgressPort(context, &kept) == nullptr) return;
  const VTRunRecord* run = RunOf(context);
  Rect box = QDRect(VTContext(context)->previewPageRect);
  VTSetBlackForeground();
  OutlineRect(&box);
  // Nothing is filled while the cursor stands at or above the top of the page.
  if (run->cursorY > 0) {
    VTRect paper;
    std::memcpy(&paper, *DocOf(context)->printRecord + 16, sizeof paper);
    const int32_t paperHeight = std::max(1, paper.bottom - paper.top);
    // The cursor's position scaled to the small page: a box 39 high with the cursor at 396 of 792
    // is filled to 19.
    const int32_t height = (box.bottom - box.top) * run->cursorY / paperHeight;
    if (height < box.bottom - box.top) box.bottom = int16_t(box.top + height);
    const Rect inside = {int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)};
    if (inside.bottom > inside.top) PaintIn(inside, kProgressBlue);
  }
  VTSetBlackForeground();
  SetCurrentPort(kept);
}

namespace {

// One item of a drawing run; the height its unfinished text still needs.
// `bodyEnd` is where the page's body ended: in the page footer a line or
// rectangle reaching above the footer starts one pixel above it (a column
// rule runs from the last band down into the footer).
int16_t DrawItem(Handle context, VTBandItem* item, VTRect r, int16_t bodyEnd) {
  // A copy, because drawing may move the object list while `o` is in use.
  const VTObjectRecord o = *VTObjectAt(DocOf(context)->objectList, item->objectIndex);
  if (item->value && item->isPicture) {
    VTDrawItemPicture(context, o.modeIndex, r, item->value);
    // A picture is drawn on one page and not continued on the next.
    item->finished = 1;
    return 0;
  }
  if (o.kind == kVTLine || o.kind == kVTRectangle || o.kind == kVTOval) {
    const VTRunRecord* run = RunOf(context);
    // Applies to lines and rectangles that start above the footer; an oval is drawn as designed.
    if (run->currentSection == kVTPageFooter && o.kind != kVTOval && r.top < run->bodyBottom) {
      r.top = int16_t(bodyEnd - 1);
      RgnHandle savedClip = NewRegion();
      GetClipRegion(savedClip);
      // The footer's clip opened upward to the shape's new top.
      RgnHandle up = NewRegion();
      const Rect above = {r.top, QDRect(r).left, run->bodyBottom, QDRect(r).right};
      SetRectRegion(up, &above);
      UnionRegion(savedClip, up, up);
      SetClipRegion(up);
      FreeRegion(up);
      VTDrawShape(context, o, r);
      SetClipRegion(savedClip);
      FreeRegion(savedClip);
    } else {
      VTDrawShape(context, o, r);
    }
    item->finished = 1;
    return 0;
  }
  const int16_t need = VTDrawItemText(context, o, item, r);
  // VTDrawItemText returns at once without a value and marks nothing, so the item is finished
  // here; otherwise a split band would take it up again.
  if (item->value == nullptr) item->finished = 1;
  return need;
}

}  // namespace

// Prints a band, or goes on with one that an earlier page could not hold. Null `pendingItems`
// means a new band, whose script, values and layout are done now; otherwise the kept items
// continue. On return the band is complete and its items are freed, or they are kept and
// `pageDone` is set.
void VTPrintBand(Handle context, int16_t section) {
  VTRunRecord* run = RunOf(context);
  run->currentSection = section;
  // Copied because scripts run below can move the section table.
  const VTSectionRecord sec = *SectionOf(context, section);
  const bool text = TextMode(run);
  const bool html = text && HTMLOn(context);
  // A section that is switched off, or not a detail in a text run of scope 2, still runs its
  // script and computes its values; it just gives no output.
  const bool skipped = sec.printSection == 0 || (text && VTContext(context)->textScope == 2 && section != kVTDetailSection);
  Handle items = run->pendingItems;
  const bool fresh = items == nullptr;
  if (fresh) {
    // The script comes before the items are built, so that it can still change the objects, sizes
    // or variables of its band.
    RunTextScript(context, sec.sectionExtras);
    // The detail section is left out here because it writes its opening part further down, next to
    // its items.
    if (html && section != kVTDetailSection) VTWriteHTMLPart(RunOf(context), sec.sectionExtras, 1);
    items = VTBuildBandItems(context, section, true);
    VTComputeItemValues(context, items);
    run = RunOf(context);
    run->bandHeight = 0;
    run->bandPrinted = 0;
    // Mode 2 asks for a new page before the band. The first record is exempt, and `bandSkipped`
    // records the delay so that the band is not put off again.
    if (run->recordIndex > 1 && sec.pageBreakMode == 2 && sec.printSection && !run->bandSkipped) {
      // Held back: the band prints at the top of the next page.
      run->pendingItems = items;
      run->bandSkipped = 1;
      run->pageDone = 1;
      return;
    }
  }
  // The delay has been used up, so the next band of this kind can ask for its own.
  run->bandSkipped = 0;
  const int16_t top = BandTop(context, section);
  int16_t savedY = run->cursorY;
  if (section == kVTPageFooter) {
    // The footer hangs from the end of the body. The cursor is moved there for this band and set
    // back to `savedY` afterwards.
    run->cursorY = run->bodyBottom;
    if (text && items && !(VTContext(context)->outputOptions & kVTOutputObjectOrder)) SortItems(items, false);
  } else if (section == kVTPageHeader) {
    run->cursorY = run->originV;
  }
  // Done once per band: laying out a continued band again would add its growth a second time. The
  // footer keeps its design.
  if (fresh && section != kVTPageFooter) {
    VTLayoutBand(context, items);
    run = RunOf(context);
    // The band grows or shrinks with its lowest object. If that one ended at 85 by design and now
    // ends at 109, `d` is 24 and a section of 30 becomes 54 high. A band without objects keeps its
    // height.
    int16_t d = 0, lowest = std::numeric_limits<int16_t>::min();
    auto* it = items ? reinterpret_cast<VTBandItem*>(*items) : nullptr;
    for (int32_t i = 0; i < VTBandItemCount(items); ++i)
      if (!it[i].outsideBand && it[i].liveRect.bottom > lowest) {
        lowest = it[i].liveRect.bottom;
        d = int16_t(lowest - VTObjectAt(DocOf(context)->objectList, it[i].objectIndex)->bounds.bottom);
      }
    // Objects crossing the band stretch with it.
    for (int32_t i = 0; i < VTBandItemCount(items); ++i)
      if (it[i].outsideBand) it[i].liveRect.bottom = int16_t(it[i].liveRect.bottom + d);
    run->bandHeight = int16_t(VTSectionHeight(context, section) + d);
  } else if (fresh) {
    run->bandHeight = VTSectionHeight(context, section);
  }
  bool complete = true;
  if (skipped) {
    // Nothing is output; the band counts as complete.
  } else {
    int16_t printed;
    if (section == kVTPageFooter) {
      printed = run->footerHeight;
    } else {
      const int16_t available = int16_t(run->bodyBottom - run->cursorY);
      // The part still to be printed; for a continued band this is what the earlier pages left
      // over.
      const int16_t needed = int16_t(run->bandHeight - run->bandPrinted);
      printed = needed;
      if (available < needed) {
        // Keeping a band together works only for one that has not begun and that fits on a fresh
        // page. A taller one is split, since waiting for a page that holds it would not end.
        const bool keep = (sec.sectionOptions & 1) && run->bandPrinted == 0 && run->bandHeight < run->freshPageBody;
        // Mode 4 moves the band on when less than the given space is left, again provided that a
        // fresh page offers that space.
        const bool minSpace = sec.pageBreakMode == 4 && available < sec.minSpace && sec.minSpace < run->freshPageBody;
        if (keep || minSpace) {
          run->pendingItems = items;
          run->pageDone = 1;
          return;
        }
        // Splits the band at the end of the body; with the cursor already past it nothing is
        // printed here, not a negative height.
        printed = std::max<int16_t>(available, 0);
        complete = false;
      }
    }
    if (html && section == kVTDetailSection) VTWriteHTMLPart(run, sec.sectionExtras, 1);
    const int32_t n = VTBandItemCount(items);
    // Scope 2 writes the records without regard to the page's end, so items below it are not held
    // back.
    const bool everything = text && VTContext(context)->textScope == 2;
    int16_t unfinished = 0;
    // Drawing is clipped to the printable width and the part of the band
    // that this page holds.
    RgnHandle savedClip = nullptr;
    if (!text) {
      savedClip = NewRegion();
      GetClipRegion(savedClip);
      const VTRect b = DocOf(context)->layoutBounds;
      const int16_t clipTop = section == kVTPageFooter ? run->bodyBottom : run->cursorY;
      // Footers may use their own height; other bands get the printed part and one pixel more, but
      // not beyond the body.
      const int16_t clipBottom = section == kVTPageFooter ? int16_t(run->bodyBottom + run->footerHeight)
                                                          : std::min<int16_t>(int16_t(run->cursorY + printed + 1), run->bodyBottom);
      const Rect band = {clipTop, b.left, clipBottom, b.right};
      ClipWithin(band);
    }
    for (int32_t i = 0; i < n; ++i) {
      // The item is copied for the drawing calls, and just the two fields of progress are written
      // back afterwards.
      VTBandItem item = reinterpret_cast<VTBandItem*>(*items)[i];
      if (item.finished) continue;
      // From the band's design position to the page: live top less band top, plus the cursor, less
      // what earlier pages printed. A live top of 200 in a band from 60, with the cursor at 40 and
      // 100 printed, lands at 80.
      const int16_t y = int16_t(item.liveRect.top + RunOf(context)->cursorY - top - RunOf(context)->bandPrinted);
      // An item that starts below the body stays unfinished and gets its turn when the band
      // continues.
      if (y > RunOf(context)->bodyBottom && section != kVTPageFooter && !everything) continue;
      if (text) {
        WriteTextItem(context, item);
        // A text item is written once, also when its band continues later.
        item.finished = 1;
      } else {
        const int16_t dv = int16_t(y - item.liveRect.top);
        VTRect r = item.liveRect;
        r.top = int16_t(r.top + dv);
        r.bottom = int16_t(r.bottom + dv);
        r.left = int16_t(r.left + RunOf(context)->originH);
        r.right = int16_t(r.right + RunOf(context)->originH);
        // Several texts may break at the page's end; the largest missing height counts, so that no
        // line is lost on the next page.
        unfinished = std::max(unfinished, DrawItem(context, &item, r, savedY));
      }
      VTBandItem& stored = reinterpret_cast<VTBandItem*>(*items)[i];
      stored.finished = item.finished;
      stored.linesDone = item.linesDone;
    }
    if (savedClip) {
      SetClipRegion(savedClip);
      FreeRegion(savedClip);
    }
    // The band counts as printed only up to the last full line, while the cursor below moves by
    // the whole height used on this page.
    printed = int16_t(printed - unfinished);
    run = RunOf(context);
    if (html && section == kVTDetailSection) VTWriteHTMLPart(run, sec.sectionExtras, 2);
    run->bandPrinted = int16_t(run->bandPrinted + printed);
    run->cursorY = int16_t(run->cursorY + printed + unfinished);
    // A footer has no continuation, whatever its texts still needed.
    if (section == kVTPageFooter) complete = true;
  }
  if (section == kVTPageFooter) run->cursorY = savedY;
  if (complete) {
    if (text && !skipped) {
      // A finished band ends a row of text output, so the record delimiter is written once even if
      // the band ran over several pages.
      const uint8_t d = uint8_t(VTContext(context)->recordDelimiter);
      VTWriteOutput(run, 1, &d);
    }
    VTFreeBandItems(items);
    run->pendingItems = nullptr;
  } else {
    // The items keep their lines done and finished marks for the next page, and the page ends
    // here.
    run->pendingItems = items;
    run->pageDone = 1;
  }
  // Only a completed detail moves the run to the next record; VTRunPage fetches it when
  // `needRecord` is set.
  if (complete && section == kVTDetailSection) {
    run->recordIndex += 1;
    run->needRecord = 1;
  }
  // The summary ends its page in either case. The report is done when it was complete, otherwise
  // it continues on another page.
  if (section == kVTSummarySection) {
    run->reportDone = complete ? 1 : 0;
    run->pageDone = 1;
    if (complete && html) VTWriteHTMLPart(run, sec.sectionExtras, 2);
  }
  // Mode 3 breaks the page after the band. For a detail the index has already moved on, so the
  // last record does not cause an extra page.
  if (complete && sec.pageBreakMode == 3 && sec.printSection && run->recordIndex <= run->recordCount) run->pageDone = 1;
  if (section == kVTDetailSection) VTDrawRunStatus(context);
  if (section != kVTPageFooter) VTDrawPageFill(context);
}

// ---------------------------------------------------------------- the run

int32_t VTRecordSourceCount(Handle context) {
  // The source kinds are 1 for the selection of a table, 2 for a fixed number, 3 for the value of
  // a named variable and 4 for the size of a named array. Another kind has no records.
  const VTReportDocument* d = DocOf(context);
  switch (d->dataSourceKind) {
    case 1:
      return d->sourceValue > 0 ? SelectionSize(d->sourceValue) : 0;
    case 2:
      return d->sourceValue;
    case 3: {
      uint8_t name[32];
      // The name is copied out because the host call may move the document.
      std::memcpy(name, d->sourceName, sizeof name);
      return VTGetLongByName(name);
    }
    case 4: {
      uint8_t name[32];
      std::memcpy(name, d->sourceName, sizeof name);
      return VTGetArraySizeByName(name);
    }
    default:
      return 0;
  }
}

namespace {

// The member pointer says which script of the document to run; an empty or missing one is passed
// over.
void RunDocumentScript(Handle context, Handle VTReportDocument::*which) {
  Handle script = DocOf(context)->*which;
  if (script == nullptr || HandleByteSize(script) == 0) return;
  VTRunScript(VTContext(context)->scriptMethod, script);
}

// Command-period waiting among the key-downs; it is taken from the queue
// so that it cancels this run only.
bool CancelRequested() {
  EventRecord e{};
  // Looks without taking, so a key that is not the cancel command stays in the queue for others.
  if (!EventAvailable(EventMaskOf(3), &e)) return false;
  if (!((e.modifiers & 0x100) && uint8_t(e.message & 0xFF) == '.')) return false;
  (void)NextEvent(EventMaskOf(3), &e);
  return true;
}

// 1 prints on every page, 3 on the first and 4 on all but the first; other values do not print.
// Used for the page footer.
bool PrintsOn(int16_t printWhen, int16_t page) {
  return printWhen == 1 || (printWhen == 3 && page == 1) || (printWhen == 4 && page > 1);
}
// Differs from PrintsOn in its default: a header prints on each page unless it is limited to the
// first or excluded from it.
bool HeaderOn(int16_t printWhen, int16_t page) {
  return printWhen == 3 ? page == 1 : printWhen == 4 ? page > 1 : true;
}

}  // namespace

namespace {

// The host hears of the printing driver just before it opens and just after
// it closes.
void TellHostAroundDriver(int16_t code) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // Notices only: the driver opens and closes whatever the host answers.
  (void)VTSendHost(code, &b);
}

// Closes what a print run has open, in reverse order.
void ClosePrinting(VTRunRecord* run, bool closeDocument) {
  // Each step is guarded by its counter, so this works after a failed or partly finished opening
  // and can be called again without closing anything twice.
  if (run->pageOpens > 0) {
    PrintClosePage(run->printPort);
    run->pageOpens -= 1;
  }
  // VTRunToPrinter closes the document itself and passes false through VTEndRun.
  if (closeDocument && run->documentOpens > 0) {
    PrintCloseDocument(run->printPort);
    run->documentOpens -= 1;
    run->printPort = nullptr;
  }
  if (run->driverOpens > 0) {
    PrintCloseDriver();
    run->driverOpens -= 1;
    TellHostAroundDriver(EX_NOP_105);
  }
  if (run->printRecordCopy) VTFreeHandle(&run->printRecordCopy);
}

// Opens the driver, asks for the job when wanted and opens the document.
bool OpenPrinting(Handle record, Handle printRecord, bool jobDialog) {
  // On false, whatever was opened is recorded in the run's counters, and the caller must pass the
  // run to ClosePrinting.
  TellHostAroundDriver(EX_ZERO_RESULT);
  PrintOpenDriver();
  if (PrintLastError() != 0) {
    // The driver did not open, so `driverOpens` is still 0 and ClosePrinting would send no notice;
    // the host is told here instead.
    TellHostAroundDriver(EX_NOP_105);
    return false;
  }
  VTRun(record)->driverOpens = 1;
  // Cancelling the job dialog ends the attempt like an error does.
  if (jobDialog && !PrintJobDialog(printRecord)) return false;
  if (PrintLastError() != 0) return false;
  // The driver works on a copy taken after the dialog, so it has the user's choices and leaves the
  // document's own record alone from then on.
  Handle copy = AllocHandle(kPrintDriverRecordBytes);
  if (copy == nullptr) return false;
  std::memcpy(*copy, *printRecord, size_t(kPrintDriverRecordBytes));
  VTRun(record)->printRecordCopy = copy;
  GrafPtr port = PrintOpenDocument(copy);
  if (port == nullptr || PrintLastError() != 0) return false;
  VTRunRecord* run = VTRun(record);
  run->printPort = port;
  run->documentOpens = 1;
  run->colorOutput = IsColorPort(port) ? 1 : 0;
  // Prepares the pen in the printing port and leaves the caller's port current; VTRunPage switches
  // over for each page.
  GrafPtr kept = CurrentPort();
  SetCurrentPort(port);
  ResetPen();
  SetCurrentPort(kept);
  return true;
}

}  // namespace

// Sets up a run and answers 1, or answers 0 with nothing left open. The order counts: the record
// must be in the context before the start script and the tables, and the tables must exist before
// the first page.
int16_t VTBeginRun(Handle context, int16_t mode, int32_t flags) {
  // A run still open in this area is ended first, its end script included, so that its record is
  // not lost.
  VTEndRun(context, 1);
  if (mode != kVTRunPreview && mode != kVTRunPrint && mode != kVTRunTextFile && mode != kVTRunHandle &&
      mode != kVTRunPictures)
    return 0;
  const VTReportDocument* d = DocOf(context);
  // Needed in every mode, not just for printing, because the page and paper sizes come from this
  // record.
  if (d->printRecord == nullptr || HandleByteSize(d->printRecord) < kPrintDriverRecordBytes) return 0;
  if ((flags & kVTCheckPrintSettings) && VTPrintSettingsChanged(d->printRecord)) {
    // The review of the changed page set-up is a question to the user; a
    // run without a screen has no one to answer it, which declines.
    return 0;
  }
  Handle record = AllocZeroedHandle(int32_t(sizeof(VTRunRecord)));
  if (record == nullptr) return 0;
  VTRunRecord* run = VTRun(record);
  run->runMode = mode;
  run->previewCacheFile = -1;
  run->needRecord = 1;
  run->colorOutput = 1;
  // Fetched again because the allocation above may have moved the document.
  d = DocOf(context);
  VTRect page, paper;
  // The printable page is at byte 8 of the print record and the paper at byte 16.
  std::memcpy(&page, *d->printRecord + 8, sizeof page);
  std::memcpy(&paper, *d->printRecord + 16, sizeof paper);
  if (mode == kVTRunPrint) {
    // The printing port's origin is the printable page's.
    run->originV = d->usePaperRect ? int16_t(paper.top - page.top) : page.top;
    run->originH = d->usePaperRect ? int16_t(paper.left - page.left) : page.left;
  } else if (d->usePaperRect) {
    run->originV = run->originH = 0;
  } else {
    // Measured from the paper's corner: with the paper's top at -18 and the page's at 0, drawing
    // starts 18 down.
    run->originV = int16_t(page.top - paper.top);
    run->originH = int16_t(page.left - paper.left);
  }
  if (mode == kVTRunPrint && !OpenPrinting(record, d->printRecord, (flags & kVTShowJobDialog) != 0)) {
    // The record is not in the context yet, so VTEndRun could not find it; it is closed and freed
    // by hand.
    ClosePrinting(VTRun(record), true);
    FreeHandle(record);
    return 0;
  }
  VTContext(context)->runRecord = record;
  // Runs before the records are counted, so it can still choose the selection or fill the
  // variables that the report reads.
  RunDocumentScript(context, &VTReportDocument::startScript);
  const int32_t count = VTRecordSourceCount(context);
  RunOf(context)->recordCount = count;
  // Bit 4 of the run options suppresses the window. A preview has its status in the area itself
  // and needs none.
  if (VTHostInfoBit28() && !(VTContext(context)->runOptions & 4) && mode != kVTRunPreview) OpenProgressWindow(context);
  VTBuildTotalsTable(context);
  VTBuildBreakTable(context);
  if (mode == kVTRunPreview) (void)VTCreatePreviewCache(context);
  VTSetRunStartVariables(context);
  VTComputePageMetrics(DocOf(context));
  if (mode == kVTRunPictures || mode == kVTRunPreview) {
    // The pages are drawn in a 32-bit world of the page's size.
    const VTRect b = DocOf(context)->layoutBounds;
    // A size of at least 1 in both directions, since an empty world could not be drawn in.
    const Rect bounds = {0, 0, int16_t(std::max<int16_t>(b.bottom, 1)), int16_t(std::max<int16_t>(b.right, 1))};
    GrafPtr world = nullptr;
    if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0 || world == nullptr) {
      // From here on the run is complete enough for VTEndRun to take everything down, the end
      // script included.
      VTEndRun(context, 1);
      return 0;
    }
    RunOf(context)->world = world;
    RunOf(context)->colorOutput = 1;
  }
  return 1;
}

// Makes the next page. The loop does one step per turn, and the fields of the run record say where
// the last page stopped, so a page can begin in the middle of a band or between two group footers.
// Errors stay in `runError` for the caller to see.
void VTRunPage(Handle context) {
  VTRunRecord* run = RunOf(context);
  if (run == nullptr) return;
  // The editor's drawing knows a page is being made in the area.
  VTContext(context)->pagesInProduction += 1;
  run->pageDone = 0;
  run->cursorY = 0;
  if (run->world != nullptr) {
    GetCurrentWorld(&run->savedPort, &run->savedDevice);
    SetCurrentWorld(run->world, nullptr);
    // The whole world is erased before recording starts, and the page is then recorded as a
    // picture of that frame.
    const Rect frame = run->world->portRect;
    ClipToRect(&frame);
    VTSetWhiteBackground();
    EraseRectArea(&frame);
    run->pagePicture = reinterpret_cast<Handle>(OpenPictureRecording(&frame));
  }
  if (run->runMode == kVTRunPrint && run->runError == 0) {
    run->savedPort = CurrentPort();
    // Counted before the driver is asked, so that ClosePrinting closes the page even if opening it
    // reports an error.
    run->pageOpens += 1;
    PrintOpenPage(run->printPort);
    run->runError = PrintLastError();
    SetCurrentPort(run->printPort);
    VTSetWhiteBackground();
  }
  run->pageNumber += 1;
  run->pageShown += 1;
  // Set before the scripts and values of this page, which may show it.
  VTSetPageNumberVariable(context, run->pageNumber);
  const VTReportDocument* d = DocOf(context);
  const int16_t page = run->pageNumber;
  run->footerHeight = VTSectionHeight(context, kVTPageFooter);
  // The body ends above the footer: a layout bottom of 750, a footer of 40 and an origin of 18
  // give 728. With the paper rectangle in use the bottom margin is taken off as well.
  run->bodyBottom = int16_t(d->layoutBounds.bottom - run->footerHeight - (d->usePaperRect ? d->marginBottom : 0) + run->originV);
  const VTSectionRecord footer = *SectionOf(context, kVTPageFooter);
  const VTSectionRecord header = *SectionOf(context, kVTPageHeader);
  // Works out how much body the following page will have, by asking for page + 1. VTPrintBand
  // compares with it before it moves a band on instead of splitting it.
  int16_t fresh = run->bodyBottom;
  if (!PrintsOn(footer.printWhen, int16_t(page + 1))) fresh = int16_t(fresh + run->footerHeight);
  if (HeaderOn(header.printWhen, int16_t(page + 1)))
    fresh = int16_t(fresh - VTSectionHeight(context, kVTPageHeader) - (d->usePaperRect ? 0 : run->originV));
  run->freshPageBody = fresh;
  // A page without a footer gives that height back to the body, and a footer height of 0 later
  // keeps the footer from being printed.
  if (!PrintsOn(footer.printWhen, page)) {
    run->bodyBottom = int16_t(run->bodyBottom + run->footerHeight);
    run->footerHeight = 0;
  }
  // Text runs write the page header once, at the start, because their pages have no visible
  // limits.
  bool headerOwed = (!TextMode(run) || page == 1) && HeaderOn(header.printWhen, page);
  if (!headerOwed) {
    // Without the header the page starts at the printable page's top.
    VTRect printable, paper;
    std::memcpy(&printable, *d->printRecord + 8, sizeof printable);
    std::memcpy(&paper, *d->printRecord + 16, sizeof paper);
    run->cursorY = int16_t(printable.top - paper.top);
  }
  const VTPackageGlobals* package = VTPackage(VTContext(context)->package);
  // Read once before the loop, because the package's handle may move while scripts run.
  const int16_t reloadA = package->reloadSwitchA, reloadB = package->reloadSwitchB;
  while (!RunOf(context)->pageDone && !RunOf(context)->runError) {
    run = RunOf(context);
    // Asked on each turn, so a long page can be cancelled between two bands.
    if (CancelRequested()) {
      ReportUserCancel(kVTUserCancelled);
      run->runError = kVTUserCancelled;
      break;
    }
    // A new record is fetched only when no band is left over and the previous detail is complete.
    if (run->pendingItems == nullptr && run->needRecord) {
      if (run->recordIndex <= run->recordCount) {
        // 0 means that the run has not touched a record yet.
        if (run->recordIndex == 0) run->recordIndex = 1;
        // Just a table selection has a current record to move; for the other sources the index is
        // enough.
        if (d->dataSourceKind == 1)
          (run->recordIndex == 1 ? VTFirstRecord : VTNextRecord)(d->sourceValue, reloadA, reloadB);
      }
      run = RunOf(context);
      // One past the last record is a step of its own: it brings the closing group footers and
      // then the summary.
      if (run->recordIndex > run->recordCount) {
        run->summaryPending = 1;
      } else {
        run->currentRecord = run->recordIndex;
        // The number is set before the step script, which may use it.
        VTSetRecordNumberVariable(context, run->currentRecord);
        RunDocumentScript(context, &VTReportDocument::stepScript);
        RunOf(context)->detailPending = 1;
      }
      RunOf(context)->needRecord = 0;
      int16_t headers, footers;
      // Comes after the step script, since the variables compared for breaks may be set there.
      if (VTDetectBreaks(context, &headers, &footers)) {
        run = RunOf(context);
        run->footersToPrint = footers;
        run->headersToPrint = headers;
        run->footersPrinted = 0;
      }
      run = RunOf(context);
    }
    // The header waits for the first turn of the loop, so the page's first record is already
    // loaded when its values are read.
    if (headerOwed) {
      headerOwed = false;
      // VTPrintBand would take a pending band for the header itself, so the unfinished band and
      // its measures are put aside and restored afterwards.
      Handle pending = run->pendingItems;
      const int16_t height = run->bandHeight, printed = run->bandPrinted, section = run->currentSection;
      run->pendingItems = nullptr;
      VTPrintBand(context, kVTPageHeader);
      run = RunOf(context);
      run->pendingItems = pending;
      run->bandHeight = height;
      run->bandPrinted = printed;
      run->currentSection = section;
      // The header may not end the page, or no detail would follow it.
      run->pageDone = 0;
      continue;
    }
    const int16_t levels = int16_t(CountOf(run->breakTable));
    // A band left over goes before everything else, because later bands belong below it.
    if (run->pendingItems) {
      VTPrintBand(context, run->currentSection);
    } else if (run->footersPrinted < run->footersToPrint) {
      const int16_t i = run->footersPrinted;
      // Footers run from the inside out: with 3 levels the sections are 11, 12 and 13, for total
      // levels 3, 2 and 1.
      const int16_t s = int16_t(14 - levels + i);
      run->totalLevel = int16_t(levels - i);
      // The group's totals have to be in their variables before the footer's values are read.
      VTWriteTotalsToVariables(context, run->totalLevel);
      if (SectionOf(context, s)->sectionActive) VTPrintBand(context, s);
      // Rolled up after the footer has shown the totals, and also when that footer is switched
      // off, or the outer groups would lose them.
      VTRollUpTotals(context, int16_t(levels - i));
      RunOf(context)->footersPrinted += 1;
    } else if (run->headersToPrint > 0) {
      // Headers run from the outside in: with 3 levels and 2 headers due, section 2 is printed and
      // then section 3.
      const int16_t s = int16_t(levels - run->headersToPrint + 1);
      run->totalLevel = run->headersToPrint;
      if (SectionOf(context, s)->sectionActive) VTPrintBand(context, s);
      RunOf(context)->headersToPrint -= 1;
    } else if (run->detailPending) {
      // The record is added just before its detail prints, so a total in the detail is a running
      // one that includes it. The footers due have been printed by then, so it does not fall into
      // the old group.
      VTAccumulateTotals(context);
      VTWriteTotalsToVariables(context, -1);
      RunOf(context)->totalLevel = levels;
      VTPrintBand(context, kVTDetailSection);
      RunOf(context)->detailPending = 0;
    } else if (run->summaryPending) {
      // Level 0 holds the whole report, since the footers have rolled everything up to it.
      run->totalLevel = 0;
      VTWriteTotalsToVariables(context, 0);
      VTPrintBand(context, kVTSummarySection);
    } else {
      run->pageDone = 1;
    }
  }
  // The drawing modes end the page with its footer; the text modes never
  // write it.
  run = RunOf(context);
  if (!TextMode(run) && run->runError == 0 && run->footerHeight > 0) {
    // The same exchange as for the header, so that a band waiting for the next page outlives the
    // footer.
    Handle pending = run->pendingItems;
    const int16_t height = run->bandHeight, printed = run->bandPrinted, section = run->currentSection;
    // The footer band must not change whether the page was done, so the flag is kept with the
    // rest.
    const int16_t done = run->pageDone;
    run->pendingItems = nullptr;
    VTPrintBand(context, kVTPageFooter);
    run = RunOf(context);
    run->pendingItems = pending;
    run->bandHeight = height;
    run->bandPrinted = printed;
    run->currentSection = section;
    run->pageDone = done;
  }
  if (run->world != nullptr) {
    // Recording has to close while its world is still the current port.
    ClosePictureRecording();
    SetCurrentWorld(run->savedPort, run->savedDevice);
  }
  if (run->runMode == kVTRunPreview) {
    Handle picture = run->pagePicture;
    // Cleared because the picture is passed on to the preview cache, and VTEndRun would otherwise
    // free it. A picture run leaves it in place for VTRunToPictures.
    run->pagePicture = nullptr;
    if (picture != nullptr) VTStorePreviewPage(context, picture, run->pageNumber);
    VTUpdatePreviewButtons(context);
    run = RunOf(context);
  }
  if (run->runMode == kVTRunPrint && run->pageOpens > 0) {
    run->pageOpens -= 1;
    PrintClosePage(run->printPort);
    // An earlier error is kept, since it is the cause and the one from closing may just follow
    // from it.
    if (run->runError == 0) run->runError = PrintLastError();
    SetCurrentPort(run->savedPort);
  }
  // Held at 0 in case a script or a teardown has already reset the count.
  if (VTContext(context)->pagesInProduction > 0) VTContext(context)->pagesInProduction -= 1;
}

// Does nothing without a context or a run, so it can be called freely. Pages, document and driver
// are closed first, then the tables, the kept band, a page picture not collected and the offscreen
// world are freed.
void VTEndRun(Handle context, int16_t closeDocument) {
  if (context == nullptr || VTContext(context)->runRecord == nullptr) return;
  if (RunOf(context)->runMode == kVTRunPrint) ClosePrinting(RunOf(context), closeDocument != 0);
  if (RunOf(context)->runMode == kVTRunPreview) VTClosePreviewCache(context);
  CloseProgressWindow(RunOf(context));
  VTFreeTotalsTable(context);
  VTFreeBreakTable(context);
  VTRunRecord* run = RunOf(context);
  VTFreeBandItems(run->pendingItems);
  run->pendingItems = nullptr;
  if (run->pagePicture) VTFreeHandle(&run->pagePicture);
  if (run->world) DisposeOffscreenWorld(run->world);
  Handle record = VTContext(context)->runRecord;
  // The context forgets the run before the record is freed, so that the end script and what it
  // calls find no run instead of a dead one.
  VTContext(context)->runRecord = nullptr;
  FreeHandle(record);
  RunDocumentScript(context, &VTReportDocument::endScript);
}

namespace {

// The pages of a begun text run with the head and foot texts of HTML.
void RunTextPages(Handle context) {
  const bool html = HTMLOn(context);
  VTPackageGlobals* package = VTPackage(VTContext(context)->package);
  // Copied because the package's handle may move while the pages are made.
  uint8_t head[34], foot[34];
  std::memcpy(head, package->htmlHeadName, sizeof head);
  std::memcpy(foot, package->htmlFootName, sizeof foot);
  if (html) VTWriteNamedText(RunOf(context), head);
  // A page that makes no progress ends the run rather than looping.
  VTDrawRunStatus(context);
  // Counts pages in a row that finished no record and printed no more of a band; after three the
  // loop gives up, and one page of progress sets it back to 0.
  int32_t idle = 0;
  while (!RunOf(context)->reportDone && !RunOf(context)->runError && idle < 3) {
    const int32_t before = RunOf(context)->recordIndex;
    const int16_t printed = RunOf(context)->bandPrinted;
    ClearPageBox(context);
    VTRunPage(context);
    idle = (RunOf(context)->recordIndex == before && RunOf(context)->bandPrinted == printed) ? idle + 1 : 0;
  }
  // The closing text is left out after an error, as the output is incomplete anyway.
  if (html && RunOf(context)->runError == 0) VTWriteNamedText(RunOf(context), foot);
}

}  // namespace

// Writes the report into the caller's handle from its start, making one of 4096 bytes if there is
// none. The handle stays the caller's, and the run just borrows it.
OSErr VTRunToHandle(Handle context, Handle* handle) {
  if (*handle == nullptr) {
    *handle = AllocHandle(4096);
    if (*handle == nullptr) {
      VTSetOK(0);
      return kVTNoMemory;
    }
  }
  if (VTBeginRun(context, kVTRunHandle, 0)) {
    VTRunRecord* run = RunOf(context);
    run->outputHandle = *handle;
    // The capacity is the real size of the handle and the length what has been written, so a
    // handle that is passed in is reused before it grows.
    run->outputCapacity = HandleByteSize(*handle);
    run->outputLength = 0;
    RunTextPages(context);
    const int32_t length = RunOf(context)->outputLength;
    // Cuts off the spare room that VTWriteOutput added, so the size of the handle is the length of
    // the text.
    if (length < HandleByteSize(*handle)) ResizeHandle(*handle, length);
    VTEndRun(context, 1);
  }
  VTSetOK(1);
  return 0;
}

OSErr VTRunToTextFile(Handle context, StringPtr path, int16_t* volume, int16_t askAlways) {
  // Choosing a file needs the save dialog, which a run without a screen
  // has not: a missing path is the cancel of that dialog.
  if (path[0] == 0 || askAlways == 1) {
    VTSetOK(0);
    return kVTCannotRun;
  }
  char cpath[256];
  VTToCText(cpath, path);
  FileSpec spec;
  OSErr err = PathToFileSpec(cpath, &spec);
  if (err == -43) err = 0;  // the file is still to be made
  // An existing file is deleted, not overwritten, so the new one gets the right type and no old
  // text remains behind the new. A file that is not there is no error.
  if (err == 0) {
    err = DeleteFileFromSpec(&spec);
    if (err == -43) err = 0;
  }
  const VTPackageGlobals* package = VTPackage(VTContext(context)->package);
  if (err == 0) err = CreateFileFromSpec(&spec, FourCC("R*ch"), package->textFileType, 0);
  int16_t file = 0;
  // Permission 3 opens the fork for reading and writing.
  if (err == 0) err = OpenDataForkFromSpec(&spec, 3, &file);
  if (err != 0) {
    VTSetOK(0);
    return err;
  }
  if (VTBeginRun(context, kVTRunTextFile, 0)) {
    RunOf(context)->outputFile = file;
    RunTextPages(context);
    RunOf(context)->outputFile = 0;
    VTEndRun(context, 1);
  }
  // A file that cannot be closed may not hold what was written.
  if (const OSErr closed = FSClose(file)) {
    VTSetOK(0);
    return closed;
  }
  *volume = spec.volume;
  VTSetOK(1);
  return 0;
}

int16_t VTIsPictureArray(ConstStringPtr name) {
  TaggedValue v;
  int16_t code;
  // The value is a copy that includes the array's pictures, so it is cleared as soon as its tag
  // has been read.
  const bool found = NamedValue(name, &v, &code);
  const bool pictures = found && v.tag == kTagPictureArray;
  if (found) ClearValue(&v);
  return pictures ? 1 : 0;
}

// Takes over `list` and the pictures in it, whether or not the host accepts them; the caller must
// not use or free them afterwards.
int32_t VTStorePictureArray(ConstStringPtr name, int32_t count, Handle list) {
  // The host keeps a copy of what it is given and drops the array's old
  // pictures, so the list and its pictures are freed after.
  TaggedValue v;
  std::memset(&v, 0, sizeof v);
  v.tag = kTagPictureArray;
  std::memcpy(v.payload, &count, 4);
  std::memcpy(v.payload + 4, &list, sizeof list);
  const int16_t error = AssignNamed(name, name[1] == kVTInterprocessMark ? EX_VALUE_GET_TOKENIZED : EX_VALUE_GET, &v);
  ClearValue(&v);
  return error;
}

// Makes one picture per page. With an array name the pictures go to that array and the answer is
// the error; without one they are freed and the answer is the number of pages, or the error.
int32_t VTRunToPictures(Handle context, ConstStringPtr arrayName, int32_t flags) {
  const bool named = arrayName != nullptr && arrayName[0] > 0;
  // Checked before the run, so that a wrong name starts no scripts and opens no window.
  if (named && !VTIsPictureArray(arrayName)) {
    VTSetOK(0);
    return -8002;
  }
  // VTBeginRun reads the options from the context when it decides on the progress window, so they
  // are stored first.
  VTContext(context)->runOptions = flags;
  if (!VTBeginRun(context, kVTRunPictures, flags)) {
    VTSetOK(0);
    return kVTCannotRun;
  }
  // Picture handles by slot; slot 0 stays free. The list grows by 100.
  constexpr int32_t kSlot = int32_t(sizeof(Handle));
  int32_t room = 100, stored = 0;
  int32_t error = 0;
  Handle slots = AllocZeroedHandle(room * kSlot);
  if (slots == nullptr) error = kVTNoMemory;
  VTDrawRunStatus(context);
  int32_t idle = 0;
  while (!RunOf(context)->reportDone && !RunOf(context)->runError && idle < 3) {
    const int32_t before = RunOf(context)->recordIndex;
    const int16_t printedBefore = RunOf(context)->bandPrinted;
    ClearPageBox(context);
    VTRunPage(context);
    idle = (RunOf(context)->recordIndex == before && RunOf(context)->bandPrinted == printedBefore) ? idle + 1 : 0;
    Handle picture = RunOf(context)->pagePicture;
    // Taking the picture out of the run makes it ours; VTEndRun would free one that is still
    // there.
    RunOf(context)->pagePicture = nullptr;
    if (picture == nullptr) continue;
    // Slot 0 is not used, so a list of 100 is full at 99 pictures; the new slots are zeroed below.
    if (error == 0 && stored == room - 1) {
      ResizeHandle(slots, (room + 100) * kSlot);
      error = LastMemoryError();
      if (error == 0) {
        std::memset(*slots + room * kSlot, 0, size_t(100 * kSlot));
        room += 100;
      }
    }
    // After an error the pages are still made, so scripts and totals run to the end, but their
    // pictures are dropped.
    if (error != 0) {
      FreeHandle(picture);
      continue;
    }
    if (const OSErr packed = VTNormalisePagePicture(picture)) {
      error = packed;
      FreeHandle(picture);
      continue;
    }
    // Counted before storing, so the first picture goes into slot 1.
    ++stored;
    std::memcpy(*slots + stored * kSlot, &picture, sizeof picture);
  }
  // Read now because VTEndRun frees the run record.
  const int32_t pages = RunOf(context)->pageNumber;
  auto freeSlots = [&] {
    for (int32_t i = 1; i <= stored; ++i) {
      Handle h;
      std::memcpy(&h, *slots + i * kSlot, sizeof h);
      if (h) FreeHandle(h);
    }
    FreeHandle(slots);
    slots = nullptr;
  };
  if (error == 0) {
    // Cuts the list to the slots in use and clears slot 0, which gives the layout of a host array
    // with its spare element 0.
    ResizeHandle(slots, (stored + 1) * kSlot);
    std::memset(*slots, 0, size_t(kSlot));
  }
  if (error == 0 && named) {
    error = VTStorePictureArray(arrayName, stored, slots);
    // The list has passed to VTStorePictureArray, and the null keeps it from being freed again
    // below.
    slots = nullptr;
  }
  if (slots) freeSlots();
  VTEndRun(context, 1);
  VTSetOK(error == 0 ? 1 : 0);
  return named ? error : (error ? error : pages);
}

int32_t VTRunToPrinter(Handle context, int32_t flags) {
  if (!VTBeginRun(context, kVTRunPrint, flags)) {
    VTSetOK(0);
    return kVTCannotRun;
  }
  // Read from the driver's copy of the record, which holds the choices of the job dialog. Both
  // values are taken out before anything can move the block.
  const uint8_t* job = reinterpret_cast<const uint8_t*>(*RunOf(context)->printRecordCopy);
  int16_t lastPage, loop = job[kPrintJobLoop];
  std::memcpy(&lastPage, job + kPrintJobLastPage, 2);
  VTDrawRunStatus(context);
  int32_t idle = 0;
  while (!RunOf(context)->reportDone && !RunOf(context)->runError && idle < 3) {
    const int32_t before = RunOf(context)->recordIndex;
    const int16_t printed = RunOf(context)->bandPrinted;
    ClearPageBox(context);
    VTRunPage(context);
    idle = (RunOf(context)->recordIndex == before && RunOf(context)->bandPrinted == printed) ? idle + 1 : 0;
    // The last page wanted ends the run early; 0 or less sets no limit.
    if (lastPage > 0 && RunOf(context)->pageNumber >= lastPage) break;
  }
  VTRunRecord* run = RunOf(context);
  // Closed here and not in VTEndRun, so that an error on closing still reaches `runError` before
  // it is read.
  if (run->documentOpens > 0) {
    PrintCloseDocument(run->printPort);
    run->documentOpens -= 1;
    run->printPort = nullptr;
    if (run->runError == 0) run->runError = PrintLastError();
    // With a loop value of 1 the pages were spooled to a file, which is printed only now, and only
    // if nothing failed before.
    if (run->runError == 0 && loop == 1) {
      PrintSpoolFile(run->printRecordCopy);
      run->runError = PrintLastError();
    }
  }
  const int32_t error = run->runError;
  // Passes 0 because the document is closed already; the driver and the copied record are still
  // released.
  VTEndRun(context, 0);
  VTSetOK(error == 0 ? 1 : 0);
  return error;
}

// Lets the user edit the document's own print record. The answer is 1 when the dialog was
// confirmed and 0 when it was cancelled or the driver did not open.
int16_t VTPageSetupDialog(Handle context) {
  Handle printRecord = DocOf(context)->printRecord;
  TellHostAroundDriver(EX_ZERO_RESULT);
  PrintOpenDriver();
  bool confirmed = false;
  if (PrintLastError() == 0) {
    confirmed = PrintStyleDialog(printRecord);
    PrintCloseDriver();
  }
  // Sent on both paths, so the host's notice from before the opening always has its partner.
  TellHostAroundDriver(EX_NOP_105);
  return confirmed ? 1 : 0;
}

// Lets the driver validate the record and compares it with its state before. The record keeps what
// the driver changed, so a second call normally finds nothing new.
int16_t VTPrintSettingsChanged(Handle printRecord) {
  if (printRecord == nullptr || HandleByteSize(printRecord) < kPrintDriverRecordBytes) return 0;
  uint8_t copy[kPrintDriverRecordBytes];
  std::memcpy(copy, *printRecord, sizeof copy);
  TellHostAroundDriver(EX_ZERO_RESULT);
  PrintOpenDriver();
  if (PrintLastError() == 0) {
    (void)PrintValidate(printRecord);
    PrintCloseDriver();
  }
  TellHostAroundDriver(EX_NOP_105);
  const uint8_t* now = reinterpret_cast<const uint8_t*>(*printRecord);
  // Compares bytes 0 to 23, which include the page and paper rectangles, and bytes 32 to 45;
  // changes elsewhere in the record do not count.
  return std::memcmp(copy, now, 24) != 0 || std::memcmp(copy + 32, now + 32, 14) != 0 ? 1 : 0;
}

// Entry `index` of the system pattern list ('PAT#' 0 of the resource
// chain); without that list, the layer's five greys from black to white.
Pattern VTSystemPattern(int16_t index) {
  Handle list = FetchResource(FourCC("PAT#"), 0);
  if (list != nullptr && HandleByteSize(list) >= 2) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
    // The list starts with a 16-bit count, followed by patterns of 8 bytes; number 3 lies at bytes
    // 18 to 25.
    const int32_t count = LoadBE16(bytes);
    // Checked against the handle's size too, as the count may promise more patterns than there are
    // bytes.
    if (index >= 1 && index <= count && 2 + 8 * index <= HandleByteSize(list)) {
      Pattern p;
      std::memcpy(p.rows, bytes + 2 + 8 * (index - 1), 8);
      return p;
    }
  }
  static const Pattern kGreys[] = {gfx::kBlackPattern, gfx::kDarkGrayPattern, gfx::kGrayPattern,
                                   gfx::kLightGrayPattern, gfx::kWhitePattern};
  // Numbers outside 1 to 5 go to the nearest end, so without the list a pattern 38 becomes the
  // fifth entry.
  return kGreys[std::clamp<int16_t>(index, 1, 5) - 1];
}

OSErr VTNormalisePagePicture(Handle picture) {
  // The picture's size word, when 0, becomes its byte size; the layer's
  // conversion then makes it a version 2 picture.
  if (HandleByteSize(picture) >= 2) {
    uint16_t size;
    std::memcpy(&size, *picture, 2);
    if (size == 0) {
      // The word keeps the low 16 bits of the size: a picture of 70000 bytes gets 70000 - 65536 =
      // 4464.
      size = uint16_t(HandleByteSize(picture) & 0xFFFF);
      std::memcpy(*picture, &size, 2);
    }
  }
  const PackPictureSettings settings{0, 1};
  return PackPictureData(reinterpret_cast<PicHandle>(picture), kPackPictureNormalise, &settings);
}
