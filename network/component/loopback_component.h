// An in-memory network component for tests: each connection is a pair of
// byte queues between the server side (reached through the component's
// entry) and a test that plays the client.
//
// Contract: protocol code kLoopbackProtocol unless set otherwise before
// c_Init. A read that finds too few bytes is pending and completes as soon as
// the client sends enough (or on c_Idle); a connection the client hung up
// fails reads and writes with kLoopbackClosed. c_Close drops a pending read
// without writing its block (its owner has abandoned it). Writes never pend.
// c_WriteBegin keeps its bytes in front of the next c_Write. A pending
// connection is reported once by the c_Listen poll, with the client key as
// the link.
#pragma once

#include <cstdint>
#include <vector>

#include "network/component/net_component_block.h"

constexpr int16_t kLoopbackProtocol = 77;
constexpr int32_t kLoopbackClosed = -10026;

void LoopbackComponentEntry(NetComponentBlock* block);
void LoopbackSetProtocol(int16_t code);
// Everything forgotten (tests call it between cases).
void LoopbackReset();

// The client's side. Connect answers the new connection's number.
int32_t LoopbackConnect(int32_t clientKey);
// The address the option 'padr' answers for a client key (none by default).
void LoopbackSetPeerAddress(int32_t clientKey, uint32_t address);
void LoopbackSend(int32_t connection, const void* data, int32_t length);
// All bytes the server has written and the client has not taken yet.
std::vector<uint8_t> LoopbackReceive(int32_t connection);
bool LoopbackServerClosed(int32_t connection);
// The client hangs up: pending and later reads fail.
void LoopbackHangUp(int32_t connection);
