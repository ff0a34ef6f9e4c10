#include "network/tcpip/server_select_dialog.h"

#include <algorithm>
#include <cstring>

#include "network/component/net_component_block.h"
#include "network/tcpclient/net_address_record.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/tcp_socket.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/ui/message_box.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kReturnKey = 13, kEscapeKey = 27;
constexpr win::UINT kYesNoBox = 4;
constexpr int32_t kYesAnswer = 6;
constexpr char kTabStops[] = "\t\t";

// The DITL's items in order, by control number.
constexpr int16_t kItems[] = {kSelectOk,   kSelectCancel, kSelectFound, kSelectSwitch, kSelectFavourites,
                              kSelectName, kSelectAddress, kSelectNew,  kSelectDelete, kSelectKind};

// The component's string numbers and their items in its string list.
constexpr int16_t kStringNumbers[] = {2, 5, 81, 82, 83, 84, 85, 86, 87};

uint32_t NowMs() { return uint32_t(uint64_t(CurrentTicks()) * 50 / 3); }
bool Due(uint32_t now, uint32_t at) { return int32_t(now - at) >= 0; }

void PutPText(uint8_t* out, const std::string& text) {
  const size_t n = std::min(text.size(), size_t(255));
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

constexpr int16_t kRowHeight = 16;

// List 1024 or 1036: its rows drawn from the dialog's lines (a tab starts
// the second column), the selected row inverted; a click selects a row, a
// double click acts as the list's double click. It shows only on its page.
class SelectListWidget : public Widget {
 public:
  SelectListWidget(ServerSelectDialog* dialog, int16_t control) : dialog_(dialog), control_(control) {
    kind = kKindUserItem;
  }
  void DrawContent() override {
    if (!OnItsPage()) return;
    EraseRectArea(&bounds);
    OutlineRect(&bounds);
    SetTextFont(ShellGlobals.defaultFontNumber);
    SetTextSize(ShellGlobals.defaultFontSize);
    const std::vector<std::string> rows = control_ == kSelectFound ? dialog_->FoundTexts() : dialog_->FavouriteTexts();
    const int32_t selected = control_ == kSelectFound ? dialog_->FoundRow() : dialog_->FavouriteRow();
    const int16_t column = int16_t((bounds.right - bounds.left) / 2);
    for (size_t i = 0; i < rows.size(); ++i) {
      const Rect row{int16_t(bounds.top + 1 + int32_t(i) * kRowHeight), int16_t(bounds.left + 1),
                     int16_t(bounds.top + 1 + int32_t(i + 1) * kRowHeight), int16_t(bounds.right - 1)};
      if (row.bottom > bounds.bottom - 1) break;
      const std::string& text = rows[i];
      const size_t tab = text.find('\t');
      const std::string first = text.substr(0, tab);
      const size_t rest = tab == std::string::npos ? std::string::npos : text.find_first_not_of('\t', tab);
      MovePenTo(int16_t(row.left + 3), int16_t(row.bottom - 4));
      DrawTextRun(first.data(), 0, int16_t(first.size()));
      if (rest != std::string::npos) {
        MovePenTo(int16_t(row.left + column), int16_t(row.bottom - 4));
        DrawTextRun(text.data() + rest, 0, int16_t(text.size() - rest));
      }
      if (int32_t(i + 1) == selected) InvertRectArea(&row);
    }
  }
  void Click(Point where, int16_t, bool mouseUp) override {
    if (!mouseUp && OnItsPage()) Choose(where, false);
  }
  bool DoubleClick(Point where, int16_t) override {
    if (OnItsPage()) Choose(where, true);
    return true;
  }

 private:
  bool OnItsPage() const {
    return dialog_->Page() == (control_ == kSelectFound ? kSelectFoundPage : kSelectFavouritesPage);
  }
  void Choose(Point where, bool twice) {
    const int32_t row = (where.v - bounds.top - 1) / kRowHeight + 1;
    if (control_ == kSelectFound) dialog_->ClickFound(row, twice);
    else dialog_->ClickFavourite(row, twice);
  }

  ServerSelectDialog* dialog_;
  int16_t control_;
};

}  // namespace

int16_t SelectItemOf(int16_t control) {
  for (size_t i = 0; i < std::size(kItems); ++i)
    if (kItems[i] == control) return int16_t(i + 1);
  return 0;
}

std::string SelectString(int16_t number) {
  for (size_t i = 0; i < std::size(kStringNumbers); ++i) {
    if (kStringNumbers[i] != number) continue;
    uint8_t text[256] = {};
    GetListString(text, kSelectStringList, int16_t(i + 1));
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return std::string();
}

ServerSelectDialog::ServerSelectDialog(TcpComponentContext* context, ConstStringPtr label) : context_(context) {
  label_ = label && label[0] ? std::string(reinterpret_cast<const char*>(label + 1), label[0]) : SelectString(87);
  confirm = [](int16_t text, int16_t caption) {
    return win::MessageBoxA(nullptr, SelectString(text).c_str(), SelectString(caption).c_str(), kYesNoBox) ==
           kYesAnswer;
  };
}

ServerSelectDialog::~ServerSelectDialog() { StopDiscovery(); }

Widget* ServerSelectDialog::NewUserItem(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) {
  // The first user item is list 1024, the second list 1036.
  if (listsMade_ >= 2) return ToolkitWindow::NewUserItem(rect, isEnabled, style, index);
  auto* list = new SelectListWidget(this, listsMade_ == 0 ? kSelectFound : kSelectFavourites);
  ++listsMade_;
  if (!list) return nullptr;
  const int32_t at = list->Init(this, rect, isEnabled, nullptr, style, -1);
  if (index) *index = at;
  if (at < 0) {
    delete list;
    return nullptr;
  }
  return list;
}

void ServerSelectDialog::RedrawLists() {
  for (int16_t control : {kSelectFound, kSelectFavourites})
    if (Widget* list = GetItem(SelectItemOf(control))) list->Invalidate();
}

void ServerSelectDialog::SetItemTextOf(int16_t control, const std::string& text) {
  uint8_t p[256];
  PutPText(p, text);
  const int16_t item = SelectItemOf(control);
  Widget* widget = GetItem(item);
  if (!widget) return;
  // A button's text is its control's title.
  if (ControlHandle button = widget->kind == kKindPushButton ? GetItemControl(item) : nullptr) {
    SetControlTitleText(button, p);
    widget->Invalidate();
    return;
  }
  SetItemText(item, p);
}

void ServerSelectDialog::EnableItem(int16_t control, bool flag) {
  if (Widget* widget = GetItem(SelectItemOf(control))) widget->SetEnabled(flag, true);
}

bool ServerSelectDialog::Start() {
  if (toolboxWindow) {
    uint8_t title[256];
    PutPText(title, SelectString(84));
    SetWindowTitle(toolboxWindow, title);
  }
  SetItemTextOf(kSelectKind, label_);
  if (!file_.Open()) {
    win::MessageBoxA(nullptr, SelectString(5).c_str(), SelectString(84).c_str(), win::MB_OK);
    End(kSelectCannotStart);
    return false;
  }
  socket_ = NewDiscoverySocket();
  if (!socket_) {
    End(kSelectCannotStart);
    return false;
  }
  const uint8_t answers = context_ ? context_->answerDiscovery : 0;
  if (answers != 0) {
    const std::string line = file_.FoundLine();
    const size_t tab = line.find('\t');
    rememberedPublished_ = line.substr(0, tab);
    rememberedComputer_ = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    ShowPage(kSelectFoundPage);
    SendListingRequest(context_, socket_);
    timersOn_ = true;
    startMs_ = NowMs();
    nextUpdateMs_ = startMs_ + kSelectFirstUpdateMs;
    nextRequestMs_ = startMs_ + kSelectRequestMs;
    // With answers fixed on (2) the favourites cannot be reached.
    switchEnabled_ = answers != 2;
  } else {
    ShowPage(kSelectFavouritesPage);
    switchEnabled_ = false;
  }
  UpdateButtons();
  return true;
}

void ServerSelectDialog::StopDiscovery() {
  timersOn_ = false;
  delete socket_;
  socket_ = nullptr;
}

void ServerSelectDialog::End(int32_t result) {
  StopDiscovery();
  result_ = result;
  ended_ = true;
  modalResult = result == kSelectCancelled ? 1 : 2;
}

void ServerSelectDialog::ShowPage(int32_t page, bool refill) {
  page_ = page;
  switchText_ = SelectString(page == kSelectFoundPage ? 85 : 86);
  SetItemTextOf(kSelectSwitch, switchText_);
  const bool favourites = page == kSelectFavouritesPage;
  if (favourites && refill) {
    // The list is read from the file again, the last chosen one selected.
    favouriteRow_ = 0;
    const std::vector<std::string> texts = FavouriteTexts();
    const std::string last = SelectFavouritesFile::ListText(file_.ChosenLine());
    for (size_t i = 0; i < texts.size() && favouriteRow_ == 0; ++i)
      if (!last.empty() && texts[i] == last) favouriteRow_ = int32_t(i + 1);
    if (favouriteRow_) ClickFavourite(favouriteRow_, false);
  }
  UpdateButtons();
}

void ServerSelectDialog::UpdateButtons() {
  RedrawLists();
  okEnabled_ = page_ == kSelectFoundPage ? foundRow_ >= 1 : favouriteRow_ >= 1;
  newEnabled_ = !fields_[0].empty() && !fields_[1].empty();
  EnableItem(kSelectOk, okEnabled_);
  EnableItem(kSelectSwitch, switchEnabled_);
  EnableItem(kSelectNew, page_ == kSelectFavouritesPage && newEnabled_);
  EnableItem(kSelectDelete, page_ == kSelectFavouritesPage && favouriteRow_ >= 1);
}

std::vector<std::string> ServerSelectDialog::FoundTexts() const {
  std::vector<std::string> texts;
  for (const SelectFoundLine& line : found_) texts.push_back(line.published + kTabStops + line.computer);
  return texts;
}

std::vector<std::string> ServerSelectDialog::FavouriteTexts() const {
  std::vector<std::string> texts;
  for (const SelectFavourite& f : file_.Favourites()) texts.push_back(SelectFavouritesFile::ListText(f.name));
  return texts;
}

const std::string& ServerSelectDialog::FieldText(int16_t control) const {
  return fields_[control == kSelectAddress ? 1 : 0];
}

void ServerSelectDialog::SetField(int16_t control, const std::string& text) {
  std::string value = text;
  if (control == kSelectAddress && value.size() > size_t(kSelectAddressMax)) value.resize(kSelectAddressMax);
  fields_[control == kSelectAddress ? 1 : 0] = value;
  SetItemTextOf(control, value);
  UpdateButtons();
}

// --- the timers ---------------------------------------------------------------

void ServerSelectDialog::WindowIdle() {
  ToolkitWindow::WindowIdle();
  if (!timersOn_) return;
  const uint32_t now = NowMs();
  if (Due(now, nextRequestMs_)) {
    nextRequestMs_ = now + kSelectRequestMs;
    Timer1();
  }
  if (timersOn_ && Due(now, nextUpdateMs_)) {
    nextUpdateMs_ = now + kSelectUpdateMs;
    Timer2();
  }
}

void ServerSelectDialog::Timer1() {
  // The table answers one request: a server silent to this one leaves at
  // the next update.
  entries_.clear();
  SendListingRequest(context_, socket_);
}

void ServerSelectDialog::Timer2() {
  ReadDiscoveryAnswers(context_, socket_, &entries_, kSelectEntryRoom);
  const auto sameServer = [](const SelectFoundLine& line, const DiscoveryAnswer& a) {
    return line.published == a.published && line.computer == a.computer;
  };
  std::vector<SelectFoundLine> kept;
  for (const SelectFoundLine& line : found_) {
    const auto answered = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const DiscoveryAnswer& a) { return sameServer(line, a); });
    if (answered != entries_.end()) kept.push_back({line.published, line.computer, answered->address, answered->port});
  }
  for (const DiscoveryAnswer& a : entries_) {
    const bool there = std::any_of(kept.begin(), kept.end(), [&](const SelectFoundLine& l) { return sameServer(l, a); });
    if (!there) kept.push_back({a.published, a.computer, a.address, a.port});
  }
  found_ = kept;
  foundRow_ = 0;
  for (size_t i = 0; i < found_.size() && foundRow_ == 0; ++i)
    if (!rememberedPublished_.empty() && found_[i].published == rememberedPublished_ &&
        found_[i].computer == rememberedComputer_)
      foundRow_ = int32_t(i + 1);
  UpdateButtons();
}

// --- what the user does --------------------------------------------------------

void ServerSelectDialog::ClickFound(int32_t row, bool twice) {
  if (row < 1 || row > int32_t(found_.size())) return;
  foundRow_ = row;
  const SelectFoundLine& line = found_[size_t(row - 1)];
  rememberedPublished_ = line.published;
  rememberedComputer_ = line.computer;
  fields_[0] = line.published;
  fields_[1] = line.computer;
  SetItemTextOf(kSelectName, fields_[0]);
  SetItemTextOf(kSelectAddress, fields_[1]);
  UpdateButtons();
  if (twice) Press(kSelectOk);
}

void ServerSelectDialog::ClickFavourite(int32_t row, bool twice) {
  const std::vector<SelectFavourite> all = file_.Favourites();
  if (row < 1 || row > int32_t(all.size())) return;
  favouriteRow_ = row;
  fields_[0] = SelectFavouritesFile::ListText(all[size_t(row - 1)].name);
  fields_[1] = all[size_t(row - 1)].address;
  SetItemTextOf(kSelectName, fields_[0]);
  SetItemTextOf(kSelectAddress, fields_[1]);
  UpdateButtons();
  if (twice) Press(kSelectOk);
}

void ServerSelectDialog::Press(int16_t control) {
  if (ended_) return;
  switch (control) {
    case kSelectSwitch:
      if (switchEnabled_) ShowPage(page_ == kSelectFoundPage ? kSelectFavouritesPage : kSelectFoundPage);
      return;
    case kSelectNew: {
      if (!newEnabled_) return;
      const std::string name = SelectFavouritesFile::NameOfListText(fields_[0]);
      file_.AddFavourite(fields_[1], name, [this] { return confirm(81, 82); });
      // The typed name and address stay in their fields.
      favouriteRow_ = std::min(favouriteRow_, int32_t(file_.Favourites().size()));
      ShowPage(kSelectFavouritesPage, false);
      return;
    }
    case kSelectDelete: {
      if (favouriteRow_ < 1 || !confirm(2, 83)) return;
      if (file_.DeleteFavourite(favouriteRow_ - 1)) favouriteRow_ = 0;
      ShowPage(kSelectFavouritesPage, false);
      return;
    }
    case kSelectOk: {
      if (!okEnabled_) return;
      const std::string found =
          rememberedPublished_.empty() ? std::string() : rememberedPublished_ + "\t" + rememberedComputer_;
      if (page_ == kSelectFavouritesPage) {
        const std::vector<SelectFavourite> all = file_.Favourites();
        if (favouriteRow_ > int32_t(all.size())) return;
        chosenFavourite_ = all[size_t(favouriteRow_ - 1)];
        file_.WriteChoice(found, chosenFavourite_.name);
        End(kSelectFavouritesPage);
      } else {
        chosenServer_ = found_[size_t(foundRow_ - 1)];
        file_.WriteChoice(chosenServer_.published + "\t" + chosenServer_.computer, file_.ChosenLine());
        End(kSelectFoundPage);
      }
      return;
    }
    case kSelectCancel: End(kSelectCancelled); return;
    default: return;
  }
}

bool ServerSelectDialog::DoCommand(intptr_t sender, int32_t, int32_t) {
  for (int16_t control : kItems) {
    Widget* item = GetItem(SelectItemOf(control));
    if (item && reinterpret_cast<intptr_t>(item) == sender) {
      Press(control);
      return true;
    }
  }
  return false;
}

bool ServerSelectDialog::KeyNotHandled(int16_t character, int16_t modifiers) {
  if (character == kReturnKey) {
    Press(kSelectOk);
    return true;
  }
  if (character == kEscapeKey) {
    Press(kSelectCancel);
    return true;
  }
  return ToolkitWindow::KeyNotHandled(character, modifiers);
}

// --- the selector --------------------------------------------------------------

WindowPtr OpenServerSelectWindow(ServerSelectDialog* dialog) {
  const Rect bounds{100, 100, 350, 500};
  uint8_t title[256];
  PutPText(title, SelectString(84));
  WindowPtr window =
      NewWindowRecord(nullptr, &bounds, title, false, 1, reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  if (!window) return nullptr;
  if (dialog->Open(window) != 0) {
    dialog->toolboxWindow = nullptr;  // the window goes; the dialog forgets it
    DisposeWindowRecord(window);
    return nullptr;
  }
  ShowWindowRecord(window);
  SelectWindowRecord(window);
  return window;
}

void SelectServerAddress(TcpComponentContext* context, NetComponentBlock* block,
                         intptr_t (*resolve)(TcpComponentContext*, ConstStringPtr)) {
  block->address = 0;
  ConstStringPtr label = nullptr;
  if (block->optionCode == int32_t(kSelectLabelOption)) label = static_cast<ConstStringPtr>(block->buffer);
  // Toolkit windows come from the framework's memory, which may be short.
  auto* dialog = new ServerSelectDialog(context, label);
  if (!dialog) {
    block->result = kSelectCannotStart;
    return;
  }
  WindowPtr window = OpenServerSelectWindow(dialog);
  int32_t result = kSelectCannotStart;
  if (window) {
    if (dialog->Start()) {
      RunToolkitWindowModal(dialog);
      // A loop that ended without an answer (closed, Escape, no input) cancels.
      if (!dialog->Ended()) dialog->Press(kSelectCancel);
    }
    result = dialog->Result();
  }
  std::string chosen, name;
  if (result == kSelectFoundPage) {
    const SelectFoundLine& line = dialog->ChosenServer();
    block->address = intptr_t(new NetAddressRecord(MakeNetAddressRecord(line.address, line.port)));
    chosen = line.published + "\t" + line.computer;
    name = line.published;
  } else if (result == kSelectFavouritesPage) {
    const SelectFavourite& favourite = dialog->ChosenFavourite();
    uint8_t address[256];
    PutPText(address, favourite.address);
    block->address = resolve ? resolve(context, address) : 0;
    chosen = favourite.address;
    name = favourite.name;
    if (block->address == 0) result = kSelectNoAddress;
  }
  if (result == kSelectFoundPage || result == kSelectFavouritesPage) {
    if (block->data) PutPText(static_cast<uint8_t*>(block->data), chosen);
    auto* out = new uint8_t[256];
    PutPText(out, name);
    block->name = out;
  }
  block->result = result;
  delete dialog;
  if (window) DisposeWindowRecord(window);
}
