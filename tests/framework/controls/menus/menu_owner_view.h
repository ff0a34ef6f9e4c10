// For the menu tests: a view that owns commands by number and logs each
// message it hears as "number:value".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"

class MenuOwnerView : public VFrame {
 public:
  MenuOwnerView() : VFrame(nullptr, nullptr) {}
  ~MenuOwnerView() override {
    for (auto& [number, command] : commands) delete command;
  }
  VCommand* GetAttachedObject(int32_t id) override {
    auto found = commands.find(id);
    return found == commands.end() ? nullptr : found->second;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    (void)sender;
    heard.push_back(std::to_string(code) + ":" + std::to_string(value));
    return true;
  }
  VCommand* Add(int32_t number) { return commands[number] = new VCommand(number); }
  std::map<int32_t, VCommand*> commands;
  std::vector<std::string> heard;
};
