/*
 * Runs find and replace for one area: a controller holds one set of parameters and two histories,
 * and the modal dialogs edit these in place through their owner pointer. PrepareDialog fills the
 * combo boxes, LoadValues shows the stored settings, and SaveValues writes the texts and check
 * boxes back. The command that opened the dialog then starts the search or replacement in the
 * document, but only after an accepted dialog. Attribute changes take another path: they are
 * stored as soon as their own sub-dialog is accepted. The controller must outlive its dialogs,
 * which hold a bare pointer to it.
 */
#include "plugins/qzwrite/editing/qzwrite_find_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/strings/vstring.h"
#include "framework/core/values/vstring_array.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_find_dialogs {

bool FindHitIs(const char* name, const char* object) { return std::strcmp(name, object) == 0; }

void ShowDescription(VDialQZ* dialog, const char* object, const QZWriteDocument* document,
                     const QZWriteProperties& properties, const QZWritePropertiesStates& states) {
  VStr<255> text;
  properties.Describe(document, states, &text);
  (void)dialog->SetObjectTextHandle(object, &text);
}

// A combo box's entered text is entry 0 of its array, its history the
// entries from 1.
std::u16string ComboText(VDialQZ* dialog, const char* combo) {
  // The focused combo's text is the one being typed.
  VStr<255> text;
  dialog->GetTextArrayElement(combo, 0, &text);
  return QZWriteStringText(text);
}

// The history, then the text as entry 0 and the item that holds it (0 when
// none) selected. Done before the dialog opens: the combo box that takes
// the focus shows entry 0 as it is then.
void FillCombo(VDialQZ* dialog, const char* combo, const std::vector<std::u16string>& history,
               const std::u16string& current) {
  // A non-zero answer ends the filling, so neither the current text nor a selection is set then.
  if (dialog->ClearObjectTextArray(combo) != 0) return;
  for (const std::u16string& entry : history) {
    VStr<255> text;
    text.SetUniCString(entry.c_str());
    // The entries must stand in history order, because the selection below is computed from an
    // index into the vector.
    if (dialog->FillTextArray(combo, -1, &text) != 0) return;
  }
  VStr<255> shown;
  shown.SetUniCString(current.c_str());
  (void)dialog->FillTextArray(combo, 0, &shown);
  // With the history "cat", "dog" and the current text "dog", the index is 1 and item 2 is
  // selected; a text outside the history selects 0.
  const auto at = std::find(history.begin(), history.end(), current);
  (void)dialog->SetObjectLong(combo, at == history.end() ? 0 : int32_t(at - history.begin()) + 1);
}

}  // namespace qzwrite_find_dialogs

using namespace qzwrite_find_dialogs;

// ---- The area's find and replace

QZWriteFindReplace::QZWriteFindReplace(QZWriteDocument* document) : document_(document) {
  parameters_.findAttributes.Reset();
  parameters_.findStates.ClearAll();
  parameters_.replaceAttributes.Reset();
  parameters_.replaceStates.ClearAll();
  parameters_.wholeWord = false;
  parameters_.caseSensitive = false;
  parameters_.wrapAround = true;
  parameters_.replaceAll = false;
}

void QZWriteFindReplace::Remember(std::vector<std::u16string>* history, const std::u16string& text) {
  if (text.empty()) return;
  // Remembering "c" in "a", "b", "c" gives "c", "a", "b". The text must not be a reference into
  // the history itself, since the removal shifts the entries. The length of the history is not
  // limited here.
  history->erase(std::remove(history->begin(), history->end(), text), history->end());
  history->insert(history->begin(), text);
}

bool QZWriteFindReplace::FindCommand() {
  QZWriteFindDialog dialog(this);
  // The answer tells only that the dialog was accepted; a search without a hit still gives true.
  if (!dialog.DoModal(0)) return false;
  (void)FindNext();
  return true;
}

bool QZWriteFindReplace::ReplaceCommand() {
  QZWriteReplaceDialog dialog(this);
  // The choice between once and everywhere is read after the dialog has closed, because its button
  // handler stores it in the parameters.
  if (!dialog.DoModal(0)) return false;
  (void)Replace(parameters_.replaceAll);
  return true;
}

// Works from the stored parameters alone, so it can repeat the last search without a dialog.
bool QZWriteFindReplace::FindNext() {
  if (!document_) return false;
  if (!document_->FindNext(parameters_)) {
    SysBeep(1);
    return false;
  }
  document_->Refresh(true);
  return true;
}

bool QZWriteFindReplace::Replace(bool all) {
  if (!document_) return false;
  // ReplaceAll gives a count and ReplaceOnce a yes or no; a count of 0 is treated like a failed
  // single replacement.
  const bool found = all ? document_->ReplaceAll(parameters_) > 0 : document_->ReplaceOnce(parameters_);
  if (!found) {
    SysBeep(1);
    return false;
  }
  document_->Update(true, false, true);
  return true;
}

// ---- The Find dialog

QZWriteFindDialog::QZWriteFindDialog(QZWriteFindReplace* owner, const char* form)
    : VDialQZ(nullptr, form), owner_(owner) {}

bool QZWriteFindDialog::PrepareDialog() {
  FillCombo(this, "cboFindList", owner_->FindHistory(), owner_->Parameters().findText);
  return true;
}

void QZWriteFindDialog::LoadSide(const char* description, const QZWriteProperties& properties,
                                 const QZWritePropertiesStates& states) {
  ShowDescription(this, description, owner_->GetDocument(), properties, states);
}

// The searched text is not set here, since PrepareDialog has already put it in the combo box.
bool QZWriteFindDialog::LoadValues() {
  const QZWriteFindReplaceParameters& p = owner_->Parameters();
  LoadSide("txtFind", p.findAttributes, p.findStates);
  (void)SetObjectLong("chkFullWord", p.wholeWord ? 1 : 0);
  (void)SetObjectLong("chkCaseSensitive", p.caseSensitive ? 1 : 0);
  (void)SetObjectLong("chkWrap", p.wrapAround ? 1 : 0);
  return true;
}

bool QZWriteFindDialog::SaveValues() {
  QZWriteFindReplaceParameters& p = owner_->Parameters();
  // An empty text replaces the stored one too, although Remember keeps it out of the history.
  p.findText = ComboText(this, "cboFindList");
  QZWriteFindReplace::Remember(&owner_->FindHistory(), p.findText);
  p.wholeWord = GetObjectLong("chkFullWord") == 1;
  p.caseSensitive = GetObjectLong("chkCaseSensitive") == 1;
  p.wrapAround = GetObjectLong("chkWrap") == 1;
  return true;
}

bool QZWriteFindDialog::AttributeHit(const char* name, const char* side, QZWriteProperties* properties,
                                     QZWritePropertiesStates* states, const char* description) {
  // With side "Find", the name "butFindBorders" matches the prefix "butFind" and leaves "Borders"
  // to choose the dialog.
  const std::string prefix = std::string("but") + side;
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
  const std::string what = name + prefix.size();
  QZWriteDocument* document = owner_->GetDocument();
  const QZWriteAttributeDialogs& dialogs = QZWriteAttributeDialogs::Shared();
  // The sub-dialog works on copies, so cancelling it leaves the stored attributes and states as
  // they were.
  QZWriteProperties working;
  working.Assign(*properties);
  QZWritePropertiesStates workingStates(false);
  workingStates.Assign(*states);
  bool accepted = false;
  // This dialog is disabled while the sub-dialog runs, and each way out below has to enable it
  // again.
  EnableDialog(false);
  if (what == "Characters")
    accepted = dialogs.Run(document, QZWriteAttributeDialogs::kCharacters, &working, &workingStates);
  else if (what == "Paragraphs")
    accepted = dialogs.Run(document, QZWriteAttributeDialogs::kParagraphs, &working, &workingStates);
  else if (what == "Borders")
    accepted = dialogs.Run(document, QZWriteAttributeDialogs::kBorders, &working, &workingStates);
  else if (what == "StyleSheet")
    accepted = dialogs.RunStyleSheet(document, &working, &workingStates);
  else {
    // The prefix matched but the ending names no attribute dialog, so the caller may treat the hit
    // as something else.
    EnableDialog(true);
    return false;
  }
  EnableDialog(true);
  if (accepted) {
    properties->Assign(working);
    states->Assign(workingStates);
  }
  ShowDescription(this, description, document, *properties, *states);
  return true;
}

void QZWriteFindDialog::ObjectHit(const char* name, int16_t) {
  QZWriteFindReplaceParameters& p = owner_->Parameters();
  (void)AttributeHit(name, "Find", &p.findAttributes, &p.findStates, "txtFind");
}

// ---- The Replace dialog

QZWriteReplaceDialog::QZWriteReplaceDialog(QZWriteFindReplace* owner) : QZWriteFindDialog(owner, "wrReplace") {}

// The base fills the find combo box; only the replacing side is added here.
bool QZWriteReplaceDialog::PrepareDialog() {
  (void)QZWriteFindDialog::PrepareDialog();
  FillCombo(this, "cboReplaceList", owner_->ReplaceHistory(), owner_->Parameters().replaceText);
  return true;
}

bool QZWriteReplaceDialog::LoadValues() {
  (void)QZWriteFindDialog::LoadValues();
  const QZWriteFindReplaceParameters& p = owner_->Parameters();
  LoadSide("txtReplace", p.replaceAttributes, p.replaceStates);
  return true;
}

bool QZWriteReplaceDialog::SaveValues() {
  (void)QZWriteFindDialog::SaveValues();
  QZWriteFindReplaceParameters& p = owner_->Parameters();
  p.replaceText = ComboText(this, "cboReplaceList");
  QZWriteFindReplace::Remember(&owner_->ReplaceHistory(), p.replaceText);
  return true;
}

void QZWriteReplaceDialog::ObjectHit(const char* name, int16_t) {
  QZWriteFindReplaceParameters& p = owner_->Parameters();
  // These two names are tested before the attribute buttons because "butReplace" is itself the
  // prefix of the replacing side's buttons. The flag is set before AcceptDialog, as ReplaceCommand
  // acts on it once the dialog is closed.
  if (FindHitIs(name, "butReplace") || FindHitIs(name, "butAll")) {
    p.replaceAll = FindHitIs(name, "butAll");
    AcceptDialog();
    return;
  }
  // A name such as "butReplaceBorders" fails the "butFind" prefix and so falls through to the
  // replacing side.
  if (AttributeHit(name, "Find", &p.findAttributes, &p.findStates, "txtFind")) return;
  (void)AttributeHit(name, "Replace", &p.replaceAttributes, &p.replaceStates, "txtReplace");
}
