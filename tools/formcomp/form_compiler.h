// The text form compiler: a form described as text becomes the bytes of a
// 'FOQZ' resource, written by the forms library's own element writers, so
// forms made at build time and forms written at run time share one codec.
// The language of the text is described in README.md beside this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True with the form's bytes; false with "line N: message" in *error.
bool CompileFormText(const std::string& text, std::vector<uint8_t>* bytes, std::string* error);
