// QuickReportArea: one quick report with everything that shows or edits it:
// the report model, the list and cross-table editor views, the toolbars and
// menu bar of the editor window, the table of enabled editor commands and an
// optional command method. It lives in a plug-in area of a form or, made
// without a form object, off-screen (no containers: its views draw nothing
// to a window and UI calls are ignored; every report operation still works).
//
// Every live area is in the package's list (quick_report_package.h); its
// reference is a 32-bit token of the process-wide RefTable, valid while the
// list holds the area.
//
// Menu items: the area keeps the state of the editor's menu items by command
// number (enabled, check mark, text, value), as the framework's menus show
// them; the views' menu updates set them and the commands read them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/views/plugin/vplugin.h"
#include "quickreport/model/qr_owner_area.h"

class QRCrossView;
class QRDocument;
class VDialQZ;
class QREditorView;
class QRListView;
class VScroller;

constexpr int16_t kQRCommandCount = 3007;
constexpr int32_t kQRFormEventCommand = 18;

// Toolbar resource ids in the area's order, and the area options.
constexpr int16_t kQRToolbarIds[5] = {14905, 14901, 14902, 14903, 14904};
// The editor window's resources: the dock ('XDOK': the menu bar 'XMBA' and
// the five toolbars) and the editor's commands with their titles ('XCOM').
constexpr int16_t kQREditorWindow = 14900;
enum : int16_t {
  kQROptionMenuBar = 1,
  kQROptionToolbar14903 = 2,
  kQROptionToolbar14905 = 3,
  kQROptionToolbar14901 = 4,
  kQROptionToolbar14902 = 5,
  kQROptionToolbar14904 = 6,
  kQROptionContextMenu = 7,
};

struct QRMenuItem {
  bool enabled = false;
  bool checked = false;
  std::string text;
  int32_t value = 0;
  // The text the command carries (a display format's value; its title is
  // `text`).
  std::string textValue;
};

// What the quick-report editor dialog hands to the next editor area made
// (its form's area): the dialog, a table (-1: none) and a stored report
// document. The first area made takes the dialog and the document once and
// resets the table to -1.
void SetQRPendingEditorDialog(VDialQZ* dialog);
void SetQRPendingTable(int32_t table);
void SetQRPendingDocument(Handle document);
int32_t QRPendingTable();

class QuickReportArea : public VPlugIn, public QROwnerArea {
 public:
  // formTable: the table of the form object (0 or below for none: table 1);
  // offscreen: made by the language without a form object.
  QuickReportArea(AreaEventBlock* block, int16_t formTable, bool offscreen);
  ~QuickReportArea() override;
  // The table a creation event names: for kind 16 1 when `when` is -1, else
  // its low 16 bits; for the advanced creation the creation structure's.
  static int16_t CreationTable(const AreaEventBlock* block);
  VDialQZ* EditorDialog() const { return editorDialog_; }

  // QROwnerArea
  void Redraw(int16_t how) override;
  bool CommandEnabled(int16_t command) override { return CommandState(command); }
  void ReportKindChanged(int32_t kind) override;
  int16_t ResourceContext() override { return -1; }

  uint32_t Reference() const { return reference_; }
  QRDocument* Report() const { return report_.get(); }
  QRListView* ListView() const { return listView_.get(); }
  QRCrossView* CrossView() const { return crossView_.get(); }
  QREditorView* CurrentView() const;
  bool IsOffscreen() const { return offscreen_ != 0; }
  // Sets the process variable of that name (a Str31: the form object's
  // variable) to the area's reference, so that the form's methods can give
  // it to the language's commands. A name the language could read as more
  // than a variable is left alone.
  void PutReferenceIn(const uint8_t* variableName) const;
  int16_t FormTable() const { return formTable_; }

  // Commands 0..3006: enabled flags; outside, the value reads 0 and setting
  // changes only the menu item.
  bool CommandState(int32_t n) const;
  void SetCommandState(int32_t n, bool enabled);
  // The frame's enabling of the command, then its state byte (0..3006).
  void SetCommandEnabled(int32_t n, bool enabled, int16_t mode);
  // The command's number value (the command's when it has one, else the
  // item's value or check mark) and its text value.
  int32_t CommandNumber(int32_t n);
  std::string CommandTextValue(int32_t n);
  // Sets the item's value and its command's number value.
  void SetItemValue(int32_t n, int32_t value);
  // Sets the item's text value and its command's text value.
  void SetItemTextValue(int32_t n, const std::string& text);
  // Commands 1..9999: 2050-2054 toggle a toolbar, the others go to the
  // current view. False when refused or not handled.
  bool DoAreaCommand(int32_t n);
  // The area's message handler: true when handled.
  bool AreaMessage(int32_t m);
  // Offers a command to the command method; true when it took it.
  bool OfferCommand(int32_t n);
  void SetCommandMethod(const std::string& name) { commandMethod_ = name.substr(0, 63); }
  const std::string& CommandMethod() const { return commandMethod_; }

  // Area options 1-7; setting is ignored off-screen.
  int32_t GetAreaOption(int16_t option) const;
  void SetAreaOption(int16_t option, int32_t value);
  bool ToolbarShown(int16_t id) const;
  bool ContextMenuAllowed() const { return contextMenuAllowed_ != 0; }
  // Times the area was invalidated (off-screen areas never are).
  int32_t Invalidations() const { return invalidations_; }

  // The editor's menu items.
  QRMenuItem& Item(int32_t n) { return items_[n]; }
  bool ItemChecked(int32_t n) const;
  bool ItemEnabled(int32_t n) const;
  // The item's state, shown by the command of that number in the menus and
  // toolbars when the area has one.
  void EnableItem(int32_t n, bool flag);
  void CheckItem(int32_t n, bool flag);
  // A temporary item's text (the display formats from 3008) as its
  // command's title too.
  void SetItemText(int32_t n, const std::string& text);

  // Shows the view of the report kind (cross when set).
  void ShowView(bool cross);
  // The window-level menu states (called by both views' menu updates).
  void UpdateWindowMenus();
  // The form's area reference in the forms dialog "NQR_Formatting": true
  // when accepted.
  bool RunFormattingDialog();

  // VPlugIn
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VDropSite* GetDropSite() override { return dropSite_; }
  // A drop the host hands the area (point in the area's coordinates) is
  // the current view's, at the same place on the screen.
  bool AcceptsDrop(void* data, int32_t kind, const VPoint& point) override;
  void Drop(void* data, int32_t kind, const VPoint& point) override;
  void SetShown(bool flag) override;
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Close() override;

 private:
  // The menu bar and the toolbars from the editor window's resources, and
  // the commands they show.
  void BuildEditorWindow();
  // Each bar shown or hidden by its flag, the dock laid out, and the
  // containers placed in what the bars leave.
  void LayoutEditor();
  void ToggleToolbar(int16_t index);
  int16_t FlagOfToolbar(int16_t id) const;

  uint32_t reference_ = 0;
  int16_t formTable_ = 1;
  VDialQZ* editorDialog_ = nullptr;  // not owned
  VDropSite* dropSite_ = nullptr;    // owned
  std::unique_ptr<QRDocument> report_;
  std::unique_ptr<QRListView> listView_;
  std::unique_ptr<QRCrossView> crossView_;
  // Windowed areas: the scrolling containers of the two views (children of
  // the area, which hold the views while the area lives).
  VScroller* listContainer_ = nullptr;
  VScroller* crossContainer_ = nullptr;
  std::map<std::string, std::pair<uint8_t, uint8_t>> dragKinds_;
  uint8_t offscreen_ = 0;
  // Shown flags of toolbars 14903, 14905, 14901, 14902, 14904.
  uint8_t toolbarShown_[5] = {1, 1, 1, 1, 1};
  uint8_t menuBarShown_ = 1;
  uint8_t contextMenuAllowed_ = 1;
  std::string commandMethod_;
  uint8_t commandStates_[kQRCommandCount];
  std::map<int32_t, QRMenuItem> items_;
  int32_t invalidations_ = 0;
  bool showingCross_ = false;
};

// The per-process pending area command and form event the command method
// "_" leaves for the area's form (event 18).
void SetPendingAreaCommand(int32_t command);
int32_t TakePendingAreaCommand();
void SetPendingFormEvent(int32_t event);
int32_t TakePendingFormEvent();

// The text of a call of the command method with the area reference and
// the command number, and the runner that executes such a text (the host's
// execute-text entry by default; tests put their own).
std::string CommandMethodCall(const std::string& method, uint32_t reference, int32_t command);
using QRTextRunner = void (*)(const std::string& text);
void SetQRTextRunner(QRTextRunner runner);  // null: the host's entry
