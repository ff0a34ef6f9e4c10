#include "engine/structure/structure_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/structure/structure_header.h"
#include "engine_fixture.h"
#include "foundation/resources/res_access.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

class StructureFile : public EngineTest {
 protected:
  std::string NameOf(int16_t table) {
    Str255 name;
    TableName(table, name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
  }
  // Makes the two-table structure "Base.QZB" and closes it.
  void MakeBase() {
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    AddTwoTables();
    ASSERT_EQ(CloseStructureFile(), 0);
  }
  // Opens the file as a plain resource file, lets `damage` change it, and
  // writes the change.
  void Damage(const std::function<void()>& damage) {
    FileSpec spec = Spec("Base.QZB");
    int16_t ref = RFOpenFile(&spec, false, false);
    ASSERT_GT(ref, 0);
    RFUseFile(ref);
    damage();
    RFCloseFile(ref, true);
  }
  // Makes the base, damages it and expects the open refused with `code`,
  // nothing kept open and the file unchanged.
  void ExpectRefused(const char* name, const std::function<void()>& damage, OSErr code) {
    SCOPED_TRACE(name);
    MakeBase();
    Damage(damage);
    std::string before = Bytes("Base.QZB");
    FileSpec spec = Spec("Base.QZB");
    EXPECT_EQ(OpenStructureFile(&spec), code);
    EXPECT_EQ(StructureHeader, nullptr);
    EXPECT_EQ(TableCount(), 0);
    EXPECT_EQ(RFFileCount(), 0);
    EXPECT_EQ(Bytes("Base.QZB"), before);
    std::remove(sandbox_.Path("C/Base.QZB").c_str());
  }
  static Handle Get(ResType type, int16_t id) { return RFGetResource(type, id, true); }
  static Handle TableDescriptorOfId(int16_t table) {
    return Get(kDescriptorType, HeaderDescriptorId(Get(kStructureType, 0), table));
  }
  static void Set16(Handle h, int32_t at, int16_t v) {
    StoreLE16(*h + at, uint16_t(v));
    ASSERT_EQ(0, RFChangedResource(h));
  }
};

TEST_F(StructureFile, TwoTablesSurviveCloseAndReopen) {
  MakeBase();
  FileSpec spec = Spec("Base.QZB");
  ASSERT_EQ(OpenStructureFile(&spec), 0);
  ASSERT_EQ(TableCount(), 2);
  EXPECT_EQ(HeaderTableCount(StructureHeader), 2);
  EXPECT_EQ(NameOf(1), "Table1");
  EXPECT_EQ(NameOf(2), "Table2");
  EXPECT_TRUE(RFResourceExists(kStructureType, 1, true));

  Handle people = TableDescriptorOf(1);
  ASSERT_EQ(DescriptorFieldCount(people), 6);
  EXPECT_EQ(DescriptorTableNumber(people), 1);
  const uint8_t types[] = {kFieldAlpha, kFieldReal, kFieldDate, kFieldText, kFieldBlob, kFieldSubtable};
  const int16_t offsets[] = {0, 2, 12, 18, 18, 18};
  for (int16_t f = 1; f <= 6; ++f) {
    EXPECT_EQ(FieldTypeOf(people, f), types[f - 1]) << f;
    EXPECT_EQ(FieldGet16(people, f, kFieldDataOffset), offsets[f - 1]) << f;
  }
  EXPECT_EQ(DescGet16(people, kDescDataSize), 26);
  EXPECT_EQ((*people)[kDescHasHandles], 1);
  EXPECT_EQ((*people)[kDescHasSubtables], 1);
  EXPECT_EQ(FieldGet16(people, 1, kFieldAlphaLength), 40);

  Handle kids = SubtableDescriptor(people, 6);
  ASSERT_NE(kids, nullptr);
  EXPECT_EQ(DescriptorTableNumber(kids), 0);
  EXPECT_EQ(DescriptorFieldCount(kids), 2);
  EXPECT_EQ(SubtableDescriptor(people, 1), nullptr);
  EXPECT_NE(TableFormList(people), nullptr);

  Handle notes = TableDescriptorOf(2);
  EXPECT_EQ(DescriptorTableNumber(notes), 2);
  EXPECT_EQ(DescGet16(notes, kDescBox + 2), 10);  // the given place is kept
  EXPECT_EQ(TableDescriptorOf(3), nullptr);
  EXPECT_EQ(TableEntryOf(1)->recordCount, -1);
}

TEST_F(StructureFile, NewStructureHasItsDefaults) {
  struct CreationHost : EngineHost {
    int created = 0;
    void StructureCreated() override { ++created; }
  } creation;
  InstallEngineHost(&creation);
  FileSpec spec = Spec("New.QZB");
  ASSERT_EQ(CreateStructureFile(&spec), 0);
  EXPECT_EQ(creation.created, 1);
  EXPECT_EQ(TableCount(), 0);
  EXPECT_EQ(StructureLineHeight, 13);
  EXPECT_EQ(StructureTitleHeight, 16);
  EXPECT_EQ(int32_t(LoadLE32(*StructureHeader + kHeaderAutosave)), kDefaultAutosaveTicks);
  std::string before = Bytes("New.QZB");
  ASSERT_EQ(0, CloseStructureFile());
  // A second creation at the same place leaves the file alone.
  EXPECT_EQ(CreateStructureFile(&spec), -48);
  EXPECT_EQ(StructureHeader, nullptr);
  EXPECT_EQ(creation.created, 1);
  InstallEngineHost(&host_);
}

TEST_F(StructureFile, DamagedStructuresAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"table count past the header", [] { Set16(Get(kStructureType, 0), kHeaderTableCount, 3); }},
      {"negative table count", [] { Set16(Get(kStructureType, 0), kHeaderTableCount, -1); }},
      {"names list too short", [] { ResizeHandle(Get(kTableNamesType, 0), 40); ASSERT_EQ(0, RFChangedResource(Get(kTableNamesType, 0))); }},
      {"definition missing", [] { Set16(Get(kStructureType, 0), HeaderEntryOffset(2), 999); }},
      {"two tables share a definition", [] {
         Handle h = Get(kStructureType, 0);
         Set16(h, HeaderEntryOffset(2), HeaderDescriptorId(h, 1));
       }},
      {"table number mismatch", [] { Set16(TableDescriptorOfId(1), kDescTableNumber, 7); }},
      {"field count past the definition", [] { Set16(TableDescriptorOfId(2), kDescFieldCount, 3); }},
      {"unknown field type", [] {
         Handle d = TableDescriptorOfId(2);
         (*d)[FieldOffset(1) + kFieldTypeByte] = 5;
         ASSERT_EQ(0, RFChangedResource(d));
       }},
      {"field name too long", [] {
         Handle d = TableDescriptorOfId(2);
         (*d)[FieldOffset(1) + kFieldName] = 40;
         ASSERT_EQ(0, RFChangedResource(d));
       }},
      {"subtable definition missing", [] { Set16(TableDescriptorOfId(1), FieldOffset(6) + kFieldSubtableId, 999); }},
      {"subtable is a table", [] {
         Handle h = Get(kStructureType, 0);
         Set16(TableDescriptorOfId(1), FieldOffset(6) + kFieldSubtableId, HeaderDescriptorId(h, 2));
       }},
      {"subtable holding itself", [] {
         Handle people = TableDescriptorOfId(1);
         int16_t subId = FieldGet16(people, 6, kFieldSubtableId);
         Handle sub = Get(kDescriptorType, subId);
         int16_t f = AppendFieldDescriptor(sub, "Loop", kFieldSubtable, 0);
         FieldSet16(sub, f, kFieldSubtableId, subId);
         ASSERT_EQ(0, RFChangedResource(sub));
       }},
  };
  for (const Case& c : cases) ExpectRefused(c.name, c.damage, kStructureDamaged);
}

// A change that leaves the description well formed is caught by the
// structure's check: refused, never read wrong.
TEST_F(StructureFile, AChangedByteOfTheDescriptionIsRefusedByItsCheck) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"a field's alpha length", [] { Set16(TableDescriptorOfId(2), FieldOffset(2) + kFieldAlphaLength, 20); }},
      {"a field's flags", [] {
         Handle d = TableDescriptorOfId(2);
         Set16(d, FieldOffset(1) + kFieldFlags, int16_t(FieldGet16(d, 1, kFieldFlags) ^ kFieldIndexed));
       }},
      {"a table's name", [] {
         Handle names = Get(kTableNamesType, 0);
         (*names)[2] ^= 0x01;
         ASSERT_EQ(0, RFChangedResource(names));
       }},
      {"a subtable's field", [] {
         Handle sub = Get(kDescriptorType, FieldGet16(TableDescriptorOfId(1), 6, kFieldSubtableId));
         Set16(sub, FieldOffset(1) + kFieldAlphaLength, 30);
       }},
      {"the check itself", [] {
         Handle check = Get(kStructureCheckType, 0);
         (*check)[5] ^= 0x10;
         ASSERT_EQ(0, RFChangedResource(check));
       }},
  };
  for (const Case& c : cases) ExpectRefused(c.name, c.damage, kStructureCheckMismatch);
}

TEST_F(StructureFile, AStructureWithoutItsCheckOpensAndGainsItAtTheNextSave) {
  MakeBase();
  Damage([] { ASSERT_EQ(RFRemoveResourceByID(kStructureCheckType, 0, true), 0); });
  FileSpec spec = Spec("Base.QZB");
  ASSERT_EQ(OpenStructureFile(&spec), 0);
  EXPECT_EQ(Get(kStructureCheckType, 0), nullptr);
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  ASSERT_EQ(CloseStructureFile(), 0);
  Damage([] { EXPECT_NE(Get(kStructureCheckType, 0), nullptr); });
  ASSERT_EQ(OpenStructureFile(&spec), 0);
  EXPECT_EQ(TableCount(), 2);
}

TEST_F(StructureFile, NamedStructureIsFoundWithItsExtension) {
  MakeBase();
  FileSpec found;
  auto P = [](const char* s) {
    static Str255 b;
    b[0] = uint8_t(std::strlen(s));
    std::memcpy(b + 1, s, b[0]);
    return b;
  };
  ASSERT_TRUE(LocateNamedStructure(&found, P("Base")));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(found.name + 1), found.name[0]), "Base.QZB");
  EXPECT_TRUE(LocateNamedStructure(&found, P("base.qzb")));
  EXPECT_FALSE(LocateNamedStructure(&found, P("Other")));
  EXPECT_FALSE(LocateNamedStructure(&found, P("")));
}

}  // namespace
