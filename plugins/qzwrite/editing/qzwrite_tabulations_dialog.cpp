/*
 * Edits tab stops through two parallel records: tabs_ holds the full stops that the caller takes
 * back, and positions_ holds their pixel positions in list order. Adding, moving or removing a
 * stop must change both, then refill the list and select again. The chosen stop is remembered in
 * current_ by its position, not its index, so it stays valid when the list is reordered. ObjectHit
 * handles the user's actions and ShowCurrent brings the controls in line with current_.
 * PrepareDialog has to fill positions_ before LoadValues shows them.
 */
#include "plugins/qzwrite/editing/qzwrite_tabulations_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/vstring_array.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_tab_dialog {

// Ties a button's object name to the value stored in a stop, so the same table serves to set the
// buttons and to recognise a hit.
struct NamedValue {
  const char* name;
  uint8_t value;
};
constexpr NamedValue kKinds[] = {
    {"arbLeft", 1}, {"arbCenter", 2}, {"arbRight", 3}, {"arbDecimal", 4}, {"arbVertSep", 5}};
// Nonzero values are character codes, 46 being the full stop. A leader byte that is not in this
// table is shown as custom.
constexpr NamedValue kLeaders[] = {{"brbNone", 0}, {"brbContinuous", 95}, {"brbDotted", 46}, {"brbHatched", 45}};

// A length in the unit as the list shows it: at most three decimals, no
// trailing zeros, the system's decimal separator.
VUniString UnitText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Trimming zeros stops at the point, so 10.000 becomes "10." and then "10", while 12.500 ends as
  // "12.5".
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::u16string units(text.begin(), text.end());
  const char16_t separator = gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
  // Done last, because the trimming above looks for a plain '.'.
  std::replace(units.begin(), units.end(), u'.', separator);
  return QZWriteMakeString(units);
}

bool Is(const char* name, const char* object) { return std::strcmp(name, object) == 0; }

}  // namespace qzwrite_tab_dialog

// The document is used by nearly every method, so it must not be null and must outlive the dialog.
// The position need not match a stop: ShowCurrent then shows nothing as chosen.
QZWriteTabulationsDialog::QZWriteTabulationsDialog(VDialogOwner* area, int32_t position, const QZWriteTabs& tabs,
                                                   QZWriteDocument* document, VResFileBase* resources,
                                                   int16_t stringListBase)
    : VDialQZ(area, "wrTabulations"),
      document_(document),
      resources_(resources),
      stringListBase_(stringListBase),
      current_(position) {
  tabs_.CopyFrom(tabs);
}

bool QZWriteTabulationsDialog::PrepareDialog() {
  count_ = 0;
  for (int32_t i = 0; i < tabs_.GetCount(); ++i) positions_[count_++] = TabPosition(tabs_.GetAt(i));
  (void)ClearObjectText("ListTabs");
  (void)SetObjectReal("vPosition", 0);
  return true;
}

void QZWriteTabulationsDialog::SetUnitFormat(const char* name) {
  VStr<63> format;
  document_->Params().UnitFormat(&format, resources_, stringListBase_);
  (void)StoreObjectText80(name, &format);
}

bool QZWriteTabulationsDialog::LoadValues() {
  SetUnitFormat("vPosition");
  SetUnitFormat("ListTabs");
  Refill();
  ShowCurrent();
  return true;
}

// Rebuilds the list texts from positions_. Item n shows positions_[n - 1]; the callers set the
// selection afterwards.
void QZWriteTabulationsDialog::Refill() {
  VStringArray texts;
  texts.SetCount(count_, true);
  for (int32_t i = 0; i < count_; ++i) {
    VUniString text = qzwrite_tab_dialog::UnitText(document_->Params().PixelsToUnits(positions_[i]));
    texts.SetFromString(&text, i + 1);
  }
  (void)SetTextArray("ListTabs", &texts);
}

int32_t QZWriteTabulationsDialog::IndexOf(int32_t position) const {
  for (int32_t i = 0; i < count_; ++i)
    if (positions_[i] == position) return i + 1;
  return 0;
}

// The range test comes before the narrowing to 16 bits; without it 65546 would be looked up as 10.
bool QZWriteTabulationsDialog::HasStopAt(int32_t position) const {
  uint32_t stop = 0;
  return position >= INT16_MIN && position <= INT16_MAX && tabs_.FindTab(int16_t(position), &stop);
}

// "butAdd" is left out, so a stop can be added while none is chosen. "vPosition" and "vLeader" are
// switched by ShowCurrent itself.
void QZWriteTabulationsDialog::EnableStopControls(bool enable) {
  for (const auto& kind : qzwrite_tab_dialog::kKinds) (void)EnableObject(kind.name, enable);
  for (const auto& leader : qzwrite_tab_dialog::kLeaders) (void)EnableObject(leader.name, enable);
  (void)EnableObject("brbCustom", enable);
  (void)EnableObject("butRemove", enable);
  (void)EnableObject("butSet", enable);
}

void QZWriteTabulationsDialog::ShowCurrent() {
  using namespace qzwrite_tab_dialog;
  uint32_t stop = 0;
  if (current_ >= 0 && HasStopAt(current_) && tabs_.FindTab(int16_t(current_), &stop)) {
    // Restores the unit format, which the branch for no chosen stop replaces with a plain one.
    SetUnitFormat("vPosition");
    (void)EnableObject("vPosition", true);
    (void)SetObjectReal("vPosition", document_->Params().PixelsToUnits(current_));
    EnableStopControls(true);
    (void)SetObjectLong("ListTabs", IndexOf(current_));
    // The shown stop's kind and leader also become those of the next stop added with "butAdd".
    kind_ = TabKind(stop);
    leader_ = TabLeader(stop);
    for (const auto& kind : kKinds) (void)SetObjectLong(kind.name, kind.value == kind_ ? 1 : 0);
    bool standard = false;
    // The custom button is on when no standard leader matches. A custom leader typed as '.'
    // therefore appears as "brbDotted" the next time the stop is shown.
    for (const auto& leader : kLeaders) {
      (void)SetObjectLong(leader.name, leader.value == leader_ ? 1 : 0);
      standard = standard || leader.value == leader_;
    }
    (void)SetObjectLong("brbCustom", standard ? 0 : 1);
    (void)EnableObject("vLeader", !standard);
    if (standard) {
      (void)SetObjectEmptyText("vLeader");
    } else {
      const char16_t unit = gTextConverter != nullptr ? gTextConverter->AnsiCharToUnicode(leader_) : char16_t(leader_);
      VUniString text = QZWriteMakeString(std::u16string(1, unit ? unit : char16_t(leader_)));
      (void)SetObjectText("vLeader", &text);
    }
    return;
  }
  VStr<7> plain;
  plain.SetCString("#", 1);
  (void)StoreObjectText80("vPosition", &plain);
  (void)SetObjectReal("vPosition", 0);
  (void)EnableObject("vPosition", false);
  (void)SetObjectLong("ListTabs", 0);
  for (const auto& kind : kKinds) (void)SetObjectLong(kind.name, 0);
  for (const auto& leader : kLeaders) (void)SetObjectLong(leader.name, 0);
  (void)SetObjectLong("brbCustom", 0);
  (void)SetObjectEmptyText("vLeader");
  (void)EnableObject("vLeader", false);
  EnableStopControls(false);
  // With nothing chosen, the next added stop gets kind 1 (left) and no leader.
  kind_ = 1;
  leader_ = 0;
}

// Writes kind_ and leader_ to the chosen stop. It does nothing without a list selection, so
// callers need not check for one.
void QZWriteTabulationsDialog::ApplyCurrent() {
  if (GetObjectLong("ListTabs") <= 0 || !HasStopAt(current_)) return;
  tabs_.SetTab(MakeTab(int16_t(current_), kind_, leader_));
}

// Keeps positions_ ascending by shifting larger entries up: 20 put into 10, 30 moves 30 and gives
// 10, 20, 30. A full array is left unchanged without notice, so callers must make sure of room
// before they change tabs_.
void QZWriteTabulationsDialog::InsertPosition(int32_t position) {
  if (count_ >= kQZWriteMaxTabs) return;
  int32_t at = count_;
  while (at > 0 && positions_[at - 1] > position) {
    positions_[at] = positions_[at - 1];
    --at;
  }
  positions_[at] = position;
  ++count_;
}

// The index is 1-based like the list items. Removing 2 of 4 moves the last two entries down by
// one.
void QZWriteTabulationsDialog::RemovePositionAt(int32_t index) {
  if (index < 1 || index > count_) return;
  std::memmove(&positions_[index - 1], &positions_[index], sizeof(int32_t) * size_t(count_ - index));
  --count_;
}

int32_t QZWriteTabulationsDialog::KeptPixels(double units) const {
  const int32_t width = document_->TextColumnWidth(nullptr);
  // The upper bound is raised to at least 0 because std::clamp needs its low bound not to exceed
  // its high one.
  return std::clamp(document_->Params().UnitsToPixels(units), 0, std::max(width, 0));
}

int32_t QZWriteTabulationsDialog::AddPosition(double v) const {
  const QZWriteDocParams& params = document_->Params();
  // A candidate in the unit, kept within the text and rounded through the
  // unit as the list shows it.
  auto take = [&](double units) {
    // Going to the unit and back makes the stored pixel the one that the shown value stands for. A
    // taken position gives -1, which sends the search on.
    const int32_t p = params.UnitsToPixels(params.PixelsToUnits(KeptPixels(units)));
    return HasStopAt(p) ? -1 : p;
  };
  // Zero counts as no wish and goes straight to the search.
  if (v != 0) {
    const int32_t p = take(v);
    if (p >= 0) return p;
  }
  const double step = params.unit_ == 0 ? 1.0 : params.unit_ == 1 ? 0.5 : params.unit_ == 2 ? 10.0 : 0.0;
  // From the last stop back towards 0, 5 pixels a try; below 0 every
  // candidate has been tried and nothing is free.
  for (int32_t g = count_ > 0 ? positions_[count_ - 1] : 0; g >= 0; g -= 5) {
    const int32_t p = take(params.PixelsToUnits(g) + step);
    if (p >= 0) return p;
  }
  return -1;
}

bool QZWriteTabulationsDialog::ReadLeader() {
  VStr<255> text;
  GetObjectText("vLeader", &text);
  const std::u16string units = QZWriteStringText(text);
  if (units.empty()) return false;
  // The leader is a byte of the stop: the character in the 8-bit set.
  uint8_t byte = units[0] < 0x80 ? uint8_t(units[0]) : uint8_t('*');
  // Characters beyond ASCII need the converter; if there is none or it yields nothing, the leader
  // stays '*'.
  if (units[0] >= 0x80 && gTextConverter != nullptr) {
    const char16_t* source = units.data();
    uint8_t out[4] = {};
    uint8_t* destination = out;
    if (gTextConverter->ToAnsiFromUnicodeChar(source, destination, out + sizeof out) && destination > out)
      byte = out[0];
  }
  leader_ = byte;
  return true;
}

bool QZWriteTabulationsDialog::SaveValues() {
  // A custom leader typed as the dialog ends counts as entered.
  const uint8_t shown = leader_;
  // ReadLeader overwrites leader_, hence the copy taken before it. The stop is written only if the
  // leader really changed.
  if (GetObjectLong("brbCustom") != 0 && ReadLeader() && leader_ != shown) ApplyCurrent();
  return true;
}

void QZWriteTabulationsDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_tab_dialog;
  if (Is(name, "ListTabs")) {
    const int32_t item = GetObjectLong("ListTabs");
    // An item outside the list gives -1, which makes ShowCurrent clear and disable the stop's
    // controls.
    current_ = item >= 1 && item <= count_ ? positions_[item - 1] : -1;
    ShowCurrent();
    return;
  }
  for (const auto& kind : kKinds) {
    if (!Is(name, kind.name)) continue;
    kind_ = kind.value;
    ApplyCurrent();
    return;
  }
  for (const auto& leader : kLeaders) {
    if (!Is(name, leader.name)) continue;
    leader_ = leader.value;
    (void)SetObjectEmptyText("vLeader");
    (void)EnableObject("vLeader", false);
    ApplyCurrent();
    return;
  }
  if (Is(name, "brbCustom")) {
    VStr<7> star;
    star.SetCString("*", 1);
    (void)EnableObject("vLeader", true);
    (void)SetObjectText("vLeader", &star);
    // 42 is the code of the '*' just put into "vLeader", so the stop and the field agree before
    // anything is typed.
    leader_ = 42;
    ApplyCurrent();
  } else if (Is(name, "vLeader")) {
    // An emptied field leaves the previous leader in force.
    if (ReadLeader()) ApplyCurrent();
  } else if (Is(name, "butRemove")) {
    const int32_t item = GetObjectLong("ListTabs");
    if (item < 1 || item > count_) return;
    RemovePositionAt(item);
    tabs_.RemoveTabAt(int16_t(current_));
    // No neighbour is chosen after a removal; the user has to pick a stop again.
    current_ = -1;
    Refill();
    ShowCurrent();
  } else if (Is(name, "butSet")) {
    const int32_t item = GetObjectLong("ListTabs");
    if (item < 1 || item > count_ || !HasStopAt(current_)) return;
    const int32_t p = KeptPixels(GetObjectReal("vPosition"));
    // The target is already occupied, possibly by the chosen stop itself if the value did not
    // change. Nothing is moved; the stop found there becomes the chosen one.
    if (HasStopAt(p)) {
      current_ = p;
      ShowCurrent();
      SysBeep(1);
      return;
    }
    uint32_t stop = 0;
    (void)tabs_.FindTab(int16_t(current_), &stop);
    // The stop was read before this removal so that its kind and leader move with it.
    tabs_.RemoveTabAt(int16_t(current_));
    tabs_.SetTab(MakeTab(int16_t(p), TabKind(stop), TabLeader(stop)));
    // Removal must precede insertion: item refers to the old order, and a full array would refuse
    // the new position.
    RemovePositionAt(item);
    InsertPosition(p);
    current_ = p;
    Refill();
    (void)SetObjectReal("vPosition", document_->Params().PixelsToUnits(p));
    (void)SetObjectLong("ListTabs", IndexOf(p));
  } else if (Is(name, "butAdd")) {
    // A full list is treated like a failed search, so neither tabs_ nor positions_ is touched and
    // the user hears a beep.
    const int32_t p = count_ >= kQZWriteMaxTabs ? -1 : AddPosition(GetObjectReal("vPosition"));
    if (p < 0) {
      SysBeep(1);
      return;
    }
    // Uses kind_ and leader_ as last shown or picked, so adding while a stop is chosen repeats its
    // settings at the new position.
    tabs_.SetTab(MakeTab(int16_t(p), kind_, leader_));
    current_ = p;
    InsertPosition(p);
    Refill();
    ShowCurrent();
  }
}
