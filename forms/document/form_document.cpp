/*
 * Reads a form resource into chains of elements, one chain for a page, and gives access to them by
 * page number. Load empties the document, decodes the resource into a separate FormElementPages
 * and moves the result in after the checks have passed, so a refused form leaves an empty page 1
 * and an error code. The current page set here is what PageElements uses for page -1.
 */
#include "forms/document/form_document.h"

#include "forms/elements/form_element.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "foundation/resources/res_access.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {
int32_t gLiveDocuments = 0;
}

FormDocument::FormDocument(int16_t id) : resourceId(id) {
  ++gLiveDocuments;
  FormProperties& p = form_.properties;
  p.eventMask = kOldFormEventMask;
  p.maxWidth = p.maxHeight = 0x7FFF;
  p.fixedWidth = p.fixedHeight = 1;
  // Entry 0 and one empty page: PageCount is the table's size less 1, so two entries count as one
  // page.
  form_.pages.assign(2, nullptr);
}

FormDocument::~FormDocument() { --gLiveDocuments; }

int32_t FormDocument::LiveCount() { return gLiveDocuments; }

void FormDocument::CloseAllPages() { form_.Clear(); }

void FormDocument::Load() {
  CloseAllPages();
  form_.pages.assign(2, nullptr);
  currentPage_ = 1;
  loadError_ = 0;
  // Sets bits 11 and 12 (0x1800) when the option is off. It has to come before the properties are
  // copied into the read below, which starts from them.
  if (!FormEventsOption()) form_.properties.eventMask |= (1u << 11) | (1u << 12);
  bool fromStructure = false;
  Handle resource = FetchFormResource(kFormResourceType, resourceId, &fromStructure);
  // A resource that is not there is no error: LoadError stays 0 and the document keeps its empty
  // page.
  if (resource == nullptr || *resource == nullptr) return;
  FormElementPages read;
  read.properties = form_.properties;
  const bool chunkForm = IsChunkForm(reinterpret_cast<const uint8_t*>(*resource), HandleByteSize(resource));
  // Anything that is neither form is refused: read as records it would only
  // make elements of unrelated bytes.
  const OSErr err = chunkForm ? ReadFormElements(resource, &read, true) : ReadOldFormElements(resource, &read, true);
  if (err != 0 || read.pages.size() < 2) {
    // A damaged form leaves nothing half-read in the document.
    loadError_ = err != 0 ? err : kFormDamaged;
    // Taking back the methods of a refused form: the load's error is the one kept.
    for (int16_t id : read.methodIds) (void)RFRemoveResourceByID(kMethodCodeType, id, true);
    return;
  }
  methodIds.insert(methodIds.end(), read.methodIds.begin(), read.methodIds.end());
  if (!chunkForm && fromStructure) {
    bool unused = false;
    Handle fontTable = FetchFormResource(kFontTableType, resourceId, &unused);
    if (fontTable != nullptr && *fontTable != nullptr) {
      ByteCursor in(reinterpret_cast<const uint8_t*>(*fontTable), HandleByteSize(fontTable), false);
      FontNameTable fonts;
      const OSErr fontErr = DecodeFontTable(in, &fonts);
      if (fontErr != 0) {
        // A damaged font table is as damaged as the form it belongs to.
        loadError_ = fontErr;
        return;
      }
      MapElementFonts(read, fonts);
      read.fonts = fonts;
    }
  }
  // After the swap the loaded chains belong to the document, and the local record is left with the
  // two empty entries.
  std::swap(form_.pages, read.pages);
  form_.properties = read.properties;
  form_.version = read.version;
  form_.fonts = read.fonts;
  for (int i = 0; i < 21; ++i) form_.nameCounters[i] = read.nameCounters[i];
  if (chunkForm) {
    lookNumber = form_.properties.lookNumber;
    lookProc = ResolveLook(lookNumber, 0);
  }
  currentPage_ = 1;
}

FormElement* FormDocument::PageElements(int16_t page) const {
  // Page -1 is replaced before the range check. With a table of 3 entries, pages 0 to 2 are in
  // range and page 3 gives null.
  if (page == -1) page = currentPage_;
  if (page < 0 || size_t(page) >= form_.pages.size()) return nullptr;
  return form_.pages[size_t(page)];
}

void FormDocument::SetCurrentPage(int16_t page) {
  // A page outside the table is ignored and the current page stays; -1 has no special meaning
  // here.
  if (page >= 0 && size_t(page) < form_.pages.size()) currentPage_ = page;
}
