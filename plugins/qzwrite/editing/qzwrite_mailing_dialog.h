// QZWriteMailingDialog ("wrMailing"): the table whose current selection a
// mail merge prints the document for, once a record. "ListTables" holds
// the tables' names as the host gives them (in the user's structure view
// when one is defined); the chosen name is found through the host and
// kept as the table's physical number. "butFind" and "butSort" run the
// host's query and sort on that table's selection while the dialog waits
// dimmed; "nbrecs" counts the selection's records (the copies to print)
// and "nbrecsHolder" shows it.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"

class VPlugIn;

class QZWriteMailingDialog : public VDialQZ {
 public:
  explicit QZWriteMailingDialog(VPlugIn* area);
  // The chosen table, 0 before one was found.
  int16_t GetTable() const { return table_; }
  // The records of its selection, as shown.
  int32_t GetRecordCount() const { return records_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void ChooseTable();
  void ShowCount();

  int16_t table_ = 0;
  int32_t records_ = 0;
};
