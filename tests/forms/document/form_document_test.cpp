#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/resource_byte_order.h"
#include "foundation/resources/swap_templates.h"
#include "framework/root/vmem_pool.h"
#include "language/tokens/method_store.h"
#include "language/tokens/token.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "tests/forms/form_test_bytes.h"

namespace {

// A structure file of our own (resource-file manager) holding the forms and
// the methods they carry.
class CarriedMethods : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\carried.QZS", &spec);  // -43: not made yet, but the FileSpec names it
    ref_ = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
    ASSERT_GT(ref_, 0);
    RFUseFile(ref_);
    StructureFileRefNum = ref_;
  }
  void TearDown() override {
    StructureFileRefNum = 0;
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    if (program_ >= 0) CloseResourceFile(program_);
    gMemPool = nullptr;
  }
  // A method of one empty block with a marker, under a new id.
  int16_t SaveMethod(int16_t marker) {
    TokenStream block = NewTokenStream(0);
    SetTokenStreamMarker(block, marker);
    Handle table = AllocHandle(int32_t(sizeof(Handle)));
    std::memcpy(*table, &block, sizeof(Handle));
    int16_t id = 0;
    EXPECT_EQ(SaveFormCCQZ(ref_, &id, table, 1, kHead), 0);
    int16_t count = 1;
    MemDisposeHandleList(&table, &count);
    return id;
  }
  // Page 1: a group holding a variable with the method and a box.
  std::vector<uint8_t> FormWithMethod(int16_t method, bool carry) {
    FormElementPages form;
    form.pages.assign(2, nullptr);
    auto* group = new GroupElement(nullptr);
    SetP(group->name, "Group");
    AppendElement(&form.pages[1], group, nullptr);
    auto* variable = new VariableElement(nullptr);
    SetP(variable->variableName, "vTotal");
    variable->methodId = method;
    AppendElement(&group->firstMember, variable, group);
    auto* box = new RectElement(nullptr);
    SetP(box->name, "Box");
    AppendElement(&group->firstMember, box, group);
    Handle h = nullptr;
    EXPECT_EQ(WriteFormElements(form, &h, carry), 0);
    std::vector<uint8_t> b = Bytes(h);
    FreeHandle(h);
    return b;
  }
  void AddForm(int16_t id, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(RFAddResource(HandleOf(bytes), kFormResourceType, id), 0);
  }
  static bool Holds(const std::vector<uint8_t>& bytes, const char* id) {
    return std::search(bytes.begin(), bytes.end(), id, id + 4) != bytes.end();
  }
  static constexpr uint8_t kHead[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  VMemPool pool_;
  int16_t ref_ = 0;
  int16_t program_ = -1;  // the program's resources, for a test that needs its swap templates
};

TEST_F(CarriedMethods, MethodsTravelWithTheFormAndComeBackUnderNewIds) {
  const int16_t method = SaveMethod(12);
  ASSERT_GT(method, 0);
  EXPECT_FALSE(Holds(FormWithMethod(method, false), "ZQCC"));
  const std::vector<uint8_t> carried = FormWithMethod(method, true);
  ASSERT_TRUE(Holds(carried, "ZQCC"));
  AddForm(300, carried);

  FormDocument document(300);
  document.Load();
  ASSERT_EQ(document.LoadError(), 0);
  auto* group = dynamic_cast<GroupElement*>(document.PageElements(1));
  ASSERT_NE(group, nullptr);
  auto* variable = dynamic_cast<VariableElement*>(group->firstMember);
  ASSERT_NE(variable, nullptr);
  ASSERT_EQ(document.methodIds.size(), 1u);
  EXPECT_EQ(variable->methodId, document.methodIds[0]);
  EXPECT_NE(variable->methodId, method);
  EXPECT_NE(variable->methodId, 0);
  // The box after it has no method: nothing else was added.
  EXPECT_NE(group->firstMember->next, nullptr);

  int16_t count = 0;
  uint8_t head[8] = {};
  Handle table = LoadFormCCQZ(variable->methodId, &count, head);
  ASSERT_NE(table, nullptr) << LastOSError;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::memcmp(head, kHead, 8), 0);
  EXPECT_EQ(TokenStreamMarker(reinterpret_cast<Handle*>(*table)[0]), 12);
  MemDisposeHandleList(&table, &count);

  // Written again with its methods, the document carries the new method.
  Handle again = nullptr;
  ASSERT_EQ(document.Write(&again, true), 0);
  EXPECT_TRUE(Holds(Bytes(again), "ZQCC"));
  FreeHandle(again);
}

// A chunk as a big-endian machine writes it.
void BigChunk(ByteSink& out, const char* id, const std::vector<uint8_t>& data) {
  out.Raw(id, 4);
  out.I32(int32_t(data.size()));
  if (!data.empty()) out.Raw(data.data(), int32_t(data.size()));
  out.PadEven();
}

TEST_F(CarriedMethods, AMethodFromAFormOfTheOtherOrderIsConverted) {
  program_ = OpenProgramResources();
  ASSERT_GE(program_, 0);
  FileSpec folder;
  (void)SpecFromNativePath("C:\\carried.QZS", &folder);  // -43: not made yet, but the FileSpec names it
  ASSERT_EQ(LoadSwapTemplates(&folder), 0);
  const int16_t method = SaveMethod(12);
  Handle code = RFGetResource(kMethodCodeType, method, true);
  ASSERT_NE(code, nullptr);
  std::vector<uint8_t> carried = Bytes(code);
  ASSERT_EQ(SwapResourceToFile(kMethodCodeType, reinterpret_cast<Ptr>(carried.data()), int32_t(carried.size())), 1);

  ByteSink variable(true);
  variable.I16(0), variable.I16(0), variable.I16(20), variable.I16(80);
  variable.U8(1), variable.U8(0);  // the entry bytes, exchanged
  variable.I16(0), variable.I16(0), variable.I16(0);
  variable.U8(0), variable.U8(0);  // empty format, padded
  variable.U8(8), variable.Raw("\x02vA\0\0\0\0\0", 8);
  variable.I32(0), variable.I32(0);
  for (int i = 0; i < 10; ++i) variable.U8(0);
  ByteSink members(true);
  members.Raw("OBJG", 4);
  BigChunk(members, "VAR ", variable.Bytes());
  BigChunk(members, "CCQZ", carried);
  ByteSink body(true);
  body.Raw("LAYO", 4);
  BigChunk(body, "Vers", {0, 3});
  BigChunk(body, "PAG#", {0, 1});
  BigChunk(body, "PAGE", {0, 0});
  BigChunk(body, "GRUP", {0, 0, 0, 0, 0, 40, 0, 90});
  BigChunk(body, "FORM", members.Bytes());
  BigChunk(body, "PAGE", {0, 1});
  ByteSink form(true);
  BigChunk(form, "FORM", body.Bytes());
  AddForm(310, form.Bytes());

  FormDocument document(310);
  document.Load();
  ASSERT_EQ(document.LoadError(), 0);
  auto* group = dynamic_cast<GroupElement*>(document.PageElements(1));
  ASSERT_NE(group, nullptr);
  auto* v = dynamic_cast<VariableElement*>(group->firstMember);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(+v->entryByte1, 0);
  EXPECT_EQ(+v->entryByte2, 1);
  ASSERT_EQ(document.methodIds.size(), 1u);
  int16_t count = 0;
  uint8_t head[8] = {};
  Handle table = LoadFormCCQZ(v->methodId, &count, head);
  ASSERT_NE(table, nullptr) << LastOSError;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::memcmp(head, kHead, 8), 0);
  EXPECT_EQ(TokenStreamMarker(reinterpret_cast<Handle*>(*table)[0]), 12);
  MemDisposeHandleList(&table, &count);
}

TEST_F(CarriedMethods, ADamagedMethodRefusesTheFormAndAddsNothing) {
  const int16_t method = SaveMethod(3);
  std::vector<uint8_t> bytes = FormWithMethod(method, true);
  // The method's block count (after the chunk head and the 8-byte head) is
  // raised so that its blocks run past the chunk.
  auto at = std::search(bytes.begin(), bytes.end(), "ZQCC", "ZQCC" + 4);
  ASSERT_NE(at, bytes.end());
  const size_t count = size_t(at - bytes.begin()) + 8 + 8;
  bytes[count] = 9;
  AddForm(301, bytes);
  const int16_t methodsBefore = RFCountResources(kMethodCodeType, 0);

  const int32_t handles = LiveHandleCount();
  {
    FormDocument document(301);
    document.Load();
    EXPECT_NE(document.LoadError(), 0);
    EXPECT_EQ(document.PageElements(1), nullptr);
    EXPECT_TRUE(document.methodIds.empty());
  }
  EXPECT_EQ(RFCountResources(kMethodCodeType, 0), methodsBefore);
  EXPECT_EQ(LiveHandleCount(), handles);

  // A missing method fails the write with its error, not in silence.
  FormElementPages form;
  form.pages.assign(2, nullptr);
  auto* group = new GroupElement(nullptr);
  AppendElement(&form.pages[1], group, nullptr);
  auto* variable = new VariableElement(nullptr);
  variable->methodId = 31000;
  AppendElement(&group->firstMember, variable, group);
  Handle h = nullptr;
  EXPECT_NE(WriteFormElements(form, &h, true), 0);
  EXPECT_EQ(h, nullptr);
}

}  // namespace
