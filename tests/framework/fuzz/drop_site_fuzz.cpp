// Fuzz target: a drop-site block of any bytes handed over by a plug-in and
// adopted by a site, then used: kinds looked up, matched against a site of
// our own both ways, the site copied, grown, emptied entry by entry.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework_fuzz_world.h"
#include "platform/mem/handles.h"

namespace {

VUniString KindName(const char* text) {
  VUniString name;
  name.SetAnsiCString(text);
  return name;
}

void CheckCounts(const VDropSite& site) {
  FrameworkFuzzMust(site.GetCount() >= 0, "a negative count");
  FrameworkFuzzMust(site.GetCount() <= site.GetCapacity(), "more entries than room");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // An input past 1,048,576 bytes is dropped before FrameworkFuzzBegin, so no measurement is left
  // without its FrameworkFuzzEnd, and the size fits the int32_t it is cast to.
  if (size > 1 << 20) return 0;
  FrameworkFuzzBegin(bytes, size);
  // The site takes this block over, so it is not freed here; if it stayed allocated,
  // FrameworkFuzzEnd would abort.
  auto* block = reinterpret_cast<uint8_t*>(AllocBlock(int32_t(size)));
  FrameworkFuzzMust(block != nullptr, "no memory for the input");
  if (size) std::memcpy(block, bytes, size);
  {
    // The inner scope destroys the sites, strings and array before FrameworkFuzzEnd measures what
    // is still in use.
    VDropSite site(block, true);
    CheckCounts(site);
    VDropSite ours;
    const VUniString text = KindName("TEXT"), file = KindName("FILE");
    ours.AddKind(true, true, &text);
    ours.AddKind(false, true, &file);
    ours.SetFlags(-1);
    for (const VUniString* name : {&text, &file}) {
      const int32_t index = site.FindKind(name);
      // Entries are numbered from 1, so 0 is a valid answer here: no entry has the name.
      FrameworkFuzzMust(index >= 0 && index <= site.GetCount(), "a kind found out of the table");
      site.Provides(name);
      site.Accepts(name);
    }
    ours.AcceptsFrom(&site, -1);
    site.AcceptsFrom(&ours, -1);
    for (int32_t i = 1; i <= site.GetCount(); ++i) {
      VUniString name;
      site.GetKindName(i, &name);
      // Some entry must be found, not necessarily entry i, as two entries of an adopted block may
      // carry the same name.
      FrameworkFuzzMust(site.FindKind(&name) >= 1, "an entry's own name is not found");
    }
    VStringArray names;
    site.ListKinds(true, true, &names);
    FrameworkFuzzMust(names.GetCount() == site.CountMarked(true, true), "listed and counted differ");
    VDropSite copy(site);
    FrameworkFuzzMust(copy.GetCount() == site.GetCount(), "a copy holds another count");
    const int32_t count = site.GetCount();
    // A refused growth is not a failure; the checks inside apply only once the room is there.
    if (site.EnsureCapacity(count + 3)) {
      FrameworkFuzzMust(site.GetCount() == count && site.GetCapacity() >= count + 3, "growing lost entries");
      FrameworkFuzzMust(site.AddKind(true, false, &file), "adding into room answers false");
    }
    while (site.GetCount() > 0) {
      const int32_t before = site.GetCount();
      // An even count loses its last entry and an odd one its first: from 4 entries the indexes
      // removed are 4, 1, 2, 1.
      site.RemoveAt(before % 2 ? 1 : before);
      FrameworkFuzzMust(site.GetCount() == before - 1, "removing an entry did not shorten the table");
    }
    // The table is empty by now, so this asks for an entry that does not exist; CheckCounts then
    // catches a count that fell below zero.
    site.RemoveAt(1);
    CheckCounts(site);
    copy.ClearProvides();
    copy.ClearAccepts();
    // Entries marked neither way (a plug-in's) may stay; no marked one does.
    FrameworkFuzzMust(copy.CountMarked(true, true) == 0, "clearing both roles left marked entries");
  }
  FrameworkFuzzEnd();
  return 0;
}
