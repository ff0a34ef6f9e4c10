// For the plug-in tests: a host that answers the entry codes the package,
// the areas and the design areas send (field counts and names of a table,
// the structure folder, the interface look, alerts, the host's version),
// from tables the test
// fills, and remembers the alerts it was asked to show.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/host/entry_param_block.h"

struct HostField {
  std::string name;
  int16_t type;
};

class PlugInHost {
 public:
  PlugInHost() {
    current_ = this;
    saved_ = gHostEntry;
    gHostEntry = &Entry;
  }
  ~PlugInHost() {
    gHostEntry = saved_;
    current_ = nullptr;
  }
  PlugInHost(const PlugInHost&) = delete;
  PlugInHost& operator=(const PlugInHost&) = delete;

  std::map<int16_t, std::vector<HostField>> tables;
  std::string structureFolder = "C:\\Base";
  int32_t look = 2;
  std::vector<std::string> alerts;
  std::vector<int16_t> codes;
  int32_t version = 1700;
  std::string userName;

  static void Entry(int16_t code, EntryParamBlock* block) {
    PlugInHost* host = current_;
    const int16_t positive = code < 0 ? int16_t(-code) : code;
    host->codes.push_back(positive);
    block->entered = 1;
    block->error = 0;
    switch (positive) {
      case 56:  // what the host says of itself
        block->long2 = host->version;
        block->text[0] = uint8_t(host->userName.size());
        std::memcpy(block->text + 1, host->userName.data(), host->userName.size());
        return;
      case 10: {  // field count
        auto it = host->tables.find(block->first);
        if (it == host->tables.end()) block->error = 4001;
        else block->long1 = intptr_t(it->second.size());
        return;
      }
      case 12: {  // field name and type
        auto it = host->tables.find(block->first);
        if (it == host->tables.end() || block->second < 1 || size_t(block->second) > it->second.size()) {
          block->error = 4003;
          return;
        }
        const HostField& field = it->second[size_t(block->second - 1)];
        block->text[0] = uint8_t(field.name.size());
        std::memcpy(block->text + 1, field.name.data(), field.name.size());
        block->long1 = field.type;
        return;
      }
      case 115: {  // the structure file's folder into the caller's buffer
        char* buffer = reinterpret_cast<char*>(block->long3);
        std::strncpy(buffer, host->structureFolder.c_str(), size_t(block->long4));
        return;
      }
      case 164:
        block->long1 = host->look;
        return;
      case 249: {
        const uint8_t* text = reinterpret_cast<const uint8_t*>(block->long1);
        host->alerts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        return;
      }
      default:
        block->error = kHostCodeNotServed;
    }
  }

 private:
  static inline PlugInHost* current_ = nullptr;
  HostEntryProc saved_ = nullptr;
};
