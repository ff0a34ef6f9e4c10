// For tests of dialogs on host forms: the recording host answers the dialog
// codes (a new dialog record, opening, the modal loop from a script of hits,
// the user value, the dialog option), an open-dialog list is installed, and
// a dialog subclass logs its virtual operations and runs test code in them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "tests/framework/core/host/host_call_fixture.h"

// One answer of the modal loop (entry code 203).
struct Hit {
  std::string name;
  uint8_t finished;
  uint8_t cancelled;
};

class TestDialog : public VDialQZ {
 public:
  TestDialog(VDialogOwner* owner, std::vector<std::string>* log, const char* form = "Form")
      : VDialQZ(owner, form), log_(log) {}
  ~TestDialog() override { log_->push_back("deleted"); }

  bool prepare = true;
  bool load = true;
  std::deque<bool> acceptAnswers;  // Accept's answers in turn; true after
  std::function<void(TestDialog*)> onLoad;
  std::function<void(TestDialog*, const std::string&)> onHit;
  std::function<VDialogArea*(const char*)> makeArea;

 protected:
  bool PrepareDialog() override { return Note("prepare"), prepare; }
  bool LoadValues() override {
    Note("load");
    if (onLoad) onLoad(this);
    return load;
  }
  bool SaveValues() override { return Note("save"), true; }
  void Closing() override { Note("closing"); }
  void SpareOperation() override { Note("spare"); }
  void ObjectHit(const char* name, int16_t option) override {
    Note("hit " + std::string(name) + " " + std::to_string(option));
    if (onHit) onHit(this, name);
  }
  bool Accept(const char* name, int16_t) override {
    Note("accept " + std::string(name));
    if (acceptAnswers.empty()) return true;
    bool answer = acceptAnswers.front();
    acceptAnswers.pop_front();
    return answer;
  }
  bool Cancel(const char* name, int16_t) override { return Note("cancel " + std::string(name)), true; }
  VDialogArea* AreaObjectFor(const char* name, int32_t event) override {
    return makeArea ? makeArea(name) : nullptr;
  }
  void OnEvent14(const char* name, int16_t option) override {
    Note("event14 " + std::string(name) + " " + std::to_string(option));
  }
  void OnCommand3() override { Note("command3"); }
  void OnCommand(int32_t group, int32_t number) override {
    Note("command " + std::to_string(group) + " " + std::to_string(number));
  }
  void OnClick4(const char* name, int16_t, Point where, uint16_t modifiers) override {
    Note("click4 " + std::string(name) + " " + std::to_string(where.h) + "," + std::to_string(where.v) + " " +
         std::to_string(modifiers));
  }
  void OnKey17(const EventRecord*) override { Note("key17"); }

 private:
  void Note(const std::string& entry) { log_->push_back(entry); }
  std::vector<std::string>* log_;
};

class DialogTest : public HostCallTest {
 protected:
  static constexpr intptr_t kRecord = 0x5100;

  void SetUp() override {
    HostCallTest::SetUp();
    savedList_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    const std::vector<int16_t> plain = {202, 204, 208, 210, 212, 213, 221, 223, 224, 225, 226, 227, 230, 232,
                                        233, 235, 236, 239, 240, 241, 243, 244, 245, 246, 247, 251, 252, 253,
                                        260, 263, 308, 327, 328, 329, 330, 331, 332, 336, 337, 338, 340, 341,
                                        358, 359, 363, 393, 397, 406, 408, 409, 416, 425, 428, 529, 553};
    for (int16_t code : plain) host_.answers[code] = [](EntryParamBlock*) {};
    host_.answers[200] = [](EntryParamBlock* b) { b->long1 = kRecord; };
    host_.answers[201] = [this](EntryParamBlock* b) {
      if (refuseOpen) b->error = 1;
    };
    host_.answers[258] = [this](EntryParamBlock* b) { userValues[b->long1] = b->long2; };
    host_.answers[259] = [this](EntryParamBlock* b) { b->long2 = userValues[b->long1]; };
    host_.answers[262] = [](EntryParamBlock* b) { b->long2 = 0; };
    host_.answers[234] = [this](EntryParamBlock* b) { b->long2 = option; };
    host_.answers[203] = [this](EntryParamBlock* b) {
      Hit hit = script.empty() ? Hit{"", 1, 1} : script.front();
      if (!script.empty()) script.pop_front();
      PutP(b->text2, hit.name.c_str());
      b->flag2 = hit.finished;
      b->flag = hit.cancelled;
    };
  }
  void TearDown() override {
    gOpenDialogs = savedList_;
    HostCallTest::TearDown();
  }

  // The codes sent from the call numbered `from` on.
  std::vector<int16_t> CodesFrom(size_t from) const {
    std::vector<int16_t> all = host_.SentCodes();
    return std::vector<int16_t>(all.begin() + int32_t(from), all.end());
  }
  // The last block sent with the code.
  const EntryParamBlock* LastBlock(int16_t code) const {
    for (auto it = host_.calls.rbegin(); it != host_.calls.rend(); ++it) {
      if (it->sentCode == code || it->sentCode == -code) return &it->block;
    }
    return nullptr;
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedList_ = nullptr;
  std::map<intptr_t, intptr_t> userValues;
  std::deque<Hit> script;
  int16_t option = 0;
  bool refuseOpen = false;
  std::vector<std::string> log;
};
