// Live areas of a framework plug-in (AreaPack.so) in the real host over a
// temporary database, called as the host's area events call them: the
// host's record, its 32-bit private-data long, and its context record for
// event 602.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"

namespace {

constexpr int16_t kAreaPack = 14800;
constexpr int16_t kLetters = 3;

class LiveAreasInHostTest : public PluginOverDatabaseTest {
 protected:
  std::vector<std::string> Plugins() const override { return {std::string(QZ_AREAPACK_DIR) + "/AreaPack"}; }
  int16_t PackageId() const override { return kAreaPack; }
  // Table 3: two fields named "Body_" (text, then BLOB) and a text "Note_".
  void PrepareDatabase() override {
    Handle letters = nullptr;
    ASSERT_EQ(CreateTable(&letters, Rect{0, 0, 40, 80}), 0);
    AppendFieldDescriptor(letters, "Body_", kFieldText, 0);
    AppendFieldDescriptor(letters, "Body_", kFieldBlob, 0);
    AppendFieldDescriptor(letters, "Note_", kFieldText, 0);
    ComputeFieldOffsets(letters);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }

  // One area object of a form as the host keeps it.
  struct HostArea {
    explicit HostArea(const char* objectName) {
      name[0] = uint8_t(std::strlen(objectName));
      std::memcpy(name + 1, objectName, name[0]);
    }
    EventRecord event{};
    Rect rect{10, 20, 110, 220};
    uint8_t name[32] = {};
    int32_t data = 0;  // the host's private-data long
  };

  // The area command (selector 1) with the host's block; answers the log.
  std::string Send(HostArea* area, int16_t kind, intptr_t message = 0, uint32_t ticks = 0,
                   uint16_t modifiers = 0) {
    area->event = EventRecord{};
    area->event.kind = kind;
    area->event.message = message;
    area->event.ticks = ticks;
    area->event.modifiers = modifiers;
    void* block[5] = {&area->event, &area->rect, area->name, &area->data, nullptr};
    const PackageRecord* p = LoadedPackage(kAreaPack);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    EXPECT_TRUE(p && entry);
    if (!p || !entry) return std::string();
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    intptr_t result = -1;
    Handle packageData = nullptr;
    entry(1, block, &packageData, &result);
    SelectResourceFile(kept);
    return Log();
  }
  std::string Log() { return PackExport<const char* (*)()>("AreaPackLog")(); }
};

TEST_F(LiveAreasInHostTest, ContextMakesTheAreaAndTheSetUpCompletesIt) {
  Log();
  HostArea area("Body");
  // The host's context: the area's stored data, a document of the package.
  const uint32_t document[3] = {FourCC("APKD"), 1, 0};
  AreaContext context{};
  context.code = kAreaContextCode;
  context.data = const_cast<uint32_t*>(document);
  context.dataSize = sizeof document;
  EXPECT_EQ(Send(&area, 602, reinterpret_cast<intptr_t>(&context)), "made\nafter create data 12\n");
  // A token in the 32-bit long; this host (above 1666) is asked for 607.
  EXPECT_NE(area.data, 0);
  EXPECT_EQ(area.event.modifiers, 2304);
  const int32_t token = area.data;
  EXPECT_EQ(Send(&area, 607, reinterpret_cast<intptr_t>(&context)), "load table 0 field 0 unbound\n");
  EXPECT_EQ(area.event.modifiers, 1536);

  // The set-up that follows (table in the time, focus in the modifiers)
  // completes the same area: it binds to the last "Body_", the BLOB.
  EXPECT_EQ(Send(&area, 16, 0, kLetters, 1), "load table 3 field 2 bound\n");
  EXPECT_EQ(area.data, token);
  EXPECT_EQ(Send(&area, 70), "save field 2\n");
  // Bound, it closes without being asked.
  EXPECT_EQ(Send(&area, 17), "deleted\n");
  EXPECT_EQ(area.data, 0);
  // The token is stale now: nothing answers it.
  area.data = token;
  EXPECT_EQ(Send(&area, 69), "");
}

TEST_F(LiveAreasInHostTest, SetUpAloneAndDataThatIsNotTheDocument) {
  Log();
  // A text field of the wanted name does not bind; nothing is saved.
  HostArea note("Note");
  EXPECT_EQ(Send(&note, 16, 0, kLetters, 1), "made\nafter create none 0\nload table 3 field 3 unbound\n");
  EXPECT_EQ(Send(&note, 70), "");
  // Stored data of another package, or too short, is not handed over.
  HostArea other("Body");
  const uint32_t foreign[2] = {FourCC("XXXX"), 1};
  AreaContext context{};
  context.code = kAreaContextCode;
  context.data = const_cast<uint32_t*>(foreign);
  context.dataSize = sizeof foreign;
  EXPECT_EQ(Send(&other, 602, reinterpret_cast<intptr_t>(&context)), "made\nafter create none 0\n");
  // A set-up asking for a display-only area replaces the context's area;
  // the context sent again reaches the output area with its data.
  EXPECT_EQ(Send(&other, 16, 0, kLetters, 0), "deleted\noutput after create none 0\nload table 3 field 2 bound\n");
  EXPECT_NE(other.data, 0);
  const uint32_t document[2] = {FourCC("APKD"), 2};
  context.data = const_cast<uint32_t*>(document);
  EXPECT_EQ(Send(&other, 602, reinterpret_cast<intptr_t>(&context)),
            "output after create data 8\nload table 3 field 2 bound\n");
  EXPECT_EQ(other.event.modifiers, 1536);
  EXPECT_EQ(Send(&other, 17), "output deleted\n");
  EXPECT_EQ(other.data, 0);
  // A context event whose record is not the host's context makes nothing.
  HostArea stray("Body");
  uint8_t junk[64] = {1, 2, 3};
  EXPECT_EQ(Send(&stray, 602, reinterpret_cast<intptr_t>(junk)), "");
  EXPECT_EQ(stray.data, 0);
  // Unbound, it is asked and may refuse, unless the close is forced.
  EXPECT_EQ(Send(&note, 17), "asked\n");
  EXPECT_EQ(note.event.message, 122);
  EXPECT_NE(note.data, 0);
  EXPECT_EQ(Send(&note, 17, 130), "told\ndeleted\n");
}

TEST_F(LiveAreasInHostTest, APlugInsPictureBecomesAMetafileThroughTheHost) {
  // 40 x 20 in one colour, recorded as the host records pictures.
  GrafPort port{};
  OpenColorPortRecord(&port);
  const Rect frame{10, 20, 30, 60};
  auto picture = reinterpret_cast<Handle>(OpenPictureRecording(&frame));
  SetClassicForeColor(341);
  PaintRectArea(&frame);
  ClosePictureRecording();
  ClosePortRecord(&port);
  ASSERT_NE(picture, nullptr);
  auto convert = PackExport<int32_t (*)(const uint8_t*, int32_t, uint8_t*, int32_t)>("AreaPackMetafileOf");
  ASSERT_NE(convert, nullptr);
  uint8_t head[64] = {};
  const int32_t handles = LiveHandleCount();
  const int32_t size = convert(reinterpret_cast<const uint8_t*>(*picture), HandleByteSize(picture), head, sizeof head);
  ASSERT_GT(size, 0);
  EXPECT_EQ(LoadLE32(head), 1u) << "the metafile's header record first";
  EXPECT_EQ(std::memcmp(head + 40, " EMF", 4), 0);
  EXPECT_EQ(LoadLE32(head + 48), uint32_t(size));
  EXPECT_EQ(LiveHandleCount(), handles) << "the layer's handles of the conversion are freed";
  // No picture data, no metafile.
  const uint8_t none[2] = {};
  EXPECT_EQ(convert(none, 0, head, sizeof head), 0);
  FreeHandle(picture);
}

}  // namespace
