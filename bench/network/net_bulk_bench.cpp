// qznetbench: bulk record transfers through the server's TCP/IP component on
// 127.0.0.1 against SQLite reading and writing the same rows locally.
//
//   W92  the rows written by an API client with request 92 in pages of
//        `--page` rows, inside one transaction (11 ... 12); SQLite inserts
//        them with a prepared statement in one transaction. Both sync at
//        the commit. The server's write runs once, into the empty table;
//        SQLite's runs `--runs` times, each into a new database.
//   R90  every record's 8 fields read by a network client with request 90 in
//        pages of `--page` positions of its selection of all records.
//   R91  the same with request 91 by an API client, one request.
//   SQLite's reads: a prepared SELECT of the 8 columns over all rows, warm.
//
// Each read runs once to warm up and then `--runs` timed times; the table
// (TSV on standard output) gives the median seconds, records per second and
// the ratio server / SQLite beside the goal (reads: 5 at most). Google
// Benchmark's own report goes to standard error.
//
// Options: --records=N (100000), --page=N (1000), --runs=N (5),
// --folder=PATH (/tmp/qznetbench). Others go to Google Benchmark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "bench_server.h"
#include "engine/engine.h"
#include "foundation/text/extended80.h"
#include "network/requests/request_codes.h"
#include "peer.h"
#include "platform/base/endian.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

struct Settings {
  int32_t records = 100000;
  int32_t page = 1000;
  int32_t runs = 5;
  std::string folder = "/tmp/qznetbench";
};
Settings gSettings;
std::vector<Row> gRows;
std::vector<Bytes> gWritePages;  // the bodies of 92, made once
std::unique_ptr<Peer> gSqlite;
BenchClient gNet, gApi;
std::map<std::string, std::vector<double>> gTimes;  // "id/side": seconds per run
std::map<std::string, int64_t> gRead;               // records each side read last
bool gFailed = false;

bool Failed(const std::string& what) {
  NoteFailure(what);
  return false;
}

bool Ask(BenchClient& client, int16_t code, const Bytes& body, Bytes* data = nullptr) {
  int16_t status = 0;
  Bytes ignored;
  if (!client.Exchange(code, body, &status, data ? data : &ignored))
    return Failed("request " + std::to_string(code) + ": connection lost");
  return status == 0 || Failed("request " + std::to_string(code) + ": status " + std::to_string(status));
}

Bytes Table16(int32_t v) {
  Bytes b;
  PutLe16(&b, v);
  return b;
}

// Request 92's body for rows [first, first + count): one item per field with
// the value type a client sends for it.
Bytes WriteBody(int32_t first, int32_t count) {
  static const struct {
    int16_t field;
    uint8_t valueType;
  } items[] = {{kNetId, 9},      {kNetAlpha, 21},   {kNetAlpha2, 21},  {kNetReal, 14},
               {kNetDate, 17},   {kNetBoolean, 22}, {kNetInteger, 15}, {kNetText, 18}};
  Bytes b;
  PutLe16(&b, 8);
  PutLe16(&b, kNetTable);
  for (const auto& item : items) {
    PutLe16(&b, 0);
    PutLe16(&b, item.field);
    b.push_back(item.valueType);
    b.push_back(0);
  }
  PutLe32(&b, count);
  for (int32_t i = first; i < first + count; ++i) {
    const Row& r = gRows[size_t(i)];
    PutLe32(&b, r.id);
    b.push_back(uint8_t(r.alpha.size()));
    b.insert(b.end(), r.alpha.begin(), r.alpha.end());
    b.push_back(uint8_t(r.alpha2.size()));
    b.insert(b.end(), r.alpha2.begin(), r.alpha2.end());
    Extended80 x;
    DoubleToExtended80(&r.real, &x);
    b.insert(b.end(), x.bytes, x.bytes + 10);
    PutLe16(&b, r.day);
    PutLe16(&b, r.month);
    PutLe16(&b, r.year);
    PutLe16(&b, r.boolean ? 1 : 0);
    PutLe16(&b, r.integer);
    PutLe16(&b, int32_t(r.text.size()));
    b.insert(b.end(), r.text.begin(), r.text.end());
  }
  return b;
}

// Selects every record on the client's connection; answers the count.
bool SelectAll(BenchClient& client, int64_t* count) {
  Bytes data;
  if (!Ask(client, RQ_SELECT_ALL, Table16(kNetTable), &data)) return false;
  if (data.size() != 4) return Failed("select all: " + std::to_string(data.size()) + " bytes");
  *count = int32_t(LoadLE32(data.data()));
  return true;
}

bool ServerWrite() {
  if (!Ask(gApi, RQ_TRANSACTION_START, Table16(0))) return false;
  Bytes empty;
  PutLe32(&empty, 0);
  PutLe16(&empty, kNetTable);
  // Each page goes into an empty selection, so its rows become new records.
  for (const Bytes& body : gWritePages)
    if (!Ask(gApi, RQ_SELECTION_REDUCE, empty) || !Ask(gApi, RQ_VALUES_TO_RECORDS, body)) return false;
  return Ask(gApi, RQ_TRANSACTION_VALIDATE, {});
}

// Walks one page of 90's answer: per position the current record number, then
// per item {16-bit s + 2, type, 0, s bytes, and for text, picture and BLOB a
// 32-bit size and the data}. Answers the positions read, -1 when malformed.
int32_t WalkPage(const Bytes& data, int32_t positions) {
  size_t at = 0;
  for (int32_t p = 0; p < positions; ++p) {
    if ((at += 4) > data.size()) return -1;
    for (int item = 0; item < 8; ++item) {
      if (at + 4 > data.size()) return -1;
      const size_t s = size_t(LoadLE16(&data[at])) - 2;
      const uint8_t type = data[at + 2];
      at += 4 + s;
      if (type == kFieldText || type == kFieldPicture || type == kFieldBlob) {
        if (at + 4 > data.size()) return -1;
        at += 4 + LoadLE32(&data[at]);
      }
      if (at > data.size()) return -1;
    }
  }
  return at == data.size() ? positions : -1;
}

bool ServerRead90() {
  int64_t count = 0, read = 0;
  if (!SelectAll(gNet, &count)) return false;
  Bytes body, data;
  for (int32_t first = 0; first < count; first += gSettings.page) {
    const int32_t k = int32_t(std::min<int64_t>(gSettings.page, count - first));
    body.clear();
    PutLe16(&body, 8);
    PutLe16(&body, kNetTable);
    PutLe32(&body, first);
    PutLe32(&body, k);
    for (int16_t f = kNetId; f <= kNetText; ++f) {
      PutLe16(&body, kNetTable);
      PutLe16(&body, f);
      PutLe16(&body, 0);
    }
    if (!Ask(gNet, RQ_RECORDS_LOAD_PAGE, body, &data)) return false;
    const int32_t walked = WalkPage(data, k);
    if (walked < 0) return Failed("90: a malformed page at " + std::to_string(first));
    read += walked;
  }
  gRead["R90/qz"] = read;
  return true;
}

bool ServerRead91() {
  int64_t count = 0;
  if (!SelectAll(gApi, &count)) return false;
  Bytes body, data;
  PutLe16(&body, 8);
  PutLe16(&body, kNetTable);
  for (int16_t f = kNetId; f <= kNetText; ++f) {
    PutLe16(&body, kNetTable);
    PutLe16(&body, f);
  }
  if (!Ask(gApi, RQ_SELECTION_VALUES, body, &data)) return false;
  if (data.size() < 4) return Failed("91: a short answer");
  gRead["R91/qz"] = int32_t(LoadLE32(data.data()));
  return true;
}

bool SqliteRead(const char* id) {
  int64_t sum = 0, count = 0;
  if (!gSqlite->ReadAll(&sum, &count)) return false;
  gRead[std::string(id) + "/sqlite"] = count;
  benchmark::DoNotOptimize(sum);
  return true;
}

// One warm-up, then per run `prepare` untimed and `work` timed.
// Google Benchmark calls the body once per repetition: the warm-up goes once
// (none when `warm` is false).
void Register(const std::string& name, std::function<bool()> prepare, std::function<bool()> work, bool warm = true,
              int32_t runs = gSettings.runs) {
  auto warmed = std::make_shared<bool>(!warm);
  benchmark::RegisterBenchmark(name.c_str(),
                               [=](benchmark::State& state) {
                                 bool ok = *warmed || (prepare() && work());
                                 *warmed = true;
                                 for (auto _ : state) {
                                   if (ok && prepare()) {
                                     const auto start = std::chrono::steady_clock::now();
                                     ok = work();
                                     const std::chrono::duration<double> took =
                                         std::chrono::steady_clock::now() - start;
                                     gTimes[name].push_back(took.count());
                                     state.SetIterationTime(took.count());
                                   } else {
                                     ok = false;
                                   }
                                   if (!ok) {
                                     gFailed = true;
                                     state.SkipWithError(LastFailure().c_str());
                                     break;
                                   }
                                 }
                               })
      ->Iterations(1)
      ->Repetitions(runs)
      ->ReportAggregatesOnly(true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// The server's write runs once, into the empty table: the unique id refuses
// the same rows twice, and deleting 100k records between runs (request 16,
// one synced commit per record) takes most of a minute.
void RegisterWorkloads() {
  const std::string sqliteFolder = gSettings.folder + "/sqlite";
  Register("W92/qz", [] { return true; }, ServerWrite, false, 1);
  Register("W92/sqlite", [=] { return gSqlite->Create(sqliteFolder, true); },
           [] { return gSqlite->Insert(gRows, 0, int32_t(gRows.size()), int32_t(gRows.size())); });
  Register("R90/qz", [] { return true; }, ServerRead90);
  Register("R90/sqlite", [] { return true; }, [] { return SqliteRead("R90"); });
  Register("R91/qz", [] { return true; }, ServerRead91);
  Register("R91/sqlite", [] { return true; }, [] { return SqliteRead("R91"); });
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void PrintTable() {
  static const struct {
    const char* id;
    const char* title;
    double goal;  // server / SQLite at most; 0: none set
  } workloads[] = {
      {"W92", "write: 92 in pages inside 11/12 | SQLite insert, one transaction", 0},
      {"R90", "read: 90 in pages of positions | SQLite SELECT of 8 columns, warm", 5},
      {"R91", "read: 91 as an API client, one request | SQLite SELECT, warm", 5},
  };
  std::printf("workload\ttitle\tN\tpage\tqz s\tsqlite s\tqz rows/s\tsqlite rows/s\tratio qz/sqlite\tgoal\tnote\n");
  for (const auto& w : workloads) {
    const double q = Median(gTimes[std::string(w.id) + "/qz"]);
    const double s = Median(gTimes[std::string(w.id) + "/sqlite"]);
    const int32_t n = gSettings.records;
    std::string note;
    if (w.id[0] == 'R' && gRead[std::string(w.id) + "/qz"] != n)
      note = "server read " + std::to_string(gRead[std::string(w.id) + "/qz"]) + " records";
    if (w.id[0] == 'R' && gRead[std::string(w.id) + "/sqlite"] != n)
      note += " sqlite read " + std::to_string(gRead[std::string(w.id) + "/sqlite"]) + " records";
    if (w.goal > 0 && q > 0 && s > 0 && q / s > w.goal) note += " goal missed";
    char goal[16] = "-";
    if (w.goal > 0) std::snprintf(goal, sizeof goal, "%.0f", w.goal);
    std::printf("%s\t%s\t%d\t%d\t%.4f\t%.4f\t%.0f\t%.0f\t%.2f\t%s\t%s\n", w.id, w.title, int(n), int(gSettings.page), q,
                s, q > 0 ? n / q : 0.0, s > 0 ? n / s : 0.0, q > 0 && s > 0 ? q / s : 0.0, goal, note.c_str());
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("# runs %d (median); peak RSS of the program (server, client, SQLite, rows): %d MiB\n",
              int(gSettings.runs), int(usage.ru_maxrss / 1024));
}

void ReadSettings(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      const size_t len = std::strlen(name);
      return a.compare(0, len, name) == 0 ? argv[i] + len : nullptr;
    };
    if (const char* v = value("--records=")) {
      gSettings.records = std::max(1, std::atoi(v));
    } else if (const char* v = value("--page=")) {
      gSettings.page = std::max(1, std::atoi(v));
    } else if (const char* v = value("--runs=")) {
      gSettings.runs = std::max(1, std::atoi(v));
    } else if (const char* v = value("--folder=")) {
      gSettings.folder = v;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  ReadSettings(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gRows = MakeRows(gSettings.records, 20261217);
  for (int32_t first = 0; first < gSettings.records; first += gSettings.page)
    gWritePages.push_back(WriteBody(first, std::min(gSettings.page, gSettings.records - first)));
  MakeEmptyFolder(gSettings.folder);
  const uint16_t port = StartBenchServer(gSettings.folder + "/server");
  if (!port || !gNet.Connect(port) || !gNet.LogIn(false) || !gApi.Connect(port) || !gApi.LogIn(true)) {
    std::fprintf(stderr, "qznetbench: the server did not start or refused the clients\n");
    StopBenchServer();
    return 1;
  }
  gSqlite = NewSqlitePeer();
  RegisterWorkloads();
  benchmark::ConsoleReporter console;
  console.SetOutputStream(&std::cerr);
  console.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&console);
  PrintTable();
  gSqlite->Close();
  StopBenchServer();
  std::filesystem::remove_all(gSettings.folder);
  benchmark::Shutdown();
  return gFailed ? 1 : 0;
}
