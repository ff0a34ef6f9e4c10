#include "plugins/qzview/dialogs/cx_list_dialogs.h"

#include <cstring>

#include "framework/core/strings/vuni_string.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/document/cx_document.h"

bool CXListDialog::PrepareDialog() {
  if (!owner_) return false;
  texts_.SetCount(0, true);
  numbers_.clear();
  deleted_.clear();
  ReadList(&texts_, &numbers_);
  return true;
}

bool CXListDialog::LoadValues() {
  (void)SetTextArray("arStrings", &texts_);
  (void)SetObjectLong("arStrings", 0);
  // The field holds a text from the start.
  (void)SetObjectEmptyText("vString");
  (void)EnableObject("bDelete", false);
  // The host reports no keystrokes, so typing cannot enable "bAdd": it
  // stays enabled and refuses an empty text or one the list holds.
  (void)EnableObject("bAdd", true);
  return true;
}

int32_t CXListDialog::Find(const VString* text) const {
  for (int32_t i = 1; i <= texts_.GetCount(); ++i) {
    VUniString entry;
    texts_.GetString(&entry, nullptr, i);
    if (entry.CompareTo(text, 0) == 0) return i;
  }
  return 0;
}

void CXListDialog::OnKey28(const EventRecord* event) {
  (void)event;
  VUniString typed;
  GetObjectText("vString", &typed);
  const int32_t n = Find(&typed);
  (void)SetObjectLong("arStrings", n);
  (void)EnableObject("bDelete", n > 0);
  (void)EnableObject("bAdd", n == 0 && typed.GetLength() > 0);
}

void CXListDialog::ShowChoice(int32_t n) {
  VUniString text;
  if (n > 0) texts_.GetString(&text, nullptr, n);
  (void)SetObjectText("vString", &text);
  (void)EnableObject("bDelete", n > 0);
  (void)EnableObject("bAdd", true);
}

void CXListDialog::Delete() {
  int32_t n = GetObjectLong("arStrings");
  if (n < 1 || n > texts_.GetCount()) return;
  (void)SetArrayRange("arStrings", int16_t(n), 1);
  deleted_.push_back(numbers_[size_t(n - 1)]);
  texts_.DeleteElements(n, 1);
  numbers_.erase(numbers_.begin() + (n - 1));
  if (n > texts_.GetCount()) n = texts_.GetCount();
  (void)SetObjectLong("arStrings", n);
  ShowChoice(n);
}

void CXListDialog::Add() {
  VUniString text;
  GetObjectText("vString", &text);
  // The button stands for a new, non-empty text; a click that comes
  // anyway adds nothing twice.
  if (text.GetLength() == 0 || Find(&text) > 0) {
    SysBeep(1);
    return;
  }
  const int32_t item = texts_.GetCount() + 1;
  texts_.SetCount(item, true);
  texts_.SetFromString(&text, item);
  numbers_.push_back(0);
  (void)SetObjectItemText("arStrings", item, &text);
}

void CXListDialog::Confirm() {
  for (int32_t number : deleted_)
    if (number != 0) DeleteEntry(number);
  for (int32_t i = 1; i <= texts_.GetCount(); ++i) {
    if (numbers_[size_t(i - 1)] != 0) continue;
    VUniString text;
    texts_.GetString(&text, nullptr, i);
    AddEntry(&text);
  }
  AcceptDialog();
}

void CXListDialog::ObjectHit(const char* name, int16_t option) {
  (void)option;
  if (!name) return;
  if (std::strcmp(name, "arStrings") == 0) ShowChoice(GetObjectLong("arStrings"));
  else if (std::strcmp(name, "bDelete") == 0) Delete();
  else if (std::strcmp(name, "bAdd") == 0) Add();
  else if (std::strcmp(name, "bOK") == 0) Confirm();
}

// --- the display formats ---------------------------------------------------------

void CXFormatsDialog::ReadList(VStringArray* texts, std::vector<int32_t>* numbers) {
  const FormatList* formats = owner_->Formats();
  formats->FillArray(texts);
  for (int32_t i = 0; i < formats->Count(); ++i) numbers->push_back(formats->IdAt(i));
}

void CXFormatsDialog::DeleteEntry(int32_t number) {
  if (!owner_->Formats()->Remove(int16_t(number))) return;
  owner_->SetModified();
  owner_->SetChanged();
}

void CXFormatsDialog::AddEntry(const VString* text) { (void)owner_->Formats()->Add(text); }

// --- the input filters -----------------------------------------------------------

void CXFiltersDialog::ReadList(VStringArray* texts, std::vector<int32_t>* numbers) {
  VLongArray found;
  owner_->InputFilters().FillLists(texts, &found);
  for (int32_t i = 1; i <= found.GetCount(); ++i) numbers->push_back(found.GetLong(i));
}

void CXFiltersDialog::DeleteEntry(int32_t number) { (void)owner_->InputFilters().Remove(uint16_t(number)); }

void CXFiltersDialog::AddEntry(const VString* text) { (void)owner_->InputFilters().NumberFor(text); }
