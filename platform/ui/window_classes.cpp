#include "platform/ui/window_classes.h"

#include <memory>
#include <vector>

#include "platform/text/charsets.h"

namespace win {
namespace {

// Classes never move once registered: windows keep a pointer to theirs.
std::vector<std::unique_ptr<WindowClass>>& Classes() {
  static std::vector<std::unique_ptr<WindowClass>> classes;
  return classes;
}

}  // namespace

const WindowClass* FindWindowClass(const char* name) {
  if (!name) return nullptr;
  for (const auto& c : Classes()) {
    if (EqualAnsiIgnoringCase(c->name, name)) return c.get();
  }
  return nullptr;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) return 0;
  if (FindWindowClass(wc->lpszClassName)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->info = *wc;
  c->info.lpszClassName = nullptr;  // the caller's text need not outlive the call
  c->info.lpszMenuName = nullptr;
  Classes().push_back(std::move(c));
  return ATOM(0xC000 + Classes().size());
}

void ForgetWindowClasses() { Classes().clear(); }

}  // namespace win
