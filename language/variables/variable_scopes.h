// The three scopes of a variable, as variable references and tokens (the
// scope byte at +38) carry them.
#pragma once

#include <cstdint>

constexpr int16_t kScopeLocal = 0;
constexpr int16_t kScopeProcess = 1;
constexpr int16_t kScopeInterprocess = 2;
