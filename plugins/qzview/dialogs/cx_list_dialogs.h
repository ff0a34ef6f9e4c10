// The display formats dialog ("CXFormats") and the input filters dialog
// ("CXFilters"): one dialog over two of the document's numbered lists. The
// entries show in "arStrings"; "vString" takes a text, "bAdd" adds it and
// "bDelete" takes the chosen entry out. Nothing reaches the document
// before OK, which deletes the entries taken out (by number, in the order
// they went) and then adds the new texts; entries added and deleted again
// leave no trace. The dialog does not rename entries.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/values/vstring_array.h"

class CXDocument;

class CXListDialog : public VDialQZ {
 public:
  CXListDialog(CXDocument* owner, const char* formName) : VDialQZ(nullptr, formName), owner_(owner) {}

 protected:
  // The document's list into texts and numbers, in list order.
  virtual void ReadList(VStringArray* texts, std::vector<int32_t>* numbers) = 0;
  // Nothing when no entry has the number.
  virtual void DeleteEntry(int32_t number) = 0;
  virtual void AddEntry(const VString* text) = 0;

  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  void OnKey28(const EventRecord* event) override;

  CXDocument* owner_;

 private:
  int32_t Find(const VString* text) const;
  void ShowChoice(int32_t n);
  void Delete();
  void Add();
  void Confirm();

  VStringArray texts_;
  // 0 for an entry added in the dialog.
  std::vector<int32_t> numbers_;
  std::vector<int32_t> deleted_;
};

class CXFormatsDialog : public CXListDialog {
 public:
  explicit CXFormatsDialog(CXDocument* owner) : CXListDialog(owner, "CXFormats") {}

 protected:
  void ReadList(VStringArray* texts, std::vector<int32_t>* numbers) override;
  void DeleteEntry(int32_t number) override;
  void AddEntry(const VString* text) override;
};

class CXFiltersDialog : public CXListDialog {
 public:
  explicit CXFiltersDialog(CXDocument* owner) : CXListDialog(owner, "CXFilters") {}

 protected:
  void ReadList(VStringArray* texts, std::vector<int32_t>* numbers) override;
  void DeleteEntry(int32_t number) override;
  void AddEntry(const VString* text) override;
};
