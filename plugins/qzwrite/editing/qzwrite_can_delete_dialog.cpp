/*
 * Fills a three-button form from the caller's prompt and permission, then maps the button hit to
 * an answer code that outlives the closed form.
 */
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"

#include <cstring>

QZWriteCanDeleteDialog::QZWriteCanDeleteDialog(const VString* prompt, bool mayCancel)
    : QZWriteCanDeleteDialog("wrCanDelete", prompt, mayCancel) {}

QZWriteCanDeleteDialog::QZWriteCanDeleteDialog(const char* formName, const VString* prompt, bool mayCancel)
    : VDialQZ(nullptr, formName),
      hasPrompt_(prompt != nullptr),
      mayCancel_(mayCancel),
      answer_(mayCancel ? kCancel : kSave) {
  if (prompt) prompt_.SetString(prompt);
}

bool QZWriteCanDeleteDialog::LoadValues() {
  if (hasPrompt_) (void)SetObjectText("vPrompt", &prompt_);
  (void)EnableObject("butCancel", mayCancel_);
  return true;
}

void QZWriteCanDeleteDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "butYes") == 0) {
    answer_ = kSave;
  } else if (std::strcmp(name, "butNo") == 0) {
    answer_ = kDontSave;
  } else if (std::strcmp(name, "butCancel") == 0 && mayCancel_) {
    answer_ = kCancel;
  } else {
    // Other objects, and a cancel hit the caller did not permit, leave the dialog open and the
    // answer as it was.
    return;
  }
  CancelDialog();
}
