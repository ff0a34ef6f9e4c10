// QZPack's entry: initialisation (-1), teardown (-2) and its commands 1 to
// 43 (38 is not one), each by number with the host's parameter block (one
// pointer per declared parameter). Any other selector leaves the result as
// the host preset it.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"

namespace qzpack {

void PackInitialise(HostEntryProc host);
void PackTeardown();
void PackCommand(int16_t selector, void** params, intptr_t* result);

}  // namespace qzpack
