// qzserverbench: the server under many clients against PostgreSQL.
//
// Starts the built QZServer (demo database, a settings folder of its own,
// high ports) and, for 1, 50 and 500 clients at once, measures
//   - connect-to-greeting: from connect() to the server's 72-byte greeting;
//   - login+ping: one login request and one ping on an open connection, as
//     round trips per second over all clients.
// The reference is Debian's PostgreSQL, started in a temporary folder:
// `pgbench -S` (select-only transactions per second) with the same number of
// clients, and `pgbench -S -C` (a new connection per transaction) for the
// connection latency. Ratios are QZ / PostgreSQL: above 1 is better for
// rates, below 1 better for latencies.
//
// Usage: qzserverbench [--server=PATH] [--seconds=N] [--no-postgres]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

constexpr uint16_t kBenchClientPort = 39813;
constexpr uint16_t kBenchWebPort = 39880;
constexpr uint16_t kBenchPostgresPort = 39432;
constexpr int16_t kLoginCode = 44;
constexpr int16_t kPingCode = 195;
constexpr int32_t kLoginBodySize = 129;

double Seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

void StoreBE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void StoreBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A frame header of the framed protocol (type, connection 1, value).
void FrameHeader(uint8_t* h, uint8_t type, uint32_t value) {
  h[0] = type;
  h[1] = 0;
  StoreBE16(h + 2, 1);
  StoreBE32(h + 4, value);
  h[8] = 1;
  h[9] = 2;
  h[10] = 3;
  h[11] = 4;
}

bool SendAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t sent = send(fd, data, n, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    n -= size_t(sent);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t got = recv(fd, data, n, 0);
    if (got <= 0) return false;
    data += got;
    n -= size_t(got);
  }
  return true;
}

// One data frame's payload, past keep-alive frames.
bool ReadFrame(int fd, std::vector<uint8_t>* payload) {
  uint8_t h[12];
  for (;;) {
    if (!ReadAll(fd, h, 12)) return false;
    if (h[0] == 3) break;
    if (h[0] == 2) return false;  // closed by the server
  }
  payload->resize(LoadBE32(h + 4));
  return payload->empty() || ReadAll(fd, payload->data(), payload->size());
}

// A request: its 6-byte header (little-endian, as the server's) and its body,
// each a data frame; answers the reply's status.
bool Request(int fd, int16_t code, const std::vector<uint8_t>& body, int16_t* status) {
  uint8_t wire[12 + 6];
  FrameHeader(wire, 3, 6);
  wire[12] = uint8_t(code);
  wire[13] = uint8_t(uint16_t(code) >> 8);
  const uint32_t length = uint32_t(body.size());
  for (int i = 0; i < 4; ++i) wire[14 + i] = uint8_t(length >> (8 * i));
  std::vector<uint8_t> out(wire, wire + sizeof wire);
  if (!body.empty()) {
    uint8_t h[12];
    FrameHeader(h, 3, length);
    out.insert(out.end(), h, h + 12);
    out.insert(out.end(), body.begin(), body.end());
  }
  if (!SendAll(fd, out.data(), out.size())) return false;
  std::vector<uint8_t> reply;
  if (!ReadFrame(fd, &reply) || reply.size() != 6) return false;
  *status = int16_t(reply[0] | reply[1] << 8);
  const int32_t dataLength = int32_t(uint32_t(reply[2]) | uint32_t(reply[3]) << 8 | uint32_t(reply[4]) << 16 |
                                     uint32_t(reply[5]) << 24);
  if (dataLength > 0 && !ReadFrame(fd, &reply)) return false;
  return true;
}

int ConnectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval limit = {10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

struct ClientResult {
  bool ok = false;
  double greetingSeconds = 0;
  int64_t roundTrips = 0;
};

// One client: connect, greeting, open, then login+ping until the time is up.
void RunClient(uint16_t port, BenchClock::time_point start, BenchClock::time_point end, ClientResult* result) {
  std::this_thread::sleep_until(start);
  const auto began = BenchClock::now();
  const int fd = ConnectTo(port);
  if (fd < 0) return;
  uint8_t greeting[72];
  if (!ReadAll(fd, greeting, 72) || LoadBE32(greeting) != 72) {
    close(fd);
    return;
  }
  result->greetingSeconds = Seconds(BenchClock::now() - began);
  uint8_t open[12];
  FrameHeader(open, 1, 0);
  std::vector<uint8_t> acceptance;
  if (!SendAll(fd, open, 12) || !ReadFrame(fd, &acceptance) || acceptance.size() != 2 || acceptance[0] != 0xFF) {
    close(fd);
    return;
  }
  std::vector<uint8_t> login(kLoginBodySize, 0);
  const char* user = "bench";
  login[32] = uint8_t(std::strlen(user));
  std::memcpy(&login[33], user, std::strlen(user));
  int16_t status = 0;
  bool ok = true;
  while (ok && BenchClock::now() < end) {
    ok = Request(fd, kLoginCode, login, &status) && status == 0 && Request(fd, kPingCode, {}, &status);
    if (ok) ++result->roundTrips;
  }
  result->ok = ok;
  close(fd);
}

struct RunResult {
  int32_t clients = 0;
  int32_t failed = 0;
  double roundTripsPerSecond = 0;
  double greetingMedianMs = 0;
};

RunResult RunClients(uint16_t port, int32_t clients, double seconds) {
  std::vector<ClientResult> results(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto start = BenchClock::now() + std::chrono::milliseconds(200);
  const auto end = start + std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds));
  for (int32_t i = 0; i < clients; ++i) threads.emplace_back(RunClient, port, start, end, &results[size_t(i)]);
  for (std::thread& t : threads) t.join();
  RunResult r;
  r.clients = clients;
  std::vector<double> greetings;
  int64_t trips = 0;
  for (const ClientResult& c : results) {
    if (!c.ok) ++r.failed;
    if (c.greetingSeconds > 0) greetings.push_back(c.greetingSeconds);
    trips += c.roundTrips;
  }
  std::sort(greetings.begin(), greetings.end());
  r.greetingMedianMs = greetings.empty() ? 0 : greetings[greetings.size() / 2] * 1000;
  r.roundTripsPerSecond = double(trips) / seconds;
  return r;
}

bool WaitForPort(uint16_t port, double seconds) {
  const auto end = BenchClock::now() + std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds));
  while (BenchClock::now() < end) {
    const int fd = ConnectTo(port);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    usleep(50 * 1000);
  }
  return false;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char piece[4096];
  size_t n = 0;
  while ((n = fread(piece, 1, sizeof piece, p)) > 0) out.append(piece, n);
  pclose(p);
  return out;
}

// The number after `key` in pgbench's report, or 0.
double ReportValue(const std::string& report, const std::string& key) {
  const size_t at = report.find(key);
  return at == std::string::npos ? 0 : std::atof(report.c_str() + at + key.size());
}

// PostgreSQL in a temporary folder; the commands run as the postgres user
// when this program runs as root (the server refuses root).
class Postgres {
 public:
  explicit Postgres(const std::string& folder) : folder_(folder) {
    as_ = getuid() == 0 ? "runuser -u postgres -- " : "";
    bin_ = Run("ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1");
    while (!bin_.empty() && (bin_.back() == '\n' || bin_.back() == ' ')) bin_.pop_back();
  }
  bool Start() {
    if (bin_.empty()) return false;
    mkdir(folder_.c_str(), 0700);
    if (!as_.empty()) Run("chown postgres " + folder_);
    Run(as_ + bin_ + "/initdb -D " + folder_ + "/data -A trust -U bench");
    const std::string options = "-c max_connections=600 -c shared_buffers=128MB -c fsync=off -k " + folder_ +
                                " -p " + std::to_string(kBenchPostgresPort);
    Run(as_ + bin_ + "/pg_ctl -D " + folder_ + "/data -l " + folder_ + "/log -w -o \"" + options + "\" start");
    started_ = WaitForPort(kBenchPostgresPort, 20);
    if (started_) Run(as_ + Pgbench() + " -i -s 1 postgres");
    return started_;
  }
  void Stop() {
    if (started_) Run(as_ + bin_ + "/pg_ctl -D " + folder_ + "/data -m fast stop");
    Run("rm -rf " + folder_);
  }
  std::string Pgbench() const {
    return bin_ + "/pgbench -h " + folder_ + " -p " + std::to_string(kBenchPostgresPort) + " -U bench";
  }
  // Select-only transactions per second, and the average latency (ms) of a
  // transaction made on a new connection.
  void Measure(int32_t clients, double seconds, double* tps, double* connectMs) {
    const std::string common = " -S -n -c " + std::to_string(clients) + " -j " +
                               std::to_string(std::min(clients, 8)) + " -T " + std::to_string(int(seconds)) + " postgres";
    *tps = ReportValue(Run(as_ + Pgbench() + common), "tps = ");
    *connectMs = ReportValue(Run(as_ + Pgbench() + " -C" + common), "latency average = ");
  }

 private:
  std::string folder_;
  std::string as_;
  std::string bin_;
  bool started_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string server = "build/release/shell/QZServer";
  double seconds = 5;
  bool postgres = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--server=", 0) == 0) server = a.substr(9);
    if (a.rfind("--seconds=", 0) == 0) seconds = std::max(1.0, std::atof(a.c_str() + 10));
    if (a == "--no-postgres") postgres = false;
  }
  char folderTemplate[] = "/tmp/qzserverbench.XXXXXX";
  const std::string folder = mkdtemp(folderTemplate) ? folderTemplate : "/tmp/qzserverbench";
  // PostgreSQL's own user must reach its folder inside.
  chmod(folder.c_str(), 0755);
  // The server's settings: its own ports, room for 500 clients logging in at
  // once from this one address.
  const std::string ini = folder + "/QZ.INI";
  if (FILE* f = std::fopen(ini.c_str(), "w")) {
    std::fprintf(f, "[QZServer]\nCLIENTPORT=%u\nWEBPORT=%u\nWAITINGLOGINSPERADDRESS=1000\n", kBenchClientPort,
                 kBenchWebPort);
    std::fclose(f);
  }
  const pid_t child = fork();
  if (child == 0) {
    setenv("QZ_WINDIR", folder.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl(server.c_str(), server.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (!WaitForPort(kBenchClientPort, 60)) {
    std::fprintf(stderr, "qzserverbench: %s did not listen on %u\n", server.c_str(), kBenchClientPort);
    kill(child, SIGTERM);
    return 1;
  }

  Postgres pg(folder + "/pg");
  const bool pgUp = postgres && pg.Start();
  if (postgres && !pgUp) std::fprintf(stderr, "qzserverbench: PostgreSQL did not start; no reference\n");

  std::printf("clients\tQZ login+ping/s\tfailed\tPG select tps\tratio\tQZ greeting ms (median)\tPG connect ms\tratio\n");
  for (int32_t clients : {1, 50, 500}) {
    const RunResult r = RunClients(kBenchClientPort, clients, seconds);
    double tps = 0, connectMs = 0;
    if (pgUp) pg.Measure(clients, seconds, &tps, &connectMs);
    std::printf("%d\t%.0f\t%d\t%.0f\t%.2f\t%.3f\t%.3f\t%.2f\n", clients, r.roundTripsPerSecond, r.failed, tps,
                tps > 0 ? r.roundTripsPerSecond / tps : 0.0, r.greetingMedianMs, connectMs,
                connectMs > 0 ? r.greetingMedianMs / connectMs : 0.0);
    std::fflush(stdout);
  }
  if (pgUp) pg.Stop();
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  Run("rm -rf " + folder);
  return 0;
}
