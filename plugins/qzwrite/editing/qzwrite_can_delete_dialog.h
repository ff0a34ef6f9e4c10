// QZWriteCanDeleteDialog: the question before a changed document is
// replaced (a new document, another file, the area's closing). Its answer:
// 0 save first, 1 go on without saving, 2 keep the document (the cancel
// button, enabled only when the caller may stop). A dialog closed without
// a button loses nothing: 2 when the caller may stop, else 0.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"

class QZWriteCanDeleteDialog : public VDialQZ {
 public:
  static constexpr int16_t kSave = 0, kDontSave = 1, kCancel = 2;
  // prompt: the question shown (null: the form's own text).
  QZWriteCanDeleteDialog(const VString* prompt, bool mayCancel);
  int16_t Answer() const { return answer_; }

 protected:
  // The same question on another form of the same three buttons.
  QZWriteCanDeleteDialog(const char* formName, const VString* prompt, bool mayCancel);
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  VStr<255> prompt_;
  bool hasPrompt_;
  bool mayCancel_;
  int16_t answer_;
};
