/*
 * Counts the slots whose web process is busy with a connection and compares that with the bounds
 * in webLimits. Both the refusal test and the search for late headers walk the process slots
 * afresh on each call through HoldsWebConnection, so no running counter has to be kept in step.
 * The bounds stay at their defaults until they are set.
 */
#include "web/server/web_connection_limits.h"

#include "shell/shell.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"

namespace {

WebConnectionLimits webLimits = kDefaultWebConnectionLimits;

// A web connection process that holds a connection: busy serving it, not
// waiting in the pool.
const WebConnectionFields* HoldsWebConnection(int16_t slot) {
  const ProcessContext* context = LiveProcessContext(slot);
  if (!context || !context->webFlag || slot == webServer.ServerProcess || context->web.connection == 0) return nullptr;
  const WebConnectionFields* fields = WebFieldsOf(slot);
  // Fields can be null when memory is short; such a process is not counted.
  return fields && !fields->IdleWait ? fields : nullptr;
}

}  // namespace

void ReadWebConnectionLimits() {
  const WebConnectionLimits& d = kDefaultWebConnectionLimits;
  WebConnectionLimits read;
  read.connections = ReadServerIniPositive("WEBCONNECTIONS", d.connections);
  read.connectionsPerAddress = ReadServerIniPositive("WEBCONNECTIONSPERADDRESS", d.connectionsPerAddress);
  read.requestSeconds = ReadServerIniPositive("WEBREQUESTSECONDS", d.requestSeconds);
  SetWebConnectionLimits(read);
}

void SetWebConnectionLimits(const WebConnectionLimits& set) {
  webLimits = set;
  if (webLimits.connections > kWebConnectionsMost) webLimits.connections = kWebConnectionsMost;
  // Runs after the total is capped, so the share follows the final total: 20 connections with 32
  // per address gives 20 per address.
  if (webLimits.connectionsPerAddress > webLimits.connections) webLimits.connectionsPerAddress = webLimits.connections;
}

const WebConnectionLimits& CurrentWebConnectionLimits() { return webLimits; }

uint32_t WebRequestTicks() { return uint32_t(webLimits.requestSeconds) * 60; }

bool WebConnectionOverLimits(uint32_t peer) {
  int32_t all = 0, fromPeer = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    if (!HoldsWebConnection(slot)) continue;
    ++all;
    if (peer != 0 && uint32_t(LiveProcessContext(slot)->web.peer[kPendingWordPeer]) == peer) ++fromPeer;
  }
  // The question is about one more connection, hence >=: with 32 allowed per address, the 33rd is
  // refused. A peer of 0 leaves fromPeer at 0.
  return all >= webLimits.connections || fromPeer >= webLimits.connectionsPerAddress;
}

int32_t CloseLateWebRequests(uint32_t nowTicks) {
  const uint32_t allowed = WebRequestTicks();
  int32_t asked = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    const WebConnectionFields* fields = HoldsWebConnection(slot);
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. With 20
    // seconds allowed, 1200 ticks still pass and 1201 do not.
    if (!fields || !fields->ReadingHeader || nowTicks - fields->HeaderReadStart <= allowed) continue;
    ProcessContext* context = LiveProcessContext(slot);
    // Already asked in an earlier round, so it is neither delayed nor counted again.
    if (context->closeRequested) continue;
    // Its wait on the network ends at the mark; the read then fails and the
    // process closes the connection as for any request it cannot read.
    context->closeRequested = 1;
    DelayProcess(slot, 0);
    ++asked;
  }
  return asked;
}
