/*
 * Runs one repair of a data file and turns its outcome into a text report. RepairDatabaseFiles
 * opens the structure, has the engine salvage the data file, and formats the filled RepairReport
 * into a memory stream while the structure can still name the tables. The stream is then copied to
 * a new file beside the data file. A stream error met while formatting comes out only when
 * WriteReportFile looks at it, and the repair's own error goes before one from the report.
 */
#include "shell/maintenance/database_repair.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "shell/maintenance/maintenance_report.h"

namespace {

// Lost record numbers per report line.
constexpr size_t kNumbersPerLine = 16;
constexpr int32_t kReportNamesTried = 99;

// A text of 300 characters goes out as lines of 255 and 45, an empty text as one empty line.
// Exactly 255 characters make one line, with no empty line after it.
void WriteLine(MaintenanceReport* report, const std::string& text) {
  // A report line is a length-prefixed text: longer ones go on in more lines.
  for (size_t at = 0;; at += 255) {
    Str255 line;
    const size_t n = std::min<size_t>(255, text.size() - std::min(at, text.size()));
    line[0] = uint8_t(n);
    std::memcpy(line + 1, text.data() + at, n);
    ReportWriteLine(report, line);
    if (at + 255 >= text.size()) break;
  }
}

std::string TableLabel(int16_t table) {
  Str255 name;
  // The zero length stands when the lookup is skipped for a number above the table count; the
  // label is then just "Table 7", without a name in brackets.
  name[0] = 0;
  if (table <= TableCount()) TableName(table, name);
  std::string label = "Table " + std::to_string(table);
  if (name[0]) label += " [" + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + "]";
  return label;
}

// The title is repeated on each line: 40 numbers make lines of 16, 16 and 8, and an empty list
// writes nothing.
void WriteNumbers(MaintenanceReport* report, const char* title, const std::vector<int32_t>& numbers) {
  for (size_t i = 0; i < numbers.size(); i += kNumbersPerLine) {
    std::string line = std::string("  ") + title + ":";
    for (size_t j = i; j < numbers.size() && j < i + kNumbersPerLine; ++j) {
      line += ' ';
      line += std::to_string(numbers[j]);
    }
    WriteLine(report, line);
  }
}

void WriteTable(MaintenanceReport* report, const TableRepair& t) {
  std::string line = TableLabel(t.table) + ": " + std::to_string(t.kept) + " records kept";
  if (t.foundOnPages) line += " (" + std::to_string(t.foundOnPages) + " of them found under a damaged address page)";
  // The uncertain list holds candidates, so its size is not added, only the count of real losses
  // among them: 3 numbers in lost and 2 lost among 10 uncertain ones make 5.
  line += ", " + std::to_string(int32_t(t.lost.size()) + t.lostAmongUncertain) + " lost";
  WriteLine(report, line);
  WriteNumbers(report, "lost", t.lost);
  if (t.lostAmongUncertain > 0) {
    WriteLine(report, "  " + std::to_string(t.lostAmongUncertain) + " records lost among these numbers, the others were deleted:");
    WriteNumbers(report, "among", t.uncertain);
  }
  if (t.beyondCount > 0)
    WriteLine(report, "  " + std::to_string(t.beyondCount) + " records more than the data file counted were found and kept");
}

void WriteLines(MaintenanceReport* report, const char* title, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  WriteLine(report, title);
  for (const std::string& l : lines) WriteLine(report, "  " + l);
}

void WriteReport(MaintenanceReport* report, const RepairReport& r, OSErr err) {
  WriteLine(report, "Repair of the data file " + r.dataPath);
  if (err) {
    WriteLine(report, "Not repaired: " + (r.failure.empty() ? "error " + std::to_string(err) : r.failure) +
                          ". The data file was not changed.");
  } else {
    WriteLine(report, "The damaged file is kept as " + r.keptPath);
  }
  WriteLines(report, "Found in the data file:", r.foundBefore);
  // A failed run with no tables recorded leaves the totals out, since a count would suggest that
  // the tables had been examined.
  if (!err || !r.tables.empty()) {
    int32_t lost = r.LostCount();
    WriteLine(report, std::to_string(lost) + (lost == 1 ? " record lost" : " records lost"));
    for (const TableRepair& t : r.tables) WriteTable(report, t);
  }
  WriteLines(report, "Indexes not built:", r.indexProblems);
  if (!err) WriteLine(report, "The repaired data file verifies clean.");
  else WriteLines(report, "Found in the repaired file, which was not kept:", r.foundAfter);
}

// The first free report name beside the data file.
std::string ReportPath(const std::string& dataPath) {
  // The first name carries no number, the next is ".repair2.txt" and the last ".repair99.txt"; the
  // empty path means that all are taken.
  for (int32_t n = 1; n <= kReportNamesTried; ++n) {
    std::string path = dataPath + (n == 1 ? ".repair.txt" : ".repair" + std::to_string(n) + ".txt");
    if (access(path.c_str(), F_OK) != 0) return path;
  }
  return std::string();
}

OSErr WriteReportFile(const std::string& path, MaintenanceReport* report) {
  // A stream with an error has dropped lines, so no file is made from it.
  if (report->stream.firstError) return report->stream.firstError;
  // O_EXCL refuses a name that was taken after ReportPath tested it, so an existing file is not
  // overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -36;
  const uint8_t* bytes = MemStreamLock(&report->stream);
  const int32_t length = MemStreamLength(&report->stream);
  OSErr err = 0;
  // write may take fewer bytes than asked; the loop goes on after the last byte taken.
  for (int32_t done = 0; done < length && !err;) {
    const ssize_t n = write(fd, bytes + done, size_t(length - done));
    if (n <= 0) err = -34;
    else done += int32_t(n);
  }
  // Written data may fail to reach the disk only at fsync or close, so both are checked; the first
  // error is kept, and close runs in either case.
  if (fsync(fd) != 0 && !err) err = -36;
  if (close(fd) != 0 && !err) err = -36;
  return err;
}

}  // namespace

OSErr RepairDatabaseFiles(const FileSpec* structure, const FileSpec* data, std::string* reportPath) {
  reportPath->clear();
  RepairReport result;
  OSErr err = OpenStructureFile(structure);
  if (err) {
    result.failure = "the structure file cannot be opened (error " + std::to_string(err) + ")";
    // The report names the data file when its path is known, and is kept
    // beside it; without one no report file is written (answered below).
    (void)NativePathOfSpec(data, &result.dataPath);
  } else {
    err = RepairDataFile(data, &result);
  }
  // Written while the structure is open: the report names the tables.
  MaintenanceReport* report = ReportOpen(nullptr, 0);
  if (report) WriteReport(report, result, err);
  // Opened only to name the tables in the report: the repair's own answer
  // stands over a close that fails.
  (void)CloseStructureFile();
  if (!report) return err ? err : OSErr(-108);
  const std::string path = result.dataPath.empty() ? std::string() : ReportPath(result.dataPath);
  // The path is empty when the data file's path is unknown or every report name is taken; -48 then
  // stands for the report that was not written.
  OSErr written = path.empty() ? OSErr(-48) : WriteReportFile(path, report);
  ReportClose(report);
  if (!written) *reportPath = path;
  return err ? err : written;
}
