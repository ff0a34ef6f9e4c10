/*
 * Makes an iterator by wrapping the list in a new reference.
 */
#include "framework/core/values/vlist.h"

#include "framework/core/values/vitem_ref.h"

VListBase::~VListBase() = default;

VItemRef* VListBase::CreateIterator() { return new VItemRefOf(this); }
