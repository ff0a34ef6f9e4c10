/*
 * Keeps StreamItem pointers in a handle array and turns them into a stream and back. In an owning
 * array, removals first run DeleteObjects, which hands the objects to the virtual DeleteItem, and
 * then let HandleArray drop the slots. ReadItems empties the array, then makes, fills and adds one
 * object at a time, so overrides of CreateItem, ItemKind and GetVersion must agree with what
 * WriteItems puts out.
 */
#include "foundation/memory/object_array.h"

#include "foundation/memory/item_stream.h"
#include "platform/base/errors.h"

namespace {
// Items reserved ahead of reading: a count from the stream is not trusted
// for more before the objects themselves have been read.
constexpr int32_t kReserveChunk = 4096;
}  // namespace

ObjectArray::ObjectArray(int16_t growthStep, bool ownsObjects, bool storesKinds, uint16_t flags)
    : HandleArray(int16_t(sizeof(StreamItem*)), growthStep, flags),
      ownsObjects_(ownsObjects),
      storesKinds_(storesKinds) {}

ObjectArray::~ObjectArray() {
  // During destruction this reaches the DeleteItem of this class, not a derived override, because
  // the derived part is already gone.
  if (ownsObjects_) DeleteObjects(0, count_);
}

StreamItem* ObjectArray::ObjectAt(int32_t index) const {
  return *reinterpret_cast<StreamItem**>(ItemAddress(index));
}

// Deletes the objects of items first .. end-1, last first, leaving null items.
void ObjectArray::DeleteObjects(int32_t first, int32_t end) {
  for (int32_t i = end - 1; i >= first; --i) {
    // The pointer is taken out and its slot cleared before the deletion, so code run by the
    // object's destructor finds null here.
    StreamItem* object = ObjectAt(i);
    *reinterpret_cast<StreamItem**>(ItemAddress(i)) = nullptr;
    if (object) DeleteItem(i, object);
  }
}

void ObjectArray::RemoveAt(int32_t index) {
  if (ownsObjects_ && InRange(index)) DeleteObjects(index, index + 1);
  HandleArray::RemoveAt(index);
}

void ObjectArray::RemoveRange(int32_t first, int32_t n) {
  // Comparing n with count_ - first avoids overflow in first + n: with 10 items, first 7 and n 5,
  // the end becomes 10.
  if (ownsObjects_ && InRange(first) && n >= 1)
    DeleteObjects(first, n > count_ - first ? count_ : first + n);
  HandleArray::RemoveRange(first, n);
}

void ObjectArray::RemoveAll() {
  if (ownsObjects_) DeleteObjects(0, count_);
  HandleArray::RemoveAll();
}

StreamItem* ObjectArray::CreateItem(int32_t) { return nullptr; }

int32_t ObjectArray::ItemKind(StreamItem*) { return 0; }

void ObjectArray::DeleteItem(int32_t, StreamItem* object) { delete object; }

bool ObjectArray::GetVersion(int32_t* version) {
  *version = 1;
  return true;
}

int32_t ObjectArray::WriteItems(ItemStream* stream) {
  int32_t version = 0;
  GetVersion(&version);
  int32_t mark = -version;
  int32_t err = stream->WriteLong(&mark);
  if (err == 0) err = stream->WriteLong(&count_);
  for (int32_t i = 0; i < count_ && err == 0; ++i) {
    StreamItem* object = ObjectAt(i);
    // The header and the earlier items are already in the stream when this error is returned.
    if (!object) return qzerr::kParam;
    if (storesKinds_) {
      int32_t kind = ItemKind(object);
      err = stream->WriteLong(&kind);
    }
    if (err == 0) err = object->WriteItems(stream);
  }
  return err;
}

int32_t ObjectArray::ReadItems(ItemStream* stream, void* context) {
  RemoveAll();
  int32_t mark = 0;
  int32_t err = stream->ReadLong(&mark);
  if (err != 0) return err;
  // INT32_MIN is refused because its negation does not fit in 32 bits.
  if (mark >= 0 || mark == INT32_MIN) return -1;
  int32_t version = -mark;
  if (!GetVersion(&version)) return -1;
  int32_t n = 0;
  err = stream->ReadLong(&n);
  if (err != 0) return err;
  if (n < 0) return -1;
  for (int32_t i = 0; i < n && err == 0; ++i) {
    // A count of 10000 reserves for 4096, 4096 and 1808 items, at i = 0, 4096 and 8192.
    if (i % kReserveChunk == 0) Reserve(n - i < kReserveChunk ? n - i : kReserveChunk, false);
    int32_t kind = 0;
    if (storesKinds_ && (err = stream->ReadLong(&kind)) != 0) break;
    StreamItem* object = CreateItem(kind);
    if (!object) {
      err = qzerr::kMemFull;
      break;
    }
    err = object->ReadItems(stream, context);
    if (err == 0 && Add(&object) < 0) err = qzerr::kMemFull;
    if (err != 0) DeleteItem(-1, object);
  }
  if (err != 0) {
    // The slots are null afterwards, so the RemoveAll of an owning array deletes nothing twice.
    DeleteObjects(0, count_);  // ours, whether or not the array owns its objects
    RemoveAll();
  }
  return err;
}
