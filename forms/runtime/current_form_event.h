// The current form event of the running process: the code of the form event
// being handled and its two parameters (its form-run state's record). Event
// methods and plug-in areas read it; a plug-in may set the parameter through
// the call-back (103 makes the data entry check refuse the entry), and the
// data entry check sets it before it tells a plug-in area that its entry
// ends or begins.
#pragma once

#include <cstdint>

#include "forms/runtime/form_host.h"

inline ProcessFormRecord& CurrentFormEvent() { return CurrentFormRunState()->formRecord; }

// The parameter of an area event by which an area refuses its entry.
constexpr int32_t kAreaRefusesEntry = 103;
