#include "foundation/memory/stream_item.h"

StreamItem::~StreamItem() = default;

int32_t StreamItem::ReadItems(ItemStream*, void*) { return 0; }

int32_t StreamItem::WriteItems(ItemStream*) { return 0; }
