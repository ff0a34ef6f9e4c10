// Registration of the server's document types with the desktop shell, kept
// in the layer's registry store under the classes root.
//
// Message list 181 holds groups of four texts from item 1: extension, class
// name, description, icon suffix; the first empty extension ends the list.
// Each group sets the extension's class, the class's description and its
// icon (the program path followed directly by the suffix); the structure and
// the compiled structure (".QZB", ".QZC") also get the open command and its
// DDE form. Write failures are not reported: the server runs without them.
#pragma once

#include <cstdint>

#include "platform/config/registry.h"

constexpr int16_t kFileTypeList = 181;

// Where the values go; tests may watch the order. Arguments as RegSetValueA.
using RegistryTextWriter = int32_t (*)(win::HKEY key, const char* subKey, uint32_t type,
                                       const char* data, uint32_t size);
extern RegistryTextWriter FileTypeRegistryWriter;

void RegisterServerFileType();
