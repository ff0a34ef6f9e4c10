// The server connection assistant: the dialog on the form
// "AssistantOpenClient" in which a user picks the server a plug-in connects
// to, from the favourites, from the servers that answer a discovery
// broadcast of a loaded network component, or typed by hand.
//
// Pages: 1 favourites, 2 TCP/IP, 3 IPX, 4 AppleTalk, 5 manual. A protocol
// whose component is not loaded has no page and no tab item. Each server
// page's broadcast is open only while the page is current. A server chosen
// on a discovery page or typed by hand is saved as a new favourite when the
// dialog is accepted; choosing a favourite makes it the newest, which is the
// one selected next time.
//
// The dialog keeps the rows of its lists itself and writes them whole into
// the form's arrays whenever they change (the form holds the selection), so
// the rows it reads a choice from are always the rows shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "network/network.h"

constexpr int16_t kAssistantTabStrings = 1098;  // items 3 to 7: the tab labels
constexpr int32_t kAssistantPollTicks = 600;

class ConnectionAssistantDialog : public VDialQZ {
 public:
  explicit ConnectionAssistantDialog(VDialogOwner* owner = nullptr);
  ~ConnectionAssistantDialog() override;

  // The chosen protocol code, and the name and the address as 255-byte
  // length-prefixed buffers (at most 254 characters each); true when a
  // protocol code is set.
  bool GetServerChoice(int16_t* protocol, uint8_t* name, uint8_t* address) const;

  int16_t PageField() const { return page_; }

 protected:
  // After an accepted end: the choice becomes a favourite, or the newest one.
  bool SaveValues() override;
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  void OnEvent27(int16_t option) override;
  void OnEvent13(const char* name, int16_t option, Point where) override;

 private:
  struct List {
    const char* name;
    bool longs;
    std::vector<std::string> rows;  // a long array's rows as decimal texts
  };
  enum ListId : int32_t {
    kFav, kFav2, kFav3, kIp, kIp2, kIp3, kIpx, kIpx2, kIpx3, kNbp, kNbp2, kNbp3, kListCount
  };

  // The lists of a page's servers (none for a missing column).
  void PageLists(int16_t page, List** first, List** second, List** third);
  intptr_t* PageBroadcast(int16_t page);
  int16_t PageComponent(int16_t page) const;
  // The pages shown in the tab, in order.
  std::vector<int16_t> ShownPages() const;
  int16_t CurrentPage();

  void FillFavourites();
  bool ReadServerChoice(int16_t page);
  void SetupServerPage(int16_t page);
  void ClosePageBroadcast(int16_t page);
  void PollServers(int16_t component, intptr_t handle, List* first, List* second, List* third);
  void MergeServerAnswers(const uint8_t* answers, int32_t count, List* first, List* second, List* third);
  void MoveListSelection(int16_t page, int32_t step);
  void DeleteFavourite();
  void UpdateOk(bool chosen);

  // The form's side of a list.
  void WriteList(const List& list);
  void ClearList(List* list);
  int32_t SelectedRow(const List& list);
  void SelectRow(const List& list, int32_t row);
  std::string TextOf(const char* object);

  int16_t ipComponent_ = 0;
  int16_t adspComponent_ = 0;
  int16_t ipxComponent_ = 0;
  intptr_t ipBroadcast_ = 0;
  intptr_t ipxBroadcast_ = 0;
  intptr_t nbpBroadcast_ = 0;
  int16_t page_ = 0;
  struct {
    uint32_t lastTick;
    int32_t wait;
    uint8_t zone[256];
  } poll_ = {0, 1000, {0}};
  uint8_t fresh_ = 0;
  std::string address_;
  std::string name_;
  int16_t protocol_ = 0;
  int32_t newestFavourite_ = 0;  // the row FillFavourites selected
  List lists_[kListCount];
};

// The plug-in host's connection assistant (RunConnectionAssistant):
// network/network.h.
