// The form-object operations of VDialQZ: one host call each (two for the
// fill operations, which empty the object first), on the dialog's host
// reference and the object's name.
//
// The senders and the setters answer the host's error: a refused setter (an
// object the form does not have, a dialog the host has closed) leaves the
// object as it was. A fill stops at the first refusal and answers it, so an
// object whose emptying was refused is not filled on top of its old items.
// The getters fall back to their empty answer.
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/pictures/vpicture_array.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/values/vvalue.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/ui/native_windows.h"

namespace {

// The host's picture form: the picture data and this many zero bytes.
constexpr int32_t kPictureTrailer = 6;
// A 553 list block carries at most this many texts.
constexpr int32_t kMaxTextItems = 20;
// An item starts with four shorts (8 bytes) and the text's length byte; what remains of the item
// after those 9 bytes is room for characters.
constexpr int32_t kTextItemRoom = kEntryListItemSize - 9;
// Marks the +276 object of a routine call-back.
constexpr intptr_t kRoutineObjectMark = 6642;
constexpr OSType kPictType = 0x50494354;  // 'PICT'

// Writes the date into the block's three shorts. A null value is sent as 0/0/0.
void PutDate(EntryParamBlock* b, const VValue* value) {
  VDateRecord date{0, 0, 0};
  if (value) value->GetDate(&date);
  static_assert(sizeof(date) == sizeof(b->date), "the host date is three shorts");
  std::memcpy(b->date, &date, sizeof(b->date));
}

// The kind is checked before the cast, so another kind of value gives null, as does a picture
// without data. The answer points to the caller's own object, not to a copy, so it must not be
// deleted.
VPicture* PictureOf(const VValue* value) {
  if (!value || value->GetValueKind() != kValueKindPicture) return nullptr;
  auto* picture = const_cast<VPicture*>(static_cast<const VPicture*>(value));
  return picture->HasData() ? picture : nullptr;
}

// The current item of a picture array in the host's picture form, or null.
Handle CurrentPictureHandle(const VPictureArray* pictures) {
  if (!pictures) return nullptr;
  VPicture* picture = PictureOf(pictures->GetElement(pictures->GetCurrentIndex()));
  return picture ? PictureToHandle(picture, true) : nullptr;
}

// Copies bytes because `at` is a plain byte position inside a list item, with no promise of
// alignment for a direct int16_t store.
void PutShort(uint8_t* at, int16_t value) { std::memcpy(at, &value, 2); }

// Appends the host picture form's zero bytes; false when the handle cannot
// grow (the host would read past its end).
bool AddPictureTrailer(Handle handle) {
  // The old size is kept because the zero bytes start there: a handle of 100 bytes becomes 106,
  // with bytes 100 to 105 cleared.
  int32_t size = HandleByteSize(handle);
  ResizeHandle(handle, size + kPictureTrailer);
  // The resize reports failure through the memory error, so this must be read before another
  // memory call can replace it.
  if (LastMemoryError() != 0) return false;
  // The handle is dereferenced after the resize, since growing may move the block and leave an
  // earlier pointer stale.
  std::memset(*handle + size, 0, kPictureTrailer);
  return true;
}

}  // namespace

// Prepares a block for calls that go straight to SendHostCode, mostly the getters. It opens no
// update batch. Clearing comes first, so that slots a caller does not set reach the host as zero
// and not as stack contents.
void VDialQZ::ObjectBlock(EntryParamBlock* block, const char* name) const {
  ClearEntryBlock(block);
  block->long1 = dialog_;
  // Without a name the name slot stays cleared; requests about the dialog as a whole (405, 409,
  // 515) are sent that way.
  if (name) PutBlockCName(block->text2, name);
}

// Expects a block the caller has already cleared and filled. It writes +272 and the name itself,
// so a value the caller put in long1 is lost.
OSErr VDialQZ::SendObject(int16_t code, const char* name, EntryParamBlock* block, bool update) {
  // The batch is opened before the send so that the change itself falls inside it. It stays open
  // even when the host refuses the call; closing it is left to EndUpdate.
  if (update) BeginUpdate();
  block->long1 = dialog_;
  if (name) PutBlockCName(block->text2, name);
  return SendHostCode(code, block);
}

// The two numbers are pointer-sized because some codes take an address in them, as SetObjectRect
// does. Codes that need nothing but the object's name are sent with 0, 0.
OSErr VDialQZ::SetObjectLongs(int16_t code, const char* name, intptr_t a, intptr_t b) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long2 = a;
  block.long3 = b;
  return SendObject(code, name, &block, true);
}

// Item 0 goes with the codes that treat the object's text as a whole (212, 329, 330); for 229 it
// is the item number, counted from 1.
OSErr VDialQZ::SendObjectText(int16_t code, const char* name, ConstStringPtr text, int16_t capacity, int32_t item) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  PutBlockPText(b.text, text, capacity);
  b.long2 = item;
  return SendObject(code, name, &b, true);
}

OSErr VDialQZ::SendObjectString(int16_t code, const char* name, const VString* text, int16_t capacity,
                                int32_t item) {
  // The text passes through a Str255, so capacity may not exceed 255; the length byte is not
  // counted in it.
  Str255 p;
  PutBlockText(p, text, capacity);
  return SendObjectText(code, name, p, capacity, item);
}

// Takes over the handle: the caller must neither use nor free it afterwards, whatever error comes
// back. A null handle is still sent and tells the host there is no content, which
// ClearObjectContent relies on.
OSErr VDialQZ::SendHandleCode(int16_t code, const char* name, int32_t element, Handle handle) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long2 = element;
  b.handle = handle;
  const OSErr e = SendObject(code, name, &b, true);
  // Freed after the host has returned, because the block carries the handle itself and not its
  // bytes.
  if (handle) FreeHandle(handle);
  return e;
}

// Consumes the handle. The text is emptied first, so a null handle or one of size 0 leaves an
// empty string and not the caller's old text.
void VDialQZ::HandleToString(Handle handle, VString* text) {
  text->Empty(false);
  if (!handle) return;
  int32_t size = HandleByteSize(handle);
  if (size > 0) text->SetFromBytes(*handle, 0, size, kCharSetMac);
  FreeHandle(handle);
}

// --- numbers ---------------------------------------------------------------

OSErr VDialQZ::SetObjectLong(const char* name, int32_t value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.objectValue = value;
  return SendObject(208, name, &b, true);
}

int32_t VDialQZ::GetObjectLong(const char* name) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  // A 0 can be the object's real value or a refused call; the caller cannot tell them apart here.
  return SendHostCode(207, &b) == 0 ? int32_t(b.objectValue) : 0;
}

OSErr VDialQZ::SetObjectReal(const char* name, double value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.value.real = value;
  return SendObject(210, name, &b, true);
}

double VDialQZ::GetObjectReal(const char* name) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  return SendHostCode(209, &b) == 0 ? b.value.real : 0;
}

// Mode 0 sends code 252 and other modes 253. The tag goes along in long2, and for a tag other than
// 1 or 4 it is sent without a value.
OSErr VDialQZ::SetObjectTypedValue(const char* name, int32_t mode, int32_t tag, const VValue* value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long2 = tag;
  // A null value with tag 1 leaves the cleared slot, so the host gets 0.0; with tag 4 PutDate
  // sends 0/0/0.
  if (tag == 1 && value) b.value.real = value->GetReal();
  if (tag == 4) PutDate(&b, value);
  return SendObject(mode == 0 ? 252 : 253, name, &b, true);
}

OSErr VDialQZ::SetObjectDate(const char* name, const VValue* date) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  PutDate(&b, date);
  return SendObject(230, name, &b, true);
}

OSErr VDialQZ::ObjectLongFromValue(const char* name, const VValue* value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.objectValue = value ? value->GetLong() : 0;
  return SendObject(338, name, &b, true);
}

// Although it reads, this goes through SendObject and so opens an update batch. When the host
// refuses, the value keeps what it held, unlike the getters that answer 0.
void VDialQZ::ObjectLongToValue(const char* name, VValue* value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  if (SendObject(339, name, &b, true) == 0 && value) value->SetLong(int32_t(b.objectValue));
}

// --- texts -------------------------------------------------------------------

OSErr VDialQZ::SetObjectText(const char* name, const VString* text) { return SendObjectString(212, name, text, 255, 0); }

OSErr VDialQZ::SetObjectPString(const char* name, ConstStringPtr text) { return SendObjectText(212, name, text, 255, 0); }

OSErr VDialQZ::SetObjectEmptyText(const char* name) {
  // A single zero length byte is a complete Pascal string, so nothing beyond this one-byte array
  // is read.
  const uint8_t empty[1] = {0};
  return SendObjectText(212, name, empty, 255, 0);
}

void VDialQZ::GetObjectText(const char* name, VString* text) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  // Setting the length byte to 0 makes the block an empty string, so the caller's text is emptied
  // after a refusal and does not show whatever the block holds.
  if (SendHostCode(211, &b) != 0) b.text[0] = 0;
  GetBlockText(text, b.text);
}

void VDialQZ::GetDialogText(VString* text) {
  EntryParamBlock b;
  ObjectBlock(&b, nullptr);
  if (SendHostCode(405, &b) != 0) b.text[0] = 0;
  GetBlockText(text, b.text);
}

OSErr VDialQZ::ClearObjectText(const char* name) { return SetObjectLongs(228, name, 0, 0); }

OSErr VDialQZ::SetObjectItemText(const char* name, int32_t item, const VString* text) {
  return SendObjectString(229, name, text, 255, item);
}

OSErr VDialQZ::SetObjectItemPString(const char* name, int32_t item, ConstStringPtr text) {
  return SendObjectText(229, name, text, 255, item);
}

void VDialQZ::GetObjectItemText(const char* name, int32_t item, VString* text) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = item;
  if (SendHostCode(218, &b) != 0) b.text[0] = 0;
  GetBlockText(text, b.text);
}

OSErr VDialQZ::FillObjectItems(const char* name, const VListOf<VString*>* list) {
  // Emptying comes first so that items beyond the new count do not survive from a longer earlier
  // list. A null list just empties the object.
  if (const OSErr e = ClearObjectText(name)) return e;
  const int32_t count = list ? list->GetCount() : 0;
  // Items and list positions both count from 1. If item 3 of 5 is refused, items 1 and 2 stay set
  // and the error is answered; nothing is rolled back.
  for (int32_t i = 1; i <= count; ++i)
    if (const OSErr e = SetObjectItemText(name, i, list->GetAt(i))) return e;
  return qzerr::kNone;
}

OSErr VDialQZ::SetTextArray(const char* name, const VStringArray* texts) {
  if (const OSErr e = ClearObjectText(name)) return e;
  const int32_t count = texts ? texts->GetCount() : 0;
  for (int32_t i = 1; i <= count; ++i) {
    // Declared inside the loop, so each round starts from an empty string and nothing of the
    // previous item can remain.
    VStr<255> text;
    texts->GetString(&text, nullptr, i);
    if (const OSErr e = SetObjectItemText(name, i, &text)) return e;
  }
  return qzerr::kNone;
}

void VDialQZ::GetObjectTextHandle(const char* name, VString* text) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  if (SendHostCode(309, &b) != 0) b.handle = nullptr;
  // On success the handle is taken over from the host's answer and HandleToString frees it.
  HandleToString(static_cast<Handle>(b.handle), text);
}

OSErr VDialQZ::SetObjectTextHandle(const char* name, const VString* text) {
  Handle h = StringToTextHandle(text);
  // A null handle must not go on to code 308: the host would take it as the request to empty the
  // object that ClearObjectContent makes.
  if (!h) return qzerr::kMemFull;
  return SendHandleCode(308, name, 0, h);
}

OSErr VDialQZ::ClearObjectContent(const char* name) { return SendHandleCode(308, name, 0, nullptr); }

OSErr VDialQZ::StoreObjectText80(const char* name, const VString* text) {
  return SendObjectString(329, name, text, 80, 0);
}

OSErr VDialQZ::StoreObjectText(const char* name, const VString* text) {
  return SendObjectString(330, name, text, 255, 0);
}

OSErr VDialQZ::SetObjectTextFlag(const char* name, bool flag, const VString* text) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  // The flag is sent inverted: true goes out as 0 and false as 1.
  b.flag = flag ? 0 : 1;
  PutBlockText(b.text, text, 80);
  return SendObject(340, name, &b, true);
}

// --- values and pictures -------------------------------------------------------

OSErr VDialQZ::SetObjectValue(const char* name, Handle handle) {
  // The trailer must be in place before the host reads the picture, so a handle that cannot grow
  // is not sent. The six bytes are added on each call: a 100-byte handle passed twice ends with
  // 112.
  if (handle && !AddPictureTrailer(handle)) return qzerr::kMemFull;
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = handle;
  // Sent with SendObject and not SendHandleCode, which would free a handle that still belongs to
  // the caller.
  return SendObject(213, name, &b, true);
}

OSErr VDialQZ::SetObjectPicture(const char* name, const VValue* picture) {
  VPicture* source = PictureOf(picture);
  // Nothing to show counts as success and leaves the object's present picture alone; kMemFull is
  // kept for a picture that exists but could not be converted.
  if (!source) return qzerr::kNone;
  Handle h = PictureToHostPicture(source);
  return h ? SendHandleCode(213, name, 0, h) : qzerr::kMemFull;
}

OSErr VDialQZ::SetObjectPicture(const char* name, const VPictureArray* pictures) {
  // No current picture sends nothing.
  Handle h = CurrentPictureHandle(pictures);
  return h ? SendHandleCode(213, name, 0, h) : qzerr::kNone;
}

OSErr VDialQZ::SetObjectPictureFromClipboard(const char* name) {
  Handle h = ClipboardGetData(kPictType);
  if (!h) return qzerr::kNone;
  // The handle is freed once on either road: by SendHandleCode when it could be grown, by the
  // lines below when it could not.
  if (AddPictureTrailer(h)) return SendHandleCode(213, name, 0, h);
  FreeHandle(h);
  return qzerr::kMemFull;
}

OSErr VDialQZ::SetObjectArrayPicture(const char* name, int32_t element, const VPictureArray* pictures) {
  // Unlike SetObjectPicture for arrays, this sends the call even when there is no current picture,
  // so the element is reached with a null handle.
  return SendHandleCode(246, name, element, CurrentPictureHandle(pictures));
}

VValue* VDialQZ::GetObjectValue(const char* name) {
  TaggedValue record;
  // The record is zeroed before its address goes to the host, so it starts as a defined, empty
  // value.
  std::memset(&record, 0, sizeof(record));
  EntryParamBlock b;
  ObjectBlock(&b, name);
  // The handle slot carries the address of a local record for the host to fill, not a Handle; it
  // is valid for the length of this call.
  b.handle = &record;
  if (SendHostCode(205, &b) != 0) return nullptr;
  // The conversion has to come before ClearValue, which releases what the record holds. The new
  // value belongs to the caller.
  VValue* value = HostValueToValue(&record, true);
  ClearValue(&record);
  return value;
}

VPicture* VDialQZ::GetObjectPicture(const char* name) {
  VValue* value = GetObjectValue(name);
  if (value && value->GetValueKind() == kValueKindPicture) return static_cast<VPicture*>(value);
  // A value of another kind would have no owner once null is answered, so it is deleted here.
  // Deleting null, after a refused call, does nothing.
  delete value;
  return nullptr;
}

bool VDialQZ::GetDialogPictureBytes(VString* bytes) {
  EntryParamBlock b;
  ObjectBlock(&b, nullptr);
  if (SendHostCode(515, &b) != 0 || !b.handle) return false;
  // Frees the host's handle. An existing handle of size 0 still answers true with an empty string,
  // while on false the caller's string is left as it was.
  HandleToString(static_cast<Handle>(b.handle), bytes);
  return true;
}

// --- geometry and states ---------------------------------------------------------

void VDialQZ::GetObjectRect(const char* name, Rect* rect) {
  // The host writes into this local, so after a refused call the caller's rectangle stays
  // unchanged and no half-written answer gets through.
  Rect answer{0, 0, 0, 0};
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = intptr_t(&answer);
  if (SendHostCode(222, &b) == 0) *rect = answer;
}

OSErr VDialQZ::SetObjectRect(const char* name, const Rect* rect) {
  // The block carries the rectangle's address as a plain number, which would drop the const; the
  // copy keeps the caller's rectangle out of the host's reach and lives until the call returns.
  Rect copy = *rect;
  return SetObjectLongs(393, name, intptr_t(&copy), 0);
}

OSErr VDialQZ::EnableObject(const char* name, bool enable) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.flag = enable ? 1 : 0;
  return SendObject(204, name, &b, true);
}

OSErr VDialQZ::SetObjectFlag(const char* name, uint8_t value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.flag = value;
  return SendObject(251, name, &b, true);
}

OSErr VDialQZ::SetObjectOption(const char* name, uint8_t option) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long2 = option;
  if (const OSErr e = SendObject(232, name, &b, true)) return e;
  // Reuses the block, in which SendObject has already set the dialog and the name, with the option
  // still at long2. The batch is open by now, so a plain send is enough. A refusal of 232 skips
  // this call.
  return SendHostCode(337, &b);
}

OSErr VDialQZ::SetObjectByte(const char* name, uint8_t value) { return SetObjectLongs(337, name, value, 0); }

OSErr VDialQZ::SetObjectState260(const char* name, uint8_t value) { return SetObjectLongs(260, name, value, 0); }

OSErr VDialQZ::SendObjectState416(const char* name) { return SetObjectLongs(416, name, 0, 0); }

OSErr VDialQZ::SelectObjectText(const char* name, int32_t start, int32_t end) {
  return SetObjectLongs(428, name, start, end);
}

OSErr VDialQZ::SetObjectPair406(const char* name, int32_t a, int32_t b) { return SetObjectLongs(406, name, a, b); }

OSErr VDialQZ::SetObjectList241(const char* name, int32_t a, int32_t b) { return SetObjectLongs(241, name, a, b); }

OSErr VDialQZ::SetObjectValues247(const char* name, int16_t a, int32_t b) { return SetObjectLongs(247, name, a, b); }

OSErr VDialQZ::SetArrayRange(const char* name, int16_t first, int16_t last) {
  return SetObjectLongs(243, name, first, last);
}

int32_t VDialQZ::GetListObjectValue(const char* name) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  // Failure is -1 here, not 0, so a caller can tell a refused call from a value of 0.
  return SendHostCode(242, &b) == 0 ? int32_t(b.long2) : -1;
}

// --- arrays ------------------------------------------------------------------------

int32_t VDialQZ::GetObjectArrayLong(const char* name, int32_t element) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = element;
  // The element number goes out in long2 and the answer comes back in long3; the real counterpart
  // below reads the value slot instead.
  return SendHostCode(219, &b) == 0 ? int32_t(b.long3) : 0;
}

double VDialQZ::GetObjectArrayReal(const char* name, int32_t element) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = element;
  return SendHostCode(217, &b) == 0 ? b.value.real : 0;
}

OSErr VDialQZ::ClearObjectArray(const char* name) { return SetObjectLongs(239, name, 0, 0); }

OSErr VDialQZ::SetObjectArrayLong(const char* name, int32_t element, int32_t value) {
  return SetObjectLongs(240, name, element, value);
}

OSErr VDialQZ::FillObjectArrayLongs(const char* name, const VArrayValue* values) {
  // The old elements are cleared first, so a shorter array leaves none of them behind; null values
  // just clear. The elements are then sent one by one from 1, and a refusal midway keeps those
  // already set.
  if (const OSErr e = ClearObjectArray(name)) return e;
  const int32_t count = values ? values->GetCount() : 0;
  for (int32_t i = 1; i <= count; ++i)
    if (const OSErr e = SetObjectArrayLong(name, i, values->GetLong(i))) return e;
  return qzerr::kNone;
}

OSErr VDialQZ::ClearObjectRealArray(const char* name) { return SetObjectLongs(327, name, 0, 0); }

OSErr VDialQZ::SetObjectArrayReal(const char* name, int32_t element, double value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long2 = element;
  b.value.real = value;
  // The real needs the value slot next to the element number in long2, so SetObjectLongs cannot
  // carry this call.
  return SendObject(328, name, &b, true);
}

OSErr VDialQZ::FillObjectArrayReals(const char* name, const VArrayValue* values) {
  if (const OSErr e = ClearObjectRealArray(name)) return e;
  const int32_t count = values ? values->GetCount() : 0;
  for (int32_t i = 1; i <= count; ++i)
    if (const OSErr e = SetObjectArrayReal(name, i, values->GetReal(i))) return e;
  return qzerr::kNone;
}

OSErr VDialQZ::ClearObjectTextArray(const char* name) { return SetObjectLongs(331, name, 0, 0); }

OSErr VDialQZ::FillTextArray(const char* name, int32_t element, const VString* text) {
  // The handle made here is handed to SendHandleCode, which frees it, so nothing is left to
  // release.
  return SendHandleCode(332, name, element, StringToTextHandle(text));
}

OSErr VDialQZ::FillObjectTextArray(const char* name, const VListOf<VString*>* texts) {
  if (const OSErr e = ClearObjectTextArray(name)) return e;
  const int32_t count = texts ? texts->GetCount() : 0;
  for (int32_t i = 1; i <= count; ++i)
    if (const OSErr e = FillTextArray(name, i, texts->GetAt(i))) return e;
  return qzerr::kNone;
}

void VDialQZ::GetTextArrayElement(const char* name, int32_t element, VString* text) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long2 = element;
  // Code 333 is given an empty handle to fill, whereas 309 answers with a handle in a block sent
  // without one.
  b.handle = AllocHandle(0);
  const OSErr e = SendObject(333, name, &b, true);
  Handle h = static_cast<Handle>(b.handle);
  // After a refusal the handle still has to be freed here. Setting it to null then makes
  // HandleToString empty the text and keeps it from freeing the same handle again.
  if (e != 0 && h) {
    FreeHandle(h);
    h = nullptr;
  }
  HandleToString(h, text);
}

// --- structure, lists and routines -----------------------------------------------------

OSErr VDialQZ::ObjectOperation341(const char* name) {
  // A dialog not open has no objects to act on yet.
  if (state_ < 2) return qzerr::kNone;
  EntryParamBlock b;
  ObjectBlock(&b, name);
  // Sent directly, so no update batch is opened. At this point the state is 2 or 3, that is, the
  // dialog is open.
  return SendHostCode(341, &b);
}

OSErr VDialQZ::ObjectOperation244(const char* name) { return SetObjectLongs(244, name, 0, 0); }

OSErr VDialQZ::ObjectOperation245(const char* name) { return SetObjectLongs(245, name, 0, 0); }

OSErr VDialQZ::ObjectOperation225(const char* name, int16_t table, const uint8_t* types, bool view) {
  // The host reads the table at +0 and the type filter's address at +276.
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = table;
  // The address of the caller's filter bytes goes out, not a copy, so they must stay valid during
  // the call. Null asks for every type.
  block.long2 = reinterpret_cast<intptr_t>(types);
  block.long4 = view ? kUserStructureView : 0;
  return SendObject(225, name, &block, true);
}

OSErr VDialQZ::FillObjectWithTables(const char* name, bool view) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long4 = view ? kUserStructureView : 0;
  return SendObject(224, name, &b, true);
}

OSErr VDialQZ::FillObjectFromResource(const char* name, FourCharCode type, int16_t id) {
  // The four-character type travels as a number at long2 and the resource id at long3.
  return SetObjectLongs(223, name, intptr_t(type), id);
}

OSErr VDialQZ::BindObjectToField(const char* name, int16_t table, int16_t field, intptr_t object, bool view) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  // Table, field and object use the same slots in which GetObjectField reads them back, so the two
  // must be changed together.
  b.first = table;
  b.second = field;
  b.handle = reinterpret_cast<void*>(object);
  b.long4 = view ? kUserStructureView : 0;
  return SendObject(263, name, &b, true);
}

void VDialQZ::GetObjectField(const char* name, int16_t* table, int16_t* field, intptr_t* object, bool view) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long4 = view ? kUserStructureView : 0;
  // The three results are written on success and on failure, as zeros in the latter case, so the
  // pointers may not be null. As this goes through SendObject, it also opens an update batch.
  const bool ok = SendObject(238, name, &b, true) == 0;
  *table = ok ? b.first : 0;
  *field = ok ? b.second : 0;
  *object = ok ? reinterpret_cast<intptr_t>(b.handle) : 0;
}

OSErr VDialQZ::SetObjectRoutine(const char* name, AreaEventProc routine, intptr_t object) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.handle = reinterpret_cast<void*>(routine ? routine : &AreaCallback);
  // The mark is set just when an object goes along, so the two slots agree: with object 0 both are
  // 0.
  b.long2 = object ? kRoutineObjectMark : 0;
  b.objectValue = object;
  return SendHostCode(221, &b);
}

OSErr VDialQZ::SetObjectCallback(const char* name) {
  // The dialog's own address is the object value. ObjectRoutine gets it back as `value` and uses
  // it to find the dialog again.
  return SetObjectRoutine(name, &ObjectRoutine, reinterpret_cast<intptr_t>(this));
}

intptr_t VDialQZ::ObjectRoutine(void*, const char* name, intptr_t value, int32_t event) {
  // The value is checked against the open dialogs, so a routine left on an
  // object after its dialog was deleted calls nothing.
  const int32_t count = gOpenDialogs ? gOpenDialogs->GetCount() : 0;
  for (int32_t i = 1; i <= count; ++i) {
    VDialQZ* dialog = gOpenDialogs->GetAt(i);
    // Addresses are compared without following `value`, which may point to a deleted dialog. A
    // null name reaches ObjectCallback as an empty string, so overrides need no null test.
    if (reinterpret_cast<intptr_t>(dialog) == value) return dialog->ObjectCallback(name ? name : "", event);
  }
  return 0;
}

void VDialQZ::AcknowledgeObject() {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  // Code 425 takes the dialog reference in the handle slot. long1, which holds it in the object
  // calls, is here the cancel flag that CancelDialog sets, so it must stay 0.
  b.handle = reinterpret_cast<void*>(dialog_);
  // The acknowledgement answers nothing; a dialog the host lost has no
  // object waiting for it.
  (void)SendHostCode(425, &b);
}

void VDialQZ::EnableDialog(bool enable) {
  // Without a native window this does nothing, so it may be called before the dialog is opened.
  if (nativeWindow_) win::EnableWindow(static_cast<win::HWND>(nativeWindow_), enable ? 1 : 0);
}

bool VDialQZ::IsAttached(const char* name) const {
  int32_t count = attachedLists_.GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    if (attachedLists_.GetAt(i)->EqualsCString(name)) return true;
  }
  return false;
}

void VDialQZ::AttachList(const char* name, int16_t table, const uint8_t* types, uint8_t option1, uint8_t option2,
                         uint8_t option3, int32_t collapsed, bool view) {
  // Opened by hand, because the calls below use SendHostCode directly and not SendObject.
  BeginUpdate();
  // An object that already has a list from here is detached first, so the new list replaces the
  // old one and is not put on top of it.
  if (IsAttached(name)) {
    EntryParamBlock b;
    ObjectBlock(&b, name);
    // Detaching a list the host no longer holds changes nothing.
    (void)SendHostCode(236, &b);
  }
  // A fresh block, so nothing the host may have written while detaching is sent along with the new
  // list.
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.first = table;
  b.long2 = intptr_t(types);
  b.flag = option1;
  b.second = option2;
  b.flag2 = option3;
  b.long3 = collapsed;
  b.long4 = view ? kUserStructureView : 0;
  // A list the host refused is not attached and has nothing to dispose.
  if (SendHostCode(235, &b) != 0 || IsAttached(name)) return;
  auto* kept = new VStr<255>();
  if (!kept) return;
  // The name is copied, since the caller's text need not outlive this call. Together with the
  // IsAttached test above, a name is listed once, however often its list is replaced.
  kept->AppendMacCString(name);
  attachedLists_.Append(kept);
}

// --- queries by number ---------------------------------------------------------------------

int32_t VDialQZ::GetObjectVariable(const char* name, int32_t a, int32_t value) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = a;
  b.objectValue = value;
  // long2 carries `a` to the host and the answer back, so after an error it must not be read: it
  // could still hold the argument.
  return SendHostCode(398, &b) == 0 ? int32_t(b.long2) : 0;
}

int32_t VDialQZ::GetObjectVariable2(const char* name, int32_t a, int32_t bValue, int32_t value) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = a;
  // Both numbers go in the value slot, because long2 is already taken by `a` and later by the
  // answer.
  b.value.longs[0] = bValue;
  b.value.longs[1] = value;
  return SendHostCode(399, &b) == 0 ? int32_t(b.long2) : 0;
}

int32_t VDialQZ::GetObjectIndex(const char* name, const VString* text, int32_t value) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = value;
  PutBlockText(b.text, text, 255);
  // long2 is again both input and answer: it goes out with `value` and is read as the index only
  // when the host reports no error.
  return SendHostCode(516, &b) == 0 ? int32_t(b.long2) : 0;
}

int32_t VDialQZ::GetObject517(const char* name) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  return SendHostCode(517, &b) == 0 ? int32_t(b.long2) : 0;
}

int32_t VDialQZ::GetObject528(const char* name) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  return SendHostCode(528, &b) == 0 ? int32_t(b.long2) : 0;
}

OSErr VDialQZ::SetObject529(const char* name, int32_t object) { return SetObjectLongs(529, name, object, 0); }

void VDialQZ::CallObjectRoutine409(int32_t data, int32_t extra) {
  EntryParamBlock b;
  ObjectBlock(&b, nullptr);
  b.long2 = data;
  b.long3 = extra;
  // The routine's own outcome is the host's; the command answers nothing.
  (void)SendHostCode(409, &b);
}

// --- ending the dialog and text lists --------------------------------------------------------

void VDialQZ::CancelDialog() {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = reinterpret_cast<void*>(dialog_);
  // The cancel flag of code 425; AcknowledgeObject sends the same code with it at 0.
  b.long1 = 1;
  // The loop ends here whatever the host answers.
  (void)SendHostCode(425, &b);
  // Cleared after the host call, so ShouldContinue turns false even when the host refused. The
  // accepted flag beside it is what tells the owner how the run ended.
  continue_ = 0;
  accepted_ = 0;
}

void VDialQZ::AcceptDialog() {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = reinterpret_cast<void*>(dialog_);
  // The loop ends here whatever the host answers.
  (void)SendHostCode(425, &b);
  continue_ = 0;
  accepted_ = 1;
}

void VDialQZ::SendTextItems553(bool first, const VString* const* texts, int32_t count) {
  // The count is brought into 0 to 20 before it is narrowed to int16_t and used to size the block:
  // 25 becomes 20 and -3 becomes 0. With 0 an empty list is still sent.
  if (count > kMaxTextItems) count = kMaxTextItems;
  if (count < 0) count = 0;
  EntryParamBlock* b = NewEntryListBlock(int16_t(count));
  if (!b) return;
  b->long1 = dialog_;
  b->itemCount = int16_t(count);
  // Texts and list items count from 0 here, unlike the form's items and the framework lists, which
  // count from 1.
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* item = EntryListItem(b, int16_t(i));
    PutShort(item, 0);
    PutShort(item + 2, 1);
    PutShort(item + 4, -1);
    // Just the first item carries a number here: with three texts the items get 3, 0, 0 when
    // `first` is true and 5, 0, 0 when it is false.
    PutShort(item + 6, i == 0 ? (first ? 3 : 5) : 0);
    // The text follows the four shorts at offset 8. Its limit keeps a long text from running into
    // the next item, or past the block after the last one.
    PutBlockText(item + 8, texts[i], kTextItemRoom);
  }
  // A text list the host refuses stays as it was shown.
  (void)SendHostCode(553, b);
  // The list block is allocated for this call, so it is released whatever the host answered.
  DisposeEntryListBlock(b);
}
