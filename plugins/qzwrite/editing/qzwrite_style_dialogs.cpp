/*
 * Runs the dialogs for a document's style sheets: the list that manages them, the editor of one
 * sheet, the start of a new one, the question after a change, and the choice of a sheet as an
 * attribute. The editing dialogs work on copies, which the caller takes over only after DoModal
 * accepts; the manager then stores them in the document's chunks. Lists show sheets by position
 * while the document knows them by number, so GetListItem and StyleSheetIndex translate between
 * the two. The attribute and tabulation dialogs are run through the functions set in
 * QZWriteAttributeDialogs.
 */
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"

#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/values/vstring_array.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_style_dialogs {

constexpr FourCharCode kStringList = 0x53545223;  // 'STR#'
constexpr int16_t kPagesList = 112, kAppliesToList = 120;

bool StyleHitIs(const char* name, const char* object) { return std::strcmp(name, object) == 0; }

std::u16string ObjectText(VDialQZ* dialog, const char* object) {
  VStr<255> text;
  dialog->GetObjectText(object, &text);
  return QZWriteStringText(text);
}

// Clearing first keeps a second filling from doubling the names. An error ends the filling and
// leaves the rows set so far.
void FillNames(VDialQZ* dialog, const char* object, const std::vector<std::u16string>& names) {
  if (dialog->ClearObjectTextArray(object) != 0) return;
  for (const std::u16string& name : names) {
    VStr<255> text;
    text.SetUniCString(name.c_str());
    if (dialog->FillTextArray(object, -1, &text) != 0) return;
  }
}

// The description of the marked attributes and the sample picture of
// them (mode 2: all codes, on three lines).
void ShowStyle(VDialQZ* dialog, const QZWriteDocument* document, const QZWriteStyleSheet& sheet) {
  VStr<255> description;
  sheet.Describe(document, &description);
  (void)dialog->SetObjectTextHandle("txtStyle", &description);
  Rect frame{};
  dialog->GetObjectRect("vPreview", &frame);
  // A frame no wider than 20 is not taken as the picture's width: 0 or 20 gives 300, while 21 is
  // used as it is. The frame starts zeroed, so a rectangle that is not filled in also gives 300.
  const int32_t width = frame.right - frame.left > 20 ? frame.right - frame.left : 300;
  std::unique_ptr<VPicture> picture(sheet.Attributes().MakePreview(document, sheet.States(), 2, width));
  if (picture) (void)dialog->SetObjectPicture("vPreview", picture.get());
}

}  // namespace qzwrite_style_dialogs

using namespace qzwrite_style_dialogs;

// ---- The attribute dialogs

QZWriteAttributeDialogs& QZWriteAttributeDialogs::Shared() {
  // One set for the whole program, made at the first call; the functions set in it serve all
  // documents.
  static QZWriteAttributeDialogs dialogs;
  return dialogs;
}

// Without a function the answer is false, the same as a cancelled dialog, so callers keep their
// values.
bool QZWriteAttributeDialogs::Run(QZWriteDocument* document, int16_t kind, QZWriteProperties* properties,
                                  QZWritePropertiesStates* states) const {
  return attributes && attributes(document, kind, properties, states);
}

bool QZWriteAttributeDialogs::RunTabs(QZWriteDocument* document, QZWriteTabs* tabs) const {
  // The parameter hides the member of the same name, so this-> is needed to reach the function.
  return this->tabs && this->tabs(document, tabs);
}

bool QZWriteAttributeDialogs::RunStyleSheet(QZWriteDocument* document, QZWriteProperties* properties,
                                            QZWritePropertiesStates* states) const {
  // A function that has been set takes precedence over the dialog below. That dialog works on
  // copies, so the caller's properties and states change only when it is accepted.
  if (styleSheet) return styleSheet(document, properties, states);
  QZWriteChooseStyleSheetDialog dialog(document, *properties, *states);
  if (!dialog.DoModal(0)) return false;
  properties->Assign(dialog.GetProperties());
  states->Assign(dialog.GetStates());
  return true;
}

// ---- Editing one style sheet

QZWriteEditStyleSheetDialog::QZWriteEditStyleSheetDialog(QZWriteDocument* document, const QZWriteStyleSheet& sheet,
                                                         const std::u16string& name, bool nameEditable,
                                                         int16_t stringListBase)
    : VDialQZ(nullptr, "wrEditStyle"),
      document_(document),
      name_(name.substr(0, kNameLimit)),
      nameEditable_(nameEditable),
      stringListBase_(stringListBase) {
  // Two copies are kept: sheet_ takes the edits, and original_ is what butRevert goes back to.
  sheet_.Assign(sheet);
  original_.Assign(sheet);
}

// The lists are found relative to the base: with a base of 1000, the pages are list 1112 and the
// choices of drAppliesTo list 1120.
bool QZWriteEditStyleSheetDialog::PrepareDialog() {
  (void)FillObjectFromResource("onglet", kStringList, int16_t(stringListBase_ + kPagesList));
  (void)FillObjectFromResource("drAppliesTo", kStringList, int16_t(stringListBase_ + kAppliesToList));
  return true;
}

// Brings all controls in line with sheet_ and name_. ObjectHit calls it again after changes that
// affect several of them.
bool QZWriteEditStyleSheetDialog::LoadValues() {
  VStr<255> text;
  text.SetUniCString(name_.c_str());
  (void)SetObjectText("vStyleName", &text);
  (void)EnableObject("vStyleName", nameEditable_);
  // Row 2 of drAppliesTo means paragraphs, row 1 does not; ObjectHit reads it back the same way.
  // The controls for tabs, paragraphs and borders can be used only in the first case.
  const bool paragraphs = sheet_.AppliesToParagraphs();
  (void)SetObjectLong("drAppliesTo", paragraphs ? 2 : 1);
  for (const char* object : {"ckbUseTabulations", "ckbApplyToParagraph", "butParagraphs", "butBorders"})
    (void)EnableObject(object, paragraphs);
  (void)SetObjectLong("ckbUseTabulations", paragraphs && sheet_.SetsTabs() ? 1 : 0);
  (void)EnableObject("butTabulations", paragraphs && sheet_.SetsTabs());
  // The second element ends the string, so a sheet without a shortcut (0) shows an empty field.
  const char16_t shortcut[2] = {sheet_.GetShortcut(), 0};
  text.SetUniCString(shortcut);
  (void)SetObjectText("vShortcut", &text);
  ShowStyle(this, document_, sheet_);
  return true;
}

// A name that is too long is cut, written back to the field and answered with a beep, so that the
// field and name_ agree. A fixed name is not read at all.
void QZWriteEditStyleSheetDialog::ReadName() {
  if (!nameEditable_) return;
  std::u16string entered = ObjectText(this, "vStyleName");
  if (int32_t(entered.size()) > kNameLimit) {
    entered.resize(size_t(kNameLimit));
    VStr<255> text;
    text.SetUniCString(entered.c_str());
    (void)SetObjectText("vStyleName", &text);
    SysBeep(1);
  }
  name_ = entered;
}

bool QZWriteEditStyleSheetDialog::SaveValues() {
  // A name still being typed when the dialog was accepted.
  if (ObjectText(this, "vStyleName") != name_) ReadName();
  return true;
}

// The attributes and their marks are edited as copies and taken over together, only on acceptance.
// This dialog is disabled while the other one runs and enabled again whichever way that ends.
bool QZWriteEditStyleSheetDialog::RunAttributes(int16_t kind) {
  EnableDialog(false);
  QZWriteProperties properties;
  properties.Assign(sheet_.Attributes());
  QZWritePropertiesStates states(false);
  states.Assign(sheet_.States());
  const bool accepted = QZWriteAttributeDialogs::Shared().Run(document_, kind, &properties, &states);
  EnableDialog(true);
  if (accepted) {
    sheet_.Attributes().Assign(properties);
    sheet_.States().Assign(states);
  }
  return accepted;
}

void QZWriteEditStyleSheetDialog::ObjectHit(const char* name, int16_t) {
  if (StyleHitIs(name, "drAppliesTo")) {
    const bool paragraphs = GetObjectLong("drAppliesTo") == 2;
    // Without paragraphs, the marks from code 32 up to and including kTabChange are cleared, while
    // the attribute values stay in the sheet. LoadValues then disables the controls that no longer
    // apply.
    sheet_.SetAppliesToParagraphs(paragraphs);
    // The paragraph attributes no longer belong to the style.
    if (!paragraphs)
      for (int16_t code = 32; code <= qzattr::kTabChange; ++code) sheet_.States().SetState(code, 0);
    (void)LoadValues();
  } else if (StyleHitIs(name, "vStyleName")) {
    ReadName();
  } else if (StyleHitIs(name, "butCharacters") || StyleHitIs(name, "butParagraphs") || StyleHitIs(name, "butBorders")) {
    const int16_t kind = StyleHitIs(name, "butCharacters")   ? QZWriteAttributeDialogs::kCharacters
                         : StyleHitIs(name, "butParagraphs") ? QZWriteAttributeDialogs::kParagraphs
                                                     : QZWriteAttributeDialogs::kBorders;
    // After an accepted change the description and the sample picture must be made again.
    if (RunAttributes(kind)) (void)LoadValues();
  } else if (StyleHitIs(name, "butTabulations")) {
    EnableDialog(false);
    QZWriteTabs tabs;
    // The tabs are edited as a copy too, so cancelling leaves the sheet's own as they were.
    tabs.CopyFrom(sheet_.Tabs());
    if (QZWriteAttributeDialogs::Shared().RunTabs(document_, &tabs)) sheet_.Tabs().CopyFrom(tabs);
    EnableDialog(true);
  } else if (StyleHitIs(name, "ckbUseTabulations")) {
    // The tabs are emptied whichever way the box is switched, so turning them off and on again
    // starts without any.
    sheet_.Tabs().Clear();
    const bool use = GetObjectLong("ckbUseTabulations") == 1;
    sheet_.States().SetState(qzattr::kTabChange, use ? 1 : 0);
    (void)EnableObject("butTabulations", use);
  } else if (StyleHitIs(name, "butRevert")) {
    // The name is not part of the sheet, so reverting keeps the one last read.
    sheet_.Assign(original_);
    (void)LoadValues();
  } else if (StyleHitIs(name, "butNone")) {
    // Only the marks are cleared here; an attribute without a mark is not set by the style.
    sheet_.States().ClearAll();
    (void)LoadValues();
  } else if (StyleHitIs(name, "vShortcut") || StyleHitIs(name, "vShortCut")) {
    // Only the first character counts: "ab" gives 'a', and an empty field removes the shortcut.
    // Both spellings of the object's name lead here, but the text is read from "vShortcut".
    const std::u16string entered = ObjectText(this, "vShortcut");
    sheet_.SetShortcut(entered.empty() ? char16_t(0) : entered[0]);
  }
}

// ---- The manager

QZWriteStyleSheetDialog::QZWriteStyleSheetDialog(QZWriteDocument* document, int16_t stringListBase)
    : VDialQZ(nullptr, "wrStyleSheets"), document_(document), stringListBase_(stringListBase) {}

void QZWriteStyleSheetDialog::FillList() { FillNames(this, "ListStyles", document_->ListStyleSheetNames()); }

// Turns the selected row into a style sheet number; the callers take 0 as no sheet selected.
int16_t QZWriteStyleSheetDialog::SelectedNumber() { return document_->GetListItem(GetObjectLong("ListStyles")); }

bool QZWriteStyleSheetDialog::PrepareDialog() {
  FillList();
  // The row is only noted here; LoadValues selects it and shows its sheet.
  SelectOnOpen(1);
  sheet_.Reset();
  (void)FillObjectFromResource("onglet", kStringList, int16_t(stringListBase_ + kPagesList));
  return true;
}

bool QZWriteStyleSheetDialog::LoadValues() {
  // The list's selection is set once the list is shown.
  if (selectOnOpen_ >= 0) (void)SetObjectLong("ListStyles", selectOnOpen_);
  // With -1 nothing is pending, so later calls keep the row the user has selected.
  selectOnOpen_ = -1;
  const int16_t number = SelectedNumber();
  if (number != 0 && sheet_.Load(document_, document_->GetChunks(), number)) {
    ShowStyle(this, document_, sheet_);
  } else {
    (void)SetObjectEmptyText("txtStyle");
  }
  return true;
}

void QZWriteStyleSheetDialog::ObjectHit(const char* name, int16_t) {
  if (StyleHitIs(name, "ListStyles")) {
    (void)LoadValues();
  } else if (StyleHitIs(name, "butApply")) {
    if (const int16_t number = SelectedNumber()) {
      (void)document_->ReapplyStyleSheet(number, false);
      document_->Update(true, false, true);
    }
  } else if (StyleHitIs(name, "butImport")) {
    if (importStyleSheets && importStyleSheets()) {
      // The imported names must be in the list before a row is selected and LoadValues shows its
      // sheet.
      FillList();
      (void)SetObjectLong("ListStyles", 1);
      document_->MarkModified();
      (void)LoadValues();
    }
  } else if (StyleHitIs(name, "butNew")) {
    NewStyleSheet();
  } else if (StyleHitIs(name, "butEdit")) {
    EditStyleSheet();
  } else if (StyleHitIs(name, "butDelete")) {
    DeleteStyleSheet();
  }
}

// The caller's sheet is written only on acceptance, so a cancelled dialog leaves it alone.
bool QZWriteStyleSheetDialog::RunNewDialog(QZWriteStyleSheet* sheet) {
  QZWriteNewStyleSheetDialog dialog(document_);
  if (!dialog.DoModal(0)) return false;
  sheet->Assign(dialog.GetStyleSheet());
  return true;
}

// Both the sheet and the name are passed in and out; cancelling changes neither.
bool QZWriteStyleSheetDialog::RunEditor(QZWriteStyleSheet* sheet, std::u16string* name, bool nameEditable) {
  QZWriteEditStyleSheetDialog editor(document_, *sheet, *name, nameEditable, stringListBase_);
  if (!editor.DoModal(0)) return false;
  sheet->Assign(editor.GetStyleSheet());
  *name = editor.GetName();
  return true;
}

bool QZWriteStyleSheetDialog::AskApplyAgain() {
  // The result of DoModal is dropped: the answer noted in the dialog counts, however it was
  // closed.
  QZWriteApplyStyleSheetDialog dialog;
  (void)dialog.DoModal(0);
  return dialog.Answer();
}

// Two dialogs follow each other: the first gives the starting sheet, the second edits it under a
// proposed name. Cancelling either one stores nothing. At kMostStyleSheets sheets the command only
// beeps.
void QZWriteStyleSheetDialog::NewStyleSheet() {
  if (int32_t(document_->GetStyleNumbers().size()) >= kMostStyleSheets) {
    SysBeep(1);
    return;
  }
  EnableDialog(false);
  QZWriteStyleSheet sheet;
  bool accepted = RunNewDialog(&sheet);
  std::u16string name;
  if (accepted) {
    name = document_->NewStyleSheetName();
    accepted = RunEditor(&sheet, &name, true);
  }
  EnableDialog(true);
  if (!accepted) return;
  // From here on sheet_ is the sheet shown by the manager; it is reset when storing fails.
  sheet_.Assign(sheet);
  int16_t stored = 0;
  if (!sheet_.Store(document_, document_->GetChunks(), name, &stored, -1)) {
    sheet_.Reset();
    return;
  }
  // The popup and the list are filled anew before the selection, because the new sheet has no row
  // until then. Its row is found from the number that Store gave back.
  document_->RefreshStylePopup();
  FillList();
  (void)SetObjectLong("ListStyles", document_->StyleSheetIndex(stored));
  (void)LoadValues();
  document_->MarkModified();
}

// Edits a loaded copy. The manager's sheet_ is replaced only after the editor was accepted, and
// the document is marked modified only when the update succeeded.
void QZWriteStyleSheetDialog::EditStyleSheet() {
  const int16_t number = SelectedNumber();
  if (number == 0) return;
  EnableDialog(false);
  std::u16string name = document_->GetStyleSheetName(number);
  QZWriteStyleSheet sheet;
  bool accepted = sheet.Load(document_, document_->GetChunks(), number);
  if (accepted) accepted = RunEditor(&sheet, &name, true);
  if (accepted) {
    sheet_.Assign(sheet);
    if (sheet_.Update(document_, document_->GetChunks(), number, name)) {
      document_->MarkModified();
      document_->RefreshStylePopup();
      // The question is asked only when the document uses this sheet; otherwise there is nothing
      // to apply again.
      if (document_->UsesAttributeValue(qzattr::kStyleSheet, number) && AskApplyAgain()) {
        (void)document_->ReapplyStyleSheet(number, false);
        document_->Update(true, false, true);
      }
    }
  }
  // Enabled again on every path, before the return for a cancelled edit.
  EnableDialog(true);
  if (!accepted) return;
  VStr<255> text;
  // The name is read back from the document rather than taken from the editor, so the row shows
  // what is really stored.
  text.SetUniCString(document_->GetStyleSheetName(number).c_str());
  (void)SetObjectItemText("ListStyles", document_->StyleSheetIndex(number), &text);
  (void)LoadValues();
}

void QZWriteStyleSheetDialog::DeleteStyleSheet() {
  // The position is kept as well as the number, to choose the row to select after the deletion.
  const int32_t position = GetObjectLong("ListStyles");
  const int16_t number = document_->GetListItem(position);
  if (number == 0) return;
  QZWriteStyleSheet sheet;
  // Standard sheets and the sheet with number 1 cannot be deleted; the command then does nothing.
  if (!sheet.Load(document_, document_->GetChunks(), number) || sheet.IsStandard() || number == 1) return;
  if (!document_->DeleteStyleSheet(number)) return;
  document_->MarkModified();
  FillList();
  // The selection stays at the same row or moves to the new last one: of five sheets, deleting row
  // 2 selects the former row 3, and deleting row 5 selects row 4.
  const int32_t count = int32_t(document_->GetStyleNumbers().size());
  (void)SetObjectLong("ListStyles", position <= count ? position : count);
  (void)LoadValues();
  (void)document_->ReapplyStyleSheet(number, true);
  // The undo is reset after the sheet was deleted and the text gone over, so it comes after all
  // the changes of this command.
  if (QZWriteUndo* undo = document_->GetUndo()) undo->Reset(false);
}

// ---- A new style sheet's start

QZWriteNewStyleSheetDialog::QZWriteNewStyleSheetDialog(QZWriteDocument* document)
    : VDialQZ(nullptr, "wrNewStyle"), document_(document) {
  sheet_.Reset();
}

bool QZWriteNewStyleSheetDialog::PrepareDialog() {
  FillNames(this, "droStyleSheet", document_->ListStyleSheetNames());
  return true;
}

// The first choice matches the sheet as the constructor reset it, so accepting at once gives an
// empty sheet.
bool QZWriteNewStyleSheetDialog::LoadValues() {
  (void)SetObjectLong("droStyleSheet", 0);
  (void)EnableObject("droStyleSheet", false);
  (void)SetObjectLong("rbChoice1", 1);
  (void)SetObjectLong("rbChoice2", 0);
  (void)SetObjectLong("rbChoice3", 0);
  return true;
}

// Copies the sheet chosen in droStyleSheet by its name. The copy loses the standard mark, since
// DeleteStyleSheet refuses sheets that have it.
void QZWriteNewStyleSheetDialog::CopyChosen() {
  const int32_t item = GetObjectLong("droStyleSheet");
  VStr<255> text;
  GetObjectItemText("droStyleSheet", item, &text);
  std::u16string name = QZWriteStringText(text);
  // A host that gives no item texts back: the name by position.
  if (name.empty()) name = document_->GetStyleSheetName(document_->GetListItem(item));
  if (sheet_.LoadByName(document_, document_->GetChunks(), name)) sheet_.SetStandard(false);
}

void QZWriteNewStyleSheetDialog::ObjectHit(const char* name, int16_t) {
  if (StyleHitIs(name, "rbChoice1") || StyleHitIs(name, "rbChoice2")) {
    (void)EnableObject("droStyleSheet", false);
    (void)SetObjectLong("droStyleSheet", 0);
    // Resetting first drops what an earlier choice had copied, so going from the third choice back
    // to the first leaves nothing behind.
    sheet_.Reset();
    if (StyleHitIs(name, "rbChoice2")) {
      // The second choice takes over the whole selection: all marks are set, and the sheet must
      // apply to paragraphs because paragraph attributes and tabs come along.
      sheet_.States().SetAll();
      sheet_.SetAppliesToParagraphs(true);
      const QZWriteEngine* engine = document_->GetCurrent();
      sheet_.Attributes().Assign(engine->Selection());
      sheet_.Tabs().CopyFrom(engine->SelectionTabs());
    }
  } else if (StyleHitIs(name, "rbChoice3")) {
    (void)EnableObject("droStyleSheet", true);
    (void)SetObjectLong("droStyleSheet", 1);
    // Row 1 has just been selected, so there is a sheet to copy before the user picks another.
    CopyChosen();
  } else if (StyleHitIs(name, "droStyleSheet")) {
    CopyChosen();
  }
}

// ---- Applying a changed style sheet again

QZWriteApplyStyleSheetDialog::QZWriteApplyStyleSheetDialog() : VDialQZ(nullptr, "wrStyleModified") {}

bool QZWriteApplyStyleSheetDialog::LoadValues() {
  (void)SetObjectLong("rbChoice1", 1);
  (void)SetObjectLong("rbChoice2", 0);
  // Set together with the buttons, so an answer exists even if the user touches neither of them.
  answer_ = 1;
  return true;
}

void QZWriteApplyStyleSheetDialog::ObjectHit(const char* name, int16_t) {
  // Whichever button was hit, the answer is read from the first one: 1 when it is on, otherwise 0.
  if (StyleHitIs(name, "rbChoice1") || StyleHitIs(name, "rbChoice2")) answer_ = GetObjectLong("rbChoice1") == 1 ? 1 : 0;
}

// ---- A style sheet as a search attribute

QZWriteChooseStyleSheetDialog::QZWriteChooseStyleSheetDialog(QZWriteDocument* document,
                                                             const QZWriteProperties& properties,
                                                             const QZWritePropertiesStates& states)
    : VDialQZ(nullptr, "wrChooseStyle"), document_(document) {
  // Copies, so the caller's values stay unchanged until it takes the results after acceptance.
  properties_.Assign(properties);
  states_.Assign(states);
}

bool QZWriteChooseStyleSheetDialog::PrepareDialog() {
  std::vector<std::u16string> names = document_->ListStyleSheetNames();
  FillNames(this, "listStyleSheet", names);
  // The property's value counts only when its state is set; otherwise position 0 leaves the list
  // without a selection.
  const int32_t position = states_.Get(qzattr::kStyleSheet) != 0
                               ? document_->StyleSheetIndex(int16_t(properties_.Get(qzattr::kStyleSheet)))
                               : 0;
  selectOnOpen_ = position;
  return true;
}

bool QZWriteChooseStyleSheetDialog::LoadValues() {
  // The list's selection is set once the list is shown.
  if (selectOnOpen_ >= 0) (void)SetObjectLong("listStyleSheet", selectOnOpen_);
  selectOnOpen_ = -1;
  return true;
}

void QZWriteChooseStyleSheetDialog::ObjectHit(const char* name, int16_t) {
  // The list is accepted under both spellings of its name.
  if (!StyleHitIs(name, "listStyleSheet") && !StyleHitIs(name, "ListStyleSheet")) return;
  const int32_t item = GetObjectLong("listStyleSheet");
  // Without a selected row the style is unmarked and so no longer part of the attributes; the old
  // number stays but does not count. A row without a number changes nothing.
  if (item == 0) {
    states_.SetState(qzattr::kStyleSheet, 0);
  } else if (const int16_t number = document_->GetListItem(item)) {
    properties_.Set(qzattr::kStyleSheet, number);
    states_.SetState(qzattr::kStyleSheet, 1);
  }
}
