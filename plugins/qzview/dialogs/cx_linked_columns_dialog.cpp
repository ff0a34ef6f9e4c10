// The linked columns dialog (see cx_linked_columns_dialog.h). Page 1 lists
// the chosen table's fields by name (every type but BLOB); page 2 takes an
// array's name, which the linked rows resolve when the column is drawn.
#include "plugins/qzview/dialogs/cx_linked_columns_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

constexpr int16_t kCXFieldLinks = 1;
constexpr int16_t kCXArrayLinks = 2;
constexpr int16_t kCXBlobFieldType = 30;

// A column's letters read back ("AA" is 27); 0 for anything else.
int32_t CXColumnOfLetters(const VString* letters) {
  int32_t column = 0;
  for (int32_t i = 1; i <= letters->GetLength(); ++i) {
    const char16_t c = letters->GetUniChar(i);
    if (c < u'A' || c > u'Z' || column > 100000000) return 0;
    column = column * 26 + (c - u'A' + 1);
  }
  return column;
}

}  // namespace

CXLinkedColumns::CXLinkedColumns(CXDocument* owner, int16_t type, bool keepLinks)
    : VDialQZ(nullptr, "CXLinkedColumns"), owner_(owner), type_(type) {
  const CXLinkedRows* rows = owner_ ? owner_->LinkedRows() : nullptr;
  if (keepLinks && rows && !rows->HasNoLinks()) {
    firstRow_ = rows->FirstRow();
    table_ = rows->MasterTable();
    if (type_ == kCXFieldLinks) (void)RealTableToView(&table_);
    nextColumn_ = rows->LastLinkColumn() + 1;
    for (const auto& link : rows->Links()) links_.emplace_back(link->Clone());
  }
}

CXLinkedColumns::~CXLinkedColumns() = default;

bool CXLinkedColumns::PrepareDialog() {
  if (type_ == kCXFieldLinks) {
    const int16_t count = CountTables(true);
    VStringArray names;
    for (int16_t t = 1; t <= count; ++t) {
      if (!IsTableVisible(t, true)) continue;
      VUniString name;
      GetTableName(&name, t, true);
      names.AppendString(&name, false);
      shownTables_.push_back(t);
    }
    (void)SetTextArray("popTables", &names);
    if (std::find(shownTables_.begin(), shownTables_.end(), table_) == shownTables_.end())
      table_ = shownTables_.empty() ? 0 : shownTables_.front();
    const auto at = std::find(shownTables_.begin(), shownTables_.end(), table_);
    if (at != shownTables_.end()) (void)SetObjectLong("popTables", int32_t(at - shownTables_.begin()) + 1);
    FillFieldList();
  }
  FillLinkLists();
  return true;
}

bool CXLinkedColumns::LoadValues() {
  if (type_ == kCXFieldLinks && !listedFields_.empty()) {
    chosenField_ = 1;
    (void)SetObjectLong("listFields", 1);
  }
  (void)EnableObject("bDelete", GetObjectLong("arLinkNames") > 0);
  EnableAdd();
  return true;
}

void CXLinkedColumns::FillFieldList() {
  listedFields_.clear();
  chosenField_ = 0;
  VStringArray names;
  if (table_ > 0) {
    const int16_t count = CountFields(table_, true);
    for (int16_t f = 1; f <= count; ++f) {
      const int16_t type = GetFieldType(table_, f, true);
      if (type < 0 || type == kCXBlobFieldType) continue;
      VUniString name;
      GetFieldName(&name, table_, f, true);
      names.AppendString(&name, false);
      listedFields_.push_back(f);
    }
  }
  (void)SetTextArray("listFields", &names);
}

int16_t CXLinkedColumns::ChosenField() const {
  return chosenField_ >= 1 && size_t(chosenField_) <= listedFields_.size() ? listedFields_[size_t(chosenField_ - 1)] : 0;
}

void CXLinkedColumns::FillLinkLists() {
  struct Item {
    VUniString text, letters;
  };
  std::vector<Item> items;
  const VString* mark = owner_ && owner_->Package() ? owner_->Package()->InterprocessMark() : nullptr;
  VStr<3> plainMark;
  plainMark.SetCString("<>", 1);
  for (const auto& link : links_) {
    Item item;
    link->GetReferenceText(&item.text, mark ? mark : &plainMark);
    CXDocument::ColumnName(link->GetColumn(), &item.letters);
    items.push_back(std::move(item));
  }
  // By the letters as texts: "AA" comes before "B".
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.letters.CompareTo(&b.letters, 0) < 0; });
  VStringArray names, columns;
  for (Item& item : items) {
    names.AppendString(&item.text, false);
    columns.AppendString(&item.letters, false);
  }
  (void)SetTextArray("arLinkNames", &names);
  (void)SetTextArray("arLinkCols", &columns);
  if (!items.empty()) {
    (void)SetObjectLong("arLinkNames", 1);
    (void)SetObjectLong("arLinkCols", 1);
  }
}

void CXLinkedColumns::EnableAdd() {
  bool enabled = false;
  if (type_ == kCXFieldLinks) {
    enabled = table_ > 0 && ChosenField() > 0;
  } else {
    // The dialog hears of no typing: a name typed since the last hit must
    // reach "bAdd", which refuses an empty name itself.
    enabled = true;
  }
  (void)EnableObject("bAdd", enabled);
}

void CXLinkedColumns::ShowChosenLink() {
  const int32_t n = GetObjectLong("arLinkNames");
  if (type_ == kCXFieldLinks) {
    if (n > 0) {
      VStr<255> text;
      GetTextArrayElement("arLinkNames", n, &text);
      int16_t table = 0, field = 0;
      FindByName(&text, &table, &field, true);
      const auto at = std::find(listedFields_.begin(), listedFields_.end(), field);
      if (table == table_ && field > 0 && at != listedFields_.end()) {
        chosenField_ = int32_t(at - listedFields_.begin()) + 1;
        (void)SetObjectLong("listFields", chosenField_);
        (void)ObjectOperation244("listFields");
      }
    } else {
      chosenField_ = 0;
      (void)SetObjectLong("listFields", 0);
    }
  } else {
    VStr<255> text;
    if (n > 0) GetTextArrayElement("arLinkNames", n, &text);
    (void)SetObjectText("vVarName", &text);
  }
  (void)EnableObject("bDelete", n > 0);
  EnableAdd();
}

void CXLinkedColumns::AddLink(CXColumnLink* link) {
  links_.emplace_back(link);
  FillLinkLists();
  // The new link's item in both lists.
  VUniString letters;
  CXDocument::ColumnName(link->GetColumn(), &letters);
  for (int32_t i = 1; i <= int32_t(links_.size()); ++i) {
    VStr<31> shown;
    GetTextArrayElement("arLinkCols", i, &shown);
    if (shown.CompareTo(&letters, 0) != 0) continue;
    (void)SetObjectLong("arLinkNames", i);
    (void)SetObjectLong("arLinkCols", i);
  }
  (void)EnableObject("bDelete", true);
  ++nextColumn_;
  EnableAdd();
}

void CXLinkedColumns::AddFieldLink(bool moveChoice) {
  int16_t table = table_, field = ChosenField();
  if (table <= 0 || field <= 0) return;
  int16_t realTable = table, realField = field;
  (void)ViewFieldToReal(&realTable, &realField);
  int16_t master = table_;
  (void)ViewTableToReal(&master);
  if (realTable <= 0 || realField <= 0) return;
  auto* link = new CXFieldColumnLink(nextColumn_, master, realTable, realField, GetFieldType(realTable, realField, false));
  // The next field is chosen, ready for the next link.
  if (moveChoice && size_t(chosenField_) < listedFields_.size()) (void)SetObjectLong("listFields", ++chosenField_);
  (void)ObjectOperation244("listFields");
  AddLink(link);
}

void CXLinkedColumns::DeleteChosenLink() {
  const int32_t c = GetObjectLong("arLinkCols");
  if (c <= 0) return;
  VStr<31> letters;
  GetTextArrayElement("arLinkCols", c, &letters);
  const int32_t column = CXColumnOfLetters(&letters);
  const auto at = std::find_if(links_.begin(), links_.end(), [column](const auto& l) { return l->GetColumn() == column; });
  if (column <= 0 || at == links_.end()) return;
  links_.erase(at);
  --nextColumn_;
  for (const auto& link : links_)
    if (link->GetColumn() > column) link->SetColumn(link->GetColumn() - 1);
  FillLinkLists();
  const int32_t chosen = std::min<int32_t>(c, int32_t(links_.size()));
  if (chosen > 0) {
    (void)SetObjectLong("arLinkNames", chosen);
    (void)SetObjectLong("arLinkCols", chosen);
  }
  (void)EnableObject("bDelete", chosen > 0);
  EnableAdd();
}

void CXLinkedColumns::Apply() {
  int16_t master = table_;
  if (type_ == kCXFieldLinks) (void)ViewTableToReal(&master);
  std::vector<CXColumnLink*> links;
  for (auto& link : links_) links.push_back(link.release());
  links_.clear();
  owner_->ReplaceLinkedColumns(firstRow_, master, links);
  AcceptDialog();
}

void CXLinkedColumns::ObjectHit(const char* name, int16_t) {
  if (NameMatches(name, "arLink@")) {
    ShowChosenLink();
  } else if (std::strcmp(name, "listFields") == 0) {
    chosenField_ = GetObjectLong("listFields");
    EnableAdd();
  } else if (std::strcmp(name, "vVarName") == 0) {
    EnableAdd();
  } else if (std::strcmp(name, "bDelete") == 0) {
    DeleteChosenLink();
  } else if (std::strcmp(name, "bClear") == 0) {
    links_.clear();
    nextColumn_ = 1;
    (void)ClearObjectText("arLinkCols");
    (void)ClearObjectText("arLinkNames");
    ShowChosenLink();
  } else if (std::strcmp(name, "bAdd") == 0) {
    if (type_ == kCXFieldLinks) {
      AddFieldLink(true);
    } else {
      VStr<255> text;
      GetObjectText("vVarName", &text);
      if (text.GetLength() == 0) return;
      VUniString variable(&text);
      const int32_t scope = VHostBridge::ClassifyVariableName(&variable);
      AddLink(new CXArrayColumnLink(nextColumn_, &variable, int16_t(scope)));
    }
  } else if (std::strcmp(name, "popTables") == 0) {
    const int32_t item = GetObjectLong("popTables");
    table_ = item >= 1 && size_t(item) <= shownTables_.size() ? shownTables_[size_t(item - 1)] : 0;
    FillFieldList();
    EnableAdd();
  } else if (std::strcmp(name, "bOK") == 0 && owner_) {
    Apply();
  }
}

void CXLinkedColumns::OnEvent13(const char* name, int16_t, Point) {
  if (type_ == kCXFieldLinks && std::strcmp(name, "listFields") == 0) {
    chosenField_ = GetObjectLong("listFields");
    AddFieldLink(false);
  }
}

void CXLinkedColumns::OnEvent15(const char* name, int16_t) {
  if (std::strcmp(name, "listFields") == 0) (void)ObjectOperation244("listFields");
}
