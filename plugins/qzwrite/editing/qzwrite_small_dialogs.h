// The area's small dialogs, each a host form run modally: the About box
// (command 10), the paper-change question after page setup, the question
// before a document of the older version is converted, and the notice
// after a document was read with repairs.
//
// The conversion question and the repair notice each have a switch that
// lasts as long as the plug-in stays loaded (QZWriteDialogSwitches); the
// conversion's answer "always" also leaves an empty 'CONV' resource,
// numbered as the package, in the package's Prefs file, which keeps the
// question away for good.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"

class VResFileBase;

class QZWriteAboutDialog : public VDialQZ {
 public:
  // resources: the plug-in's file, whose 'vers' 1 gives "vVersion" (none:
  // the form's text stays); prefsPath: shown in "vPrefFile" (null: none).
  QZWriteAboutDialog(VResFileBase* resources, const VString* prefsPath);

 protected:
  bool LoadValues() override;

 private:
  VResFileBase* resources_;
  VStr<255> prefsPath_;
  bool hasPath_;
};

// The page setup's question when the new settings change the page: 0 take
// the new page and lay the document out again, 1 keep the settings without
// a new layout, 2 give the settings up.
class QZWritePaperChangeDialog : public QZWriteCanDeleteDialog {
 public:
  QZWritePaperChangeDialog() : QZWriteCanDeleteDialog("wrPaperSize", nullptr, true) {}
};

// A question with one check box that the caller reads after an accepted
// run.
class QZWriteBoxQuestion : public VDialQZ {
 public:
  // After an accepted run: the box was checked.
  bool BoxChecked() const { return checked_; }

 protected:
  QZWriteBoxQuestion(const char* formName, const char* boxName) : VDialQZ(nullptr, formName), box_(boxName) {}
  bool SaveValues() override;

 private:
  const char* box_;
  bool checked_ = false;
};

// Its box "ckbAlwaysConvert": convert from now on without asking.
class QZWriteCanConvertDialog : public QZWriteBoxQuestion {
 public:
  QZWriteCanConvertDialog() : QZWriteBoxQuestion("wrConvert", "ckbAlwaysConvert") {}
};

// Its box "ckbAlwaysRepair": no more notices while the plug-in is loaded.
class QZWriteRepairDialog : public QZWriteBoxQuestion {
 public:
  QZWriteRepairDialog() : QZWriteBoxQuestion("wrRepair", "ckbAlwaysRepair") {}
};

// The package's switches over the two questions; both on when the plug-in
// starts (Reset).
struct QZWriteDialogSwitches {
  bool askBeforeConverting = true;
  bool offerRepair = true;
  void Reset() { askBeforeConverting = offerRepair = true; }
};
QZWriteDialogSwitches& QZWriteSwitches();

constexpr FourCharCode kQZWriteConvertedMark = FourCC("CONV");

// Before a document of the older version is converted on opening: true to
// go on. Asked unless the switch is off or `prefs` holds 'CONV' `packageId`;
// cancelled, false (the document is not opened); accepted with the box
// checked, the switch goes off and the mark is added to `prefs` (written at
// once; a prefs file that refuses it leaves the switch alone being off).
bool QZWriteMayConvertOlder(VResFileBase* prefs, int16_t packageId);
// After a read with repairs: the notice while the switch is on; accepted
// with its box checked, the switch goes off.
void QZWriteShowRepairNotice();
