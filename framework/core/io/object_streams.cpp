/*
 * Gives the object root two function pointers that make the concrete handle and block streams, so
 * the root can make them without naming their classes.
 */
#include "framework/core/io/object_streams.h"

#include "framework/root/stream_makers.h"
#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"

namespace {

VByteChannel* MakeHandleStream(Handle* handleVariable) { return new VHandleStream(handleVariable); }

VByteChannel* MakeBlockStream(const void* data, int32_t byteCount) { return new VBlockStream(data, byteCount); }

}  // namespace

void InstallObjectStreams() { SetObjectStreamMakers(MakeHandleStream, MakeBlockStream); }
