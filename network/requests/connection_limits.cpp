#include "network/requests/connection_limits.h"

#include "network/component/net_wrappers.h"
#include "network/requests/request_loop.h"
#include "network/tcpip/tcp_component.h"
#include "shell/shell.h"

namespace {

ConnectionLimits limits = kDefaultConnectionLimits;

// A process of the request loop: it serves a connection of a network
// component and its client is still there.
bool ServesClientConnection(const ProcessContext* context) {
  return context->componentIndex > 0 && context->connection != 0 && context->clientKey != kClientGoneKey;
}

bool WaitsForLogin(const ProcessContext* context) { return context->request.userNumber < 0; }

}  // namespace

void ReadConnectionLimits() {
  const ConnectionLimits& d = kDefaultConnectionLimits;
  limits.connectionsPerClient = ReadServerIniPositive("CLIENTCONNECTIONS", d.connectionsPerClient);
  limits.waitingLogins = ReadServerIniPositive("WAITINGLOGINS", d.waitingLogins);
  limits.waitingLoginsPerAddress = ReadServerIniPositive("WAITINGLOGINSPERADDRESS", d.waitingLoginsPerAddress);
  limits.loginSeconds = ReadServerIniPositive("LOGINSECONDS", d.loginSeconds);
  SetConnectionLimits(limits);
}

void SetConnectionLimits(const ConnectionLimits& set) {
  limits = set;
  // Waiting clients never take the sockets that logged-in clients and the
  // server's own listeners need.
  if (limits.waitingLogins > kWaitingLoginsMost) limits.waitingLogins = kWaitingLoginsMost;
  if (limits.waitingLoginsPerAddress > limits.waitingLogins) limits.waitingLoginsPerAddress = limits.waitingLogins;
  SetTcpEmptyLinkBounds(limits.loginSeconds, limits.waitingLogins, limits.waitingLoginsPerAddress);
}

const ConnectionLimits& CurrentConnectionLimits() { return limits; }

bool ConnectionOverLimits(int16_t component, int32_t clientKey) {
  const uint32_t address = NcPeerAddress(clientKey, component);
  int32_t ofClient = 0, waiting = 0, waitingAtAddress = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    const ProcessContext* context = LiveProcessContext(slot);
    if (!context || !ServesClientConnection(context)) continue;
    const bool sameComponent = context->componentIndex == component;
    if (sameComponent && context->clientKey == clientKey) ++ofClient;
    if (!WaitsForLogin(context)) continue;
    ++waiting;
    if (address != 0 && sameComponent &&
        (context->clientKey == clientKey || NcPeerAddress(context->clientKey, component) == address)) {
      ++waitingAtAddress;
    }
  }
  return ofClient >= limits.connectionsPerClient || waiting >= limits.waitingLogins ||
         waitingAtAddress >= limits.waitingLoginsPerAddress;
}

int32_t CloseLateLogins(uint32_t nowTicks) {
  const uint32_t allowed = uint32_t(limits.loginSeconds) * 60;
  int32_t asked = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (!context || !ServesClientConnection(context) || !WaitsForLogin(context)) continue;
    // Not yet past its connection method, or refused by it: not counted.
    if (context->closeRequested || !context->request.acceptedByConnectionMethod) continue;
    if (nowTicks - context->request.acceptTick <= allowed) continue;
    // Its wait on the network ends at the mark; the loop then closes the
    // connection and leaves the client's group as for any close.
    context->closeRequested = 1;
    context->request.loginTimedOut = 1;
    DelayProcess(context->processNumber, 0);
    ++asked;
  }
  return asked;
}
