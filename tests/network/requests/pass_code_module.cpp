// A password module for the tests: identity 4242; user 7 is the current
// user; user 7 is in group 3; entries "Sales" 3 and "Staff" -4; user 1 is
// privileged; a client request is answered with its bytes reversed (status
// 17 when it starts with 0xEE), and each answer is freed by selector 9.
#include <cstdlib>
#include <cstring>

#include "shell/users/password_module.h"

namespace {
int frees = 0;
int opens = 0;
int closes = 0;
}  // namespace

extern "C" int PassTestFrees() { return frees; }
extern "C" int PassTestOpens() { return opens; }
extern "C" int PassTestCloses() { return closes; }

extern "C" int16_t PassMain(PassModuleBlock* b) {
  switch (b->selector) {
    case kPassOpen:
      ++opens;
      b->identity = 4242;
      return 0;
    case kPassClose:
      ++closes;
      return 0;
    case kPassCurrentUser:
      b->first = 7;
      return 0;
    case kPassUserInGroup:
      return b->first == 7 && b->second == 3 ? 0 : 1;
    case kPassEntryCount:
      b->first = 2;
      return 0;
    case kPassEntry: {
      if (b->first < 1 || b->first > 2) return 1;
      const char* name = b->first == 1 ? "Sales" : "Staff";
      auto* text = static_cast<uint8_t*>(b->buffer);
      text[0] = uint8_t(std::strlen(name));
      std::memcpy(text + 1, name, text[0]);
      *static_cast<int16_t*>(b->out) = b->first == 1 ? 3 : -4;
      return 0;
    }
    case kPassPrivileged:
      return b->first == 1 ? 0 : 1;
    case kPassClientRequest: {
      const auto* in = static_cast<const uint8_t*>(b->buffer);
      auto* reply = static_cast<uint8_t*>(std::malloc(size_t(b->first)));
      for (int i = 0; i < b->first; ++i) reply[i] = in[b->first - 1 - i];
      b->out = reply;
      b->second = b->first;
      return in[0] == 0xEE ? 17 : 0;
    }
    case kPassReleaseReply:
      std::free(b->out);
      b->out = nullptr;
      ++frees;
      return 0;
    default:
      return -1;
  }
}
