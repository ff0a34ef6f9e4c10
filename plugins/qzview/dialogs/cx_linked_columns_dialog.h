// "CXLinkedColumns": the set of column links of a document's linked rows,
// built one link after the other into consecutive columns: field links
// (page 1: a table and its fields) or array links (page 2: an array's
// name). OK replaces the document's linked rows by the dialog's links; a
// cancelled dialog deletes them and leaves the document as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/host/vdial_qz.h"

class CXColumnLink;
class CXDocument;

class CXLinkedColumns : public VDialQZ {
 public:
  // type 1 field links, 2 array links. With keepLinks the document's links
  // of its linked rows are copied in; otherwise the list starts empty.
  CXLinkedColumns(CXDocument* owner, int16_t type, bool keepLinks);
  ~CXLinkedColumns() override;

  int32_t NextColumn() const { return nextColumn_; }
  int16_t Table() const { return table_; }
  size_t LinkCount() const { return links_.size(); }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // A double click in "listFields" links the field, the choice staying.
  void OnEvent13(const char* name, int16_t option, Point where) override;
  void OnEvent15(const char* name, int16_t option) override;

 private:
  void FillLinkLists();
  void FillFieldList();
  void EnableAdd();
  void ShowChosenLink();
  void AddLink(CXColumnLink* link);
  // moveChoice: the next field is chosen afterwards, ready for the next.
  void AddFieldLink(bool moveChoice);
  void DeleteChosenLink();
  void Apply();
  // The field chosen in "listFields" (user-view numbers), 0 for none.
  int16_t ChosenField() const;

  CXDocument* owner_;
  int32_t firstRow_ = 1;
  int32_t nextColumn_ = 1;
  int16_t table_ = 1;
  int16_t type_;
  std::vector<std::unique_ptr<CXColumnLink>> links_;
  // The user-view tables shown in "popTables", in its order.
  std::vector<int16_t> shownTables_;
  // The fields listed in "listFields", in its order.
  std::vector<int16_t> listedFields_;
  int32_t chosenField_ = 0;
};
