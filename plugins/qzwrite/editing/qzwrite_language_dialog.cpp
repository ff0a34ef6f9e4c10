/*
 * Offers the languages as a list and ties each item to a numeric code by position alone, so the
 * name and code resources must keep the same order. PrepareDialog reads both and finds the
 * document's current code, LoadValues selects its item, and SaveValues turns the chosen item back
 * into a code for the document.
 */
#include "plugins/qzwrite/editing/qzwrite_language_dialog.h"

#include <cstring>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/values/vstring_array.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwrite_language_dialog {
constexpr const char* kList = "ListLanguage";
// A string list holds at most this many items.
constexpr int16_t kMostNames = 255;
}  // namespace qzwrite_language_dialog

QZWriteLanguageDialog::QZWriteLanguageDialog(QZWriteDocument* document, VResFileBase* resources, int16_t base)
    : VDialQZ(nullptr, "wrLanguage"), document_(document), resources_(resources), base_(base) {}

bool QZWriteLanguageDialog::PrepareDialog() {
  using namespace qzwrite_language_dialog;
  if (document_ == nullptr || resources_ == nullptr) return false;
  VStringArray names;
  for (int16_t item = 1; item <= kMostNames; ++item) {
    VStr<255> name;
    resources_->GetIndString(&name, int16_t(base_ + kNamesOffset), item);
    // The first empty string ends the list, so names after a gap are not read.
    if (name.GetLength() == 0) break;
    names.AppendString(&name, false);
  }
  (void)SetTextArray(kList, &names);
  Handle table = resources_->GetResource(kCodesType, base_, nullptr);
  if (table == nullptr) return false;
  const int32_t size = resources_->GetResourceSize(table);
  const auto* bytes = static_cast<const uint8_t*>(resources_->LockResourceData(table));
  codes_.clear();
  if (bytes != nullptr && size >= 2) {
    int16_t count = 0;
    std::memcpy(&count, bytes, 2);
    // Each code must lie inside the resource whatever the count says: with a count of 5 and 7
    // bytes, i = 2 would need 8 bytes, so two codes are read.
    for (int32_t i = 0; i < count && 2 + 2 * (i + 1) <= size; ++i) {
      int16_t code = 0;
      std::memcpy(&code, bytes + 2 + 2 * i, 2);
      codes_.push_back(code);
    }
  }
  resources_->UnlockResourceData(table);
  resources_->ReleaseResourceHandle(table);
  initial_ = 0;
  const int16_t current = document_->Params().language_;
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i] == current) {
      // Items count from 1: a match at index 2 is item 3. The first of duplicate codes wins.
      initial_ = int32_t(i) + 1;
      break;
    }
  }
  return true;
}

bool QZWriteLanguageDialog::LoadValues() {
  (void)SetObjectLong(qzwrite_language_dialog::kList, initial_);
  return true;
}

bool QZWriteLanguageDialog::SaveValues() {
  const int32_t item = GetObjectLong(qzwrite_language_dialog::kList);
  // Also catches an item whose name has no code, which would index past the vector.
  if (item < 1 || item > int32_t(codes_.size())) return true;
  const int16_t code = codes_[size_t(item) - 1];
  if (code != document_->Params().language_) {
    document_->Params().language_ = code;
    document_->MarkModified();
  }
  return true;
}
