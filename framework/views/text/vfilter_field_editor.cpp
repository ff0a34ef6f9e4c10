/*
 * Routes a text field's setting, reading and typing through an entry filter, or straight to the
 * field when there is none. Each call wraps the field in a short-lived FieldEntry, through which
 * the filter reaches the field's unfiltered operations. Mouse presses bypass the filter.
 */
#include "framework/views/text/vfilter_field_editor.h"

#include "framework/core/views/vmouse_event.h"
#include "framework/views/text/vtext_field.h"

namespace {

// The field as a filter sees it: everything past the field's editor.
class FieldEntry : public VFilteredEntry {
 public:
  // Borrows the field; an entry lives on the stack for one call, so a filter must not keep its
  // address.
  explicit FieldEntry(VTextField* field) : field_(field) {}
  void GetEntrySelection(int32_t* start, int32_t* end) override { field_->GetSelection(start, end); }
  void SelectEntryRange(int32_t start, int32_t end) override { field_->SetSelection(start, end); }
  void SetEntryText(const VString* text) override { field_->SetTextUnfiltered(text); }
  void GetEntryText(VString* text) override { field_->GetTextUnfiltered(text); }
  int32_t HandleEntryKey(VKeyEvent& event) override { return field_->HandleKeyUnfiltered(event); }

 private:
  VTextField* field_;
};

}  // namespace

// The editor owns its filter, and copying is deleted so that no two editors delete the same one.
VFilterFieldEditor::~VFilterFieldEditor() { delete filter_; }

void VFilterFieldEditor::SetText(const VString* text, VTextField* field) {
  if (!field) return;
  FieldEntry entry(field);
  if (filter_) filter_->SetText(&entry, text);
  else entry.SetEntryText(text);
}

void VFilterFieldEditor::GetText(VString* text, VTextField* field) {
  if (!field || !text) return;
  FieldEntry entry(field);
  if (filter_) filter_->GetText(&entry, text);
  else entry.GetEntryText(text);
}

bool VFilterFieldEditor::MouseDown(VMouseEvent& event, VTextField* field) {
  return field ? field->MouseDownUnfiltered(event) : false;
}

int32_t VFilterFieldEditor::KeyDown(VKeyEvent& event, VTextField* field) {
  // Without a field the key answers 1, and neither the filter nor the event is touched.
  if (!field) return 1;
  FieldEntry entry(field);
  return filter_ ? filter_->HandleKey(event, &entry) : entry.HandleEntryKey(event);
}

VFieldEditor* MakeNumberFieldEditor(int16_t kind) {
  VEntryFilter* filter = MakeNumberFilter(kind);
  if (!filter) return nullptr;
  auto* editor = new VFilterFieldEditor(filter);
  if (!editor) delete filter;
  return editor;
}

void UseNumberFieldEditors() { InstallFieldEditorMaker(&MakeNumberFieldEditor); }
