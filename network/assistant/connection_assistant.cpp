/*
 * Runs a dialog in which the user picks a server from favourites, from servers that answer network
 * broadcasts, or by typing it. Each list exists twice, as rows kept here and as the form's array:
 * WriteList copies rows to the form, and only the selected row number is read back. PrepareDialog
 * fills the lists, LoadValues sets up the opened form, OnEvent27 polls the current page's
 * broadcast, and ReadServerChoice turns the selection into protocol_, name_ and address_.
 * SaveValues records the choice as a favourite. RunConnectionAssistant repeats the dialog until it
 * is cancelled or the chosen address is found.
 */
#include "network/assistant/connection_assistant.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "network/assistant/server_favourites.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"

// The form's setters answer the host's error. A refused one leaves an object
// the form does not have as it was; the choices are read back through the
// getters, so the assistant's loads ignore the answers ((void)), but a list
// whose emptying was refused is not filled on top of its old rows.

namespace {

constexpr char kFormName[] = "AssistantOpenClient";
constexpr int32_t kListElement = 80;
constexpr int32_t kTimerPeriod = 15;
// Waits handed to NcDoBroadcast: this one for the first broadcast after a page or zone change,
// kLaterWait for those that follow.
constexpr int32_t kFirstWait = 1000;
constexpr int32_t kLaterWait = 3000;
constexpr size_t kChoiceMax = 255;  // the 256-byte fields' room

std::string TextOfP(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// out needs max + 1 bytes, and max must not exceed 255 because the length is one byte. Longer text
// is cut, and no terminator is written.
void PutP(uint8_t* out, const std::string& text, size_t max) {
  const size_t n = std::min(text.size(), max);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string FromNative(std::string text) {
  TextFromNative(text.data(), text.data(), int32_t(text.size()));
  return text;
}

std::string ToNative(std::string text) {
  TextToNative(text.data(), text.data(), int32_t(text.size()));
  return text;
}

// The dialogs' text comparison: letters of either case are equal.
bool SameText(const std::string& a, const std::string& b) { return EqualAnsiIgnoringCase(ToNative(a), ToNative(b)); }

bool NameBegins(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// The constants kFav to kNbp3 index this array, so its order matters. Only tFavoris2 holds longs:
// the favourites' protocol numbers, kept in rows as decimal text.
ConnectionAssistantDialog::ConnectionAssistantDialog(VDialogOwner* owner)
    : VDialQZ(owner, kFormName),
      lists_{{"tFavoris", false, {}},  {"tFavoris2", true, {}}, {"tFavoris3", false, {}},
             {"tIPList", false, {}},   {"tIPList2", false, {}}, {"tIPList3", false, {}},
             {"tIPXList", false, {}},  {"tIPXList2", false, {}}, {"tIPXList3", false, {}},
             {"tNBPList", false, {}},  {"tNBPList2", false, {}}, {"tNBPList3", false, {}}} {
  // The EX_RECORD constants serve here as protocol numbers, the same ones that favourites store
  // and GetServerChoice answers. A component of 0 hides its page.
  ipComponent_ = FindNetComponent(EX_RECORD_SAVE);
  ipxComponent_ = FindNetComponent(EX_RECORD_PREVIOUS);
  adspComponent_ = FindNetComponent(EX_RECORD_CREATE);
}

ConnectionAssistantDialog::~ConnectionAssistantDialog() {
  for (int16_t page = 2; page <= 4; ++page) ClosePageBroadcast(page);
}

bool ConnectionAssistantDialog::GetServerChoice(int16_t* protocol, uint8_t* name, uint8_t* address) const {
  *protocol = protocol_;
  PutP(name, name_, 254);
  PutP(address, address_, 254);
  return protocol_ != 0;
}

// --- the form's side of the lists ---------------------------------------------

void ConnectionAssistantDialog::WriteList(const List& list) {
  if (list.longs) {
    if (ClearObjectArray(list.name) != 0) return;
    for (const std::string& row : list.rows) (void)SetObjectArrayLong(list.name, -1, int32_t(std::strtol(row.c_str(), nullptr, 10)));
    return;
  }
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = GetDialogReference();
  std::strncpy(reinterpret_cast<char*>(b.text2), list.name, sizeof b.text2 - 1);
  b.long2 = kListElement;
  // Without the array the rows below are refused one by one and the list
  // shows empty: nothing is lost.
  (void)SendHostCode(EX_DIALOG_STRING_ARRAY_NEW, &b);
  // The form gets at most 80 bytes of a row while list.rows keeps the full text, so a choice is
  // taken from rows and not from what is displayed.
  for (const std::string& row : list.rows) {
    uint8_t p[256];
    PutP(p, row, kListElement);
    (void)SetObjectItemPString(list.name, -1, p);
  }
}

void ConnectionAssistantDialog::ClearList(List* list) {
  list->rows.clear();
  WriteList(*list);
}

int32_t ConnectionAssistantDialog::SelectedRow(const List& list) {
  const int32_t row = GetObjectLong(list.name);
  // The form's number is checked against rows, so callers can index row - 1 once they have tested
  // for a nonzero answer.
  return row >= 1 && row <= int32_t(list.rows.size()) ? row : 0;
}

void ConnectionAssistantDialog::SelectRow(const List& list, int32_t row) { (void)SetObjectLong(list.name, row); }

std::string ConnectionAssistantDialog::TextOf(const char* object) {
  // The host's text as it is: the dialog keeps the Mac set throughout.
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = GetDialogReference();
  std::strncpy(reinterpret_cast<char*>(b.text2), object, sizeof b.text2 - 1);
  if (SendHostCode(EX_DIALOG_TEXT_GET, &b) != 0) return std::string();
  return TextOfP(b.text);
}

// --- pages ------------------------------------------------------------------------

void ConnectionAssistantDialog::PageLists(int16_t page, List** first, List** second, List** third) {
  *first = *second = *third = nullptr;
  // first is the list whose names identify the servers; second or third may be null, so callers
  // test them. On page 4 kNbp is left out because it holds zones, not servers.
  switch (page) {
    case 1: *first = &lists_[kFav], *second = &lists_[kFav2], *third = &lists_[kFav3]; break;
    case 2: *first = &lists_[kIp], *second = &lists_[kIp2], *third = &lists_[kIp3]; break;
    case 3: *first = &lists_[kIpx], *second = &lists_[kIpx2], *third = &lists_[kIpx3]; break;
    // AppleTalk has no computer names: its servers' name and address.
    case 4: *first = &lists_[kNbp2], *third = &lists_[kNbp3]; break;
    default: break;
  }
}

intptr_t* ConnectionAssistantDialog::PageBroadcast(int16_t page) {
  return page == 2 ? &ipBroadcast_ : page == 3 ? &ipxBroadcast_ : page == 4 ? &nbpBroadcast_ : nullptr;
}

int16_t ConnectionAssistantDialog::PageComponent(int16_t page) const {
  return page == 2 ? ipComponent_ : page == 3 ? ipxComponent_ : page == 4 ? adspComponent_ : 0;
}

std::vector<int16_t> ConnectionAssistantDialog::ShownPages() const {
  // A tab's position is an index into this list, not a page number. With IP alone the pages are 1,
  // 2, 5, so the third tab is page 5.
  std::vector<int16_t> pages = {1};
  if (ipComponent_) pages.push_back(2);
  if (ipxComponent_) pages.push_back(3);
  if (adspComponent_) pages.push_back(4);
  pages.push_back(5);
  return pages;
}

int16_t ConnectionAssistantDialog::CurrentPage() { return page_ != 0 ? page_ : GetDialogOption(); }

// --- preparing and loading ----------------------------------------------------------------

bool ConnectionAssistantDialog::PrepareDialog() {
  for (List& list : lists_) ClearList(&list);
  const struct {
    int16_t component;
    const char* object;
  } infos[] = {{ipComponent_, "vInfoIP"}, {ipxComponent_, "vInfoIPX"}, {adspComponent_, "vInfoADSP"}};
  for (const auto& info : infos) {
    if (info.component == 0) continue;
    uint8_t name[256] = {};
    NcGetName(info.component, name, 255);
    (void)SetObjectPString(info.object, name);
  }
  FillFavourites();
  return true;
}

void ConnectionAssistantDialog::FillFavourites() {
  const std::string folder = FavouritesFolder(true);
  if (folder.empty()) return;
  int32_t newest = 0;
  uint64_t newestTime = 0;
  for (const ServerFavourite& favourite : ListServerFavourites(folder)) {
    const int16_t p = favourite.protocol;
    const bool present = (p == EX_RECORD_SAVE && ipComponent_) || (p == EX_RECORD_PREVIOUS && ipxComponent_) ||
                         (p == EX_RECORD_CREATE && adspComponent_);
    // A favourite whose protocol has no component gets no row, so newest counts shown rows and not
    // listed favourites.
    if (!present) continue;
    // One push to each of the three lists keeps a row number valid across them. DeleteFavourite
    // and ReadServerChoice rely on this.
    lists_[kFav].rows.push_back(FromNative(favourite.name));
    lists_[kFav2].rows.push_back(std::to_string(p));
    lists_[kFav3].rows.push_back(favourite.address);
    // Of equal times the first listed stays.
    if (newest == 0 || favourite.writeTime > newestTime) {
      // Taken after the push, so it is the 1-based row. Times 10, 10, 12 give row 1, then still 1,
      // then 3.
      newest = int32_t(lists_[kFav].rows.size());
      newestTime = favourite.writeTime;
    }
  }
  for (int32_t id : {kFav, kFav2, kFav3}) {
    WriteList(lists_[id]);
    if (newest) SelectRow(lists_[id], newest);
  }
  newestFavourite_ = newest;
  if (newest == 0) SetDialogOption(2);
}

bool ConnectionAssistantDialog::LoadValues() {
  CallObjectRoutine409(kTimerPeriod, int32_t(CurrentTicks()));
  const std::vector<int16_t> shown = ShownPages();
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = GetDialogReference();
  std::strcpy(reinterpret_cast<char*>(b.text2), "fTab");
  b.long2 = kListElement;
  // As for the lists above: the tabs then show empty.
  (void)SendHostCode(EX_DIALOG_STRING_ARRAY_NEW, &b);
  for (int16_t page : shown) {
    uint8_t label[256] = {};
    GetListString(label, kAssistantTabStrings, int16_t(page + 2));
    (void)SetObjectItemPString("fTab", -1, label);
  }
  // The form starts its objects' variables afresh when it opens: the
  // newest favourite is selected again.
  if (newestFavourite_)
    for (int32_t id : {kFav, kFav2, kFav3}) SelectRow(lists_[id], newestFavourite_);
  const int16_t current = GetDialogOption();
  // Translates the page into its tab position: with pages 1, 4, 5 shown, page 5 is tab 3. A page
  // that is not shown gets tab 1.
  const auto at = std::find(shown.begin(), shown.end(), current);
  (void)SetObjectLong("fTab", at == shown.end() ? 1 : int32_t(at - shown.begin()) + 1);
  // OK is enabled only while a server is chosen (the manual page enables it
  // when it is set up).
  (void)EnableObject("bOK", ReadServerChoice(current));
  (void)SendObjectState416("bOK");
  return true;
}

// --- the choice ------------------------------------------------------------------------

bool ConnectionAssistantDialog::ReadServerChoice(int16_t page) {
  // name_ is not cleared here: PollServers looks for it to select the same server again after the
  // rows were rebuilt and sorted.
  protocol_ = 0;
  address_.clear();
  auto fromRow = [this](int32_t first, int32_t nameList, int32_t addressList, int16_t protocol) {
    const int32_t row = SelectedRow(lists_[first]);
    if (row < 1) return;
    const List& names = lists_[nameList];
    const List& addresses = lists_[addressList];
    if (row > int32_t(names.rows.size()) || row > int32_t(addresses.rows.size())) return;
    protocol_ = protocol;
    name_ = names.rows[size_t(row - 1)];
    address_ = addresses.rows[size_t(row - 1)];
  };
  switch (page) {
    case 1: {
      const int32_t row = SelectedRow(lists_[kFav]);
      if (row >= 1) {
        fromRow(kFav, kFav, kFav3, 0);
        protocol_ = int16_t(std::strtol(lists_[kFav2].rows[size_t(row - 1)].c_str(), nullptr, 10));
      }
      break;
    }
    case 2: fromRow(kIp, kIp, kIp3, EX_RECORD_SAVE); break;
    case 3: fromRow(kIpx, kIpx, kIpx3, EX_RECORD_PREVIOUS); break;
    case 4: fromRow(kNbp2, kNbp2, kNbp3, EX_RECORD_CREATE); break;
    case 5:
      address_ = TextOf("vAddress");
      name_ = TextOf("vBaseName");
      // A typed server needs both; half of it is no choice at all.
      if (address_.empty() || name_.empty()) {
        address_.clear();
        name_.clear();
      } else {
        protocol_ = EX_RECORD_SAVE;
      }
      break;
    default: break;
  }
  if (name_.size() > kChoiceMax) name_.resize(kChoiceMax);
  if (address_.size() > kChoiceMax) address_.resize(kChoiceMax);
  // Keeps protocol_ in step with the answer, as GetServerChoice judges by protocol_ alone.
  if (address_.empty()) protocol_ = 0;
  return !address_.empty();
}

void ConnectionAssistantDialog::UpdateOk(bool chosen) {
  (void)EnableObject("bOK", chosen);
  if (chosen) (void)SendObjectState416("bOK");
}

// --- server pages ----------------------------------------------------------------------

void ConnectionAssistantDialog::SetupServerPage(int16_t page) {
  // The previous page's broadcast must be closed by now; both callers run ClosePageBroadcast
  // before this.
  poll_.wait = kFirstWait;
  switch (page) {
    case 2:
    case 3:
      if (PageComponent(page)) NcOpenBroadcast(PageComponent(page), PageBroadcast(page));
      break;
    case 4: {
      if (adspComponent_) NcOpenBroadcast(adspComponent_, &nbpBroadcast_);
      if (nbpBroadcast_ == 0) break;
      for (int32_t id : {kNbp, kNbp2, kNbp3}) ClearList(&lists_[id]);
      void* zones = nullptr;
      int32_t count = 0;
      NcReadBroadcastZones(adspComponent_, nbpBroadcast_, &zones, &count, poll_.zone);
      List& list = lists_[kNbp];
      if (zones && count > 0) {
        const uint8_t* at = static_cast<const uint8_t*>(zones);
        // Zones lie packed as length-prefixed strings: one of 3 characters takes 4 bytes, so at
        // moves on by 1 + 3.
        for (int32_t i = 0; i < count; ++i, at += 1 + at[0]) list.rows.push_back(TextOfP(at));
        std::stable_sort(list.rows.begin(), list.rows.end(), [](const std::string& a, const std::string& b) {
          return ToNative(a) < ToNative(b);
        });
        WriteList(list);
        const std::string zone = TextOfP(poll_.zone);
        int32_t row = 0;
        for (size_t i = 0; i < list.rows.size() && row == 0; ++i)
          if (SameText(list.rows[i], zone)) row = int32_t(i + 1);
        SelectRow(list, row);
      } else {
        // In AppleTalk "*" names the local zone, so the page still has a zone to select.
        list.rows = {"*"};
        WriteList(list);
        SelectRow(list, 1);
      }
      break;
    }
    case 5: {
      // ReadServerChoice can leave name_ set while address_ is empty; clearing it keeps a leftover
      // name out of the field.
      if (address_.empty()) name_.clear();
      uint8_t p[256];
      PutP(p, address_, 255);
      (void)SetObjectPString("vAddress", p);
      PutP(p, name_, 255);
      (void)SetObjectPString("vBaseName", p);
      (void)EnableObject("bOK", true);
      break;
    }
    default: break;
  }
}

void ConnectionAssistantDialog::ClosePageBroadcast(int16_t page) {
  intptr_t* handle = PageBroadcast(page);
  // A handle of 0 means no broadcast is open, so closing twice, or closing page 1 or 5, does
  // nothing. The handle is zeroed after the close for this reason.
  if (!handle || *handle == 0) return;
  NcCloseBroadcast(PageComponent(page), *handle);
  *handle = 0;
}

void ConnectionAssistantDialog::OnEvent27(int16_t) {
  const int16_t current = GetDialogOption();
  // Catches a page that was not set up through a tab click, such as the first one. The old
  // broadcast is closed while page_ still names its page, and lastTick 0 makes the poll below
  // broadcast at once.
  if (current != page_) {
    ClosePageBroadcast(page_);
    SetupServerPage(current);
    page_ = current;
    poll_.lastTick = 0;
  }
  List *first, *second, *third;
  PageLists(page_, &first, &second, &third);
  intptr_t* handle = PageBroadcast(page_);
  if (handle && *handle != 0) PollServers(PageComponent(page_), *handle, first, second, third);
}

void ConnectionAssistantDialog::PollServers(int16_t component, intptr_t handle, List* first, List* second,
                                            List* third) {
  const uint32_t now = CurrentTicks();
  // The distance is taken both ways round, so a tick count that wraps or steps back still gives a
  // small one: now 100 and last 105 give apart 4294967291, and min picks 5.
  const uint32_t apart = now - poll_.lastTick;
  // 0 asks for a broadcast at once: a tick count still below the period
  // after start must not hold the first one back.
  if (poll_.lastTick == 0 || std::min(apart, 0u - apart) > uint32_t(kAssistantPollTicks)) {
    poll_.lastTick = now == 0 ? 1 : now;
    fresh_ = 1;
    NcDoBroadcast(component, handle, poll_.zone, poll_.wait);
    poll_.wait = kLaterWait;
  }
  void* answers = nullptr;
  int32_t count = 0;
  NcReadBroadcast(component, handle, &answers, &count);
  if (!answers || count <= 0) return;
  List* lists[] = {first, second, third};
  // Old rows stay visible until the first answers after a broadcast arrive, and only then are
  // dropped. Further answers before the next broadcast are merged into the rows already there.
  if (fresh_) {
    fresh_ = 0;
    for (List* list : lists)
      if (list) list->rows.clear();
  }
  MergeServerAnswers(static_cast<const uint8_t*>(answers), count, first, second, third);
  // The merge may have moved the chosen server to another row, so it is found by name before
  // ReadServerChoice reads the selection. No match selects row 0, which leaves no choice and
  // disables OK.
  int32_t row = 0;
  for (size_t i = 0; i < first->rows.size() && row == 0; ++i)
    if (SameText(first->rows[i], name_)) row = int32_t(i + 1);
  for (List* list : lists)
    if (list) SelectRow(*list, row);
  UpdateOk(ReadServerChoice(page_));
}

void ConnectionAssistantDialog::MergeServerAnswers(const uint8_t* answers, int32_t count, List* first,
                                                   List* second, List* third) {
  const uint8_t* at = answers;
  for (int32_t i = 0; i < count; ++i) {
    std::string texts[3];
    // Each answer is three packed length-prefixed strings: name, computer name, address. They are
    // read in full even when the answer is then skipped, so that at reaches the next one.
    for (std::string& text : texts) {
      text = TextOfP(at);
      at += 1 + at[0];
    }
    texts[0] = FromNative(texts[0]);
    // The same server again when a row of its name has its computer name or
    // its address. Every such row is asked, not only the last: with two
    // servers of one name the first one's next answer would be added anew.
    bool skip = false;
    const std::string computer = FromNative(texts[1]);
    for (size_t r = 0; r < first->rows.size() && !skip; ++r) {
      if (first->rows[r] != texts[0]) continue;
      skip = (second && second->rows[r] == computer) || (third && third->rows[r] == texts[2]);
    }
    if (skip) continue;
    texts[1] = computer;
    first->rows.push_back(texts[0]);
    if (second) second->rows.push_back(texts[1]);
    if (third) third->rows.push_back(texts[2]);
  }
  // Sorted together on the names, the other columns following their rows.
  std::vector<size_t> order(first->rows.size());
  // Row numbers are sorted instead of rows: names C, A, B give the order 1, 2, 0, and each column
  // is rebuilt in that order. This needs the columns to have as many rows as first.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [first](size_t a, size_t b) {
    return ToNative(first->rows[a]) < ToNative(first->rows[b]);
  });
  for (List* list : {first, second, third}) {
    if (!list) continue;
    std::vector<std::string> sorted;
    for (size_t i : order) sorted.push_back(list->rows[i]);
    list->rows = sorted;
    WriteList(*list);
  }
}

// --- hits ------------------------------------------------------------------------------

void ConnectionAssistantDialog::MoveListSelection(int16_t page, int32_t step) {
  std::vector<List*> moved;
  switch (page) {
    case 1: moved = {&lists_[kFav]}; break;
    case 2: moved = {&lists_[kIp], &lists_[kIp2]}; break;
    case 3: moved = {&lists_[kIpx], &lists_[kIpx2]}; break;
    case 4: moved = {&lists_[kNbp2]}; break;
    default: return;
  }
  const int32_t rows = int32_t(moved[0]->rows.size());
  if (rows == 0) return;
  // With 3 rows, stepping down from row 3 stays at 3. With nothing selected (0), stepping up gives
  // -1, which becomes row 1.
  const int32_t row = std::clamp(GetObjectLong(moved[0]->name) + step, int32_t(1), rows);
  for (List* list : moved) SelectRow(*list, row);
  // The columns the user does not click follow the row.
  if (page != 4) {
    List *first, *second, *third;
    PageLists(page, &first, &second, &third);
    for (List* list : {second, third})
      if (list && std::find(moved.begin(), moved.end(), list) == moved.end()) SelectRow(*list, row);
  }
}

void ConnectionAssistantDialog::DeleteFavourite() {
  const int32_t row = SelectedRow(lists_[kFav]);
  if (row < 1) return;
  const std::string folder = FavouritesFolder(false);
  // Rows hold the converted name, so it is turned back to the native set for the lookup. If the
  // deletion fails, the lists stay as they are.
  if (!DeleteServerFavourite(folder, ToNative(lists_[kFav].rows[size_t(row - 1)]))) return;
  for (int32_t id : {kFav, kFav2, kFav3}) {
    List& list = lists_[id];
    list.rows.erase(list.rows.begin() + (row - 1));
    WriteList(list);
    // Keeps the selection at the same position: deleting row 3 of 3 selects 2, and deleting the
    // only row selects 0.
    SelectRow(list, row > int32_t(list.rows.size()) ? row - 1 : row);
  }
}

void ConnectionAssistantDialog::ObjectHit(const char* name, int16_t) {
  int16_t page = CurrentPage();
  if (std::strcmp(name, "fTab") == 0) {
    const std::vector<int16_t> shown = ShownPages();
    const int32_t item = GetObjectLong("fTab");
    if (item >= 1 && item <= int32_t(shown.size())) {
      const int16_t chosen = shown[size_t(item - 1)];
      ClosePageBroadcast(page_);
      SetDialogOption(chosen);
      SetupServerPage(chosen);
      // Setting page_ here keeps OnEvent27 from setting the page up a second time, and the local
      // page makes the choice at the end come from the new page.
      page_ = chosen;
      poll_.lastTick = 0;
      page = chosen;
    }
  } else if (std::strcmp(name, "tNBPList") == 0) {
    // These servers belong to the zone shown before. Emptying both lists also makes the choice
    // below come out empty, so OK is disabled until a server is selected again.
    ClearList(&lists_[kNbp2]);
    ClearList(&lists_[kNbp3]);
    const int32_t row = SelectedRow(lists_[kNbp]);
    if (row >= 1) {
      PutP(poll_.zone, lists_[kNbp].rows[size_t(row - 1)], 255);
      poll_.lastTick = 0;
    }
    SelectRow(lists_[kNbp2], 0);
    SelectRow(lists_[kNbp3], 0);
    poll_.wait = kFirstWait;
  } else if (std::strcmp(name, "bUp") == 0) {
    MoveListSelection(page, -1);
  } else if (std::strcmp(name, "bDown") == 0) {
    MoveListSelection(page, 1);
  } else if (NameBegins(name, "bDelete")) {
    if (page == 1) DeleteFavourite();
  } else if (std::strcmp(name, "bOK") == 0) {
    AcceptDialog();
  }
  const bool chosen = ReadServerChoice(page);
  // Page 5 keeps the button enabled from its setup, whatever the fields hold; if they give no
  // choice, RunConnectionAssistant shows the dialog again.
  if (page != 5) UpdateOk(chosen);
}

void ConnectionAssistantDialog::OnEvent13(const char* name, int16_t, Point) {
  static const int32_t kDoubleClickLists[] = {kFav, kNbp2, kIp, kIp2, kIpx, kIpx2};
  for (int32_t id : kDoubleClickLists) {
    if (std::strcmp(name, lists_[id].name) != 0) continue;
    if (SelectedRow(lists_[id]) >= 1) {
      ReadServerChoice(CurrentPage());
      AcceptDialog();
    }
    return;
  }
}

// --- after the end ---------------------------------------------------------------------

bool ConnectionAssistantDialog::SaveValues() {
  const int16_t page = CurrentPage();
  // The choice is read again from the form, so what is saved matches the selection at the end.
  // With nothing chosen nothing is saved, and that is no failure.
  if (!ReadServerChoice(page)) return true;
  const std::string folder = FavouritesFolder(true);
  if (folder.empty()) return true;
  // A choice from page 1 is a favourite already and is only touched; one from another page is
  // saved with its address and protocol.
  if (page == 1) {
    TouchServerFavourite(folder, ToNative(name_));
  } else {
    SaveServerFavourite(folder, ToNative(name_), address_, protocol_);
  }
  return true;
}

// --- the plug-in host's assistant --------------------------------------------------------

bool RunConnectionAssistant(uint8_t* name, uint8_t* address) {
  // Both are emptied first, so a cancelled dialog leaves empty strings.
  name[0] = 0;
  address[0] = 0;
  for (;;) {
    ConnectionAssistantDialog dialog;
    if (!dialog.DoModal(0)) return false;
    int16_t protocol = 0;
    uint8_t chosenName[256], chosenAddress[256];
    if (dialog.GetServerChoice(&protocol, chosenName, chosenAddress)) {
      const int16_t component = FindNetComponent(protocol);
      intptr_t record = 0;
      // The lookup only tests whether the address can be found: the record is given back at once,
      // and the caller gets the texts. A failed lookup goes round the loop to a new dialog.
      if (component != 0 && NcFindAddress(chosenAddress, &record, component) == 0 && record != 0) {
        NcForgetAddress(record, component);
        // Copies the length byte and the text. GetServerChoice cuts each to 254 characters, so 255
        // bytes are enough for the caller's buffers.
        std::memcpy(name, chosenName, size_t(chosenName[0]) + 1);
        std::memcpy(address, chosenAddress, size_t(chosenAddress[0]) + 1);
        return true;
      }
    }
  }
}
