// The current form event: the code of the form event being handled and its
// two parameters. Event methods and plug-in areas read it; a plug-in may set
// the parameter through the call-back (103 makes the data entry check refuse
// the entry), and the data entry check sets it before it tells a plug-in
// area that its entry ends or begins.
#pragma once

#include <cstdint>

struct FormEventRecord {
  int16_t code;
  int32_t parameter;
  int32_t secondParameter;
};
extern FormEventRecord CurrentFormEvent;

// The parameter of an area event by which an area refuses its entry.
constexpr int32_t kAreaRefusesEntry = 103;
