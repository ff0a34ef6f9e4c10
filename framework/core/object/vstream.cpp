#include "framework/core/object/vstream.h"

namespace {
VHandleStreamMaker gHandleMaker = nullptr;
VBlockStreamMaker gBlockMaker = nullptr;
}  // namespace

VStream::~VStream() = default;

void SetObjectStreamMakers(VHandleStreamMaker handleMaker, VBlockStreamMaker blockMaker) {
  gHandleMaker = handleMaker;
  gBlockMaker = blockMaker;
}

VHandleStreamMaker GetHandleStreamMaker() { return gHandleMaker; }
VBlockStreamMaker GetBlockStreamMaker() { return gBlockMaker; }
