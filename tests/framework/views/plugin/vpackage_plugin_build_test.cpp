// The package of a plug-in library: made from the host's init words and its
// own resource file, it answers the host's version, counts its resources
// from the 'QBNX' data, and sends each selector to the package events, the
// area routing (the commands its list marks) or its commands.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/plugin/vpackage.h"
#include "platform/tbx/events.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/views/plugin/plugin_fixture.h"

namespace {

// Records where each selector went.
class CountingPackage : public VPackage {
 public:
  using VPackage::VPackage;
  void DoCommand(int32_t selector, void*, intptr_t*) override { log.push_back("command " + std::to_string(selector)); }
  void HandleAreaEvent(int32_t selector, AreaEventBlock*) override { log.push_back("area " + std::to_string(selector)); }
  // Data and length are filled in even when the answer is false, so the zeros that the test
  // expects after a refusal must come from the dispatch.
  bool ProvideClientData(int32_t key, int16_t key16, void** data, int32_t* length) override {
    *data = &provided;
    *length = 99;
    return key == 7 && key16 == 2;
  }
  // The mark " ours" is added when the pointer is the address of `provided`, which proves that the
  // pointer itself went through, not just some data.
  void ReceiveClientData(int32_t key, int16_t key16, void* data, int32_t length) override {
    log.push_back("receive " + std::to_string(key) + " " + std::to_string(key16) + " " +
                  std::to_string(length) + (data == &provided ? " ours" : ""));
  }
  std::vector<std::string> log;
  int32_t provided = 0;
};

// Makes string list data: a two-byte count with the high byte first, then each text after its
// length byte. {"One", "Two"} gives 0, 2, 3, "One", 3, "Two". The count's high byte is fixed at 0
// and the lengths are single bytes, so 255 texts of 255 bytes are the limit.
std::vector<uint8_t> StringList(const std::vector<std::string>& texts) {
  std::vector<uint8_t> bytes = {0, uint8_t(texts.size())};
  for (const std::string& t : texts) {
    bytes.push_back(uint8_t(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
  }
  return bytes;
}

class PackagePlugInBuildTest : public PlugInTest {
 protected:
  // A plug-in's resource file: 'QBNX' 14960 counting from `base` (bytes
  // 8-9), and the command list at that base.
  VResFile* PlugInFile(int16_t base, const std::vector<std::string>& commands) {
    VStr<255> path;
    path.AppendCStringAs("C:\\Sheets2", kCharSetAnsi);
    // The fixture keeps one file and deletes it in TearDown. A second call replaces the pointer,
    // so a test that calls this again has to delete the first file before.
    file_ = new VResFile(&path, true);
    VStr<255> name;
    name.AppendCStringAs("Sheets2", kCharSetAnsi);
    // The base is stored with its high byte first: 14970 is 0x3A7A, so bytes 8 and 9 are 0x3A and
    // 0x7A.
    const uint8_t package[10] = {0, 0, 0, 0, 0, 0, 0, 0, uint8_t(uint16_t(base) >> 8), uint8_t(base)};
    // The resource's own id, 14960, differs from the base inside it, so a package that reports
    // 14970 has read the data and not the id.
    file_->AddResource(FourCC("QBNX"), 14960, &name, package, sizeof package);
    const std::vector<uint8_t> list = StringList(commands);
    file_->AddResource(FourCC("STR#"), base, nullptr, list.data(), int32_t(list.size()));
    return file_;
  }
  // The tests' local packages are already destroyed when this runs. Deleting a null file_ does
  // nothing, which the version test relies on.
  void TearDown() override {
    delete file_;
    PlugInTest::TearDown();
  }
  Sandbox sandbox_;
  VResFile* file_ = nullptr;
};

TEST_F(PackagePlugInBuildTest, MarkedCommandsAreAreaCommandsAndTheRestCommands) {
  int32_t answer = 0;
  CountingPackage package(0xF0010706u, &answer, PlugInFile(14970, {"One", "_Two", "Three", "Four", "%Five", "Six"}));
  EXPECT_EQ(package.GetResourceId(), 14970);
  EXPECT_EQ(AsText(*package.GetPackageName()), "Sheets2");
  const int16_t* list = package.GetAreaCommands();
  ASSERT_NE(list, nullptr);
  // Commands are numbered from 1, so the texts that begin with "_" and "%" are 2 and 5. The third
  // element read is the 0 that ends the list.
  EXPECT_EQ(std::vector<int16_t>(list, list + 3), (std::vector<int16_t>{2, 5, 0}));
  AreaObject object("A", 0, 0, 10, 10);
  // PackageDispatch takes the block with the host's own record type, so the block is pointed at an
  // EventRecord in place of the one AreaObject holds.
  EventRecord host{};
  object.block.record = reinterpret_cast<AreaEventRecord*>(&host);
  for (int32_t selector : {5, 3, 2, 1}) package.PackageDispatch(selector, &object.block, nullptr);
  EXPECT_EQ(package.log, (std::vector<std::string>{"area 5", "command 3", "area 2", "command 1"}));
}

TEST_F(PackagePlugInBuildTest, AnUnmarkedListGivesNoAreaCommands) {
  int32_t answer = 0;
  CountingPackage package(0xF0010706u, &answer, PlugInFile(14970, {"One", "Two"}));
  // Without marks there is no list, not an empty one, so IsAreaCommand has to cope with null.
  EXPECT_EQ(package.GetAreaCommands(), nullptr);
  EXPECT_FALSE(package.IsAreaCommand(1));
}

TEST_F(PackagePlugInBuildTest, OnlyAHostOfVersion0x600OrLaterGetsTheVersionAnswer) {
  struct Case {
    uint32_t hostVersion;
    int32_t answer;
  };
  // The cases fit a signed comparison of the low 16 bits: 0xF0010706 counts as 0x0706 and passes,
  // 0x600 is the first to pass, 0x05FF is just below, and 0xFFFF counts as -1 and gets no answer.
  for (const Case& c : {Case{0xF0010706u, 0x660}, Case{0x600, 0x660}, Case{0x05FF, 0}, Case{0xFFFF, 0}}) {
    int32_t answer = 0;
    CountingPackage package(c.hostVersion, &answer, PlugInFile(14970, {"One"}));
    EXPECT_EQ(answer, c.answer) << std::hex << c.hostVersion;
    // The next round makes its file at the same path, so this one goes first; the null keeps
    // TearDown from deleting it twice.
    delete file_;
    file_ = nullptr;
  }
}

TEST_F(PackagePlugInBuildTest, ClientDataSelectorsCarryTheKeysAndAnswer) {
  int32_t answer = 0;
  CountingPackage package(0xF0010706u, &answer, PlugInFile(14970, {"One"}));
  // Ten bytes without padding: the key at 0, the short key at 4, the length at 6. The length is
  // not aligned to 4, hence memcpy and not a struct.
  auto block = [](int32_t key, int16_t key16, int32_t length) {
    std::vector<uint8_t> b(10);
    std::memcpy(&b[0], &key, 4);
    std::memcpy(&b[4], &key16, 2);
    std::memcpy(&b[6], &length, 4);
    return b;
  };
  auto lengthOf = [](const std::vector<uint8_t>& b) {
    int32_t length;
    std::memcpy(&length, &b[6], 4);
    return length;
  };
  // Refused: both the length and the result become 0.
  std::vector<uint8_t> refused = block(8, 2, 55);
  // 1234 here and 55 in the block are not zero, so the zeros below show that both were written.
  intptr_t result = 1234;
  package.PackageDispatch(kPackageProvideClientData, refused.data(), &result);
  EXPECT_EQ(lengthOf(refused), 0);
  EXPECT_EQ(result, 0);
  std::vector<uint8_t> given = block(7, 2, 0);
  package.PackageDispatch(kPackageProvideClientData, given.data(), &result);
  EXPECT_EQ(lengthOf(given), 99);
  // `result` keeps this address for the next call, where it is the incoming data; that is why the
  // log line there ends in "ours".
  EXPECT_EQ(result, reinterpret_cast<intptr_t>(&package.provided));
  // Received data comes by the result slot, its length at +6.
  std::vector<uint8_t> received = block(3, 4, 12);
  package.PackageDispatch(kPackageReceiveClientData, received.data(), &result);
  EXPECT_EQ(package.log, (std::vector<std::string>{"receive 3 4 12 ours"}));
}

TEST_F(PackagePlugInBuildTest, AreaUserFilesAreSharedByAreaNumberAndMadeInTheirFolder) {
  sandbox_.WriteFile("C/Base/Base.4DB", "");
  // With a closing backslash here, without one in the package tests; the folder of the user files
  // is found below it as C:\Base\Sheets Users.
  host_.structureFolder = "C:\\Base\\";
  host_.userName = "Ada";
  // The user's name comes from the host through the bridge.
  auto* bridge = new VHostBridge(&PlugInHost::Entry);
  int32_t answer = 0;
  CountingPackage package(0xF0010706u, &answer, PlugInFile(14970, {"One"}));
  VStr<255> folder;
  folder.AppendCStringAs("Sheets Users", kCharSetAnsi);
  VResFile* first = package.OpenAreaUserFile(3, &folder);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(sandbox_.Path("C/Base/Sheets Users")));
  bool named = false;  // the file is the user's, whatever extension the layer adds
  for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("C/Base/Sheets Users")))
    named = named || entry.path().filename().string().rfind("Ada", 0) == 0;
  EXPECT_TRUE(named);
  EXPECT_EQ(package.OpenAreaUserFile(3, &folder), first);
  VResFile* other = package.OpenAreaUserFile(4, &folder);
  EXPECT_NE(other, first);
  // The first release leaves the shared file open; the second closes it.
  package.ReleaseAreaUserFile(first);
  // Two opens and one release leave one use, so the same file comes back. This makes two uses
  // again, and the next two releases bring them to none.
  EXPECT_EQ(package.OpenAreaUserFile(3, &folder), first);
  package.ReleaseAreaUserFile(first);
  package.ReleaseAreaUserFile(first);
  package.ReleaseAreaUserFile(other);
  package.ReleaseAreaUserFile(first);  // unknown by now: ignored

  // A plain file where the folder should be: no folder, no file.
  sandbox_.WriteFile("C/Base/Blocked", "");
  VStr<255> blocked;
  blocked.AppendCStringAs("Blocked", kCharSetAnsi);
  EXPECT_EQ(package.OpenAreaUserFile(5, &blocked), nullptr);
  delete bridge;
}

// A live area that logs "<name> <kind>" and, made offscreen, its closing.
class LoggedArea : public VPlugIn {
 public:
  LoggedArea(AreaEventBlock* block, const std::string& tag, std::vector<std::string>* log)
      : VPlugIn(nullptr, nullptr, block), tag_(tag), log_(log) {}
  ~LoggedArea() override { log_->push_back(tag_ + " deleted"); }
  void HandleAreaEvent(AreaEventBlock* block) override {
    // The slot has to hold this area's address while it gets an event, also when the package sends
    // the event because of another area; otherwise the log line ends in " foreign slot" and the
    // comparison fails.
    log_->push_back(tag_ + " " + std::to_string(block->record->kind) +
                    (*block->privateData == reinterpret_cast<intptr_t>(this) ? "" : " foreign slot"));
    VPlugIn::HandleAreaEvent(block);
  }
  void Close() override {
    log_->push_back(tag_ + " closed");
    VPlugIn::Close();
  }

 private:
  std::string tag_;
  // The log belongs to the package, and the destructor writes to it, so the areas have to be
  // deleted while the package still exists.
  std::vector<std::string>* log_;
};

class RoutingPackage : public VPackage {
 public:
  using VPackage::VPackage;
  // The tag is the object's name, a length byte followed by the characters.
  VPlugIn* NewLiveArea(int32_t, AreaEventBlock* block) override {
    return new LoggedArea(block, std::string(reinterpret_cast<const char*>(block->name + 1), block->name[0]), &log);
  }
  // A negative answer shows that the sign survives the way through the record.
  int32_t QueryArea(int32_t selector) override { return selector == 1 ? -5 : 0; }
  void OffscreenAreasClosed(int32_t count) override { log.push_back("closed " + std::to_string(count)); }
  std::vector<std::string> log;
};

class PackageRoutingTest : public PackagePlugInBuildTest {
 protected:
  // Made on first use and then kept, so PlugInFile runs once per test. The underscore marks
  // command 1 as an area command, which lets PackageDispatch(1, ...) reach the areas.
  RoutingPackage* Package() {
    if (!package_) package_ = new RoutingPackage(0xF0010706u, &answer_, PlugInFile(14970, {"_Area"}));
    return package_;
  }
  // The package goes first, since it works with the file that the base TearDown deletes.
  void TearDown() override {
    delete package_;
    PackagePlugInBuildTest::TearDown();
  }
  // Calls HandleAreaEvent directly with AreaObject's own record; the tests of the host's record go
  // through PackageDispatch.
  void Send(AreaObject* object, int16_t kind, intptr_t message = 0, int16_t modifiers = 0) {
    Package()->HandleAreaEvent(1, object->Event(kind, message, 0, modifiers));
  }
  std::vector<std::string>& Log() { return Package()->log; }

  RoutingPackage* package_ = nullptr;
  int32_t answer_ = 0;
};

TEST_F(PackageRoutingTest, LiveAreasAreMadeActivatedAndClosedThroughTheLists) {
  AreaObject first("A", 0, 0, 60, 60), second("B", 80, 0, 140, 60);
  // Modifiers 1 with message 0 is what asks for a live area.
  Send(&first, kAreaCreated, 0, 1);
  Send(&second, kAreaCreated, 0, 1);
  ASSERT_NE(first.Area(), nullptr);
  EXPECT_EQ(Package()->AreaListOf(first.Area()), kAreaListLive);
  EXPECT_EQ(Package()->AreaCount(kAreaListLive), 2);

  Send(&first, kAreaMouseDown);
  Log().clear();
  // Each area sees its own slot in the events sent to it on the way.
  Send(&second, kAreaMouseDown);
  // The click on B first takes activation from A (22), then gives it to B (21), and after that
  // arrives as the click itself (1).
  EXPECT_EQ(Log(), (std::vector<std::string>{"A 22", "B 21", "B 1"}));
  Log().clear();
  Send(&first, kAreaWheel);
  // A wheel event on an area that is not active moves the activation too, before the event is
  // passed on.
  EXPECT_EQ(Log(), (std::vector<std::string>{"B 22", "A 21", "A 39"}));
  EXPECT_EQ(Package()->GetActiveArea(), first.Area());

  // A slot that names no area of the lists gets nothing.
  AreaObject stranger("C", 0, 0, 10, 10);
  // The slot is not zero but holds the address of something that is no area, so the package must
  // compare it with its lists before using it.
  stranger.slot = reinterpret_cast<intptr_t>(&stranger);
  Log().clear();
  Send(&stranger, kAreaUpdate);
  EXPECT_TRUE(Log().empty());

  Send(&first, kAreaClosing, kAreaMsgForceClose);
  EXPECT_EQ(Package()->AreaCount(kAreaListLive), 1);
  EXPECT_EQ(Package()->GetActiveArea(), nullptr);
  EXPECT_EQ(first.slot, 0);
  Send(&second, kAreaClosing, kAreaMsgForceClose);
  EXPECT_EQ(Package()->AreaCount(kAreaListLive), 0);
}

TEST_F(PackageRoutingTest, TheValueOf604IsWrittenBackWithItsCode) {
  AreaObject object("A", 0, 0, 60, 60);
  // The message is 0, so there is no structure to answer into and the value goes back in the
  // record's `when`.
  Send(&object, kAreaQuery);
  EXPECT_EQ(object.record.message, kAreaQuery);
  EXPECT_EQ(object.record.when, -5);
}

TEST_F(PackageRoutingTest, TheHostsOwnRecordIsReadAndAnswered) {
  // The host's record (the layer's EventRecord) through the entry: a live
  // area made by modifiers 1, and the 604 answer back in the host's fields.
  AreaObject object("A", 0, 0, 60, 60);
  EventRecord host{};
  host.kind = kAreaCreated;
  host.modifiers = 1;
  object.block.record = reinterpret_cast<AreaEventRecord*>(&host);
  Package()->PackageDispatch(1, &object.block, nullptr);
  EXPECT_EQ(Package()->AreaCount(kAreaListLive), 1);
  // No " foreign slot" here, so the slot already held the new area when event 16 was sent to it.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A 16"}));
  // Cleared between events, so the code and the value found below cannot be left over from the
  // creation.
  host = EventRecord{};
  host.kind = kAreaQuery;
  Package()->PackageDispatch(1, &object.block, nullptr);
  EXPECT_EQ(host.message, kAreaQuery);
  EXPECT_EQ(int32_t(host.ticks), -5);
  host = EventRecord{};
  host.kind = kAreaClosing;
  host.message = kAreaMsgForceClose;
  Package()->PackageDispatch(1, &object.block, nullptr);
  EXPECT_EQ(Package()->AreaCount(kAreaListLive), 0);
}

TEST_F(PackageRoutingTest, TheEndOfProcessOneClosesEveryOffscreenAreaOnce) {
  std::vector<std::string>& log = Log();
  // These areas have no block, and the package owns them once added: the test deletes none, yet
  // the log shows their deletion.
  for (const char* tag : {"X", "Y"}) Package()->AddArea(kAreaListOffscreen, new LoggedArea(nullptr, tag, &log));
  // The process number travels in the pointer argument. The end of process 2 leaves the areas
  // alone; the end of process 1 closes them.
  Package()->PackageDispatch(kPackageProcessEnd, reinterpret_cast<void*>(intptr_t(2)), nullptr);
  EXPECT_EQ(Package()->AreaCount(kAreaListOffscreen), 2);
  EXPECT_TRUE(log.empty());
  Package()->PackageDispatch(kPackageProcessEnd, reinterpret_cast<void*>(intptr_t(1)), nullptr);
  // Each area is closed and deleted before the next one is touched, and the count comes after the
  // last.
  EXPECT_EQ(log, (std::vector<std::string>{"X closed", "X deleted", "Y closed", "Y deleted", "closed 2"}));
  log.clear();
  Package()->PackageDispatch(kPackageProcessEnd, reinterpret_cast<void*>(intptr_t(1)), nullptr);
  // With the list empty OffscreenAreasClosed is not called either, or "closed 0" would be in the
  // log.
  EXPECT_TRUE(log.empty());
}

}  // namespace
