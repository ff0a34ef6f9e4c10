// FormDocument: one form as element chains, page by page, with its
// properties; what import and export read a form into.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/elements/element_pages.h"
#include "platform/base/types.h"

class FormDocument {
 public:
  explicit FormDocument(int16_t resourceId);
  ~FormDocument();
  FormDocument(const FormDocument&) = delete;
  FormDocument& operator=(const FormDocument&) = delete;

  // Reads the form resource of the document's id. A missing or damaged
  // resource leaves the document without elements; page 1 is current after.
  void Load();
  // The first element of page p: -1 or the current page give the live chain;
  // a page beyond the table gives none.
  FormElement* PageElements(int16_t page) const;
  void SetCurrentPage(int16_t page);
  int16_t CurrentPage() const { return currentPage_; }
  int16_t PageCount() const { return int16_t(form_.pages.empty() ? 0 : form_.pages.size() - 1); }
  // Destroys every element of every page and the page table.
  void CloseAllPages();
  // Writes the document as a chunk form; the caller owns *out. With
  // carryMethods the methods of group members travel in the form.
  OSErr Write(Handle* out, bool carryMethods = false) const {
    return WriteFormElements(form_, out, carryMethods);
  }

  FormProperties& Properties() { return form_.properties; }
  const int32_t* NameCounters() const { return form_.nameCounters; }
  // The error of the last load: 0, or why its elements are missing.
  OSErr LoadError() const { return loadError_; }

  static int32_t LiveCount();

  int16_t resourceId;
  int16_t gridH = 20;
  int16_t gridV = 20;
  int16_t formWidth = 0;
  int16_t formHeight = 0;
  uint8_t editOptions[9] = {1, 1, 1, 1, 0, 0, 0, 0, 0};
  uint64_t lookProc = 0;
  int16_t lookNumber = 0;
  int32_t changeCount = 0;
  std::vector<int16_t> methodIds;  // object methods a read brought in

 private:
  FormElementPages form_;
  int16_t currentPage_ = 1;
  OSErr loadError_ = 0;
};
