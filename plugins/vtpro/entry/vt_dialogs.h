// The editor's dialogs are host forms shipped in the plug-in's resources:
// the plug-in fills their objects by name, has the host run the form as a
// modal dialog and reads the objects back when the user accepts.
//
// Every dialog answers 1 when the user accepted, 0 when the user cancelled
// and -1 when the dialog could not be shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

// One dialog on a host form. The session saves the port, makes the
// plug-in's resources current and asks the host for the dialog context;
// with an area, the area's `openDialog` holds the context while the
// session lasts. The objects are filled before `Run` and read after it;
// the destructor closes the dialog (or the lone context) and restores the
// resources and the port.
class VTDialogSession {
 public:
  VTDialogSession(Handle package, Handle area);
  ~VTDialogSession();
  VTDialogSession(const VTDialogSession&) = delete;
  VTDialogSession& operator=(const VTDialogSession&) = delete;

  // False when the host has no dialog context: nothing can be shown.
  bool Ready() const { return context_ != 0; }

  void SetLong(const char* name, int32_t value);
  // Cut to 247 characters.
  void SetText(const char* name, ConstStringPtr text);
  // The object gets a copy of the text (an empty one for null).
  void SetLongText(const char* name, Handle text);
  // A hierarchical list for a list object; the host takes the handle (null
  // hands over an empty list).
  void SetList(const char* name, Handle list);
  // The buttons `prefix` followed by the digits first to last, the one of
  // `chosen` set.
  void SetRadio(const char* prefix, int16_t first, int16_t last, int16_t chosen);

  int32_t Long(const char* name) const;
  void Text(const char* name, StringPtr out) const;
  // A new handle the caller owns; null when the host gave none.
  Handle LongText(const char* name) const;
  // The digit of the first button set; 0 when none is.
  int16_t Radio(const char* prefix, int16_t first, int16_t last) const;

  // While the dialog runs.
  void Enable(const char* name, bool on) const;
  void BeginUpdate() const;
  void EndUpdate() const;
  // The object becomes the current one with its whole text selected.
  void SelectWhole(const char* name) const;

  // Called after each modal step with the name of the object hit (empty
  // when none) and whether the user is accepting; an accepting step that
  // answers false keeps the dialog running.
  using Step = std::function<bool(const char* hit, bool accepting)>;
  // Opens the form (a title of its own, or null; `openWord` 1 for the
  // about box) and runs it: 1 accepted, 0 cancelled, -1 not shown.
  int16_t Run(const char* form, ConstStringPtr title, int16_t openWord, const Step& step = Step());

 private:
  Handle package_;
  Handle area_;
  void* port_;
  intptr_t context_ = 0;
  intptr_t dialog_ = 0;
  // The numbers given before the form opened: the form's opening sets its
  // buttons and boxes to 0, so they are given again once it is open.
  std::vector<std::pair<std::string, int32_t>> numbers_;
};

// The about box (form "VT_ABOUT_d"): the product line and the plug-in's
// version.
int16_t VTAboutDialog(Handle package);

// The host's confirmation box with the message: 1 OK, 0 cancel, -1 when the
// host could not show it.
int16_t VTConfirmBox(Handle package, ConstStringPtr message);
// The host's alert with the message: 1, or -1 when the host could not show
// it.
int16_t VTAlertBox(Handle package, ConstStringPtr message);

// The object list of a dialog (0 for none) and its release: the variable
// lookups see a running dialog's variables between the two.
intptr_t VTDialogObjectList(intptr_t dialog);
// Calls the host with the two longs at +272 and +276 when both are set.
void VTDialogCall(int16_t code, intptr_t first, intptr_t second);

struct VTCommandCall;
int32_t VTAboutCommand(const VTCommandCall& call);  // 32
