/*
 * Lets the user pick a table and query or sort its current selection, keeping the table number and
 * record count for the caller. A choice in the list runs ChooseTable, which resolves the name to a
 * number and then calls ShowCount; the two buttons work on the number kept there. Both values are
 * refreshed together on a new choice, so the count belongs to the table held.
 */
#include "plugins/qzwrite/editing/qzwrite_mailing_dialog.h"

#include <cstring>

#include "framework/core/host/host_structure.h"

namespace qzwrite_mailing_dialog {
constexpr const char* kTables = "ListTables";
constexpr const char* kCount = "nbrecs";
constexpr const char* kCountText = "nbrecsHolder";
}  // namespace qzwrite_mailing_dialog

QZWriteMailingDialog::QZWriteMailingDialog(VPlugIn*) : VDialQZ(nullptr, "wrMailing") {}

bool QZWriteMailingDialog::PrepareDialog() {
  using namespace qzwrite_mailing_dialog;
  (void)FillObjectWithTables(kTables, true);
  records_ = 0;
  (void)SetObjectLong(kCount, 0);
  return true;
}

bool QZWriteMailingDialog::LoadValues() {
  (void)SetObjectLong(qzwrite_mailing_dialog::kTables, 1);
  // Called directly so that the table and count match the first item before the user touches the
  // list.
  ChooseTable();
  return true;
}

void QZWriteMailingDialog::ChooseTable() {
  using namespace qzwrite_mailing_dialog;
  const int32_t item = GetObjectLong(kTables);
  VStr<255> name;
  if (item > 0) GetObjectItemText(kTables, item, &name);
  // Zero means no table: it remains when no item is chosen or the name is empty, and it replaces
  // an old choice below.
  int16_t table = 0, field = 0;
  if (name.GetLength() > 0) {
    VStr<255> bracketed;
    bracketed.SetAnsiCString("[");
    bracketed.AppendString(&name);
    bracketed.AppendAnsiCString("]");
    FindByName(&bracketed, &table, &field, true);
    // The view's number becomes the physical one; a table the host cannot
    // map is not taken.
    if (table > 0 && IsViewDefined() && !ViewTableToReal(&table)) table = 0;
  }
  table_ = table;
  ShowCount();
}

void QZWriteMailingDialog::ShowCount() {
  using namespace qzwrite_mailing_dialog;
  records_ = table_ > 0 ? SelectionSize(table_) : 0;
  // A negative size is shown and kept as zero records.
  if (records_ < 0) records_ = 0;
  (void)SetObjectLong(kCount, records_);
  (void)ObjectOperation341(kCountText);
}

void QZWriteMailingDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_mailing_dialog;
  if (std::strcmp(name, kTables) == 0) {
    ChooseTable();
    return;
  }
  const bool find = std::strcmp(name, "butFind") == 0;
  if (!find && std::strcmp(name, "butSort") != 0) return;
  if (table_ <= 0) return;
  EnableDialog(false);
  // The host tells the user of its own failures; the count says the rest.
  if (find) (void)QuerySelection(table_);
  else (void)HostSortSelection(table_);
  EnableDialog(true);
  // A sort reorders the selection without changing its size, so only a query needs a recount.
  if (find) ShowCount();
}
