// impexpbench: tab-delimited export and import of the engine beside the
// sqlite3 program's csv export (.mode csv) and .import of the same rows, in
// the same run, on the same machine. The rows are qzbench's (same generator
// and seed); both sides load them without timing first. The engine's side
// runs the language commands' entries (ExportFromCommand,
// ImportFromCommand) on the table's selection and into a new empty
// database, with a progress display that prints to standard error.
//
// Options: --records=N (100000), --full (1000000), --folder=PATH
// (/tmp/qzimpexp).
// Output: a table (TSV) of seconds, records per second and processor
// seconds, both ways.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "bench/engine/peer.h"
#include "engine/engine.h"
#include "framework/root/swap_rsrc.h"
#include "framework/core/io/vsystem.h"
#include "framework/root/vmem_pool.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/core/strings/vtext_converter.h"
#include "impexp/runs/import_export_runs.h"
#include "language/variables/language_state.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "shell/processes/scheduler.h"
#include "shell/progress/progress.h"

namespace {

constexpr int16_t kTable = 1;

struct Settings {
  int32_t records = 100000;
  std::string folder = "/tmp/qzimpexp";
};

// The run's progress, as a window would show it: each percent on standard
// error. It also plays the cache flush process, which the server's
// scheduler would run between the records: its turn every 10000 records
// (it checkpoints when the flush is due).
class PrintedProgress : public ProgressIndicator {
 public:
  explicit PrintedProgress(const char* what)
      : ProgressIndicator(reinterpret_cast<const uint8_t*>("\x08" "progress"), 0, kProgressEveryUpdate),
        what_(what) {}
  void Report(bool) override {
    if (++updates_ % 10000 == 0) {
      OSErr err = 0;
      storage::CacheFlushTurn(&err);
      if (err != 0) std::fprintf(stderr, "\nimpexpbench: cache flush: error %d\n", int(err));
    }
    const int32_t percent = maximum > 0 ? int32_t(int64_t(current) * 100 / maximum) : 0;
    if (percent == shown_) return;
    shown_ = percent;
    std::fprintf(stderr, "\r%s: %d of %d (%3d%%)", what_, current, maximum, percent);
  }
  void Restart(ConstStringPtr t, uint8_t k, uint32_t) override {
    ProgressIndicator::Restart(t, k, kProgressEveryUpdate);
  }

 private:
  const char* what_;
  int64_t updates_ = 0;
  int32_t shown_ = -1;
};

class ShownProgress {
 public:
  explicit ShownProgress(const char* what) {
    ProcessProgress& state = CurrentProcessProgress();
    state.level = 1;
    state.object = new PrintedProgress(what);
    ++progressStartCount;
  }
  ~ShownProgress() {
    if (ProgressIndicator* shown = CurrentProcessProgress().object) shown->Report(false);
    ProgressEnd();
    std::fprintf(stderr, "\n");
  }
};

// Processor time in seconds: this thread's, or that of the children waited
// for (the sqlite3 program).
double ProcessorSeconds(bool children) {
  if (children) {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall time of the work, and its processor time in *cpu: the load of a
// shared machine moves the first much more than the second.
double Seconds(const std::function<bool()>& work, bool* ok, bool children, double* cpu) {
  const double cpuStart = ProcessorSeconds(children);
  const auto start = std::chrono::steady_clock::now();
  *ok = work();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *cpu = ProcessorSeconds(children) - cpuStart;
  return wall;
}

// The layer's drive C: is the POSIX root.
void WindowsPathOf(const std::string& posix, Str255 out) {
  std::string path = "C:" + posix;
  for (char& c : path)
    if (c == '/') c = '\\';
  out[0] = uint8_t(path.size());
  std::memcpy(out + 1, path.data(), path.size());
}

bool Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status != 0) std::fprintf(stderr, "impexpbench: failed (%d): %s\n", status, command.c_str());
  return status == 0;
}

void Line(const char* system, const char* way, int32_t n, double seconds, double cpu, bool ok) {
  if (!ok) {
    std::printf("%s\t%s\t%d\tfails\t-\t-\n", system, way, n);
    return;
  }
  std::printf("%s\t%s\t%d\t%.3f\t%.0f\t%.3f\n", system, way, n, seconds, n / seconds, cpu);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) settings.records = std::atoi(argv[i] + 10);
    else if (std::strncmp(argv[i], "--folder=", 9) == 0) settings.folder = argv[i] + 9;
    else if (std::strcmp(argv[i], "--full") == 0) settings.records = 1000000;
  }
  const int32_t n = settings.records;
  VMemPool pool;
  VToolboxMemoryMgr manager;
  gMemPool = &pool;
  gMemoryMgr = &manager;
  // File paths go through the framework's text converter, whose tables and
  // the run's messages are the program's resources.
  const int16_t resources = OpenProgramResources();
  if (resources > 0) SetResourceSwapProc(resources, SwapRsrcProc);
  gTextConverter = new VTextConverter();
  gTextConverter->SetLanguage(1033);
  gSystem = new VSystem();
  noYield = 1;  // no scheduler runs here: progress reports do not yield
  const std::vector<bench::Row> rows = bench::MakeRows(n, 20261217);
  const std::string source = settings.folder + "/source", target = settings.folder + "/target";
  const std::string textFile = settings.folder + "/rows.txt", csvFile = settings.folder + "/rows.csv";
  bench::MakeEmptyFolder(settings.folder);

  std::printf("system\tway\trecords\tseconds\trecords/s\tcpu seconds\n");
  // The engine: load, then export the whole table as tab-delimited text.
  Str255 path;
  WindowsPathOf(textFile, path);
  bool ok = false;
  double cpu = 0;
  {
    std::unique_ptr<bench::Peer> engine = bench::NewEnginePeer(int16_t(n / 600000));
    if (!engine->Create(source, false) || !engine->Insert(rows, 0, n, 10000)) return 1;
    if (SelectAllRecords(kTable) != 0) return 1;
    ShownProgress progress("engine export");
    const double s = Seconds([&] {
      ExportFromCommand(path, kTable, 0);
      return CurrentLanguageState()->okValue == 1;
    }, &ok, false, &cpu);
    Line("engine", "export", n, s, cpu, ok);
    engine->Close();
  }
  {
    std::unique_ptr<bench::Peer> engine = bench::NewEnginePeer(int16_t(n / 600000));
    if (!engine->Create(target, false)) return 1;
    ShownProgress progress("engine import");
    const double s = Seconds([&] {
      ImportFromCommand(path, kTable, 0);
      return CurrentLanguageState()->okValue == 1 && CountRecords(kTable) == n;
    }, &ok, false, &cpu);
    Line("engine", "import", n, s, cpu, ok);
    engine->Close();
  }

  // sqlite3: the same rows, then its csv export and .import.
  {
    std::unique_ptr<bench::Peer> sqlite = bench::NewSqlitePeer();
    if (!sqlite->Create(source, false) || !sqlite->Insert(rows, 0, n, 10000) || !sqlite->Close()) return 1;
  }
  const std::string db = source + "/bench.db", db2 = target + "/import.db";
  double s = Seconds([&] {
    return Shell("sqlite3 " + db + " '.mode csv' '.output " + csvFile + "' 'SELECT * FROM t;'");
  }, &ok, true, &cpu);
  Line("sqlite3", "export", n, s, cpu, ok);
  s = Seconds([&] {
    return Shell("sqlite3 " + db2 +
                 " 'CREATE TABLE t(id INTEGER, a TEXT, b TEXT, r REAL, d INTEGER, f INTEGER, i INTEGER, x TEXT);'"
                 " '.mode csv' '.import " + csvFile + " t'");
  }, &ok, true, &cpu);
  Line("sqlite3", "import", n, s, cpu, ok);
  return 0;
}
