// Chart areas in forms: the chart inside a picture (its header checked
// against the block, the trailer), the documents an area reads from its
// field or its file, the automatic save with its error dialog, the
// notifications, the image-mode slices and the small answers of the area
// events, all through the package's entry as the host sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_area_documents.h"
#include "chart/chart_area_events.h"
#include "chart/chart_document.h"
#include "chart/chart_keys.h"
#include "chart/chart_window_events.h"
#include "chart/chart_files.h"
#include "chart/chart_own_window.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "platform/base/ref_table.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/qd_types.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/window_records.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/testkit/input_script.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/trap_table.h"
#include "tests/chart/document/chart_stream_builder.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/types/scripted_chart_form.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A document outside the package, read from the reader's fixture (nine
// objects of every kind and two links).
struct LooseDoc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  LooseDoc() {
    const Bytes bytes = chart_fixture::Document(false);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    EXPECT_EQ(ReadChartDocument(d, h, 0), 0);
    FreeHandle(h);
  }
  ~LooseDoc() {
    DisposeChartContents(d);
    std::free(d);
  }
};

Bytes BytesOf(Handle h) { return Bytes(*h, *h + HandleByteSize(h)); }
Handle HandleOf(const Bytes& b) {
  Handle h = AllocHandle(int32_t(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// A stored field value: a picture, the chart of the document (settings,
// objects and links) and the trailer.
Bytes StoredChart(ChartDocument* d, const uint8_t trailer[6]) {
  Handle picture = nullptr;
  EXPECT_EQ(EmptyPicture(&picture), 0);
  EXPECT_EQ(AppendEmbeddedChart(d, true, d->objects, picture), 0);
  EXPECT_EQ(AppendTrailer(picture, trailer), 0);
  Bytes out = BytesOf(picture);
  FreeHandle(picture);
  return out;
}

// A new list of copies of the document's first n objects.
Handle FirstObjects(ChartDocument* d, int n) {
  Handle list = nullptr;
  EXPECT_EQ(NewChartObjectList(0, &list), 0);
  for (int k = 1; k <= n; ++k) {
    Handle copy = nullptr;
    EXPECT_EQ(DuplicateChartObject(d, ListEntry(d->objects, k), &copy), 0);
    EXPECT_EQ(AppendToChartObjectList(copy, list), 0);
  }
  return list;
}

// --- The chart inside a picture ---------------------------------------------

TEST(EmbeddedChart, APictureCarriesTheHeaderItsPartsAndAnEvenLength) {
  LooseDoc doc;
  struct Case {
    const char* name;
    bool settings;
    bool objects;
    bool links;  // expected
  } cases[] = {
      {"settings, objects and links", true, true, true},
      {"objects only (the clipboard's form)", false, true, false},
      {"settings only (the picture way)", true, false, false},
  };
  for (const Case& c : cases) {
    Handle picture = nullptr;
    ASSERT_EQ(EmptyPicture(&picture), 0);
    const int32_t start = HandleByteSize(picture);
    ASSERT_EQ(AppendEmbeddedChart(doc.d, c.settings, c.objects ? doc.d->objects : nullptr, picture), 0) << c.name;
    const Bytes b = BytesOf(picture);
    EXPECT_EQ(b.size() % 2, 0u) << c.name;
    EXPECT_EQ(std::string(b.begin() + start, b.begin() + start + 4), "CDTC") << c.name;  // 'CTDC', machine order
    const EmbeddedChartHeader h = LoadEmbeddedChartHeader(b.data() + start);
    EXPECT_EQ(h.version, 9) << c.name;
    EXPECT_EQ(h.total, int32_t(b.size()) - start) << c.name;
    EXPECT_TRUE(EmbeddedChartHeaderFits(h, h.total)) << c.name;
    EXPECT_EQ(h.settingsLength > 0, c.settings) << c.name;
    EXPECT_EQ(h.objectsLength > 0, c.objects) << c.name;
    EXPECT_EQ(h.linksLength > 0, c.links) << c.name;
    if (c.settings) {
      EXPECT_EQ(h.settingsOffset, 64) << c.name;
    }
    // It reads back to the same objects.
    Handle objects = nullptr, links = nullptr;
    ASSERT_EQ(ReadEmbeddedChartFromBlock(nullptr, picture, &objects, &links), 0) << c.name;
    EXPECT_EQ(ListCount(objects), c.objects ? 9 : 0) << c.name;
    DisposeChartObjectList(nullptr, &objects);
    FreeHandle(picture);
  }
  EXPECT_EQ(AppendEmbeddedChart(doc.d, true, nullptr, nullptr), -50);
}

// Every offset and length is held against the block: a header that does not
// fit is no chart, and the search goes on to one that does.
TEST(EmbeddedChart, AHeaderIsTrustedOnlyWhenEveryPartFitsTheBlock) {
  LooseDoc doc;
  const uint8_t zeros[6] = {0};
  const Bytes good = StoredChart(doc.d, zeros);
  Handle probe = HandleOf(good);
  EmbeddedChartHeader h{};
  bool swap = false;
  const int32_t at = FindEmbeddedChartHeader(probe, &h, &swap);
  ASSERT_GT(at, 0);
  FreeHandle(probe);
  struct Case {
    const char* name;
    size_t field;  // byte offset of the 32-bit value in the header
    int64_t value;
  } cases[] = {
      {"total below the header", 8, 63},
      {"total past the block", 8, int64_t(good.size() - size_t(at)) + 1},
      {"settings inside the header", 12, 60},
      {"settings past the total", 16, int64_t(h.total)},
      {"negative objects length", 24, -1},
      {"objects offset and length overflowing", 20, 0x7FFFFFF0},
      {"links past the total", 32, int64_t(h.total)},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    const auto v = uint32_t(c.value);
    std::memcpy(b.data() + size_t(at) + c.field, &v, 4);
    Handle block = HandleOf(b);
    EmbeddedChartHeader found{};
    EXPECT_EQ(FindEmbeddedChartHeader(block, &found, &swap), -1) << c.name;
    Handle objects = nullptr, links = nullptr;
    EXPECT_EQ(ReadEmbeddedChartFromBlock(nullptr, block, &objects, &links), kChartNotDocument) << c.name;
    EXPECT_EQ(objects, nullptr) << c.name;
    FreeHandle(block);
  }
  // Picture bytes that happen to spell the signature come before the real
  // header: the real one is found.
  Bytes b = good;
  const uint8_t fake[] = {'C', 'D', 'T', 'C', 9, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  b.insert(b.begin() + 12, std::begin(fake), std::end(fake));
  Handle block = HandleOf(b);
  EXPECT_EQ(FindEmbeddedChartHeader(block, &h, &swap), at + int32_t(sizeof fake));
  FreeHandle(block);
}

// The selection's picture starts at the pixel origin whatever the view's
// scrolling and zoom, which are as before afterwards; the tight frame lies
// inside the loose one; an empty list still gives a valid picture.
TEST(EmbeddedChart, TheSelectionPictureIsFramedAtThePixelOriginAt100Percent) {
  LooseDoc doc;
  Handle box = nullptr;
  ASSERT_EQ(NewRectangleObject(doc.d, ObjectRect{-20 * 1024, 30 * 1024, -60 * 1024, 130 * 1024}, 0, &box), 0);
  (*box)[kShapePen] = 2;  // a solid black frame
  Handle list = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &list), 0);
  ASSERT_EQ(AppendToChartObjectList(box, list), 0);
  SetPixelOrigin(doc.d, 10, 20);
  SetDocOrigin(doc.d, 500000, -70000);
  SetChartZoom(doc.d, 0x20000);
  Rect frames[2];
  for (bool tight : {false, true}) {
    Handle picture = nullptr;
    ASSERT_EQ(RecordSelectionPicture(doc.d, list, &picture, tight), 0) << tight;
    ASSERT_TRUE(PictureFrameRect(picture, &frames[tight]));
    FreeHandle(picture);
    int32_t x = 0, y = 0;
    GetDocOrigin(doc.d, &x, &y);
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, -70000);
    EXPECT_EQ(doc.d->view.zoom, 0x20000);
  }
  // 100 by 40 pixels at 100 %, near the pixel origin (10, 20).
  const Rect& loose = frames[0];
  EXPECT_NEAR(loose.left, 10, 6);
  EXPECT_NEAR(loose.top, 20, 6);
  EXPECT_NEAR(loose.right - loose.left, 100, 4);
  EXPECT_NEAR(loose.bottom - loose.top, 40, 4);
  const Rect& tight = frames[1];
  EXPECT_GE(tight.left, loose.left - 5);
  EXPECT_LE(tight.right, loose.right + 5);
  EXPECT_LE(tight.right - tight.left, loose.right - loose.left + 2);
  DisposeChartObjectList(doc.d, &list);
  Handle empty = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &empty), 0);
  Handle picture = nullptr;
  ASSERT_EQ(RecordSelectionPicture(doc.d, empty, &picture, true), 0);
  Rect frame{};
  ASSERT_TRUE(PictureFrameRect(picture, &frame));
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.bottom, 1);
  EXPECT_EQ(frame.right, 1);
  EXPECT_GT(HandleByteSize(picture), 10);
  FreeHandle(picture);
  DisposeChartObjectList(doc.d, &empty);
}

TEST(EmbeddedChart, TheTrailerOfAValueIsItsLastSixBytesFromSeventeenOn) {
  struct Case {
    size_t size;
    bool kept;
  } cases[] = {{0, false}, {6, false}, {16, false}, {17, true}, {400, true}};
  for (const Case& c : cases) {
    Bytes value(c.size);
    for (size_t k = 0; k < c.size; ++k) value[k] = uint8_t(k + 1);
    Handle h = c.size ? HandleOf(value) : nullptr;
    uint8_t trailer[6];
    TrailerOfValue(h, trailer);
    const Bytes expected = c.kept ? Bytes(value.end() - 6, value.end()) : Bytes(6, 0);
    EXPECT_EQ(Bytes(trailer, trailer + 6), expected) << c.size;
    if (h) {
      ASSERT_EQ(AppendTrailer(h, trailer), 0);
      EXPECT_EQ(size_t(HandleByteSize(h)), c.size + 6);
      EXPECT_EQ(Bytes(*h + c.size, *h + c.size + 6), expected);
      FreeHandle(h);
    }
  }
}

// --- Area events ---------------------------------------------------------------

// A host with one table (2) of fields by name, values kept per field, and a
// switch that makes every field write fail.
struct FieldHost : FakeHost {
  struct Field {
    std::string name;
    int16_t type;
    Bytes value;
  };
  std::vector<Field> fields;
  bool writesFail = false;
  int writes = 0;
  static FieldHost& Self() { return *static_cast<FieldHost*>(FakeHost::Current()); }
  FieldHost() {
    answers[EX_FIELD_COUNT] = [](EntryParamBlock* b) { b->long1 = int32_t(Self().fields.size()); };
    answers[EX_FIELD_PROPERTIES] = [](EntryParamBlock* b) {
      const size_t n = size_t(b->second);
      if (b->first != 2 || n < 1 || n > Self().fields.size()) return void(b->error = 4004);
      b->long1 = Self().fields[n - 1].type;
      PString(Self().fields[n - 1].name, b->text);
    };
    answers[EX_FIELD_GET] = [](EntryParamBlock* b) {
      const size_t n = size_t(b->second);
      if (b->first != 2 || n < 1 || n > Self().fields.size()) return void(b->error = 4004);
      b->data = HandleOf(Self().fields[n - 1].value);
      b->dataSize = int32_t(Self().fields[n - 1].value.size());
    };
    answers[EX_FIELD_SET] = [](EntryParamBlock* b) {
      ++Self().writes;
      const size_t n = size_t(b->second);
      if (Self().writesFail || b->first != 2 || n < 1 || n > Self().fields.size()) return void(b->error = -108);
      Handle given = b->data;
      Self().fields[n - 1].value = Bytes(*given, *given + b->dataSize);
      FreeHandle(given);  // the record keeps what it was given
    };
  }
};

// One area of a form: its event record, rectangle, name and private data.
struct Area {
  EventRecord event{};
  Rect rect{20, 10, 320, 410};
  Str255 name = {0};
  int32_t data = 0;
  Point point{0, 0};  // sent with the next event
  Handle globals;
  Area(ChartPackage& package, const std::string& areaName) : globals(package.data()) { PString(areaName, name); }
  intptr_t Send(int16_t kind, intptr_t message = 0, uint32_t value = 0, uint16_t modifiers = 0) {
    // The host's log of calls is not read here, and laying charts out
    // makes it long.
    if (kind != kChartAreaMouseDown && kind != kChartAreaActivate && kind != kChartAreaDeactivate)
      FakeHost::Current()->calls.clear();
    event = EventRecord{};
    event.kind = kind;
    event.message = message;
    event.ticks = value;
    event.modifiers = modifiers;
    event.point = point;
    point = Point{0, 0};
    void* block[5] = {&event, &rect, name, &data, nullptr};
    intptr_t result = -1;
    ChartAreaEntry(1, block, &globals, &result);
    return event.message;
  }
  // Set-up in a form of table 2 with the focus (full mode) or printed (0:
  // image mode).
  void Create(uint16_t mode = 1) { Send(kChartAreaCreated, 0, 2, mode); }
  ChartDocument* Doc() const { return DocumentRecord(ChartDocumentOfReference(data)); }
};

class ChartAreaEvents : public SandboxTest {
 protected:
  FieldHost host_;
  ChartPackage package_{&host_};
  LooseDoc source_;
  const uint8_t zeros_[6] = {0, 0, 0, 0, 0, 0};
  void SetUp() override { ASSERT_NE(package_.globals(), nullptr); }
};

TEST_F(ChartAreaEvents, AnAreaShowsTheChartOfItsFieldAndFollowsTheRecord) {
  host_.fields = {{"Name", 0, {}}, {"Sales_", 3, StoredChart(source_.d, zeros_)}};
  Area sales(package_, "Sales");
  sales.Create();
  ASSERT_NE(sales.data, 0);
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->areaField, 2);
  EXPECT_EQ(ListCount(d->objects), 9);
  EXPECT_EQ(std::memcmp(d->settings, source_.d->settings, kChartSettingsBytes), 0);
  EXPECT_NE(d->links, nullptr);
  // Another record: a chart of its first two objects and no links.
  Handle kept = source_.d->objects, links = source_.d->links;
  source_.d->objects = FirstObjects(source_.d, 2);
  source_.d->links = nullptr;
  host_.fields[1].value = StoredChart(source_.d, zeros_);
  DisposeChartObjectList(source_.d, &source_.d->objects);
  source_.d->objects = kept;
  source_.d->links = links;
  // The form sets its areas up again for the new record; an update asking
  // for a reload reads the field as well.
  for (int way = 0; way < 2; ++way) {
    if (way == 0) sales.Create();
    else sales.Send(kChartAreaUpdate, 0, kChartUpdateReload);
    EXPECT_EQ(sales.Doc(), d) << way;
    EXPECT_EQ(ListCount(d->objects), 2) << way;
  }
  // Closing (17) disposes the document.
  const int32_t reference = sales.data;
  sales.Send(kChartAreaClosing, 130);
  EXPECT_EQ(sales.data, 0);
  EXPECT_EQ(ChartDocumentOfReference(reference), nullptr);
}

// A value with the objects alone (the clipboard's form) adds them with
// their top-left corner on the page's; a value without a chart becomes one
// picture object.
TEST_F(ChartAreaEvents, AValueOfObjectsOnlyOrOfAPictureAloneFillsTheArea) {
  Handle picture = nullptr;
  ASSERT_EQ(EmptyPicture(&picture), 0);
  const Bytes plain = BytesOf(picture);
  ASSERT_EQ(AppendEmbeddedChart(source_.d, false, source_.d->objects, picture), 0);
  ASSERT_EQ(AppendTrailer(picture, zeros_), 0);
  const Bytes objectsOnly = BytesOf(picture);
  FreeHandle(picture);
  struct Case {
    const char* name;
    Bytes value;
    int16_t objects;
    uint8_t kind;  // of the first object
  } cases[] = {
      {"objects only", objectsOnly, 9, ObjectKind(ListEntry(source_.d->objects, 1))},
      {"a plain picture", plain, 1, kPictureKind},
  };
  for (const Case& c : cases) {
    host_.fields = {{"Sales_", 30, c.value}};
    Area sales(package_, "Sales");
    sales.Create();
    ChartDocument* d = sales.Doc();
    ASSERT_NE(d, nullptr) << c.name;
    ASSERT_EQ(ListCount(d->objects), c.objects) << c.name;
    EXPECT_EQ(ObjectKind(ListEntry(d->objects, 1)), c.kind) << c.name;
    if (c.objects > 1) {
      ObjectRect bounds = GetObjectBounds(d, ListEntry(d->objects, 1));
      for (int16_t n = 2; n <= ListCount(d->objects); ++n)
        bounds = UnionBounds(bounds, GetObjectBounds(d, ListEntry(d->objects, n)));
      const ChartArea page = DrawingArea(d);
      EXPECT_EQ(bounds.top, page.top) << c.name;
      EXPECT_EQ(bounds.left, page.left) << c.name;
    }
    EXPECT_EQ(d->changedSinceAutoSave, 0) << c.name;
    sales.Send(kChartAreaClosing, 130);
  }
}

TEST_F(ChartAreaEvents, WithoutAFieldTheAreaReadsItsFileWithTheExtensionFirst) {
  host_.fields = {{"Other", 3, {}}};
  // Two files: the one with the extension holds the whole fixture, the bare
  // one an empty document.
  const auto save = [&](const std::string& name, Handle objects) {
    // The links name the fixture's own objects only.
    Handle kept = source_.d->objects, links = source_.d->links;
    if (objects != kept) source_.d->links = nullptr;
    source_.d->objects = objects;
    Str255 p;
    PString(name, p);
    int16_t file = 0;
    ASSERT_EQ(SaveDocumentAs(source_.d, p, 0, &file), 0) << name;
    (void)FSClose(file);
    source_.d->objects = kept;
    source_.d->links = links;
  };
  Handle pair = FirstObjects(source_.d, 2);
  save("Sales_", pair);
  DisposeChartObjectList(source_.d, &pair);
  struct Case {
    bool withExtension;
    int16_t objects;
  } cases[] = {{false, 2}, {true, 9}};
  const TrapRoutine invalidRect = GetTrapRoutine(trap::kInvalRect, TrapKind::kToolboxTrap);
  const TrapRoutine invalidRegion = GetTrapRoutine(trap::kInvalRgn, TrapKind::kToolboxTrap);
  for (const Case& c : cases) {
    if (c.withExtension) save("Sales_.QZCT", source_.d->objects);
    Area sales(package_, "Sales");
    sales.Create();
    // The load's silenced invalidation is undone.
    EXPECT_EQ(GetTrapRoutine(trap::kInvalRect, TrapKind::kToolboxTrap), invalidRect);
    EXPECT_EQ(GetTrapRoutine(trap::kInvalRgn, TrapKind::kToolboxTrap), invalidRegion);
    ASSERT_NE(sales.Doc(), nullptr);
    EXPECT_EQ(ListCount(sales.Doc()->objects), c.objects) << c.withExtension;
    EXPECT_EQ(sales.Doc()->areaField, 0);
    sales.Send(kChartAreaClosing, 130);
  }
}

// The automatic save's dialog: which ways are offered and which is on.
TEST_F(ChartAreaEvents, AFailedAutomaticSaveOffersTheWaysNotTriedYet) {
  host_.fields = {{"Sales_", 3, StoredChart(source_.d, zeros_)}};
  struct Case {
    const char* name;
    uint8_t mode;
    std::vector<scripted_chart_form::Turn> turns;
    // What the dialog showed each time: enabled and on, per name.
    std::vector<std::map<std::string, int>> enabled, on;
    int writes;
  } cases[] = {
      {"mode 0, then data only",
       0,
       {{"vData", "bOK", true}, {"", "", true, true}},
       {{{"vPict", 1}, {"vData", 1}, {"vFile", 1}}, {{"vPict", 1}, {"vData", 0}, {"vFile", 1}}},
       {{{"vPict", 1}, {"vData", 0}, {"vFile", 0}}, {{"vPict", 1}, {"vData", 0}, {"vFile", 0}}},
       2},
      {"mode 1", 1, {{"", "", true, true}}, {{{"vPict", 0}, {"vData", 1}, {"vFile", 1}}},
       {{{"vPict", 0}, {"vData", 1}, {"vFile", 0}}}, 1},
      // A host that lets a disabled way be chosen does not make it loop.
      {"mode 1, the failed way chosen again", 1, {{"vPict", "bOK", true}},
       {{{"vPict", 0}, {"vData", 1}, {"vFile", 1}}}, {{{"vPict", 0}, {"vData", 1}, {"vFile", 0}}}, 1},
  };
  for (const Case& c : cases) {
    Area sales(package_, "Sales");
    sales.Create();
    ChartDocument* d = sales.Doc();
    ASSERT_NE(d, nullptr) << c.name;
    AreaSaveMode(d) = c.mode;
    d->active = 1;
    d->changedSinceAutoSave = 1;
    host_.writesFail = true;
    host_.writes = 0;
    // Each opening of the dialog is seen through its enable calls.
    std::vector<std::map<std::string, int>> enabled, on;
    scripted_chart_form::Form form;
    form.turns = {c.turns.begin(), c.turns.end()};
    scripted_chart_form::Install(host_, &form);
    host_.answers[EX_DIALOG_OPEN] = [](EntryParamBlock* b) {
      scripted_chart_form::Open(b);
      scripted_chart_form::Current()->enabled.clear();
    };
    static std::vector<std::map<std::string, int>>* seenEnabled;
    static std::vector<std::map<std::string, int>>* seenOn;
    seenEnabled = &enabled;
    seenOn = &on;
    host_.answers[EX_DIALOG_MODAL] = [](EntryParamBlock* b) {
      scripted_chart_form::Form* f = scripted_chart_form::Current();
      if (seenEnabled->size() < size_t(f->opened)) {
        seenEnabled->push_back({f->enabled.begin(), f->enabled.end()});
        seenOn->push_back({{"vPict", f->values["vPict"]}, {"vData", f->values["vData"]}, {"vFile", f->values["vFile"]}});
      }
      // The user's click turns the radio buttons of the group.
      if (!f->turns.empty() && !f->turns.front().toggle.empty()) {
        for (const char* n : {"vPict", "vData", "vFile"}) f->values[n] = 0;
      }
      scripted_chart_form::Modal(b);
    };
    sales.Send(kChartAreaDeactivate);
    EXPECT_EQ(form.openedName, kAutoSaveErrorForm) << c.name;
    EXPECT_EQ(enabled, c.enabled) << c.name;
    EXPECT_EQ(on, c.on) << c.name;
    EXPECT_EQ(host_.writes, c.writes) << c.name;
    EXPECT_EQ(form.closed, form.opened) << c.name;
    EXPECT_EQ(d->changedSinceAutoSave, 1) << c.name;  // still pending
    host_.writesFail = false;
    scripted_chart_form::Current() = nullptr;
    for (int16_t code : {EX_DIALOG_NEW, EX_DIALOG_CONTEXT_ENTER, EX_DIALOG_CONTEXT_LEAVE, EX_DIALOG_OPEN,
                         EX_DIALOG_LONG_SET, EX_DIALOG_LONG_GET, EX_DIALOG_OBJECT_ENABLE, EX_DIALOG_HIT_IS,
                         EX_DIALOG_MODAL, EX_DIALOG_CLOSE})
      host_.answers.erase(code);
    sales.Send(kChartAreaClosing, 130);
  }
}

TEST_F(ChartAreaEvents, AnAutomaticSaveWritesTheChartBackWithTheOldTrailer) {
  const uint8_t trailer[6] = {0, 4, 0, 9, 0, 2};
  host_.fields = {{"Sales_", 3, StoredChart(source_.d, trailer)}};
  struct Case {
    uint8_t mode;
    int16_t objectsBack;
  } cases[] = {{0, 9}, {2, 9}, {1, 0}};
  for (const Case& c : cases) {
    Area sales(package_, "Sales");
    sales.Create();
    ChartDocument* d = sales.Doc();
    ASSERT_NE(d, nullptr);
    // No change pending: nothing written.
    host_.writes = 0;
    sales.Send(kChartAreaDeactivate);
    EXPECT_EQ(host_.writes, 0);
    AreaSaveMode(d) = c.mode;
    d->changedSinceAutoSave = 1;
    sales.Send(kChartAreaDeactivate);
    EXPECT_EQ(host_.writes, 1) << int(c.mode);
    EXPECT_EQ(d->changedSinceAutoSave, 0) << int(c.mode);
    const Bytes& stored = host_.fields[0].value;
    ASSERT_GT(stored.size(), 70u);
    EXPECT_EQ(Bytes(stored.end() - 6, stored.end()), Bytes(trailer, trailer + 6)) << int(c.mode);
    Handle block = HandleOf(stored);
    Handle objects = nullptr, links = nullptr;
    EXPECT_EQ(ReadEmbeddedChartFromBlock(nullptr, block, &objects, &links), 0);
    EXPECT_EQ(ListCount(objects), c.objectsBack) << int(c.mode);
    DisposeChartObjectList(nullptr, &objects);
    FreeHandle(block);
    sales.Send(kChartAreaClosing, 130);
    // The next area reads what was written (mode 1 keeps the settings only).
    if (c.mode == 1) host_.fields[0].value = StoredChart(source_.d, trailer);
  }
}

TEST_F(ChartAreaEvents, NotificationsAnswerAndCallTheMethodInTheOrderOfTheClicks) {
  host_.fields = {};
  Area first(package_, "First"), second(package_, "Second");
  first.Create();
  second.Create();
  for (Area* a : {&first, &second}) a->Doc()->notifyMask = 0x0F;
  // No method named: every state answers 301, nothing is called.
  EXPECT_EQ(first.Send(kChartAreaActivate), kChartAnswerNotified);
  EXPECT_EQ(first.Send(kChartAreaDeactivate), kChartAnswerNotified);
  EXPECT_EQ(first.Send(kChartAreaUpdate), 0);
  EXPECT_EQ(host_.Count(EX_METHOD_FIND), 0);
  // With a method, a click in the second area deactivates the first and
  // activates the second before the click.
  PString("Watch", package_.globals()->notifyMethod);
  host_.methodNumber = 5;
  std::vector<std::string> calls;
  host_.method = [&] {
    std::string line;
    for (const std::string& a : host_.methodArguments) line += (line.empty() ? "" : " ") + a;
    calls.push_back(line);
  };
  first.Send(kChartAreaMouseDown);
  calls.clear();
  second.Send(kChartAreaMouseDown);
  const std::string firstRef = std::to_string(first.data), secondRef = std::to_string(second.data);
  EXPECT_EQ(calls, (std::vector<std::string>{firstRef + " 8 2 0", secondRef + " 4 2 0"}));
  EXPECT_EQ(first.Doc()->active, 0);
  EXPECT_EQ(second.Doc()->active, 1);
  calls.clear();
  second.Send(kChartAreaMouseDown);  // already active: nothing more
  EXPECT_TRUE(calls.empty());
  second.Send(kChartAreaClosing, 130);
  EXPECT_EQ(calls, (std::vector<std::string>{secondRef + " 2 2 0"}));
  first.Send(kChartAreaClosing, 130);
}

// A changed document with no field to keep it asks before closing; a
// cancel keeps the area open (122), and then a yes closes it.
TEST_F(ChartAreaEvents, ClosingAChangedChartCanBeCancelled) {
  host_.fields = {};
  static int asked = 0;
  static bool cancel = true;
  ChartAreaFileCalls calls{};
  calls.askSaveChanges = [](ChartDocument*, bool fromMenu, bool* cancelled) {
    ++asked;
    EXPECT_FALSE(fromMenu);  // the form closes it (message 130)
    *cancelled = cancel;
    return !cancel;
  };
  InstallChartAreaFileCalls(&calls);
  Area sales(package_, "Sales");
  sales.Create();
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  AskToSave(d) = 1;
  // Unchanged: nothing asked.
  const int32_t reference = sales.data;
  d->modified = 0;
  AskToSave(d) = 1;
  Area other(package_, "Other");
  other.Create();
  AskToSave(other.Doc()) = 1;
  other.Send(kChartAreaClosing, 130);
  EXPECT_EQ(asked, 0);
  d->modified = 1;
  EXPECT_EQ(sales.Send(kChartAreaClosing, 130), kChartAnswerStayOpen);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sales.data, reference);
  EXPECT_NE(ChartDocumentOfReference(reference), nullptr);
  cancel = false;
  EXPECT_NE(sales.Send(kChartAreaClosing, 130), kChartAnswerStayOpen);
  EXPECT_EQ(sales.data, 0);
  InstallChartAreaFileCalls(nullptr);
}

TEST_F(ChartAreaEvents, AnImageAreaPrintsInSlicesDownToNothing) {
  host_.fields = {{"Sales_", 3, StoredChart(source_.d, zeros_)}};
  Area sales(package_, "Sales");
  sales.Create(0);
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->displayMode, kChartImage);
  // A rectangle from 10 to 250 pixels down (document y grows upwards).
  Handle box = nullptr;
  ASSERT_EQ(NewRectangleObject(d, ObjectRect{-10 * 1024, 0, -250 * 1024, 100 * 1024}, 0, &box), 0);
  ASSERT_EQ(AppendToChartObjectList(box, d->objects), 0);
  const int32_t full = ImagePrintableHeight(d);
  ASSERT_GT(full, 100);
  EXPECT_EQ(sales.Send(kChartAreaPrintBegin, 5), 0);
  EXPECT_EQ(sales.Send(kChartAreaPrintHeight), full);
  const Rect area = sales.rect;
  int32_t left = full;
  while (left > 0) {
    sales.rect = Rect{0, 0, 60, 400};
    sales.Send(kChartAreaPrintSlice);
    left = std::max(left - 60, 0);
    sales.rect = area;
    EXPECT_EQ(sales.Send(kChartAreaPrintHeight), left);
  }
  EXPECT_EQ(d->imageRemaining, -1);  // the next print computes it again
  EXPECT_EQ(d->areaRect.bottom, area.bottom);  // slices never move the area
  sales.Send(kChartAreaClosing, 130);
}

TEST_F(ChartAreaEvents, SmallAnswersOfTheAreaEvents) {
  host_.fields = {{"Sales_", 3, StoredChart(source_.d, zeros_)}};
  Area sales(package_, "Sales");
  sales.Create();
  struct Case {
    int16_t kind;
    intptr_t message;
    uint16_t modifiers;
  } cases[] = {
      {kChartAreaValue, kChartAnswerValue, 0},
      {kChartAreaKeyDown, kChartAnswerKeyNotTaken, 0},
      {kChartAreaMinimumSize, (150 << 16) | 300, 121},
      {kChartAreaWebForm, 0, 3},
      {kChartAreaPrintHeight, 0, 0},
      {kChartAreaDesign, kChartAnswerPlaceholder, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sales.Send(c.kind), c.message) << c.kind;
    EXPECT_EQ(sales.event.modifiers, c.modifiers) << c.kind;
  }
  // The picture of the whole area: the picture data, its size and its
  // handle's token; the picture alone, then 6 zero bytes.
  sales.Send(kChartAreaPicture);
  const auto size = size_t(sales.event.ticks);
  ASSERT_GT(size, 70u);
  const uint32_t token = (uint32_t(uint16_t(sales.event.point.v)) << 16) | uint16_t(sales.event.point.h);
  auto picture = static_cast<Handle>(GlobalRefTable().Lookup(token));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(*picture), sales.event.message);
  const Bytes b = BytesOf(picture);
  EXPECT_EQ(Bytes(b.end() - 6, b.end()), Bytes(6, 0));
  EmbeddedChartHeader h{};
  bool swap = false;
  EXPECT_EQ(FindEmbeddedChartHeader(picture, &h, &swap), -1);
  // 130 gives it back (the sanitizer sees it freed).
  sales.point = sales.event.point;
  sales.Send(kChartAreaDisposePicture);
  EXPECT_EQ(GlobalRefTable().Lookup(token), nullptr);
  // Events of an area without a document (no name) do nothing.
  Area unnamed(package_, "");
  unnamed.Create();
  EXPECT_EQ(unnamed.data, 0);
  EXPECT_EQ(unnamed.Send(kChartAreaMinimumSize, 7), 7);
  sales.Send(kChartAreaClosing, 130);
}

// The host's edit menu follows the chart's edit menu (14503) items 1, 3,
// 4, 5, 6 and 9 while the area is active, and is left alone otherwise.
TEST_F(ChartAreaEvents, TheHostsEditMenuFollowsTheChartsWhileActive) {
  host_.fields = {};
  Area sales(package_, "Sales");
  sales.Create();
  const auto chartMenu = reinterpret_cast<MenuHandle>(package_.globals()->menus[3]);
  ASSERT_NE(chartMenu, nullptr);
  const uint32_t mask = MenuEnableMask(chartMenu);
  Str255 title;
  PString("Edit", title);
  MenuHandle menu = NewMenuRecord(600, title);
  Str255 items;
  PString("a;b;c;d;e;f;g;h;i", items);
  AppendMenuItems(menu, items);
  for (int16_t item = 1; item <= 9; ++item) DimMenuItem(menu, item);
  sales.Send(kChartAreaMenuEnable, reinterpret_cast<intptr_t>(menu));  // inactive
  for (int16_t item = 1; item <= 9; ++item) EXPECT_FALSE(IsMenuItemEnabled(menu, item)) << item;
  sales.Doc()->active = 1;
  sales.Send(kChartAreaMenuEnable, reinterpret_cast<intptr_t>(menu));
  for (int16_t item : {1, 3, 4, 5, 6, 9})
    EXPECT_EQ(IsMenuItemEnabled(menu, item), (mask >> item & 1) != 0) << item;
  for (int16_t item : {2, 7, 8}) EXPECT_FALSE(IsMenuItemEnabled(menu, item)) << item;
  DisposeMenuRecord(menu);
  sales.Send(kChartAreaClosing, 130);
}

TEST_F(ChartAreaEvents, PictureRequestsAnswerALinksObjectsOrTellWhatIsMissing) {
  const Bytes stored = StoredChart(source_.d, zeros_);
  Handle value = HandleOf(stored);
  Handle globals = package_.data();
  // The fixture's second link (id of its record) names objects.
  const int32_t id = int32_t(LoadLE32(reinterpret_cast<uint8_t*>(*NextLink(source_.d->links))));
  struct Case {
    int16_t selector;
    int32_t link;
    bool picture;
  } cases[] = {{-4, id, true}, {-4, 999999, false}};
  for (const Case& c : cases) {
    intptr_t result = c.link;
    ChartAreaEntry(c.selector, value, &globals, &result);
    if (!c.picture) {
      EXPECT_EQ(result, -1) << c.link;
      continue;
    }
    ASSERT_NE(result, 0);
    ASSERT_NE(result, -1);
    Handle picture = reinterpret_cast<Handle>(result);
    EXPECT_GT(HandleByteSize(picture), 10);
    FreeHandle(picture);
  }
  intptr_t result = id;
  ChartAreaEntry(-6, reinterpret_cast<void*>(value), &globals, &result);  // not a document
  EXPECT_EQ(result, 0);
  FreeHandle(value);
}

}  // namespace

namespace {

// Keys of an editable area reach the document: Delete takes the selected
// object away with an undo step; a letter with no text being edited stays
// the host's (112), and so does every key of an area that cannot be edited.
TEST_F(ChartAreaEvents, KeysOfAnEditableAreaReachTheDocument) {
  host_.fields = {};
  Area sales(package_, "Sales");
  sales.Create();
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  Handle object = nullptr;
  ASSERT_EQ(NewChartObject(d, kRectangleKind, &object), 0);
  StoreObjectBounds(ObjectRect{60 * 1024, 20 * 1024, 20 * 1024, 80 * 1024}, object);
  ASSERT_EQ(AddObjectToChart(d, object), 0);
  SetObjectSelected(true, object);
  RebuildSelection(d);
  const int32_t count = ListCount(d->objects);
  EditingAllowed(d) = 0;
  EXPECT_EQ(sales.Send(kChartAreaKeyDown, KeyMessage(kChartForwardDeleteKey, 117)), kChartAnswerKeyNotTaken);
  EXPECT_EQ(ListCount(d->objects), count);
  EditingAllowed(d) = 1;
  ASSERT_EQ(d->offscreenWindow, nullptr);  // a form's area draws in the form's window
  EXPECT_EQ(sales.Send(kChartAreaKeyDown, KeyMessage('a', 0)), kChartAnswerKeyNotTaken);
  EXPECT_NE(sales.Send(kChartAreaKeyDown, KeyMessage(kChartForwardDeleteKey, 117)), kChartAnswerKeyNotTaken);
  EXPECT_EQ(ListCount(d->objects), count - 1);
  EXPECT_EQ(d->undo.kind, kChartUndoDelete);
  sales.Send(kChartAreaClosing, 130);
}

// A form's area taken into a window of its own: kind 8 in front, 16-pixel
// bars, the chart menus in the menu bar (1-7 as titles, the rest as
// sub-menus) with upper-case keys, and the form's window hidden; put back,
// it has its area, its mode and its inactivity again, the host's bar and
// the form's window. With no other window shown nothing is kept or shown.
TEST_F(ChartAreaEvents, AnAreaInAWindowOfItsOwnComesBackAsItWas) {
  host_.fields = {};
  host_.answers[EX_WINDOW_OWNER_PROCESS] = [](EntryParamBlock* b) { b->long1 = 1; };
  for (const bool formShown : {true, false}) {
    SCOPED_TRACE(formShown ? "form shown" : "no other window");
    const Rect bounds{60, 40, 400, 480};
    static const uint8_t kTitle[] = {4, 'F', 'o', 'r', 'm'};
    WindowPtr form =
        NewWindowRecord(nullptr, &bounds, kTitle, formShown, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(form, nullptr);
    SetCurrentPort(&form->port);
    Area sales(package_, "Sales");
    sales.Create();
    ChartDocument* d = sales.Doc();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->displayMode, kChartFull);
    ASSERT_EQ(d->active, 0);
    const Rect area = d->areaRect;
    const Handle hostBar = CurrentMenuContext();
    Handle edit = gChart->menus[3];
    // The palette menus were last fitted to another screen than the main
    // one; the pattern menu's size is stale.
    gChart->colourCount = 256;
    gChart->paletteInUse = 16;
    auto* patterns = reinterpret_cast<MenuHandle>(gChart->menus[19]);
    ASSERT_NE(patterns, nullptr);
    SetMenuSize(patterns, 1, 1);
    EnterOwnWindowMode(d);
    EXPECT_EQ(gChart->paletteInUse, 256);
    int16_t width = 0, height = 0;
    GetMenuSize(patterns, &width, &height);
    EXPECT_EQ(width, kPatternMenuWidth);
    EXPECT_EQ(height, kPatternMenuHeight);
    auto* own = reinterpret_cast<WindowPtr>(d->ownWindow);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->windowKind, kChartWindowKind);
    EXPECT_EQ(FrontWindow(), own);
    EXPECT_EQ(d->displayMode, kChartOwnWindow);
    EXPECT_EQ(d->active, 1);
    EXPECT_EQ(d->scrollBarWidth, 16);
    EXPECT_NE(d->horizontalBar, nullptr);
    // Front content (or the desk) taller by 25 and 12 lower, inset by 10.
    Rect content{};
    RegionBounds(own->contRgn, &content);
    if (formShown) {
      EXPECT_EQ(content.top, 82);
      EXPECT_EQ(content.bottom, 427);
      EXPECT_EQ(content.left, 50);
      EXPECT_EQ(content.right, 470);
    }
    EXPECT_EQ(d->innerRect.bottom - d->innerRect.top, content.bottom - content.top);
    EXPECT_FALSE(form->visible);
    EXPECT_EQ(d->hiddenWindows != nullptr, formShown);
    EXPECT_NE(CurrentMenuContext(), hostBar);
    for (int16_t k = 1; k <= 7; ++k) EXPECT_EQ(MenuRecordId(MenuAtIndex(k)), 14500 + k);
    EXPECT_EQ(MenuAtIndex(8), nullptr);
    EXPECT_NE(FindMenuById(14513), nullptr);
    EXPECT_EQ(GetMenuItemKey(edit, 1), 'Z');
    LeaveOwnWindowMode(d);
    EXPECT_EQ(d->ownWindow, nullptr);
    EXPECT_EQ(d->displayMode, kChartFull);
    EXPECT_EQ(d->active, 0);
    EXPECT_EQ(d->scrollBarWidth, 13);
    // The area's own bars again, in the form's window, inactive as the area.
    for (ControlHandle bar : {d->horizontalBar, d->verticalBar}) {
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->owner, form);
      EXPECT_EQ(bar->hilite, kControlInactive);
    }
    EXPECT_EQ(d->horizontalBar->rect.bottom - d->horizontalBar->rect.top, 13);
    EXPECT_EQ(d->verticalBar->rect.right, d->innerRect.right + 1);
    EXPECT_EQ(std::memcmp(&d->areaRect, &area, sizeof area), 0);
    EXPECT_EQ(d->hiddenWindows, nullptr);
    EXPECT_EQ(form->visible, formShown);
    EXPECT_EQ(CurrentMenuContext(), hostBar);
    EXPECT_EQ(GetMenuItemKey(edit, 1), 'z');
    sales.Send(kChartAreaClosing, 130);
    DisposeWindowRecord(form);
  }
}

// File item 14 asks an area for its own window and closes the window
// again; an area of an external window has no such item. The request is
// taken at the area's next event: the window's loop runs there (here until
// the scripted input runs dry and types Escape) and the area is back after.
TEST_F(ChartAreaEvents, FileItem14OpensTheWindowWhichTheNextEventRuns) {
  host_.fields = {};
  Area sales(package_, "Sales");
  sales.Create();
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  FileMenuHandler(d, 14);
  EXPECT_EQ(d->ownWindowRequest, 1);
  d->displayMode = kChartOwnWindow;
  d->runLoop = 1;
  FileMenuHandler(d, 14);
  EXPECT_EQ(d->ownWindowRequest, 0);
  EXPECT_EQ(d->runLoop, 0);
  d->displayMode = kChartFull;
  d->external = 1;
  FileMenuHandler(d, 14);
  EXPECT_EQ(d->ownWindowRequest, 0);
  d->external = 0;
  InputScript input;
  FileMenuHandler(d, 14);
  sales.Send(kChartAreaIdle);
  EXPECT_EQ(input.CancelsTyped(), 1);
  EXPECT_EQ(d->ownWindowRequest, 0);
  EXPECT_EQ(d->displayMode, kChartFull);
  EXPECT_EQ(d->ownWindow, nullptr);
  sales.Send(kChartAreaClosing, 130);
}

// A form's area has scroll bars of its own along the inner area's bottom
// and right edges; they follow the area when it moves, take the area's
// activation, and a click held in the vertical bar's down arrow scrolls
// the page.
TEST_F(ChartAreaEvents, AFormAreaScrollsByItsOwnBars) {
  host_.fields = {};
  const Rect bounds{60, 40, 460, 520};
  static const uint8_t kTitle[] = {4, 'F', 'o', 'r', 'm'};
  WindowPtr form = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  ASSERT_NE(form, nullptr);
  SetCurrentPort(&form->port);
  Area sales(package_, "Sales");
  sales.Create();
  ChartDocument* d = sales.Doc();
  ASSERT_NE(d, nullptr);
  ControlHandle hbar = d->horizontalBar, vbar = d->verticalBar;
  ASSERT_NE(hbar, nullptr);
  ASSERT_NE(vbar, nullptr);
  EXPECT_EQ(hbar->owner, form);
  EXPECT_EQ(hbar->rect.bottom, d->areaRect.bottom);
  EXPECT_EQ(hbar->rect.bottom - hbar->rect.top, 13);
  EXPECT_EQ(vbar->rect.right, d->areaRect.right);
  EXPECT_EQ(vbar->rect.right - vbar->rect.left, 13);
  // The page is larger than the area: both bars have a range.
  EXPECT_LT(GetControlRecordMinimum(vbar), GetControlRecordMaximum(vbar));
  EXPECT_LT(GetControlRecordMinimum(hbar), GetControlRecordMaximum(hbar));
  // Moved by the form: the bars come along.
  sales.rect = Rect{30, 25, 330, 425};
  sales.Send(kChartAreaIdle);
  EXPECT_EQ(vbar->rect.right, 425);
  EXPECT_EQ(hbar->rect.bottom, 330);
  sales.Send(kChartAreaDeactivate);
  EXPECT_EQ(vbar->hilite, kControlInactive);
  // A click held in the down arrow: activated first, then tracked.
  const int16_t before = GetControlRecordValue(vbar);
  int32_t x0 = 0, y0 = 0;
  GetDocOrigin(d, &x0, &y0);
  Point arrow{int16_t(vbar->rect.bottom - 5), int16_t(vbar->rect.left + 6)};
  Point global = arrow;
  LocalToGlobalPoint(&global);
  const win::POINT at = GlobalToScreen(global);
  {
    InputScript input;
    input.Press(at.x, at.y);
    input.MoveTo(at.x, at.y);
    input.Release(at.x, at.y);
    sales.point = arrow;
    sales.Send(kChartAreaMouseDown);
    EXPECT_EQ(input.CancelsTyped(), 0);
  }
  EXPECT_EQ(vbar->hilite, 0);
  const int16_t after = GetControlRecordValue(vbar);
  EXPECT_GT(after, before);
  int32_t x1 = 0, y1 = 0;
  GetDocOrigin(d, &x1, &y1);
  EXPECT_EQ(x1, x0);
  EXPECT_EQ(y0 - y1, (after - before) * 8 * 1024);
  sales.Send(kChartAreaClosing, 130);
  EXPECT_EQ(FirstWindowControl(form), nullptr);
  DisposeWindowRecord(form);
}

}  // namespace
