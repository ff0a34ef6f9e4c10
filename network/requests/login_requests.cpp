#include "network/requests/login_requests.h"

#include <cstring>

#include "network/component/net_component_block.h"
#include "network/component/net_wrappers.h"
#include "network/requests/login_services.h"
#include "network/requests/login_throttle.h"
#include "network/requests/request_body.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "network/requests/session_tokens.h"
#include "platform/base/endian.h"
#include "platform/base/random_number.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kDesignerAccount = 1;
constexpr int32_t kDesignerNameMax = 30;
constexpr int32_t kDesignerNameMin = 6;
constexpr int16_t kNoUser = -1;

struct LoginBody : LoginFields {
  // The typed password goes no further than this request.
  ~LoginBody() { explicit_bzero(password, sizeof password); }
};

bool ReadLoginBody(LoginBody* login) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  return DecodeLoginBody(body, length, login);
}

bool SameText(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// A user name that carries the password in its odd characters names the
// designer account; the password is still checked for that account.
bool NamesDesigner(ConstStringPtr user, ConstStringPtr password) {
  const int32_t count = user[0] < kDesignerNameMax ? user[0] : kDesignerNameMax;
  if (count < kDesignerNameMin || password[0] != count / 2) return false;
  for (int32_t i = 1; i <= password[0]; ++i) {
    if (password[i] != user[2 * i - 1]) return false;
  }
  return true;
}

void SetProcessName(ConstStringPtr name) {
  uint8_t* target = CurrentProcessContext->name;
  const uint8_t n = name[0] < kProcessNameMax ? name[0] : uint8_t(kProcessNameMax);
  target[0] = n;
  std::memcpy(target + 1, name + 1, n);
}

// Steps of a login with the password system in use; answers the status and
// leaves the user in the context.
int16_t PasswordLogin(const LoginBody& login, bool handshake) {
  const LoginServices& s = InstalledLoginServices();
  RequestBlock& request = CurrentProcessContext->request;
  if (handshake) {
    request.userNumber = kNoUser;
    request.loggedIn = 0;
    return 0;
  }
  int16_t user = kNoUser;
  if (NamesDesigner(login.user, login.password)) {
    user = kDesignerAccount;
  } else if (s.userNumberByName) {
    user = s.userNumberByName(login.user);
  }
  // A name that names nobody waits, costs and answers as a wrong password
  // does, so that the answers do not tell which accounts exist.
  if (!AwaitPasswordTurn(user)) return kLoginWrongPassword;
  const bool right = s.checkUserPassword && s.checkUserPassword(user, login.password) && user != kNoUser;
  NotePasswordResult(user, right);
  if (!right) return kLoginWrongPassword;
  SetProcessName(login.process);
  if (s.setProcessUser) s.setProcessUser(user);
  if (login.api && !(s.apiGroup && s.userInGroup && s.userInGroup(user, s.apiGroup()))) {
    return kLoginApiNotInGroup;
  }
  request.userNumber = user;
  return 0;
}

uint32_t NewWordMask() {
  const ProcessContext* self = CurrentProcessContext;
  if (NcCanEncrypt(self->componentIndex)) return 0;
  return uint32_t(uint16_t(RandomNumber())) * uint32_t(uint16_t(RandomNumber())) | kWordMaskPattern;
}

void EncodeServerHandshake(uint32_t mask, uint8_t* block) {
  const LoginServices& s = InstalledLoginServices();
  HandshakeBlock h{};
  h.platformWord = uint16_t(-1);
  h.version = kHostVersion;
  h.secondVersion = kSecondHostVersion;
  h.wordMask = mask;
  h.settings[0] = compiledModeFlag && s.compiledCodeLoaded && s.compiledCodeLoaded() ? 1 : 0;
  const int32_t script = s.scriptSystem ? s.scriptSystem() : 0;
  h.settings[1] = script >= 0 && script <= 255 ? uint8_t(script) : 0;
  EncodeHandshakeBlock(h, block);
}

}  // namespace

void ServeLogin(int32_t) {
  LoginBody login;
  if (!ReadLoginBody(&login)) {
    ReplyToClient(nullptr, 0, kStatusBadBody);
    return;
  }
  ProcessContext* self = CurrentProcessContext;
  RequestBlock& request = self->request;
  const LoginServices& s = InstalledLoginServices();
  const bool handshake = SameText(login.user, kHandshakeUserName);
  int16_t status = 0;

  request.apiClient = login.api ? 1 : 0;
  const bool apiAllowed = !(s.structureSettings && (s.structureSettings() & kStructureRefusesApiClients));
  if (login.api && !apiAllowed) {
    status = kLoginApiNotAllowed;
    request.userNumber = kNoUser;
  } else {
    std::memcpy(request.stationName, login.station, size_t(login.station[0]) + 1);
    if (s.passwordSystemInUse && s.passwordSystemInUse()) {
      status = PasswordLogin(login, handshake);
      if (status != 0) {
        // A refused login leaves no user behind, not even the one it named.
        request.userNumber = kNoUser;
        if (s.setProcessUser) s.setProcessUser(kNoUser);
      }
    } else {
      SetProcessName(login.process);
      request.loggedIn = 1;
      request.userNumber = 0;
    }
  }
  if (s.refreshAdministration) s.refreshAdministration();

  // A user on the connection gets the token that re-establishing its link
  // must show.
  SessionToken token{};
  const bool withToken = status == 0 && request.userNumber >= 0;
  if (withToken && !IssueSessionToken(self->componentIndex, self->clientKey, &token)) {
    request.userNumber = kNoUser;
    ReplyToClient(nullptr, 0, kStatusNotLoggedIn);
    return;
  }

  if (status == 0 && handshake) {
    uint8_t reply[kHandshakeBlockSize + kSessionTokenSize];
    const uint32_t mask = NewWordMask();
    EncodeServerHandshake(mask, reply);
    std::memcpy(reply + kHandshakeBlockSize, token.bytes, kSessionTokenSize);
    // The block itself goes out unmasked; the mask holds from the next
    // request on.
    request.wordMask = 0;
    ReplyToClient(reply, withToken ? int32_t(sizeof reply) : kHandshakeBlockSize, 0);
    CurrentProcessContext->request.wordMask = int32_t(mask);
    return;
  }
  ReplyToClient(withToken ? token.bytes : nullptr, withToken ? kSessionTokenSize : 0, status);
}

bool WithheldBeforeLogin(int16_t code) {
  switch (code) {
    case RQ_RESOURCE_GET:
    case RQ_RESOURCE_GET_INDEXED:
    case RQ_RESOURCE_CATALOGUE:
    case RQ_RESOURCE_GET_HELD:
    case RQ_STRUCTURE_RESOURCE:
    case RQ_PACKAGE_TABLE:
    case RQ_COMMAND_TABLE:
    case RQ_RESOURCE_ID_OF_NAME:
    case RQ_USER_GROUP_LIST:
    case RQ_STRUCTURE_FILE:
    case RQ_PLUGIN_FOLDER_LIST:
    case RQ_PLUGIN_FILE_GET:
    case RQ_RESOURCE_ID_BY_NAME:
    case RQ_RESOURCE_NAME:
    case RQ_RESOURCE_SET_NAME:
      return true;
    default:
      return false;
  }
}
