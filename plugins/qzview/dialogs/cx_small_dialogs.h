// The sheet's small dialogs: host forms of the plug-in's resource file,
// driven through VDialQZ. Each is made for one run of DoModal; its caller
// reads the result after an accepted run (the unsaved-changes answer is
// read in every case) and applies it to the document.
//
// Forms: "CXAbout", "TabraConvertDoc", "CXDirtyDocument", "CXDocInfo",
// "CXClipBoard", "CXColRowSize", "CXInsertCells", "CXDeleteCells" and
// "CXChooseTable" (plugins/qzview/forms/). Their texts come from the
// messages 'STR#' 12260 and the notices 'STR#' 12356.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"

class CXDocument;

constexpr int16_t kCXDialogMessages = 12260;
constexpr int16_t kCXDialogNotices = 12356;
// Messages of list 12260 the dialogs show.
constexpr int16_t kCXDirtyPrompt = 2;
constexpr int16_t kCXColumnWidthPrompt = 12;
constexpr int16_t kCXRowHeightPrompt = 13;
constexpr int16_t kCXCutOptionsPrompt = 22;
constexpr int16_t kCXPasteOptionsPrompt = 23;
constexpr int16_t kCXClearOptionsPrompt = 24;
// The conversion warning of list 12356.
constexpr int16_t kCXConversionNotice = 152;

// The plug-in's version: the long text of its 'vers' 1 in "vVersion".
class CXAboutDialog : public VDialQZ {
 public:
  CXAboutDialog() : VDialQZ(nullptr, "CXAbout") {}

 protected:
  bool LoadValues() override;
};

// The one-time notice before a document of the older kind is converted.
class CXConvertNoticeDialog : public VDialQZ {
 public:
  explicit CXConvertNoticeDialog(CXDocument* owner) : VDialQZ(nullptr, "TabraConvertDoc"), owner_(owner) {}
  // Set when the dialog was accepted with "chkDisplayNextTime" cleared.
  bool DoNotShowAgain() const { return doNotShowAgain_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;

 private:
  CXDocument* owner_;
  bool doNotShowAgain_ = false;
};

// Unsaved changes: 0 save and close, 1 do not close, 2 close without
// saving; 0 as well when no button was clicked.
class CXDirtyDocumentDialog : public VDialQZ {
 public:
  CXDirtyDocumentDialog(CXDocument* owner, const VString* windowName, bool mayCancel);
  int16_t Answer() const { return answer_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXDocument* owner_;
  VStr<255> windowName_;
  bool mayCancel_;
  int16_t answer_ = 0;
};

// The document's information record: five texts edited, the dates shown.
class CXDocInfoDialog : public VDialQZ {
 public:
  explicit CXDocInfoDialog(CXDocument* owner) : VDialQZ(nullptr, "CXDocInfo"), owner_(owner) {}

 protected:
  bool PrepareDialog() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXDocument* owner_;
};

// What a cut, paste or clear with options takes: values, formulas,
// formats and borders, all on at first.
class CXClipBoardDialog : public VDialQZ {
 public:
  CXClipBoardDialog(CXDocument* owner, int16_t prompt);
  bool Values() const { return options_[0]; }
  bool Formulas() const { return options_[1]; }
  bool Formats() const { return options_[2]; }
  bool Borders() const { return options_[3]; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXDocument* owner_;
  int16_t prompt_;
  bool options_[4] = {true, true, true, true};
};

// A column width or row height in pixels: current -1 when the chosen lines
// differ; the result -1 for none.
class CXColRowSizeDialog : public VDialQZ {
 public:
  // kind 0 rows, 1 columns.
  CXColRowSizeDialog(CXDocument* owner, int32_t current, int32_t standard, int16_t kind);
  int32_t Result() const { return result_; }

 protected:
  bool PrepareDialog() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void ShowSize(int32_t size);

  CXDocument* owner_;
  int32_t current_;
  int32_t standard_;
  int16_t kind_;
  int32_t result_ = -1;
};

// Which way the cells around a block go: insertion 3 down, 4 right;
// deletion 2 up, 1 left.
class CXShiftCellsDialog : public VDialQZ {
 public:
  CXShiftCellsDialog(CXDocument* owner, bool insertion);
  // 0 unless the dialog was accepted.
  int16_t Result() const { return IsAccepted() ? answer_ : 0; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXDocument* owner_;
  bool insertion_;
  int16_t answer_;
};

// A table of the user's structure view, by name; the caller's number is
// the one preselected and takes the chosen table's real number.
class CXChooseTableDialog : public VDialQZ {
 public:
  CXChooseTableDialog(CXDocument* owner, int16_t* table);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void EnableChoice();

  CXDocument* owner_;
  int16_t* table_;
};

// --- the callers' side -------------------------------------------------------------

// The unsaved-changes answer for the window's name.
int16_t CXAskDirtyDocument(CXDocument* owner, const VString* windowName, bool mayCancel);
// The clipboard options for the prompt; false when the dialog was not
// accepted (flags then as they came: all on).
bool CXAskClipboardOptions(CXDocument* owner, int16_t prompt, bool flags[4]);
// The notice's answer: false stops the caller; *showAgain cleared when the
// box was cleared.
bool CXAskConversionNotice(CXDocument* owner, bool* showAgain);
