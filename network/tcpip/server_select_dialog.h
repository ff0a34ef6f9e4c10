// c_SelectAddr: the TCP/IP component's own server selection dialog (dialog
// 105), for the client hosts that carry the component; the server itself
// never asks for it. It lists the servers that answer discovery broadcasts
// (list 1024) and, on its second page, the favourites of "QZNCTCP.INI"
// (list 1036), where favourites are added (New) and removed (Delete).
//
// Items of dialog 105 by control number (the DITL's order in
// SelectItemOf): OK 1, Cancel 2, list 1024, page switch 1026, list 1036,
// name 1006, address 1007 (at most 32 characters), New 1000, Delete 1002,
// the kind of server 1004 ("QZ Server" unless the caller names one).
//
// Timers, on the layer's clock: timer 1 sends a listing request every
// 5000 ms; timer 2 reads the answers 500 ms after the start and then every
// 3000 ms. The answers of the last listing request make the entry table (at
// most 127); a server that did not answer it leaves list 1024 at the next
// update.
//
// Results: 20 a found server, 10 a favourite, -10020 cancelled, -10002 the
// dialog could not start (no favourites file, no discovery socket), -10021
// a chosen favourite whose address does not resolve.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/tcpip/discovery.h"
#include "network/tcpip/select_favourites_file.h"
#include "toolkit/toolkit.h"

struct TcpComponentContext;
struct NetComponentBlock;

constexpr int16_t kSelectDialogId = 105;
constexpr int16_t kSelectStringList = 10500;  // the component's texts, see SelectString
constexpr int32_t kSelectFoundPage = 20;
constexpr int32_t kSelectFavouritesPage = 10;
constexpr int32_t kSelectCancelled = -10020;
constexpr int32_t kSelectCannotStart = -10002;
constexpr int32_t kSelectNoAddress = -10021;
constexpr size_t kSelectEntryRoom = 127;
constexpr uint32_t kSelectRequestMs = 5000;
constexpr uint32_t kSelectFirstUpdateMs = 500;
constexpr uint32_t kSelectUpdateMs = 3000;
constexpr FourCharCode kSelectLabelOption = 0x4E444C47;  // 'NDLG'

enum SelectControl : int16_t {
  kSelectOk = 1,
  kSelectCancel = 2,
  kSelectNew = 1000,
  kSelectDelete = 1002,
  kSelectKind = 1004,
  kSelectName = 1006,
  kSelectAddress = 1007,
  kSelectFound = 1024,
  kSelectSwitch = 1026,
  kSelectFavourites = 1036,
};
// The DITL item of a control, 0 for none.
int16_t SelectItemOf(int16_t control);
// The component's string n (2, 5, 81 to 87) as text.
std::string SelectString(int16_t number);

struct SelectFoundLine {
  std::string published;
  std::string computer;
  uint32_t address;  // network order
  uint16_t port;     // network order
};

class ServerSelectDialog : public ToolkitWindow {
 public:
  // The label is a PString or null ("QZ Server").
  ServerSelectDialog(TcpComponentContext* context, ConstStringPtr label);
  ~ServerSelectDialog() override;

  int16_t GetResourceId() override { return kSelectDialogId; }
  // The DITL's two user items are the lists 1024 and 1036, drawn here.
  Widget* NewUserItem(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) override;
  // After Open: the file, the discovery socket, the page and the timers.
  // False when the dialog cannot start (result -10002).
  bool Start();
  void WindowIdle() override;
  bool DoCommand(intptr_t sender, int32_t reference, int32_t value) override;
  bool KeyNotHandled(int16_t character, int16_t modifiers) override;

  // What the user does, by control.
  void Press(int16_t control);
  void ClickFound(int32_t row, bool twice);      // 1-based
  void ClickFavourite(int32_t row, bool twice);  // 1-based
  void SetField(int16_t control, const std::string& text);
  void Timer1();
  void Timer2();

  // A yes-or-no question (text and caption string numbers); the system's
  // message box by default.
  std::function<bool(int16_t text, int16_t caption)> confirm;

  int32_t Page() const { return page_; }
  int32_t FoundRow() const { return foundRow_; }
  int32_t FavouriteRow() const { return favouriteRow_; }
  int32_t Result() const { return result_; }
  bool Ended() const { return ended_; }
  bool SwitchEnabled() const { return switchEnabled_; }
  bool OkEnabled() const { return okEnabled_; }
  bool NewEnabled() const { return newEnabled_; }
  const std::string& SwitchText() const { return switchText_; }
  const std::vector<SelectFoundLine>& FoundLines() const { return found_; }
  // List 1024's texts: published name, tab stops, computer name.
  std::vector<std::string> FoundTexts() const;
  // List 1036's texts: the favourites' names, tabs shown as '@'.
  std::vector<std::string> FavouriteTexts() const;
  const std::string& FieldText(int16_t control) const;
  SelectFavouritesFile& File() { return file_; }
  // The choice when the dialog ended with 20 or 10.
  const SelectFoundLine& ChosenServer() const { return chosenServer_; }
  const SelectFavourite& ChosenFavourite() const { return chosenFavourite_; }

 private:
  // With refill the favourites' list selects the last chosen one again.
  void ShowPage(int32_t page, bool refill = true);
  void UpdateButtons();
  void End(int32_t result);
  void StopDiscovery();
  void SetItemTextOf(int16_t control, const std::string& text);
  void RedrawLists();
  void EnableItem(int16_t control, bool flag);

  TcpComponentContext* context_;
  std::string label_;
  SelectFavouritesFile file_;
  TcpSocket* socket_ = nullptr;
  std::vector<DiscoveryAnswer> entries_;
  std::vector<SelectFoundLine> found_;
  std::string rememberedPublished_, rememberedComputer_;
  std::string rememberedFavourite_;
  int32_t page_ = kSelectFoundPage;
  int32_t foundRow_ = 0;
  int32_t favouriteRow_ = 0;
  std::string fields_[2];  // name, address
  bool timersOn_ = false;
  uint32_t startMs_ = 0;
  uint32_t nextRequestMs_ = 0;
  uint32_t nextUpdateMs_ = 0;
  bool switchEnabled_ = true;
  bool okEnabled_ = false;
  bool newEnabled_ = false;
  std::string switchText_;
  int32_t result_ = 0;
  bool ended_ = false;
  int32_t listsMade_ = 0;
  SelectFoundLine chosenServer_ = {"", "", 0, 0};
  SelectFavourite chosenFavourite_;
};

// The dialog's window, shown in front with the dialog's items built; null
// when it cannot be made (then nothing is left open).
WindowPtr OpenServerSelectWindow(ServerSelectDialog* dialog);

// The selector: runs the dialog modally and fills the block (+20 the
// address record, +24 the chosen text into the caller's 256-byte buffer,
// +28 a new 256-byte PString the caller frees with delete[]); the result
// in +4. `resolve` makes a favourite's address record (null when it cannot).
void SelectServerAddress(TcpComponentContext* context, NetComponentBlock* block,
                         intptr_t (*resolve)(TcpComponentContext*, ConstStringPtr));
