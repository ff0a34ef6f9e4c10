// For tests of the connection assistant: a network component of protocol
// 2 whose discovery answers the test writes (the rows of each read), whose
// addresses resolve when listed, and that counts its broadcasts.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "network/component/net_component_block.h"

// What the written component answers: the rows of each read, the
// addresses that resolve, and the broadcasts sent.
struct AssistantFakeNet {
  std::deque<std::vector<std::vector<std::string>>> reads;
  std::vector<uint8_t> buffer;
  std::vector<std::string> resolving;
  int32_t broadcasts = 0;
  int32_t opened = 0;
  int32_t closed = 0;
  bool refuseBroadcast = false;  // c_OpenBroadcast gives no handle
};
inline AssistantFakeNet* assistantNet = nullptr;
inline uint8_t assistantNetName[] = "\x0Bthe network";

inline void AssistantFakeEntry(NetComponentBlock* b) {
  AssistantFakeNet& net = *assistantNet;
  b->result = 0;
  switch (b->selector) {
    case c_Init:
      b->context = 1;
      b->name = assistantNetName;
      b->optionValue = 2;
      break;
    case c_OpenBroadcast:
      ++net.opened;
      b->address = net.refuseBroadcast ? 0 : 0x4242;
      if (net.refuseBroadcast) b->result = -1;
      break;
    case c_CloseBroadcast: ++net.closed; break;
    case c_DoBroadcast: ++net.broadcasts; break;
    case c_ReadBroadcast: {
      net.buffer.clear();
      b->buffer = nullptr;
      b->length = 0;
      if (net.reads.empty()) break;
      const std::vector<std::vector<std::string>> rows = net.reads.front();
      net.reads.pop_front();
      for (const auto& row : rows)
        for (const std::string& text : row) {
          net.buffer.push_back(uint8_t(text.size()));
          net.buffer.insert(net.buffer.end(), text.begin(), text.end());
        }
      b->buffer = net.buffer.empty() ? nullptr : net.buffer.data();
      b->length = int32_t(rows.size());
      break;
    }
    case c_FindAddr: {
      if (b->optionCode == kOptionForgetAddress) break;
      const auto* name = static_cast<const uint8_t*>(b->data);
      const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
      const bool found = std::find(net.resolving.begin(), net.resolving.end(), text) != net.resolving.end();
      b->address = found ? 0x5151 : 0;
      b->result = found ? 0 : -10021;
      break;
    }
    default: break;
  }
}

