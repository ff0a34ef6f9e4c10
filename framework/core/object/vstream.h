// VStream: the framework's byte channel, as far as the object root needs it.
//
// The root's persistence operations only open, close and delete streams over
// a handle or over caller memory; the transfers and the concrete handle and
// block streams belong to the stream library, which installs the two makers
// below at framework start. Without makers those operations answer
// verr::kNotSupported.
#pragma once

#include <cstdint>

#include "framework/core/object/verrors.h"
#include "framework/core/object/vobject.h"
#include "platform/base/types.h"

class VStream : public VObject {
 public:
  ~VStream() override;
  // Each answers 0 or a stream error code.
  virtual int16_t OpenForRead() = 0;
  virtual int16_t OpenForWrite() = 0;
  // Both answer the error the stream held before closing.
  virtual int16_t CloseRead() = 0;
  // With trim, the handle is cut to the written size.
  virtual int16_t CloseWrite(bool trim) = 0;
  // Writes a 32-bit number in the stream's byte order and answers the error.
  // The stream library's streams write; this base writes nothing.
  virtual int16_t PutLong(int32_t) { return verr::kNotSupported; }
};

// A new closed stream over the handle in *handleVariable (a null variable
// receives a new empty handle) or over byteCount bytes of caller memory; null
// when there is no memory. Streams never dispose the memory they run over.
using VHandleStreamMaker = VStream* (*)(Handle* handleVariable);
using VBlockStreamMaker = VStream* (*)(const void* data, int32_t byteCount);

void SetObjectStreamMakers(VHandleStreamMaker handleMaker, VBlockStreamMaker blockMaker);
VHandleStreamMaker GetHandleStreamMaker();
VBlockStreamMaker GetBlockStreamMaker();
