/*
 * Binds each of the three dialog classes to its form by passing a fixed form name to the VDialQZ
 * constructor.
 */
#include "framework/controls/dialogs/standard_alerts.h"

VAlertDialog::VAlertDialog(VDialogOwner* owner) : VDialQZ(owner, "xp_Alert") {}
VAlertDialog::~VAlertDialog() = default;

VConfirmDialog::VConfirmDialog(VDialogOwner* owner) : VDialQZ(owner, "xp_Confirm") {}
VConfirmDialog::~VConfirmDialog() = default;

VAskDialog::VAskDialog(VDialogOwner* owner) : VDialQZ(owner, "xp_Ask") {}
VAskDialog::~VAskDialog() = default;
