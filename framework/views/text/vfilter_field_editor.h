// VFilterFieldEditor: puts an entry filter (numeric filter, character range
// or input mask) between a text field and the keys typed into it. The
// field's text is set and read through the filter; a mask's shown text
// holds its literals and placeholders, its value only the input characters.
#pragma once

#include <cstdint>

#include "framework/core/entry/ventry_filter.h"
#include "framework/core/views/vfield_editor.h"

class VFilterFieldEditor : public VFieldEditor {
 public:
  // Takes the filter over (null: the field's own handling only).
  explicit VFilterFieldEditor(VEntryFilter* filter) : filter_(filter) {}
  ~VFilterFieldEditor() override;
  VFilterFieldEditor(const VFilterFieldEditor&) = delete;
  VFilterFieldEditor& operator=(const VFilterFieldEditor&) = delete;

  void SetText(const VString* text, VTextField* field) override;
  void GetText(VString* text, VTextField* field) override;
  bool MouseDown(VMouseEvent& event, VTextField* field) override;
  // The filter's answer (VEntryFilter::HandleKey).
  int32_t KeyDown(VKeyEvent& event, VTextField* field) override;

  VEntryFilter* GetFilter() const { return filter_; }

 private:
  VEntryFilter* filter_;
};

// The field editor of a number kind (-1 to -4) over its numeric filter with
// the system's separators; null for other kinds.
VFieldEditor* MakeNumberFieldEditor(int16_t kind);
// Makes the number fields' editors the ones fields get (the framework does
// so at start; a test that installs its own puts them back with this).
void UseNumberFieldEditors();
