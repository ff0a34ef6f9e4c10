// Result codes of framework operations (16-bit values carried in 32-bit
// statuses). Foundation and layer routines use the negative codes of
// platform/base/errors.h instead.
#pragma once

#include <cstdint>

namespace verr {
constexpr int32_t kNone = 0;
constexpr int32_t kNotSupported = -2;
constexpr int32_t kNoMemory = 100;
}  // namespace verr
