// The parts of the program's composition, one per subsystem whose slots they
// fill, called by WireProgram (program_wiring.cpp) in its order. Private to
// this folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

void WireDatabase();
void WireProperties();
void WireProcesses(void (*eachPass)());
void WireToolkit();
void WireNetwork(const std::string& programFolder);
void WireCommands();
void WirePluginHost();
// The program's folder (its plug-ins' folder is inside) for the engine host.
void WirePluginFolder(const std::string& programFolder);
bool ProgramFolderLocation(int16_t* volume, int32_t* folderId);
void WireForms();
void WirePluginAreas();
void WireImportExport();
void WireWeb();
void WireLanguage();

// No screen: an alert goes to the standard error.
void Alert(ConstStringPtr message);
// A port setting: the environment variable when it holds a port, else the
// key of section "QZServer" of "QZ.INI", else 0.
uint16_t PortSetting(const char* variable, const char* key);
