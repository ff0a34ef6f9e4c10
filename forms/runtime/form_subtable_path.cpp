/*
 * Swaps a form's saved subtable path into the language state and back; the snapshot must be
 * constructed before UseFormSubtablePath overwrites that state.
 */
#include "forms/runtime/form_subtable_path.h"

#include <algorithm>
#include <cstring>

#include "forms/runtime/form_window.h"
#include "language/language.h"

ProcessSubtablePath::ProcessSubtablePath() {
  const LanguageState* language = CurrentLanguageState();
  depth_ = language->subtablePathLength;
  // Copies all 32 entries whatever the depth, so Restore needs no bounds check on it.
  std::memcpy(fields_, language->subtablePath, sizeof fields_);
}

void ProcessSubtablePath::Restore() const {
  LanguageState* language = CurrentLanguageState();
  language->subtablePathLength = depth_;
  std::memcpy(language->subtablePath, fields_, sizeof fields_);
}

void UseFormSubtablePath(const FormWindow* form) {
  LanguageState* language = CurrentLanguageState();
  // Keeps the byte count below in range: -1 becomes 0 and copies nothing, 9 becomes 6 and copies
  // 12 bytes.
  const int16_t depth = std::clamp<int16_t>(form->savedSubtableDepth, 0, 6);
  language->subtablePathLength = depth;
  std::memcpy(language->subtablePath, form->savedSubtablePath, size_t(depth) * 2);
}
