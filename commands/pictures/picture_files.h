// Picture files as this system and its other platform store them: 512
// bytes of header (zero when written here, ignored when read), then the
// picture, whose size word and frame (its first five 16-bit words) are
// big-endian in the file and the machine's in memory; the opcodes after them
// are copied as they are. The picture commands and the chart area share
// this one reader and writer (declared in commands/commands.h).
#pragma once

#include "platform/base/types.h"
