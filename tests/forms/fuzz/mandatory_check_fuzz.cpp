// Fuzz target: the mandatory check over records with subrecords of any
// shape and forms of any pages. The input is cut into parts
// (FormsFuzzParts):
//   0  the head: the form's table (Entries or People), then one byte per
//      field of Entries, of People and of Kids whose bit 0 makes it mandatory
//   1  the kids: per subrecord a name's length and characters (at most 40)
//   2  the form's objects: per object its page (0 to 4), field (LE 16), a
//      byte whose bit 0 asks for a value and bit 1 keeps it out of the entry
//      order, and its table (at most 40 objects)
//   3  texts given to Entries' Name and People's Name (length and bytes each)
// A check that refuses shows one alert and one only, a check that accepts
// shows none, and every handle is back where it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms_fuzz_world.h"
#include "platform/mem/handles.h"
#include "tests/forms/mandatory/mandatory_fixture.h"

namespace {

constexpr size_t kMostKids = 40;
constexpr size_t kMostObjects = 40;
constexpr int16_t kPages = 5;

// The mandatory tests' world, set up once and kept for the whole process.
class MandatoryFuzzWorld : public MandatoryTest {
 public:
  MandatoryFuzzWorld() {
    SetUpTestSuite();
    SetUp();
    FormsFuzzMust(!::testing::Test::HasFailure(), "the world could not be set up");
  }
  void TestBody() override {}

  // A field object whose options ask for a value (or not), in the entry
  // order (or out of it), of the form's table (0) or another.
  static Handle AskingObject(int16_t field, bool asks, bool outOfOrder, uint8_t table) {
    Handle h = NewFieldObject(nullptr);
    FormsFuzzMust(h != nullptr, "no object");
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    ObjectAs<FieldObject>(h)->tableNumber = table;
    Handle options = NewObjectOptions();
    FormsFuzzMust(options != nullptr, "no options");
    ObjectAs<FieldObject>(h)->options = BitsFromHandle(options);
    auto* o = reinterpret_cast<ObjectOptions*>(*options);
    o->optionB = asks ? 1 : 0;
    o->entryOrder = outOfOrder ? 0 : 1;
    return h;
  }
  // Gives the field of the table's current record the text.
  static void Name(int16_t table, int16_t field, const std::string& text) {
    TaggedValue v = AlphaValue(text);
    const OSErr err = SetFieldValue(TableDescriptorOf(table), Record(table), field, &v);
    FormsFuzzMust(err == 0, "a name was not stored");
  }
  // The form's header with these page chains, page 0 first.
  void SetPages(const std::vector<std::vector<Handle>>& pages) {
    Handle header = NewFormHeader(int16_t(pages.size() - 1));
    FormsFuzzMust(header != nullptr, "no form header");
    for (size_t p = 0; p < pages.size(); ++p) {
      for (size_t i = 0; i + 1 < pages[p].size(); ++i) ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
      if (pages[p].empty()) continue;
      ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
      ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
    }
    form_.formHeader = header;
  }

  void Run(const std::vector<std::string>& parts) {
    auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    const std::string head = part(0);
    auto u8 = [&](const std::string& s, size_t i) { return i < s.size() ? uint8_t(s[i]) : uint8_t(0); };
    const bool people = (u8(head, 0) & 1) != 0;
    form_.table = TableDescriptorOf(people ? kPeople : kEntries);
    form_.tableNumber = people ? kPeople : kEntries;
    form_.record = Record(people ? kPeople : kEntries);

    // The flags of every field, kept to be put back; a subtable field keeps
    // its subtable's id where others keep their flags.
    std::vector<std::pair<Handle, int16_t>> fields;
    for (Handle table : {TableDescriptorOf(kEntries), TableDescriptorOf(kPeople), Kids()})
      for (int16_t f = 1; f <= DescriptorFieldCount(table); ++f)
        if (FieldTypeOf(table, f) != kFieldSubtable) fields.push_back({table, f});
    std::vector<int16_t> kept;
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto [table, f] = fields[i];
      const int16_t flags = FieldGet16(table, f, kFieldFlags);
      kept.push_back(flags);
      const bool mandatory = (u8(head, i + 1) & 1) != 0;
      SetFlags(table, f, uint16_t(mandatory ? (flags | kFieldMandatory) : (flags & ~kFieldMandatory)));
    }

    std::vector<std::string> names;
    const std::string kids = part(1);
    for (size_t at = 0; at < kids.size() && names.size() < kMostKids;) {
      const size_t n = std::min<size_t>(u8(kids, at), kids.size() - at - 1);
      names.push_back(kids.substr(at + 1, std::min<size_t>(n, 10)));
      at += 1 + n;
    }
    if (!names.empty()) SetKids(names);

    const std::string texts = part(3);
    size_t at = 0;
    auto nextText = [&] {
      const size_t n = std::min<size_t>(u8(texts, at), texts.size() > at ? texts.size() - at - 1 : 0);
      const std::string t = texts.size() > at ? texts.substr(at + 1, std::min<size_t>(n, 10)) : std::string();
      at += 1 + n;
      return t;
    };
    Name(kEntries, kName, nextText());
    Name(kPeople, 1, nextText());

    std::vector<std::vector<Handle>> pages(kPages);
    const std::string objects = part(2);
    for (size_t o = 0; o + 5 <= objects.size() && o / 5 < kMostObjects; o += 5) {
      const int16_t page = int16_t(u8(objects, o) % kPages);
      const int16_t field = int16_t(u8(objects, o + 1) | (u8(objects, o + 2) << 8));
      const uint8_t asks = u8(objects, o + 3);
      pages[size_t(page)].push_back(AskingObject(field, (asks & 1) != 0, (asks & 2) != 0, u8(objects, o + 4)));
    }
    // The page count keeps the last page that holds an object.
    while (pages.size() > 1 && pages.back().empty()) pages.pop_back();
    SetPages(pages);

    Shown();
    const bool refused = CheckMandatoryFields(&form_, &context_);
    const std::vector<std::string> shown = Shown();
    FormsFuzzMust(!refused || shown.size() == 1, "a refusal without its one alert");
    FormsFuzzMust(refused || shown.empty(), "an alert without a refusal");
    // The shell's notes of the forms run would grow with every input.
    shell_->forms.clear();
    seen_ = 0;

    (void)DisposeObjectChain(form_.formHeader, true);
    form_.formHeader = nullptr;
    if (!names.empty()) ClearKids();
    Name(kEntries, kName, "");
    Name(kPeople, 1, "");
    for (size_t i = 0; i < fields.size(); ++i) SetFlags(fields[i].first, fields[i].second, uint16_t(kept[i]));
  }
};

MandatoryFuzzWorld& World() {
  static MandatoryFuzzWorld* world = new MandatoryFuzzWorld();  // kept to the process's end
  return *world;
}

// The seeds: Entries with every field mandatory and a page of objects;
// People whose third kid has no name.
void WriteSeeds() {
  static bool written = false;
  if (written) return;
  written = true;
  const std::string every(40, '\x01');
  const std::string objects = std::string("\x00\x01\x00\x01\x00", 5) + std::string("\x01\x0B\x00\x01\x00", 5) +
                              std::string("\x03\x01\x00\x01\x01", 5) + std::string("\x02\x02\x00\x03\x00", 5);
  const std::vector<std::pair<const char*, std::vector<std::string>>> seeds = {
      {"entries-every-field", {std::string("\x00", 1) + every, "", objects, std::string("\x01N\x03" "Eve", 5)}},
      {"kid-without-name",
       {std::string("\x01", 1) + std::string(14, '\x00') + std::string("\x01", 1),
        std::string("\x03" "Ann\x03" "Bob\x00", 9), "", ""}},
  };
  for (const auto& [name, parts] : seeds) {
    FormsFuzzWriteSeed("mandatory_check", name, FormsFuzzJoin(parts));
    World().Run(parts);  // what stays loaded (the alert's texts) is loaded before anything is counted
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  MandatoryFuzzWorld& world = World();
  WriteSeeds();
  FormsFuzzNoteInput(bytes, size);
  const int64_t memory = HandleMemoryInUse();
  const int32_t handles = LiveHandleCount();
  world.Run(FormsFuzzParts(bytes, size, 4));
  FormsFuzzMust(HandleMemoryInUse() == memory, "handle memory left in use");
  FormsFuzzMust(LiveHandleCount() == handles, "handles left behind");
  return 0;
}
