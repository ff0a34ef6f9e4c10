// Fuzz target: the session-bound parts of a request's URL. The input is the
// URL of a request line ("GET <input> HTTP/1.0"): the URL is taken from the
// line (a leading "/%23%23" marker moved behind the path) and decoded, its
// session marker "##session.page?h,v" read and cut off, then its path
// elements walked as the session hand-overs walk them: every element, the
// layout number "a-b" of each, and the list page number (no session: no
// record is touched). Positions only move forward and stay in the URL,
// elements are slices of it, and every handle is back where it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/forms/fuzz/forms_fuzz_world.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "web/http/request_line.h"
#include "web/sessions/web_sessions.h"

namespace {

int32_t FindSession(int32_t number) { return number == 77 ? 3 : 0; }

Handle HandleOf(const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

std::string TextOf(Handle h) { return h && HandleByteSize(h) ? std::string(*h, size_t(HandleByteSize(h))) : ""; }

void WalkElements(Handle url) {
  const std::string text = TextOf(url);
  const int32_t length = int32_t(text.size());
  int32_t position = -1;
  for (int32_t steps = 0; steps <= length + 1; ++steps) {
    const int32_t before = position;
    Handle element = NextUrlSegment(url, &position);
    FormsFuzzMust(element != nullptr, "no element");
    const std::string e = TextOf(element);
    MemDisposeHandle(element);
    FormsFuzzMust(position > before && position <= length, "an element position outside the URL");
    FormsFuzzMust(e.find('/') == std::string::npos && e.size() <= text.size(), "an element that is no slice");
    int32_t layoutAt = before;
    LayoutNumberFromUrl(url, &layoutAt);
    FormsFuzzMust(layoutAt == position, "the layout element ends elsewhere");
    int32_t listAt = before;
    SetListPage(url, &listAt);
    FormsFuzzMust(listAt == position, "the list page element ends elsewhere");
    if (position >= length) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FormsFuzzBegin(bytes, size);
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  Handle line = HandleOf("GET " + input + " HTTP/1.0\r\n");
  for (bool decode : {false, true}) {
    Handle url = GetRequestUrl(nullptr, line, decode);
    FormsFuzzMust(url != nullptr, "no URL");
    const int32_t before = HandleByteSize(url);
    int32_t page = -1, number = -1;
    Point click{0, 0};
    const int32_t index = ParseSessionMarker(url, &page, &click, FindSession, &number);
    FormsFuzzMust(index == 0 || index == 3 || index == -2, "a session index no lookup gave");
    FormsFuzzMust(HandleByteSize(url) <= before, "the marker grew the URL");
    WalkElements(url);
    MemDisposeHandle(url);
  }
  MemDisposeHandle(line);
  FormsFuzzEnd();
  return 0;
}
