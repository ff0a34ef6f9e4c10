// Visiting every object of a loaded form.
#pragma once

#include <vector>

#include "forms/model/form_object.h"
#include "platform/mem/handles.h"

// Visits every object of the form's page chains, entering groups that keep
// their members in a chain of their own; nothing for a handle that heads no
// form, and no members of a group too short to hold its chain.
template <typename Visit>
void ForEachFormObject(Handle header, Visit visit) {
  if (!header || ObjectHead(header)->kind != kObjFormHeader) return;
  const auto* f = ObjectAs<FormHeader>(header);
  std::vector<Handle> work;
  for (int32_t page = 0; page <= f->pageCount; ++page) work.push_back(HandleFromBits(f->pages[page].first));
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    for (; h != nullptr; h = HandleFromBits(ObjectHead(h)->next)) {
      visit(h);
      if (ObjectHead(h)->kind == kObjGroup && HandleByteSize(h) >= int32_t(sizeof(GroupObject)))
        work.push_back(HandleFromBits(ObjectAs<GroupObject>(h)->members));
    }
  }
}
