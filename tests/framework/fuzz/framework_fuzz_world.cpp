/*
 * Runs each fuzz input between two measurements of memory, handles, GDI objects and native menus,
 * and aborts when they differ. The world is built on the first use and never torn down, so its own
 * cost lies outside the comparison as long as it exists before the first measurement. Graphics and
 * the window are started only on request and then stay too. A failed check writes out the current
 * input, which is why the input is stored before a target does anything with it. The remaining
 * helpers cut input bytes into parts or in-memory resource files and check text records.
 */
#include "framework_fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/root/swap_rsrc.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/looks/vlooks.h"
#include "framework/root/vmem_pool.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/print/print_dialogs.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_menus.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/framework/views/frames/frames_root.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

// The input being run, kept for a failed check to leave behind.
std::string& FrameworkFuzzInput() {
  static std::string input;
  return input;
}

void WriteSeed(const std::string& path, const void* bytes, size_t size) {
  // The temporary stream closes at the end of the statement. It creates no folders, so the target
  // folder must exist already; a failed write goes unreported.
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
}

// The stream is given the address of a null handle and fills it in; the finished bytes are read
// only after CloseWrite, and the handle is freed here.
void WriteRecordSeed(const std::string& path, VPrintRecord* record, int16_t order) {
  Handle h = nullptr;
  VHandleStream out(&h);
  out.OpenForWrite();
  out.SetByteOrder(kOrderLittle, order);
  record->WriteToStream(&out, 0);
  out.CloseWrite(true);
  WriteSeed(path, *h, size_t(HandleByteSize(h)));
  FreeHandle(h);
}

// Records and blocks written by the code itself, into the folder given (to
// refresh the corpus): <folder>/print_record and <folder>/drop_site.
void WriteSeeds(const std::string& folder) {
  {
    VPrintRecord plain;
    WriteRecordSeed(folder + "/print_record/plain", &plain, kOrderBig);
    VWinPrintRecord printer;
    WriteRecordSeed(folder + "/print_record/printer", &printer, kOrderBig);
    printer.SetLandscape(1);
    printer.SetScale(50);
    printer.Sync();
    WriteRecordSeed(folder + "/print_record/landscape-half-little", &printer, kOrderLittle);
    uint8_t mode[win::kDevModeBytes];
    win::StoreDevMode(*printer.DevMode(), mode);
    WriteSeed(folder + "/print_record/devmode", mode, sizeof mode);
  }
  VDropSite site;
  // One entry's bytes are written after the header although no kind has been added yet.
  WriteSeed(folder + "/drop_site/empty", site.GetBlock(), size_t(VDropSite::kHeaderBytes + VDropSite::kEntryBytes));
  VUniString name;
  for (const char* kind : {"TEXT", "FILE", "A kind whose name runs past thirty-two units"}) {
    name.SetAnsiCString(kind);
    // The first letter picks the two marks: TEXT gets true and false, FILE false and true, and the
    // long name, starting with A, gets both.
    site.AddKind(kind[0] != 'F', kind[0] != 'T', &name);
  }
  site.SetFlags(3);
  site.SetMargins(1, 2, 3, 4);
  // Room for at least 5 entries with only 3 in use puts unused entries into the seed, since the
  // size written follows the capacity and not the count.
  site.EnsureCapacity(5);
  WriteSeed(folder + "/drop_site/three-kinds", site.GetBlock(),
            size_t(VDropSite::kHeaderBytes + VDropSite::kEntryBytes * site.GetCapacity()));
}

// Set up once and kept for the whole process: the printers' folder, the
// memory and converter, and a host on which another process holds the main
// role (the print driver opens).
class FrameworkFuzzWorld {
 public:
  // The members are already built when this body runs, so the budget is counted on top of what
  // they hold. Seeds come last because writing them uses the converter and the host answers set
  // above.
  FrameworkFuzzWorld() {
    FrameworkFuzzMust(converter_.Status() == 0, "the text converter could not be set up");
    gHostEntry = &FakeHost::Entry;
    host_.answers[556] = [](EntryParamBlock* b) { b->long1 = 1; };
    host_.answers[557] = [](EntryParamBlock*) {};
    host_.answers[558] = [](EntryParamBlock* b) { b->long1 = 0; };
    host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 2; };
    host_.answers[554] = [](EntryParamBlock*) {};
    win::ClearPrintDialogAnswers();
    // A budget as a server's memory setting gives: a number a command table
    // claims may ask for more than a run can spend, and is then refused as
    // a shortage (the path the table answers) instead of paging the machine.
    SetMemoryBudget(MemoryInUse() + (int64_t(64) << 20));
    // QZ_FRAMEWORK_FUZZ_SEEDS_OUT names a folder for seeds written by the code.
    if (const char* out = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT")) WriteSeeds(out);
  }
  FakeHost& Host() { return host_; }

 private:
  // Members are constructed in the order declared, so the sandbox stands before the converter and
  // the host.
  Sandbox sandbox_;
  ConverterFixture converter_;
  FakeHost host_;
};

FrameworkFuzzWorld& World() {
  // The constructor must not call World() itself, as this static is still being initialised then.
  // FrameworkFuzzMust does not, so the constructor may use it.
  static FrameworkFuzzWorld* world = new FrameworkFuzzWorld();  // kept to the process's end
  return *world;
}

// Measure fills this by position, so a field added or moved here must be added or moved there too.
struct InUse {
  int32_t pool = 0;
  int64_t handleMemory = 0;
  int32_t handles = 0;
  int32_t gdiObjects = 0;
  int32_t nativeMenus = 0;
};
// Overwritten by each FrameworkFuzzBegin, so runs cannot be nested.
InUse gBefore;
bool gGraphics = false;
FramesRoot* gWindowRoot = nullptr;  // kept to the process's end

// gMemPool is used without a null test, so this may run only once the world is set up.
InUse Measure() {
  return {gMemPool->GetUsedBytes(), HandleMemoryInUse(), LiveHandleCount(), gdi::LiveObjectCount(),
          win::LiveMenuCount()};
}

// The bytes of the resource image each fuzz file is served from; they
// stay until the file closes.
std::vector<uint8_t>& CommandImage() {
  static std::vector<uint8_t> image;
  return image;
}

}  // namespace

void FrameworkFuzzMust(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "framework fuzz: %s\n", what);
  // The file is written and closed before the abort, which runs no destructors. A check that fails
  // while the world is first being built leaves an empty file, as the input is not stored yet.
  if (const char* out = std::getenv("QZ_FRAMEWORK_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary) << FrameworkFuzzInput();
  std::abort();
}

void FrameworkFuzzBegin(const uint8_t* bytes, size_t size) {
  // The first call builds the world here, ahead of the measurement below. Calls and messages
  // recorded by the previous run are dropped, so a target sees only its own.
  World().Host().calls.clear();
  if (gWindowRoot) gWindowRoot->messages.clear();
  FrameworkFuzzInput().assign(reinterpret_cast<const char*>(bytes), size);
  // Left in <name>.current too, for a crash to leave it behind.
  if (const char* out = std::getenv("QZ_FRAMEWORK_FUZZ_FAILED_OUT"))
    std::ofstream(std::string(out) + ".current", std::ios::binary) << FrameworkFuzzInput();
  // Measured last, so that whatever the steps above allocate counts as present before the run.
  gBefore = Measure();
}

// A target must have destroyed its own objects before calling this. The tests are for equality, so
// a run that ends with less in use than it began with fails as well.
void FrameworkFuzzEnd() {
  World().Host().calls.clear();
  const InUse after = Measure();
  FrameworkFuzzMust(after.pool == gBefore.pool, "framework memory left in use");
  FrameworkFuzzMust(after.handleMemory == gBefore.handleMemory, "handle memory left in use");
  FrameworkFuzzMust(after.handles == gBefore.handles, "handles left behind");
  FrameworkFuzzMust(after.gdiObjects == gBefore.gdiObjects, "GDI objects left behind");
  FrameworkFuzzMust(after.nativeMenus == gBefore.nativeMenus, "native menus left behind");
}

FakeHost& FrameworkFuzzHost() { return World().Host(); }

// Call this before FrameworkFuzzBegin: what it starts outlives the run, and any of it that Measure
// counts would be taken for a leak.
void FrameworkFuzzUseGraphics() {
  World();
  if (gGraphics) return;
  gGraphics = true;
  StartGraphics();
  if (!gSystem) gSystem = new VSystem();  // kept to the process's end
  gSystem->LoadFontLists();
}

std::vector<std::string> FrameworkFuzzParts(const uint8_t* bytes, size_t size, size_t most) {
  std::vector<std::string> parts;
  size_t at = 0;
  // Each round uses up at least one byte, so the loop ends even on parts of size 0. An empty input
  // gives no parts, so callers must check how many they got.
  while (at < size && parts.size() < most) {
    size_t length = bytes[at++];
    if (at < size) length |= size_t(bytes[at++]) << 8;
    // The bytes 2, 0, A, B, 5, 0, C give the parts "AB" and "C": the second claims 5 bytes but
    // only 1 is left. A single trailing byte gives an empty part.
    parts.emplace_back(reinterpret_cast<const char*>(bytes + at), std::min(length, size - at));
    at += parts.back().size();
  }
  return parts;
}

int16_t FrameworkFuzzOpenResources(const std::vector<Res>& list) {
  // Assigning here replaces the bytes an earlier file is served from, so that file must be closed
  // first.
  CommandImage() = ImageOf(list);
  const int16_t file = OpenResourceImage(CommandImage().data(), uint32_t(CommandImage().size()), "fuzz");
  if (file > 0) SetResourceSwapProc(file, SwapRsrcProc);
  return file;
}

int16_t FrameworkFuzzOpenCommandFile(const uint8_t* bytes, size_t size) {
  std::vector<Res> list;
  list.push_back({"STR#", 9100, std::string("\x00\x02\x04" "Bold" "\x06" "Italic", 13)});
  size_t at = 0;
  // Numbers run from 128 to 159, so at most 32 resources are made and input beyond them is
  // ignored.
  for (int16_t id = 128; at < size && id < 160; ++id) {
    // The bytes 3, A, B, C, 2, 0, x, y read as the name "ABC", the size 2 and the data "xy".
    // Lengths are cut to what remains, so a short input yields shorter or empty pieces.
    const size_t nameLength = bytes[at++];
    std::string name(reinterpret_cast<const char*>(bytes + at), std::min(nameLength, size - at));
    at += name.size();
    size_t length = 0;
    if (at < size) length = bytes[at++];
    if (at < size) length |= size_t(bytes[at++]) << 8;
    std::string data(reinterpret_cast<const char*>(bytes + at), std::min(length, size - at));
    at += data.size();
    // The first resource's name is read like the others, to keep the layout uniform, but is not
    // stored.
    list.push_back({"XCOM", id, data, id == 128 ? std::string() : name});
  }
  return FrameworkFuzzOpenResources(list);
}

void FrameworkFuzzCloseCommandFile(int16_t file) {
  // The number from a failed open can be passed in as it is; nothing is closed then.
  if (file > 0) CloseResourceFile(file);
}

VView* FrameworkFuzzUseWindow() {
  if (gWindowRoot) return gWindowRoot;
  FrameworkFuzzUseGraphics();
  FrameworkFuzzMust(StartToolboxEmulation(512000) == 0, "the toolbox did not start");
  // The sides are top, left, bottom, right, so the window is 280 - 40 = 240 wide and 220 - 60 =
  // 160 high, the size given to the root below.
  const Rect bounds{60, 40, 220, 280};
  WindowPtr window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "w"), true, 8,
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  FrameworkFuzzMust(window != nullptr, "no window");
  gWindowRoot = new FramesRoot(window, 240, 160);
  return gWindowRoot;
}

void FrameworkFuzzCheckTextRecord(const TextEditRecord* te) {
  FrameworkFuzzMust(te != nullptr, "no record");
  FrameworkFuzzMust(0 <= te->selStart && te->selStart <= te->selEnd && te->selEnd <= te->teLength &&
                        te->teLength <= kTextEditMaxLength,
                    "the selection or length out of order");
  FrameworkFuzzMust(te->hText && HandleByteSize(te->hText) >= te->teLength, "the text handle is short");
  FrameworkFuzzMust(te->charWidths.size() == size_t(te->teLength), "widths for another length");
  const std::vector<int16_t>& starts = te->lineStarts;
  // There is one more start than lines, the last being the text's length. An empty text passes
  // only with no lines and the single start 0.
  FrameworkFuzzMust(starts.size() == size_t(te->nLines) + 1 && starts.front() == 0 && starts.back() == te->teLength,
                    "line starts do not span the text");
  for (size_t i = 1; i < starts.size(); ++i) {
    // Only a text ending in a return has a last, empty line.
    const bool lastEmpty = i + 1 == starts.size() && starts[i] == te->teLength && te->teLength > 0 &&
                           reinterpret_cast<const uint8_t*>(*te->hText)[te->teLength - 1] == 13;
    // A text of "ab" and a return has length 3 and starts 0, 3, 3; the equal last pair passes
    // because byte 2 is 13. Equal starts anywhere else fail.
    FrameworkFuzzMust(starts[i - 1] < starts[i] || lastEmpty, "line starts not increasing");
  }
  FrameworkFuzzMust(!te->runs.empty() && te->runs.front().start == 0, "runs do not start at 0");
  for (size_t i = 0; i < te->runs.size(); ++i) {
    const TextEditRun& run = te->runs[i];
    FrameworkFuzzMust(run.styleIndex >= 0 && size_t(run.styleIndex) < te->styleTable.size(),
                      "a run names no style");
    // The first run is exempt from the test against the length, so an empty text can keep its one
    // run at 0.
    if (i == 0) continue;
    FrameworkFuzzMust(te->runs[i - 1].start < run.start && run.start < te->teLength, "runs out of order or past the text");
  }
}

FuzzCommandPanel::FuzzCommandPanel() : VView(nullptr, nullptr) { width_ = 400, height_ = 300; }

FuzzCommandPanel::~FuzzCommandPanel() {
  // Closing comes before the deletions, so the commands still exist while the panel closes. The
  // map holds plain pointers and would not delete them itself.
  Close();
  for (auto& entry : commands_) delete entry.second;
}

VCommand* FuzzCommandPanel::GetAttachedObject(int32_t id) {
  if (id == 0) return nullptr;
  // The reference is to the map's own slot, null when first asked for, so the new command is
  // stored by the assignment below. Later calls with the same number get the same command, which
  // the panel owns and callers must not delete.
  VCommand*& command = commands_[id];
  if (!command) command = new VCommand(id);
  return command;
}
