#include "platform/base/install_slots.h"
#include "web/xml/xml_document_record.h"

namespace {
XMLBuilderReleaser gReleaser = nullptr;
}  // namespace

static InstallSlot xMLBuilderReleaserSlot("InstallXMLBuilderReleaser", SlotNeed::kRequired);
void InstallXMLBuilderReleaser(XMLBuilderReleaser releaser) {
  xMLBuilderReleaserSlot.Fill(releaser != nullptr);
  gReleaser = releaser;
}

XMLDocumentRecord::XMLDocumentRecord(void* builder, void* document, void* rootElement, void* errorHandler)
    : builder_(builder),
      document_(document),
      rootElement_(rootElement),
      errorHandler_(errorHandler),
      nodes_(new VArrayListOf<uintptr_t>()) {
  if (nodes_) nodes_->SetNoDuplicates(true);
}

XMLDocumentRecord::~XMLDocumentRecord() {
  delete nodes_;
  if (builder_ && gReleaser) gReleaser(builder_);
}

XMLDocumentRegistry* XMLDocumentRegistry::Get() {
  // Made on the first use that finds the framework's memory ready.
  static XMLDocumentRegistry* registry = nullptr;
  if (!registry) registry = new XMLDocumentRegistry();
  return registry;
}

XMLDocumentRecord* XMLDocumentRegistry::RegisterXMLDocument(void* builder, void* document, void* rootElement,
                                                           void* errorHandler) {
  auto* record = new XMLDocumentRecord(builder, document, rootElement, errorHandler);
  if (!record) return nullptr;
  records_.Append(record);
  return record;
}

void XMLDocumentRegistry::RemoveRecord(XMLDocumentRecord* record) {
  const int32_t position = records_.IndexOf(record);
  if (position < 1) return;
  records_.RemoveAt(position, true);
  delete record;
}
