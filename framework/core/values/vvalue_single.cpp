/*
 * Marks the value as single; its destructor leaves the data alone.
 */
#include "framework/core/values/vvalue_single.h"

VValueSingle::~VValueSingle() = default;

bool VValueSingle::IsSingle() const { return true; }
