// Find and replace of an area: the parameters and the histories of the
// searched and replacing texts, kept for the area's life, and the Find
// ("wrFind") and Replace ("wrReplace") dialogs over them. The searches run
// through the document's find and replace operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/model/qzwrite_search.h"

class QZWriteDocument;

class QZWriteFindReplace {
 public:
  explicit QZWriteFindReplace(QZWriteDocument* document);

  // Whole word and case off, wrap around on at creation.
  QZWriteFindReplaceParameters& Parameters() { return parameters_; }
  const QZWriteFindReplaceParameters& Parameters() const { return parameters_; }
  std::vector<std::u16string>& FindHistory() { return findHistory_; }
  std::vector<std::u16string>& ReplaceHistory() { return replaceHistory_; }
  QZWriteDocument* GetDocument() const { return document_; }

  // The dialogs; accepted, the search (find next) or the replacement runs
  // at once. Answers whether the dialog was accepted.
  bool FindCommand();
  bool ReplaceCommand();
  // Find next: found, the views refreshed; else a beep.
  bool FindNext();
  // Replace once (or everywhere with all): found, the document updated;
  // else a beep.
  bool Replace(bool all);

  // A text put first in a history (an older copy removed); empty texts are
  // not kept.
  static void Remember(std::vector<std::u16string>* history, const std::u16string& text);

 private:
  QZWriteDocument* document_;
  QZWriteFindReplaceParameters parameters_;
  std::vector<std::u16string> findHistory_, replaceHistory_;
};

// The Find dialog; the Replace dialog adds the replacing text and its
// attributes, and its two buttons close it accepted once or everywhere.
class QZWriteFindDialog : public VDialQZ {
 public:
  explicit QZWriteFindDialog(QZWriteFindReplace* owner, const char* form = "wrFind");

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // The attribute dialogs on one side's attributes ("Find" or "Replace" in
  // the buttons' names); true when the hit was one of them.
  bool AttributeHit(const char* name, const char* side, QZWriteProperties* properties,
                    QZWritePropertiesStates* states, const char* description);
  // The description of one side's searched attributes.
  void LoadSide(const char* description, const QZWriteProperties& properties, const QZWritePropertiesStates& states);

  QZWriteFindReplace* owner_;
};

class QZWriteReplaceDialog : public QZWriteFindDialog {
 public:
  explicit QZWriteReplaceDialog(QZWriteFindReplace* owner);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;
};
