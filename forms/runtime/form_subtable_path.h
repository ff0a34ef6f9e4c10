// A form keeps the subtable path it was opened with; while its methods run
// or it draws, that path is the process's (the language's), and the
// process's own path is put back afterwards.
#pragma once

#include <cstdint>

struct FormWindow;

// The process's subtable path as it stood when made; Restore puts it back.
class ProcessSubtablePath {
 public:
  ProcessSubtablePath();
  void Restore() const;

 private:
  int16_t depth_;
  uint16_t fields_[32];
};

// The form's saved path (at most 6 levels) becomes the process's.
void UseFormSubtablePath(const FormWindow* form);

// The form's path is the process's for the life of the scope.
class FormSubtablePathScope {
 public:
  explicit FormSubtablePathScope(const FormWindow* form) { UseFormSubtablePath(form); }
  ~FormSubtablePathScope() { saved_.Restore(); }
  FormSubtablePathScope(const FormSubtablePathScope&) = delete;
  FormSubtablePathScope& operator=(const FormSubtablePathScope&) = delete;

 private:
  ProcessSubtablePath saved_;
};
