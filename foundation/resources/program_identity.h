// The program's own names that every layer may write into what it makes: the
// creator of the files it makes and its settings file, kept here so that
// each layer names them without reaching the shell that starts the program.
#pragma once

#include "platform/base/types.h"

constexpr ResType kServerCreator = FourCC("QZ>6");
constexpr char kAppIniFile[] = "QZ.INI";
