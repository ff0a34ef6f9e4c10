#include "shell/users/login_dialog.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "shell/processes/process_context.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"

uint8_t CurrentPassword[16] = {};
int32_t DefaultUser = 0;

namespace {

constexpr int32_t kLoginNameMax = 30;
constexpr int16_t kRefusedBeepTicks = 8;

void SetCurrentPassword(const uint8_t* text) { std::memcpy(CurrentPassword, text, size_t(text[0]) + 1); }

const uint8_t* LoginAccountBytes(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }

bool HeaderByte(int32_t offset) {
  return StructureHeader && HandleByteSize(StructureHeader) > offset && LoginAccountBytes(StructureHeader)[offset] != 0;
}

// The first live account whose name matches, positive users first; 0 none.
int16_t FirstLiveNamed(ConstStringPtr typed) {
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i)
      if (!AccountDeleted(list[i]) && ComparePStrTextMode1(typed, LoginAccountBytes(list[i]) + kAccountName) == 0)
        return negative ? int16_t(-11 - int32_t(i)) : int16_t(i + 1);
  }
  return 0;
}

void CutText(StringPtr text, uint8_t max) {
  if (text[0] > max) text[0] = max;
}

enum class Outcome { kLoggedIn, kCancelled };

// Runs one form until a right password or a cancel; *user receives the
// account.
Outcome RunLoginForm(bool withList, const uint8_t* presetName, bool nameFixed, int16_t pendingUser,
                     int16_t* user) {
  const ShellDialogServices& d = DialogServices();
  if (!ProcessShowsDialogs() || !d.DlgNew || !d.DlgOpen || !d.DlgModalDialog || !d.DlgGetText)
    return Outcome::kCancelled;
  DialogRecord* record = d.DlgNew();
  if (!record) return Outcome::kCancelled;
  const uint8_t empty[1] = {0};
  if (d.DlgSetText) {
    d.DlgSetText(record, "password", empty);
    if (!withList) d.DlgSetText(record, "username", presetName ? presetName : empty);
  }
  const char* form = withList ? "PassBootList" : "PassBootNoList";
  FormDialog dialog = d.DlgOpen(form, nullptr, 1, 5, 0, record, 0);
  if (!dialog) {
    // No form took the record: it is still ours.
    if (d.DlgFreeRecord) d.DlgFreeRecord(record);
    return Outcome::kCancelled;
  }
  // The live accounts in "listpass", each row carrying its account number,
  // laid out in the open window.
  const bool listShown = withList && d.DlgSetList && d.DlgGetListSelection && d.DlgReleaseList;
  if (listShown) {
    const std::vector<LoginListEntry> list = BuildLoginList();
    std::vector<Str255> texts(list.size());
    std::vector<ConstStringPtr> rows(list.size());
    std::vector<int32_t> references(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      texts[i][0] = uint8_t(std::min<size_t>(list[i].name.size(), 255));
      std::memcpy(texts[i] + 1, list[i].name.data(), texts[i][0]);
      rows[i] = texts[i];
      references[i] = list[i].user;
    }
    d.DlgSetList(record, "listpass", rows.data(), references.data(), int32_t(list.size()));
  }
  (void)nameFixed;  // the form makes a preset name non-enterable
  Outcome outcome = Outcome::kCancelled;
  for (int32_t tries = 0; tries < kLoginDialogTries; ++tries) {
    Str255 hit = {0};
    uint8_t cancelled = 0;
    while (d.DlgModalDialog(dialog, hit, &cancelled, nullptr) == 0 && !cancelled) {
    }
    if (cancelled) break;
    Str255 password = {0};
    d.DlgGetText(dialog, "password", password);
    CutText(password, kPasswordCharsMax);
    int16_t chosen = 0;
    bool right = false;
    if (withList) {
      int32_t reference = 0;
      if (listShown && d.DlgGetListSelection(dialog, "listpass", &reference)) {
        chosen = int16_t(reference);
        right = CheckAccountPassword(chosen, password);
      } else {
        chosen = 0;  // nothing selected: no user
        right = true;
      }
    } else {
      Str255 name = {0};
      d.DlgGetText(dialog, "username", name);
      CutText(name, kLoginNameMax);
      chosen = pendingUser != 0 ? pendingUser : FirstLiveNamed(name);
      right = chosen != 0 && CheckAccountPassword(chosen, password);
    }
    OPENSSL_cleanse(password, sizeof password);
    if (right) {
      *user = chosen;
      outcome = Outcome::kLoggedIn;
      break;
    }
    // A wrong password or an unknown name: a beep, and the dialog stays (its
    // ended state cleared by the next modal round).
    SysBeep(kRefusedBeepTicks);
  }
  if (listShown) d.DlgReleaseList(record, "listpass");
  if (d.DlgClose) d.DlgClose(dialog);
  return outcome;
}

void FinishLogin(int16_t user, bool cancelled, int16_t rememberedUser, const uint8_t* rememberedPassword) {
  ProcessContext* self = CurrentProcessContext;
  if (cancelled) {
    SetCurrentPassword(rememberedPassword);
    if (self) self->request.userNumber = rememberedUser;
    if (rememberedUser != -1) RebuildProcessGroups();
    LoginBarred = 1;
  } else if (user != 0) {
    SetProcessUser(user);
  } else {
    if (self) self->request.userNumber = 0;
    RebuildProcessGroups();
    SetCurrentPassword(reinterpret_cast<const uint8_t*>(""));
  }
  if (self && !cancelled) self->request.fullAccess = user == 1 || PositiveUsers.empty() ? 1 : 0;
}

}  // namespace

std::vector<LoginListEntry> BuildLoginList() {
  std::vector<LoginListEntry> out;
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i) {
      if (AccountDeleted(list[i])) continue;
      const uint8_t* name = LoginAccountBytes(list[i]) + kAccountName;
      out.push_back({std::string(reinterpret_cast<const char*>(name + 1), name[0]),
                     negative ? int16_t(-11 - int32_t(i)) : int16_t(i + 1)});
    }
  }
  if (HeaderByte(kHeaderSortedUsers)) {
    std::stable_sort(out.begin(), out.end(), [](const LoginListEntry& a, const LoginListEntry& b) {
      Str255 pa = {uint8_t(a.name.size())}, pb = {uint8_t(b.name.size())};
      std::memcpy(pa + 1, a.name.data(), a.name.size());
      std::memcpy(pb + 1, b.name.data(), b.name.size());
      return ComparePStrText(pa, pb, kCompareForSort) == 2;  // 2: a before b
    });
  }
  return out;
}

void LoginDialog(uint8_t useDefaultUser) {
  ProcessContext* self = CurrentProcessContext;
  const int16_t rememberedUser = self ? self->request.userNumber : 0;
  if (passwordModuleInUse) {
    if (PassModuleCurrentUser() != 0) {
      SetCurrentPassword(kLoginCancelledMark);
      if (self) self->request.userNumber = rememberedUser;
    }
    return;
  }
  uint8_t rememberedPassword[16];
  std::memcpy(rememberedPassword, CurrentPassword, sizeof rememberedPassword);

  int16_t pendingUser = 0;
  const uint8_t* presetName = nullptr;
  if (useDefaultUser && DefaultUser != 0) {
    SetCurrentPassword(reinterpret_cast<const uint8_t*>(""));
    const int16_t user = int16_t(DefaultUser);
    Handle account = GetUserAccount(user);
    if (!account || LoginAccountBytes(account)[kAccountPassword] == 0) {
      // No password (or no account at all): logged in without a dialog.
      FinishLogin(user, false, rememberedUser, rememberedPassword);
      return;
    }
    pendingUser = user;
    presetName = LoginAccountBytes(account) + kAccountName;
  }
  const bool withList = !HeaderByte(kHeaderAskName) && pendingUser == 0;
  int16_t user = 0;
  Str255 nameCopy = {0};
  if (presetName) std::memcpy(nameCopy, presetName, size_t(presetName[0]) + 1);
  const Outcome outcome = RunLoginForm(withList, presetName ? nameCopy : nullptr, pendingUser != 0, pendingUser, &user);
  if (outcome == Outcome::kLoggedIn && user != 0) SetCurrentPassword(kLoginDoneMark);
  FinishLogin(user, outcome == Outcome::kCancelled, rememberedUser, rememberedPassword);
}

void LoginAtDatabaseOpen() {
  if (passwordModuleInUse) return LoginDialog(1);
  ProcessContext* self = CurrentProcessContext;
  if (self) self->request.fullAccess = 0;
  Handle designer = GetUserAccount(1);
  const bool designerHasPassword = designer && LoginAccountBytes(designer)[kAccountPassword] != 0;
  if (LoginBarred || designerHasPassword) {
    if (self) self->request.userNumber = 0;
    if (LoginBarred) return;
    DefaultUser = ResReadLong(kDefaultUserType, -1, 0);
    LoginDialog(1);
    return;
  }
  // No password system: everybody works with full access.
  if (self) self->request.fullAccess = 1;
  SetCurrentPassword(kNoPasswordSystemMark);
}
