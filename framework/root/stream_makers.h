// The object root's stream makers: how VObject's handle and block persistence
// gets a stream without depending on the stream library.
//
// The registry lives in the root library (qz_framework_root); the stream
// library installs its makers at framework start (InstallObjectStreams).
// Without makers the root's persistence answers verr::kNotSupported.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VByteChannel;

// A new closed stream over the handle in *handleVariable (a null variable
// receives a new empty handle) or over byteCount bytes of caller memory; null
// when there is no memory. Streams never dispose memory they were given.
using VHandleStreamMaker = VByteChannel* (*)(Handle* handleVariable);
using VBlockStreamMaker = VByteChannel* (*)(const void* data, int32_t byteCount);

void SetObjectStreamMakers(VHandleStreamMaker handleMaker, VBlockStreamMaker blockMaker);
VHandleStreamMaker GetHandleStreamMaker();
VBlockStreamMaker GetBlockStreamMaker();
