// The People table of the engine tests holding three people for the chart
// tests: names a, b, a with salaries 1, 2, 3 and three birth dates.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/engine/queries/queries_fixture.h"

class ChartPeopleTest : public QueriesTest {
 protected:
  OSErr SaveChartPeople() {
    const char* names[] = {"a", "b", "a"};
    return RunDirectoryScope([&] {
      for (int32_t i = 0; i < 3; ++i) {
        Person p = MakePerson(i);
        p.name = names[i];
        p.salary = i + 1;
        std::vector<uint8_t> form = Stored(p);
        int32_t record = kNewRecord;
        if (OSErr err = SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()))) return err;
      }
      return OSErr(0);
    });
  }
};
