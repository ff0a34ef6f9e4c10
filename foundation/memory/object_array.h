// ObjectArray: a handle array of object pointers (StreamItem), which it may
// own, and which it streams with a version mark.
//
// When it owns its objects, removing items deletes their objects, and so does
// its destruction (last first). RemoveLast only drops the pointer.
//
// Stream format (32-bit values through ItemStream::WriteLong): minus the
// version, the count, then per item its kind (when the array stores kinds)
// followed by the object's own data. ReadItems answers -1 for a stream
// without the version mark, a refused version or a negative count, -108 when
// an object cannot be made or stored, otherwise the stream's own error; on
// any error the objects read so far are deleted and the array left empty.
// A null item cannot be written: WriteItems answers -50 when it meets one.
#pragma once

#include "foundation/memory/handle_array.h"

class ObjectArray : public HandleArray {
 public:
  ObjectArray(int16_t growthStep, bool ownsObjects, bool storesKinds, uint16_t flags = 0);
  ~ObjectArray() override;

  void RemoveAt(int32_t index) override;
  void RemoveRange(int32_t first, int32_t n) override;
  void RemoveAll() override;
  int32_t ReadItems(ItemStream* stream, void* context) override;
  int32_t WriteItems(ItemStream* stream) override;

  // A new object of the kind read from a stream; null here.
  virtual StreamItem* CreateItem(int32_t kind);
  // The kind written before an object; 0 here.
  virtual int32_t ItemKind(StreamItem* object);
  // Deletes a non-null object; index is -1 for one that a read made but
  // could not store.
  virtual void DeleteItem(int32_t index, StreamItem* object);
  // Sets the version this class writes (1) and answers whether it reads the
  // version passed in; here every version is read.
  virtual bool GetVersion(int32_t* version);

 protected:
  StreamItem* ObjectAt(int32_t index) const;

 private:
  void DeleteObjects(int32_t first, int32_t end);

  uint8_t ownsObjects_;
  uint8_t storesKinds_;
};
