// The framework's three standard dialogs on host forms: an alert, a
// confirmation and a request. Each is a VDialQZ on a form of a fixed name
// and adds nothing of its own: the form holds the objects, their texts and
// the buttons. A caller makes one with its owner, runs it with DoModal (the
// answer is whether it was accepted), reads and sets the form's objects by
// name, and deletes it.
#pragma once

#include "framework/core/host/vdial_qz.h"

class VAlertDialog : public VDialQZ {
 public:
  explicit VAlertDialog(VDialogOwner* owner);
  ~VAlertDialog() override;
};

class VConfirmDialog : public VDialQZ {
 public:
  explicit VConfirmDialog(VDialogOwner* owner);
  ~VConfirmDialog() override;
};

class VAskDialog : public VDialQZ {
 public:
  explicit VAskDialog(VDialogOwner* owner);
  ~VAskDialog() override;
};
