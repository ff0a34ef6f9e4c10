#include "framework/root/stream_makers.h"

namespace {
VHandleStreamMaker gHandleMaker = nullptr;
VBlockStreamMaker gBlockMaker = nullptr;
}  // namespace

void SetObjectStreamMakers(VHandleStreamMaker handleMaker, VBlockStreamMaker blockMaker) {
  gHandleMaker = handleMaker;
  gBlockMaker = blockMaker;
}

VHandleStreamMaker GetHandleStreamMaker() { return gHandleMaker; }
VBlockStreamMaker GetBlockStreamMaker() { return gBlockMaker; }
