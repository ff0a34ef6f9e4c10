// VObject: the root of every framework class.
//
// It has no fields: an object is its table of virtual operations. Objects made
// with `new` take their memory from the framework's block pool (gMemPool);
// with no pool, or when the pool is exhausted, `new` answers null and the
// caller reports verr::kNoMemory. Nothing here throws.
//
// Persistence: ReadFromStream and WriteToStream are what a class overrides
// (the root answers verr::kNotSupported). The handle and block forms open a
// stream on the memory, call them, close the stream and answer the first
// error. The tag is 0 or 'VVAL' (a value writes its kind header first).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

class VStream;

class VObject {
 public:
  VObject() = default;
  virtual ~VObject();

  static void* operator new(size_t byteCount) noexcept;
  static void operator delete(void* address) noexcept;

  // Runs the destructor chain; with bit 0 of flags also frees the memory.
  void DeletingDestructor(uint32_t flags);

  virtual int32_t ReadFromStream(VStream* stream, FourCharCode tag);
  virtual int32_t WriteToStream(VStream* stream, FourCharCode tag);
  // A null handle reads as empty data.
  virtual int32_t ReadFromHandle(Handle handle, FourCharCode tag);
  // A variable holding null receives a new handle, which the caller owns;
  // the handle ends trimmed to the written size. With no variable at all the
  // data is written into a handle that is freed afterwards.
  virtual int32_t WriteToHandle(Handle* handleVariable, FourCharCode tag);
  virtual int32_t ReadFromBlock(const void* data, int32_t byteCount, FourCharCode tag);
  // Stores 0 in *kind and answers true.
  virtual bool GetClassKind(const void* unused, int32_t* kind);

  // True when the object starts a block in use of the pool (diagnostics).
  bool IsPoolObject() const;
};
