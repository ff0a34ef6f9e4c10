// The area's commands that run the font, special character and tab stop
// dialogs on the document's selection.
#include <string>

#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "plugins/qzwrite/editing/qzwrite_attribute_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_font_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_select_char_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_tabulations_dialog.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

// Works through the dialog's result one attribute code at a time and writes to the engine just
// what differs. True means the dialog was accepted, even when no attribute had to change.
bool QZWritePlugIn::RunFontDialog() {
  if (!document_) return false;
  QZWriteEngine* engine = document_->GetCurrent();
  QZWriteFontDialog dialog(nullptr, document_, engine->Selection(), engine->States(), stringListBase_);
  const bool accepted = dialog.DoModal(0);
  // The flag takes a refusal too, hence its place before the return.
  document_->SetHostFlag(accepted);
  if (!accepted) return false;
  // The character attributes the dialog left uniform, where they change
  // something: a mixed attribute keeps each character's own value.
  const QZWriteProperties& chosen = dialog.GetAttributes();
  const QZWritePropertiesStates& states = dialog.GetStates();
  const bool selection = engine->HasSelection();
  bool changed = false;
  for (int16_t code = 0; code <= qzattr::kShadowColor; ++code) {
    if (states.Get(code) != 1) continue;
    // A mixed attribute is written even if the engine reports the chosen value for it, because
    // part of the selection may still differ. A uniform one that already has the value is skipped,
    // so accepting an untouched dialog causes no relayout.
    if (engine->IsUniform(code) && engine->GetProperty(code) == chosen.Get(code)) continue;
    // Opened once, before the first write, so that changing three attributes is still one
    // relayout. Without a selection the whole pair is left out, here and below.
    if (selection && !changed) document_->RelayoutBefore();
    changed = true;
    engine->SetProperty(code, chosen.Get(code));
  }
  if (changed && selection) {
    document_->RelayoutAfter();
    document_->Update(true, false, false);
  }
  return true;
}

namespace qzwrite_char_commands {
// The name of the selection's font, else the document's default font.
std::u16string SelectionFontName(QZWriteDocument* document) {
  std::u16string name;
  bool installed = false;
  QZWriteFontTable* fonts = document->GetFontTable();
  // A selection of several fonts has no single name, so it takes the default, as does a font whose
  // name comes back empty.
  if (fonts != nullptr && document->GetCurrent()->IsUniform(qzattr::kFont))
    (void)fonts->GetFontName(document->GetCurrent()->GetProperty(qzattr::kFont), &name, &installed);
  if (name.empty() && fonts != nullptr) name = fonts->GetDefaultFontName();
  return name;
}
}  // namespace qzwrite_char_commands

bool QZWritePlugIn::RunSpecialCharDialog() {
  if (!document_) return false;
  QZWriteSelectCharDialog dialog(nullptr, qzwrite_char_commands::SelectionFontName(document_), u' ', false,
                                 QZWriteFontDialog::SystemFonts());
  const bool accepted = dialog.DoModal(0);
  document_->SetHostFlag(accepted);
  return accepted && InsertSpecialCharacter(dialog.GetFontName(), dialog.GetCharacter());
}

bool QZWritePlugIn::InsertSpecialCharacter(const std::u16string& fontName, char16_t character) {
  if (!document_) return false;
  QZWriteEngine* engine = document_->GetCurrent();
  const int32_t font = document_->GetFontTable()->GetFontIndex(fontName);
  // Read before the selection is deleted and the font replaced, since both may alter what the
  // engine reports here.
  const int32_t previous = engine->GetProperty(qzattr::kFont);
  // One change: the font of the character, the character, and the font of
  // what is typed next back as it was.
  document_->RelayoutBefore();
  // The first error stops the remaining steps, as each one tests what the step before left in
  // error. With no selection the deletion counts as a success.
  int16_t error = engine->HasSelection() ? engine->DeleteSelection() : 0;
  if (error == 0) error = engine->SetProperty(qzattr::kFont, font);
  if (error == 0) error = engine->InsertChar(character);
  if (error == 0) error = engine->SetProperty(qzattr::kFont, previous);
  // Runs after a failed step as well, so that the RelayoutBefore above is matched and the views
  // show whatever did change.
  document_->RelayoutAfter();
  document_->Update(true, false, false);
  if (error != 0) ReportCommandError(error);
  return error == 0;
}

bool QZWritePlugIn::ChooseBulletCharacter(char16_t current, char16_t* chosen) {
  return QZWriteChooseBulletCharacter(document_, current, chosen);
}

bool QZWritePlugIn::RunTabStopsDialog() {
  if (!document_) return false;
  QZWriteEngine* engine = document_->GetCurrent();
  QZWriteTabulationsDialog dialog(nullptr, -1, engine->SelectionTabs(), document_, resources_, stringListBase_);
  const bool accepted = dialog.DoModal(0);
  document_->SetHostFlag(accepted);
  if (!accepted) return false;
  // Starts the change after the last early return, so that a refused dialog leaves no relayout
  // open.
  document_->RelayoutBefore();
  const int16_t error = engine->SetTabs(dialog.GetTabs());
  document_->RelayoutAfter();
  document_->Update(true, false, false);
  if (error != 0) ReportCommandError(error);
  return error == 0;
}
