// The editor's dialogs are host forms shipped in the plug-in's resources:
// the plug-in fills their objects by name, has the host run the form as a
// modal dialog and reads the objects back when the user accepts.
//
// Every dialog answers 1 when the user accepted, 0 when the user cancelled
// and -1 when the dialog could not be shown.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The about box (form "VT_ABOUT_d"): the product line and the plug-in's
// version.
int16_t VTAboutDialog(Handle package);

// The host's confirmation box with the message: 1 OK, 0 cancel, -1 when the
// host could not show it.
int16_t VTConfirmBox(Handle package, ConstStringPtr message);

struct VTCommandCall;
int32_t VTAboutCommand(const VTCommandCall& call);  // 32
