// The XML document record and its registry: records in the order of the
// parses, the node list's unique mode, and builders released with records.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "web/xml/xml_document_record.h"

namespace {

std::vector<void*>& Released() {
  static std::vector<void*> released;
  return released;
}

TEST(XMLDocumentRecordTest, RecordsKeepTheirOrderNodesStayUniqueAndBuildersGoWithRecords) {
  // The registry lives for the program: so does the memory it comes from.
  static VMemPool pool;
  static VToolboxMemoryMgr manager;
  VMemPool* savedPool = gMemPool;
  VMemoryMgr* savedManager = gMemoryMgr;
  gMemPool = &pool;
  gMemoryMgr = &manager;
  Released().clear();  // a repeated run notes its own builders only
  InstallXMLBuilderReleaser([](void* builder) { Released().push_back(builder); });
  int builderA = 0, builderB = 0, documentA = 0, documentB = 0, root = 0, errors = 0;
  XMLDocumentRegistry* registry = XMLDocumentRegistry::Get();
  const int32_t before = registry->GetCount();
  XMLDocumentRecord* a = registry->RegisterXMLDocument(&builderA, &documentA, &root, &errors);
  XMLDocumentRecord* b = registry->RegisterXMLDocument(&builderB, &documentB, nullptr, &errors);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(registry->GetAt(before + 1), a);
  EXPECT_EQ(registry->GetAt(before + 2), b);
  EXPECT_EQ(a->builder(), &builderA);
  EXPECT_EQ(b->document(), &documentB);
  EXPECT_EQ(b->rootElement(), nullptr);
  // Inserting the root element twice leaves one entry.
  const auto node = reinterpret_cast<uintptr_t>(&root);
  EXPECT_EQ(a->nodes()->Append(node), 1);
  EXPECT_EQ(a->nodes()->Append(node), 1);
  EXPECT_EQ(a->nodes()->GetCount(), 1);
  registry->RemoveRecord(a);
  registry->RemoveRecord(b);
  EXPECT_EQ(registry->GetCount(), before);
  EXPECT_EQ(Released(), (std::vector<void*>{&builderA, &builderB}));
  InstallXMLBuilderReleaser(nullptr);
  gMemPool = savedPool;
  gMemoryMgr = savedManager;
}

}  // namespace
