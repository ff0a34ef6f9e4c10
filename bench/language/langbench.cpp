// qzlangbench: the language's interpreter beside python3 on the same work.
// Each case runs a method through the real parser, executor and command
// library, then python3 runs the equivalent script (which times its own
// loop, so the interpreter's start-up is not counted); the line printed is
// the case, both times in seconds and their ratio (QZ / python3). The times
// are CPU times of the running thread (the loops are single-threaded on both
// sides): time spent waiting for a core on a loaded machine counts for
// neither. Each side runs seven times, the two taking turns, and its best
// time counts, so that what load still costs (shared caches) slows neither
// side alone.
//
//   qzlangbench            the sizes of the cases as listed
//   qzlangbench --quick    every size divided by 10
//   qzlangbench [--quick] WORD   only the cases whose name holds WORD
//
// Both sides compute the same result (the method's $0, the script's
// `result`), and a case whose results differ stops the program: a faster
// side that did less work is no result. Texts of the language hold at most
// 32,767 characters, so the appending case builds texts of 30,000 characters
// several times over rather than one long text.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "engine/engine.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/executor.h"
#include "language/parser/formula_parse.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"

namespace {

struct LanguageCase {
  const char* name;
  std::string method;  // lines separated by "\r"; sets $0 to the result
  std::string python;  // a body run between the two clock reads; sets result
};

struct Timed {
  double seconds = -1;
  double result = 0;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

Handle ParseOrDie(const std::string& text) {
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  if (ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &blocks,
                      &problems) != 0 ||
      !problems.empty()) {
    std::fprintf(stderr, "qzlangbench: a method does not parse (line %d)\n",
                 problems.empty() ? 0 : int(problems[0].line));
    std::exit(1);
  }
  return blocks;
}

bool BenchMethodName(ConstStringPtr name, Str255 spelled) {
  MethodEntry entry;
  int16_t n = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  if (n <= 0 || !GetMethodEntry(ProjectMethods, n, &entry)) return false;
  std::memcpy(spelled, entry.name, size_t(entry.name[0]) + 1);
  return true;
}

// One project method, "Add2", for the calling case.
Handle gMethodList = nullptr;
bool InstallAdd2() {
  Handle blocks = ParseOrDie(Lines({"$0:=$1+$2"}));
  int16_t id = 0;
  OSErr err = SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr);
  DisposeStatementBlocks(blocks);
  if (err != 0) return false;
  gMethodList = AllocZeroedHandle(kMethodEntrySize);
  uint8_t* entry = reinterpret_cast<uint8_t*>(*gMethodList);
  entry[0] = 4;
  std::memcpy(entry + 1, "Add2", 4);
  std::memcpy(entry + 32, &id, 2);
  return UseProjectMethodList(gMethodList) == 0;
}

// The running thread's CPU time.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Timed RunMethod(const std::string& text) {
  Handle blocks = ParseOrDie(text);
  Handle result = AllocZeroedHandle(kTaggedValueSize);
  MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*result));
  LastRuntimeError = 0;
  Timed run;
  const double start = ThreadSeconds();
  ExecuteMethod(blocks, int16_t(StatementCount(blocks)), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, -1,
                result, 0);
  run.seconds = ThreadSeconds() - start;
  DisposeStatementBlocks(blocks);
  TaggedValue* value = reinterpret_cast<TaggedValue*>(*result);
  const bool number = value->tag == kTagReal || value->tag == kTagLongint;
  if (number) run.result = value->tag == kTagReal ? ValueReal(value) : ValueLongint(value);
  ClearValue(value);
  FreeHandle(result);
  if (LastRuntimeError != 0 || !number) {
    std::fprintf(stderr, "qzlangbench: the method stopped with error %d\n", int(LastRuntimeError));
    std::exit(1);
  }
  return run;
}

// python3's time for the body and its result; seconds -1 when python3
// cannot run it.
Timed RunPython(const std::string& body, const std::string& folder) {
  Timed run;
  std::string script = folder + "/case.py";
  FILE* f = std::fopen(script.c_str(), "w");
  if (f == nullptr) return run;
  std::fprintf(f, "import time\ndef run():\n");
  std::string indented = "    ";
  for (char c : body) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  std::fprintf(f,
               "%s\n    return result\nstart = time.thread_time()\nresult = run()\n"
               "print(time.thread_time() - start, float(result))\n",
               indented.c_str());
  std::fclose(f);
  std::string command = "python3 " + script;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return run;
  double seconds = -1;
  if (std::fscanf(p, "%lf %lf", &seconds, &run.result) != 2) seconds = -1;
  if (pclose(p) == 0) run.seconds = seconds;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  // --debugger first: the debugger attached as the program attaches it (its
  // call chain kept, nothing that stops a process).
  const bool debugger = argc > 1 && std::strcmp(argv[1], "--debugger") == 0;
  if (debugger) {
    --argc;
    ++argv;
  }
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const char* only = argc > (quick ? 2 : 1) ? argv[quick ? 2 : 1] : nullptr;
  const int64_t scale = quick ? 10 : 1;
  const std::string loops = std::to_string(10000000 / scale);
  const std::string rounds = std::to_string(10 / scale);  // of 30,000 appends each
  const std::string elements = std::to_string(1000000 / scale);
  const std::string calls = std::to_string(1000000 / scale);

  const std::string folder = "/tmp/qzlangbench-" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  RFInit();
  std::string native = "C:" + folder + "/Bench.QZB";
  for (char& c : native)
    if (c == '/') c = '\\';
  FileSpec structure;
  (void)SpecFromNativePath(native.c_str(), &structure);  // -43 for a file still to be made
  if (OpenProgramResources() < 0 || CreateStructureFile(&structure) != 0 || LoadLanguageSymbols() != 0) {
    std::fprintf(stderr, "qzlangbench: cannot set up the language\n");
    return 1;
  }
  InstallCommandLibrary();
  SetCommandYield([] {});
  InstallMethodNameLookup(BenchMethodName);
  if (debugger) {
    CreateDebugManager();
    AttachDebugger();
  }
  if (!InstallAdd2()) {
    std::fprintf(stderr, "qzlangbench: cannot store the called method\n");
    return 1;
  }

  const LanguageCase cases[] = {
      {"for loop, add and compare",
       Lines({"$s:=0", "For ($i;1;" + loops + ")", "$s:=$s+$i", "If ($s<0)", "$s:=0", "End if", "End for",
              "$0:=$s"}),
       "s = 0\nfor i in range(1, " + loops + " + 1):\n    s = s + i\n    if s < 0:\n        s = 0\nresult = s\n"},
      {"text built by appends",
       Lines({"$n:=0", "For ($r;1;" + rounds + ")", "$t:=\"\"", "For ($i;1;30000)", "$t:=$t+\"x\"", "End for",
              "$n:=$n+TEXT LENGTH($t)", "End for", "$0:=$n"}),
       "n = 0\nfor r in range(1, " + rounds + " + 1):\n    t = ''\n    for i in range(1, 30001):\n"
       "        t = t + 'x'\n    n = n + len(t)\nresult = n\n"},
      {"array filled, sorted, searched",
       Lines({"ARRAY LONGINT(aL;" + elements + ")", "For ($i;1;" + elements + ")", "aL{$i}:=" + elements + "-$i",
              "End for", "SORT ARRAY(aL)", "$0:=FIND IN ARRAY(aL;777)"}),
       "a = [0] * " + elements + "\nfor i in range(1, " + elements + " + 1):\n    a[i - 1] = " + elements +
           " - i\na.sort()\nresult = a.index(777) + 1\n"},
      {"method calls, two parameters",
       Lines({"$s:=0", "For ($i;1;" + calls + ")", "$s:=Add2($s;$i)", "End for", "$0:=$s"}),
       "def add2(a, b):\n    return a + b\ns = 0\nfor i in range(1, " + calls + " + 1):\n    s = add2(s, i)\n"
       "result = s\n"},
  };
  std::printf("case\tqz_s\tpython3_s\tratio\n");
  constexpr int kTurns = 7;
  for (const LanguageCase& c : cases) {
    if (only != nullptr && std::strstr(c.name, only) == nullptr) continue;
    double qz = -1, py = -1;
    for (int turn = 0; turn < kTurns; ++turn) {
      const Timed q = RunMethod(c.method);
      if (qz < 0 || q.seconds < qz) qz = q.seconds;
      const Timed p = RunPython(c.python, folder);
      if (p.seconds > 0 && p.result != q.result) {
        std::fprintf(stderr, "qzlangbench: %s: the method gives %.17g, python3 %.17g\n", c.name, q.result,
                     p.result);
        return 1;
      }
      if (p.seconds > 0 && (py < 0 || p.seconds < py)) py = p.seconds;
    }
    if (py > 0)
      std::printf("%s\t%.3f\t%.3f\t%.2f\n", c.name, qz, py, qz / py);
    else
      std::printf("%s\t%.3f\t-\t-\n", c.name, qz);
    std::fflush(stdout);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
