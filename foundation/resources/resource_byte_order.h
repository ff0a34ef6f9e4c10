// Byte order of resource data by type.
//
// Resources hold binary structures whose integers are in machine order while
// used and in file order while stored. Two conversions work in place, chosen
// by the resource's type:
//  - the database conversion, which the resource-file manager applies to the
//    data of files of the other byte order (to machine order after reading,
//    to file order before writing);
//  - the application conversion, the call-back the layer runs for the listed
//    types of its own resource files (platform/rsrc/resource_swap.h).
// Counts and lengths that steer a layout are read in machine order in both
// directions, so a conversion to machine order followed by one to file order
// gives the stored bytes back. No layout reads or writes outside the data: it
// stops at the end and sets SwapOverflow (swap_templates.h).
//
// Three layouts belong to the application shell and are reached through the
// registration points below: the type-to-template map (with the syntax
// table), and the scrambling of the password resource. Without them those
// types are left as they are.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Database conversion. 1 for a known type, 0 (data unchanged) for an unknown one.
int16_t SwapResourceToMachine(ResType type, Ptr data, int32_t size);
int16_t SwapResourceToFile(ResType type, Ptr data, int32_t size);

// The application conversion call-back: direction 1 to machine order, 0 to
// file order; `typeIndex` is the type's place in ApplicationSwapTypes. Always 1.
int16_t SwapApplicationResource(int16_t direction, int16_t typeIndex, Ptr data, int32_t size);
// The types handed to the layer with the call-back, ending with 0.
extern const ResType ApplicationSwapTypes[];

// The shell's conversion of its template-mapped types and 'SYNT'
// (direction 1 to machine order, 0 to file order).
using TypeTemplateSwapProc = void (*)(int16_t direction, ResType type, int32_t size, Ptr data);
void InstallTypeTemplateSwap(TypeTemplateSwapProc proc);
// The shell's scrambling of the whole 'PAQZ' data, undone before its
// conversion and done again after.
using PasswordScrambleProc = void (*)(Ptr data, int32_t size);
// test seam; default: none: the password data is converted as it is.
void InstallPasswordScrambling(PasswordScrambleProc unscramble, PasswordScrambleProc scramble);
