// The fixture of the selection and query request tests: the database
// fixture's People table filled with generated people, one logged-in
// connection, and the connection's selection read through the requests.
#pragma once

#include <string>
#include <vector>

#include "database_fixture.h"
#include "engine/engine.h"

class PeopleRequestsTest : public DatabaseRequestsTest {
 protected:
  static constexpr int16_t kName = 1, kAge = 4;

  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    c_ = Connected(7, &process_);
  }

  // Names repeat every 37 people, ages every 10.
  static std::string NameOf(int32_t i) { return "P" + std::to_string(i % 37); }
  static int32_t AgeOf(int32_t i) { return i * 7 % 10; }
  // People 0..n-1 as records 0..n-1.
  static void AddPeople(int32_t n) {
    ASSERT_EQ(RunDirectoryScope([n] {
                for (int32_t i = 0; i < n; ++i) {
                  StoredRecordImage image{{StoredField::Alpha(NameOf(i)), StoredField::Real(i),
                                           StoredField::Bytes(kFieldText, ""), StoredField::Longint(AgeOf(i))}};
                  std::vector<uint8_t> form;
                  if (OSErr err = EncodeStoredRecord(image, &form)) return err;
                  int32_t record = -3;
                  if (OSErr err = SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()))) return err;
                }
                return OSErr(0);
              }),
              0);
  }

  // The People selection, read through requests 23 and 37.
  std::vector<int32_t> Selection() {
    const Bytes state = DataOf(Exchange(c_, RQ_SELECTION_STATE, Le16(kPeople)));
    if (state.size() < 8) return {};
    const int32_t count = int32_t(LoadLE32(state.data() + 4));
    const Bytes records = DataOf(Exchange(c_, RQ_SELECTION_RECORDS, Cat({Le16(kPeople), Le32(0), Le32(count)})));
    std::vector<int32_t> out;
    for (size_t i = 0; i + 4 <= records.size(); i += 4) out.push_back(int32_t(LoadLE32(records.data() + i)));
    return out;
  }

  // Runs code as a connection's process (selections, locks and sets are
  // per process).
  template <typename F>
  static auto AsProcess(int16_t process, F f) {
    ProcessContext* saved = SwitchProcessContext(LiveProcessContext(process));
    auto result = f();
    SwitchProcessContext(saved);
    return result;
  }

  int32_t c_ = 0;
  int16_t process_ = 0;
};
