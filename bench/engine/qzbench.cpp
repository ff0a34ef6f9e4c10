// qzbench: the engine against SQLite on the same data, settings and machine.
// Each workload runs once to warm up and then `--runs` timed times on each
// system; the table (TSV on standard output) gives the medians and the
// ratio engine / SQLite beside the goal.
//
// Workloads run in order and hand their databases on: the bulk load with
// transactions of 10k leaves both databases filled for the lookups, the scans,
// the sort and the index build; the file sizes are taken after the index
// build; recovery works on a copy of a database whose writer was killed.
//
// Options: --records=N (100000), --commits=N (single-record commits, 1000),
// --journal-mb=N (journal left by the killed writer, 20), --runs=N (5),
// --folder=PATH (/tmp/qzbench), --full (1M records, 10k commits, 100 MiB).
// Other options go to Google Benchmark (--benchmark_filter=...).
// Below the table: the program's peak resident size, and the most the
// engine's W1 transaction took above what the program held before it.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "peer.h"

namespace bench {
namespace {

struct Settings {
  int32_t records = 100000;
  int32_t commits = 1000;
  int32_t lookups = 100000;
  int32_t batch = 10000;  // records per transaction of the batched bulk load
  int64_t journalBytes = 20 << 20;
  int32_t runs = 5;
  std::string folder = "/tmp/qzbench";
};

Settings gSettings;
// The engine's side of W1: the most its one transaction took above what the
// program held when it began (kB; -1 unknown).
int64_t gBulkEngineKB = -1;
std::vector<Row> gRows;
std::unique_ptr<Peer> gPeers[2];

struct Workload {
  const char* id;
  const char* title;
  const char* mode;
  const char* unit;  // "s" timed, "bytes" a size
  double goal;       // engine / SQLite at most
  int32_t n;
};

struct Result {
  double value = -1;  // median seconds, or bytes
  std::string note;
};
std::map<std::string, Result> gResults;  // "id/system"
std::vector<Workload> gWorkloads;         // in the table's order
// What a workload found (records, a sum), per "id/system": both systems
// must find the same, or the table says so.
std::map<std::string, int64_t> gAnswers;

// Work that keeps what it found under the workload's id.
std::function<bool(Peer&)> Answering(const char* id, bool (*work)(Peer&, int64_t*)) {
  return [id, work](Peer& p) {
    int64_t answer = 0;
    bool ok = work(p, &answer);
    gAnswers[std::string(id) + "/" + p.Name()] = answer;
    return ok;
  };
}
bool Nothing(Peer&) { return true; }

std::string Folder(const Peer& peer, const char* use) { return gSettings.folder + "/" + peer.Name() + "-" + use; }

// User-mode instructions this thread runs: the machine is shared, and a
// count, unlike the clock, does not move with the load. -1: not allowed here.
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr = {};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  int64_t Read() const {
    long long n = 0;
    return fd_ >= 0 && read(fd_, &n, sizeof n) == ssize_t(sizeof n) ? int64_t(n) : -1;
  }

 private:
  int fd_ = -1;
};

// Blocks read from storage by this process (what a cold read costs).
int64_t BlocksRead() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_inblock;
}

// Processor time of this thread in seconds: where the instruction count is
// not to be had, the next best figure that the load moves little.
double ThreadSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One warm-up, then `prepare` untimed and `work` timed per repetition; the
// instructions and blocks read of the timed part go beside the time.
void Measure(benchmark::State& state, bool* warmed, const std::function<bool()>& prepare,
             const std::function<bool()>& work) {
  for (auto _ : state) {
    if (!*warmed && !(prepare() && work())) {
      state.SkipWithError(LastFailure().c_str());
      break;
    }
    *warmed = true;
    if (!prepare()) {
      state.SkipWithError(LastFailure().c_str());
      break;
    }
    static InstructionCounter instructions;
    int64_t instructionsBefore = instructions.Read(), blocksBefore = BlocksRead();
    double cpuBefore = ThreadSeconds();
    auto start = std::chrono::steady_clock::now();
    bool ok = work();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (instructionsBefore >= 0) state.counters["Minstr"] = double(instructions.Read() - instructionsBefore) / 1e6;
    state.counters["blocks"] = double(BlocksRead() - blocksBefore);
    state.counters["cpu_ms"] = (ThreadSeconds() - cpuBefore) * 1e3;
    if (!ok) {
      state.SkipWithError(LastFailure().c_str());
      break;
    }
    state.SetIterationTime(took.count());
  }
}

using Body = std::function<void(benchmark::State&, Peer&)>;

void Register(const Workload& w, Peer& peer, int32_t runs, Body body) {
  std::string name = std::string(w.id) + "/" + peer.Name();
  benchmark::RegisterBenchmark(name.c_str(), [body, &peer](benchmark::State& s) { body(s, peer); })
      ->Iterations(1)
      ->Repetitions(runs)
      ->ReportAggregatesOnly(true)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// A timed workload on both systems with its own warm-up per system.
void RegisterTimed(const Workload& w, const std::function<bool(Peer&)>& prepare,
                   const std::function<bool(Peer&)>& work) {
  for (auto& peer : gPeers) {
    auto warmed = std::make_shared<bool>(false);
    Register(w, *peer, gSettings.runs, [=](benchmark::State& s, Peer& p) {
      Measure(s, warmed.get(), [&] { return prepare(p); }, [&] { return work(p); });
    });
  }
}

// A writer that commits small batches without folding its journal in and is
// killed once the journal holds `journalBytes`; its folder is left as the
// crash left it.
bool MakeCrashedDatabase(Peer& peer, const std::string& folder) {
  pid_t child = fork();
  if (child == 0) {
    if (!peer.Create(folder, false)) _exit(1);
    peer.HoldCheckpoints();
    // Ids stay unique: the writer stops short when the rows run out.
    for (int32_t first = 0; peer.JournalBytes() < gSettings.journalBytes && first + 10 <= int32_t(gRows.size());
         first += 10)
      if (!peer.Insert(gRows, first, 10, 10)) _exit(1);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A line of /proc/self/status in kB (-1 when missing).
int64_t StatusKB(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  int64_t kb = -1;
  size_t len = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, len) == 0) kb = std::atoll(line + len);
  std::fclose(f);
  return kb;
}

// Resets the peak resident size to the present one and answers it (kB; -1
// when the system does not let it be reset).
int64_t StartPeakMeasure() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return -1;
  bool reset = std::fputs("5", f) >= 0;
  reset = std::fclose(f) == 0 && reset;
  return reset ? StatusKB("VmRSS:") : -1;
}

void RegisterWorkloads() {
  const Settings& s = gSettings;
  const int32_t n = s.records;
  char commitsTitle[64];
  std::snprintf(commitsTitle, sizeof commitsTitle, "bulk insert, transactions of %dk", int(s.batch / 1000));
  static std::string keep = commitsTitle;

  Workload single{"W1b", "single-record commits", "full", "s", 1.2, s.commits};
  RegisterTimed(single, [](Peer& p) { return p.Create(Folder(p, "commits"), true); },
                [](Peer& p) { return p.Insert(gRows, 0, gSettings.commits, 1); });

  Workload bulk{"W1", "bulk insert, one transaction", "full", "s", 1.0, n};
  RegisterTimed(bulk, [](Peer& p) { return p.Create(Folder(p, "bulk"), true); },
                [](Peer& p) {
                  bool engine = std::strcmp(p.Name(), "engine") == 0;
                  int64_t before = engine ? StartPeakMeasure() : -1;
                  bool ok = p.Insert(gRows, 0, gSettings.records, gSettings.records);
                  if (before >= 0) gBulkEngineKB = std::max(gBulkEngineKB, StatusKB("VmHWM:") - before);
                  return ok;
                });

  // Leaves both systems' databases filled for what follows.
  Workload batched{"W1s", keep.c_str(), "full", "s", 1.0, n};
  RegisterTimed(batched, [](Peer& p) { return p.Create(Folder(p, "main"), true); },
                [](Peer& p) { return p.Insert(gRows, 0, gSettings.records, gSettings.batch); });

  static std::vector<int32_t> ids;
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> pick(1, n);
  for (int32_t i = 0; i < s.lookups; ++i) ids.push_back(pick(random));
  Workload lookups{"W2", "indexed lookups, warm", "full", "s", 1.0, s.lookups};
  RegisterTimed(lookups, Nothing, Answering("W2", [](Peer& p, int64_t* sum) { return p.Lookup(ids, sum); }));

  auto scanWork = Answering("W3", [](Peer& p, int64_t* found) { return p.Scan(found); });
  Workload scan{"W3", "scan query, warm", "full", "s", 1.0, n};
  RegisterTimed(scan, Nothing, scanWork);
  Workload cold{"W3c", "scan query, cold", "full", "s", 1.0, n};
  RegisterTimed(cold,
                [](Peer& p) {
                  if (!p.Close()) return false;
                  DropFromPageCache(p.Files());
                  return p.Open(Folder(p, "main"), true);
                },
                scanWork);

  Workload sort{"W4", "sort: alpha asc, real desc", "full", "s", 1.0, n};
  RegisterTimed(sort, Nothing, Answering("W4", [](Peer& p, int64_t* sorted) { return p.Sort(sorted); }));

  Workload build{"W5", "index build (alpha)", "full", "s", 1.0, n};
  RegisterTimed(build, [](Peer& p) { return p.DropAlphaIndex(); }, [](Peer& p) { return p.BuildAlphaIndex(); });

  // Until it is done, lookups on the index read every record.
  Workload rebuild{"W5r", "rebuild of a damaged index (id)", "full", "s", 1.0, n};
  RegisterTimed(rebuild, Nothing, [](Peer& p) { return p.RebuildDamagedIdIndex(); });

  // After W1s and W5: a clean close, then the data file's bytes.
  Workload size{"S", "file size after load + index build", "-", "bytes", 1.3, n};
  for (auto& peer : gPeers)
    Register(size, *peer, 1, [](benchmark::State& st, Peer& p) {
      for (auto _ : st) {
        if (!p.Close()) st.SkipWithError("close failed");
        st.counters["bytes"] = double(p.DataBytes());
        st.SetIterationTime(0);
      }
    });

  Workload recovery{"W6", "recovery after kill", "normal", "s", 1.0, int32_t(s.journalBytes >> 20)};
  for (auto& peer : gPeers) {
    auto made = std::make_shared<bool>(false);
    auto warmed = std::make_shared<bool>(false);
    Register(recovery, *peer, gSettings.runs, [=](benchmark::State& st, Peer& p) {
      std::string crashed = Folder(p, "crashed"), copy = Folder(p, "recovered");
      if (!*made && !(*made = MakeCrashedDatabase(p, crashed))) {
        st.SkipWithError("the killed writer failed");
        for (auto _ : st) {}
        return;
      }
      Measure(st, warmed.get(), [&] { return p.Close() && CopyFolder(crashed, copy); },
              [&] { return p.Open(copy, false); });
    });
  }

  gWorkloads = {single, bulk, batched, lookups, scan, cold, sort, build, rebuild, size, recovery};
}

// Keeps the medians (and sizes) and prints the table at the end.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool failed = false;

  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.run_name.function_name;
      Result& r = gResults[name];
      if (run.error_occurred) {
        r.note = run.error_message;
        failed = true;
      } else if (auto bytes = run.counters.find("bytes"); bytes != run.counters.end()) {
        r.value = bytes->second;
      } else if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1) {
        r.value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      } else {
        continue;
      }
      std::string counts;
      for (const char* counter : {"Minstr", "blocks", "cpu_ms"})
        if (auto c = run.counters.find(counter); c != run.counters.end())
          counts += " " + std::string(counter) + "=" + std::to_string(int64_t(c->second.value));
      std::fprintf(stderr, "%-14s %.4f%s %s\n", name.c_str(), r.value, counts.c_str(), r.note.c_str());
    }
  }
  void Finalize() override {
    std::printf("workload\ttitle\tN\tmode\tunit\tengine\tsqlite\tratio\tgoal\tengine rows/s\tsqlite rows/s\tnote\n");
    for (const Workload& w : gWorkloads) {
      const Result& e = gResults[std::string(w.id) + "/engine"];
      const Result& q = gResults[std::string(w.id) + "/sqlite"];
      std::string note = e.note + (q.note.empty() ? "" : " " + q.note);
      auto answer = gAnswers.find(std::string(w.id) + "/engine");
      if (answer != gAnswers.end() && answer->second != gAnswers[std::string(w.id) + "/sqlite"])
        note += " answers differ: " + std::to_string(answer->second) + " vs " +
                std::to_string(gAnswers[std::string(w.id) + "/sqlite"]);
      bool timed = std::strcmp(w.unit, "s") == 0;
      std::printf("%s\t%s\t%d\t%s\t%s\t%s\t%s\t%s\t%.1f\t%s\t%s\t%s\n", w.id, w.title, int(w.n), w.mode, w.unit,
                  Cell(e.value, timed).c_str(), Cell(q.value, timed).c_str(),
                  e.value > 0 && q.value > 0 ? Fixed(e.value / q.value, 2).c_str() : "-", w.goal,
                  Rate(w, e).c_str(), Rate(w, q).c_str(), note.c_str());
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("# peak RSS of the program (both systems, rows in memory): %d MiB\n", int(usage.ru_maxrss / 1024));
    if (gBulkEngineKB >= 0)
      std::printf("# W1, the engine's side: peak RSS above the program's before it: %d MiB (cache %d MiB)\n",
                  int(gBulkEngineKB / 1024), kCacheBytes >> 20);
  }

 private:
  static std::string Fixed(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
  }
  static std::string Cell(double v, bool timed) {
    if (v < 0) return "-";
    return timed ? Fixed(v, 4) : Fixed(v, 0);
  }
  // W6's N is megabytes of journal, not records.
  static std::string Rate(const Workload& w, const Result& r) {
    if (r.value <= 0 || std::strcmp(w.unit, "s") != 0 || std::strcmp(w.id, "W6") == 0) return "-";
    return Fixed(w.n / r.value, 0);
  }
};

// Takes this program's options out of argv; the rest is Google Benchmark's.
void ReadSettings(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      size_t len = std::strlen(name);
      return a.compare(0, len, name) == 0 ? argv[i] + len : nullptr;
    };
    if (a == "--full") {
      gSettings.records = 1000000;
      gSettings.commits = 10000;
      gSettings.journalBytes = int64_t(100) << 20;
    } else if (const char* v = value("--records=")) {
      gSettings.records = std::atoi(v);
    } else if (const char* v = value("--commits=")) {
      gSettings.commits = std::atoi(v);
    } else if (const char* v = value("--journal-mb=")) {
      gSettings.journalBytes = int64_t(std::atoi(v)) << 20;
    } else if (const char* v = value("--runs=")) {
      gSettings.runs = std::max(1, std::atoi(v));
    } else if (const char* v = value("--folder=")) {
      gSettings.folder = v;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  gSettings.batch = std::min(gSettings.batch, gSettings.records);
  gSettings.lookups = std::min(gSettings.lookups, gSettings.records);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  ReadSettings(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gRows = MakeRows(std::max(gSettings.records, gSettings.commits), 20261217);
  // About 330 bytes a record with its id index: 600k records to a segment.
  gPeers[0] = NewEnginePeer(int16_t(gSettings.records / 600000));
  gPeers[1] = NewSqlitePeer();
  RegisterWorkloads();
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  gPeers[0]->Close();
  gPeers[1]->Close();
  std::filesystem::remove_all(gSettings.folder);
  benchmark::Shutdown();
  return table.failed ? 1 : 0;
}
