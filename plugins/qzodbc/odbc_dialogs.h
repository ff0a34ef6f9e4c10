// QZODBC's modal dialogs over the layer's dialog records: the login dialog
// (command 1), the export options (command 6 with table 0), the choice of a
// data source's table (command 67 without a name), and the preferences file
// that keeps the last login.
//
// OdbcDialog runs one dialog: its items' boxes come from the 'DITL'; check
// boxes, pop-ups (put to the layer's menu responder) and typed text are kept
// here. Return and Enter choose item 1, Escape and Command-period item 2,
// each only while that item is enabled. A dialog that gets no input for
// kDialogIdleWaits waits in a row (on a display) or kDialogIdleWaitsUnseen
// (without one, once what was queued is taken) ends as cancelled, so an
// unattended server never stalls in one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"

namespace qzodbc {

struct OdbcConnection;
struct OdbcStatement;

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kCheckBoxItem = 5;
constexpr int16_t kRadioButtonItem = 6;
constexpr int16_t kPictureItem = 64;
constexpr int32_t kDialogIdleWaits = 2000;
constexpr int32_t kDialogIdleWaitsUnseen = 8;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr int16_t kListRowHeight = 16;

// Dialog and menu ids.
constexpr int16_t kLoginDialog = 11760;
constexpr int16_t kExportOptionsDialog = 11769;
constexpr int16_t kTableChoiceDialog = 11774;
constexpr int16_t kDataSourceMenu = 11862;
constexpr int16_t kDatabaseTableMenu = 11863;
constexpr int16_t kSourceTableMenu = 11866;

// The saved login in the preferences file ('STR ' resources).
constexpr int16_t kSavedDataSource = 11764;
constexpr int16_t kSavedUserName = 11765;
constexpr int16_t kSavedPassword = 11766;

class OdbcDialog {
 public:
  OdbcDialog() = default;
  ~OdbcDialog();
  OdbcDialog(const OdbcDialog&) = delete;
  OdbcDialog& operator=(const OdbcDialog&) = delete;

  // Loads dialog id (id + 100 when that exists), centred horizontally and a
  // third of the free height down the main screen, makes it the current
  // port and shows it. False when the resource is missing.
  bool Open(int16_t id);
  WindowPtr Window() const { return dialog_; }

  void SetEnabled(int16_t item, bool on);
  bool Enabled(int16_t item) const;
  void SetChecked(int16_t item, bool on) { checked_[item] = on; }
  bool Checked(int16_t item) const;
  void Toggle(int16_t item) { SetChecked(item, !Checked(item)); }
  void SetText(int16_t item, ConstStringPtr text);
  void Text(int16_t item, StringPtr out) const;
  // Typed keys go to this edit item.
  void Focus(int16_t item) { focus_ = item; }
  // The edit item shows a bullet for each character.
  void SetMasked(int16_t item) { masked_ = item; }
  // The item is a one-column list of these rows (16 pixels each); a click
  // selects a row and hits the item, DoubleClicked telling a second click
  // on the same row within kDoubleClickTicks.
  void SetList(int16_t item, std::vector<std::string> rows);
  // A row holding a tab shows what follows it from the list's middle.
  const std::vector<std::string>& ListRows(int16_t item) const;
  int16_t ListSelection(int16_t item) const;  // 0-based, -1 for none
  // Selects the row (-1 or a row past the end: none).
  void SelectRow(int16_t item, int16_t row);
  bool DoubleClicked() const { return doubleClicked_; }
  // Return goes to the focused edit item instead of choosing item 1.
  void SetReturnTyped(bool on) { returnTyped_ = on; }
  // Asked of each key bound for the focused edit item (Backspace and the
  // arrows included); false drops it with a beep.
  void SetKeyFilter(std::function<bool(uint8_t)> filter) { keyFilter_ = std::move(filter); }
  // Told after a key changed the focused edit item's text.
  void SetTypedHook(std::function<void()> hook) { typedHook_ = std::move(hook); }
  // Draws every item into the dialog's port; in the pictures, magenta
  // (0xFF00FF) pixels take the system's button-face colour.
  void Draw();
  // The item pops the menu up; a choice of another item hits it. The menu
  // stays the caller's.
  void SetPopUp(int16_t item, MenuHandle menu, int16_t value);
  int16_t PopUpValue(int16_t item) const;
  MenuHandle PopUpMenu(int16_t item) const;

  // One event: the item it hits, 0 for none.
  int16_t HandleEvent(const EventRecord& event);
  // Waits for the next hit; item 2 once no input came for the idle bound or
  // the dialog went away.
  int16_t Next();

 private:
  int16_t ItemAt(Point local) const;
  void FindPictures(int16_t id);
  void RecolourMagenta(const Rect& box);
  int16_t KeyItem(int16_t item);
  void Type(uint8_t character);

  WindowPtr dialog_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  int16_t focus_ = 0;
  int16_t masked_ = 0;
  bool returnTyped_ = false;
  bool doubleClicked_ = false;
  std::function<bool(uint8_t)> keyFilter_;
  std::function<void()> typedHook_;
  struct List {
    std::vector<std::string> rows;
    int16_t selected = -1;
  };
  std::map<int16_t, List> lists_;
  int16_t lastListItem_ = 0, lastRow_ = -1;
  uint32_t lastClickTicks_ = 0;
  std::map<int16_t, bool> checked_;
  struct PopUp {
    MenuHandle menu;
    int16_t value;
  };
  std::map<int16_t, PopUp> popUps_;
  std::map<int16_t, int16_t> pictures_;  // picture items: their 'PICT' ids
};

// The preferences file in the structure file's folder, opened read-write
// (created, private to the server's user, when missing); -1 when the host
// cannot say where the structure is or the file cannot be made.
int16_t OpenPreferencesFile();
// The saved login: empty texts for what is not kept.
struct SavedLogin {
  Str255 dataSource = {0};
  Str255 userName = {0};
};
SavedLogin ReadSavedLogin();

// Command 1: the connection id when accepted and connected, else 0 (OK 0).
int32_t LoginDialog();
// Command 6 with table 0: the chosen table (0 when cancelled) and the flags.
int16_t ExportOptionsDialog(uint16_t* flags);
// Command 67 without a name: the chosen table's index (0 when cancelled,
// the name then empty).
int16_t ChooseOdbcTable(OdbcStatement* statement, StringPtr name);
// The data source's tables (SQLTables) appended to the menu, each at most
// 63 characters; the one named `selected` is answered (else 1); the cursor
// is closed. Names also go to `names` when given.
int16_t FillSourceTableMenu(OdbcStatement* statement, MenuHandle menu, ConstStringPtr selected,
                            std::vector<std::string>* names);

}  // namespace qzodbc
