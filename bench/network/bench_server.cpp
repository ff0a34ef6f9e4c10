// The benchmark's server thread and its blocking client.
#include "bench_server.h"

#include "bench_table.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/engine.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_neighbours.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/query_requests.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/tcp_link.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/config/registry.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

namespace bench {

namespace {

// Runs the server on one thread and drives it from another through a loopback socket.
// StartBenchServer spawns RunServer, which builds the files, installs the hooks and stays inside
// ServerRun; EachServerPass publishes the port from there and later turns the quit flag into a
// shutdown. The atomics carry port, quit request and failure between the two threads. A
// BenchClient must Connect, then LogIn, before Exchange sends a request as frames and takes the
// reply through StreamBytes. StopBenchServer has to follow every start, failed ones included,
// because it joins the thread.
std::thread gServer;
std::atomic<uint16_t> gServerPort{0};
std::atomic<bool> gServerQuit{false};
std::atomic<bool> gServerFailed{false};

// Process numbers are the running connection's, as in the server itself.
struct BenchHost : EngineHost {
  int16_t CurrentProcess() override { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; }
  // The leading :: reaches the global Yield; without it the method would call itself without end.
  void Yield() override { ::Yield(); }
  void NotifyStructureChange(ResType type, int16_t id, int16_t kind) override {
    NotifyClientGroups(type, id, StructureFileRefNum, uint8_t(kind), true);
  }
};
BenchHost gServerHost;

// No password system (anyone logs in as the designer) and a structure that
// leaves API clients in; the cache flush's interval as the tests have it.
LoginServices BenchLoginServices() {
  LoginServices s = {};
  s.autoSaveInterval = []() -> int32_t { return 2; };
  return s;
}
LoginServices gServerServices = BenchLoginServices();

// Names land in the root of drive C, so "Bench.QZB" becomes <folder>/C/Bench.QZB. RunServer must
// have set the drive's root first.
FileSpec ServerSpec(const std::string& name) {
  FileSpec spec;
  (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
  return spec;
}

bool CheckServer(OSErr err, const char* what) {
  if (err) std::fprintf(stderr, "server: %s: error %d\n", what, int(err));
  return err == 0;
}

bool CreateDatabase() {
  RFInit();
  InstallEngineHost(&gServerHost);
  InstallRequestProgress();
  InstallRunningProcess([]() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; });
  FileSpec structure = ServerSpec("Bench.QZB");
  if (!CheckServer(CreateStructureFile(&structure), "create structure")) return false;
  Handle d = nullptr;
  // The one table made here, which requests name as kNetTable.
  if (!CheckServer(CreateTable(&d, Rect{0, 0, 0, 0}), "create table")) return false;
  bench::AppendBenchFields(d);
  // The id is unique and indexed, as SQLite's side has it.
  FieldSet16(d, kNetId, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
  if (!CheckServer(SaveTableDefinitions(0), "save definitions")) return false;
  FileSpec data = ServerSpec("Bench.QZD");
  if (!CheckServer(storage::CreateDataStorage(&data, storage::StorageOptions{}), "create data file")) return false;
  return CheckServer(OpenDataDirectory(), "open data directory");
}

// Data closes before structure, and the host hooks go last so that the closes above them still
// have a host.
void CloseDatabase() {
  CloseDataDirectory();
  // Between runs: the next run makes its files anew, whatever this close left.
  if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
  (void)CloseStructureFile();
  while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  InstallRunningProcess(nullptr);
  InstallEngineHost(nullptr);
}

// Stands in for the server's own opening step: CreateDatabase has opened the files by then, so it
// just reports success.
OSErr DatabaseOpenAlready() { return 0; }

// Each scheduler pass: publishes the port once the database process runs,
// and ends the run when the benchmark is done.
void EachServerPass() {
  // A nonzero port ends the polling. While it is still 0, a later pass tries again, and the slot
  // is tested before its context is read.
  if (!gServerPort.load() && databaseProcess > 0 && NcSlot(1)) gServerPort = TcpListenerPort(NcSlot(1)->context);
  if (gServerQuit.load()) RequestServerQuit();
}

// Deletes the whole folder at the start and again after a normal run, so it must hold nothing
// worth keeping.
void RunServer(std::string folder) {
  // With an error_code the filesystem calls report errors instead of throwing; an exception
  // leaving a thread's function would end the program.
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder + "/C/Windows", error);
  ResetDrives();
  ResetFileSpecs();
  UseFileMetaSideFiles(false);
  (void)SetDriveRoot('C', folder + "/C");  // 'C' is a valid letter: no error can arise
  SetWindowsFolder(folder + "/C/Windows");
  ForgetRegistryStore();
  // Port 0: the system picks a free one.
  std::ofstream(folder + "/C/Windows/tcp.opt", std::ios::binary)
      << std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22);
  SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
  InstallLoginServices(&gServerServices);
  if (!CreateDatabase()) {
    // Ends StartBenchServer's wait at once instead of at its deadline.
    gServerFailed = true;
    return;
  }
  ResetSchedulerState();
  SchedulerNeighbours neighbours = {};
  FillNetworkNeighbours(&neighbours);
  // Set after FillNetworkNeighbours, so that the filling cannot replace it.
  neighbours.takeServiceRequest = EachServerPass;
  InstallSchedulerNeighbours(&neighbours);
  NcCreateRegistry();
  if (!CheckServer(NcRegister(TcpComponentEntry, 2, nullptr, nullptr), "register the TCP/IP component")) {
    gServerFailed = true;
    return;
  }
  RequestLoopHooks hooks = {};
  hooks.dispatch = RequestDispatch;
  InstallRequestLoopHooks(&hooks);
  openServerDatabase = DatabaseOpenAlready;
  // Blocks until the quit request. The local neighbours and hooks stay alive throughout and are
  // uninstalled before they go out of scope.
  ServerRun();
  DisposeProcessTable();
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  InstallRequestLoopHooks(nullptr);
  NcUnloadAll();
  CloseDatabase();
  InstallLoginServices(nullptr);
  std::filesystem::remove_all(folder, error);
}

}  // namespace

// Answers 0 both on a reported failure and after 60 seconds without a port.
uint16_t StartBenchServer(const std::string& folder) {
  // Cleared before the thread exists, so a new run cannot see the last one's quit request.
  gServerQuit = false;
  gServerPort = 0;
  gServer = std::thread(RunServer, folder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!gServerPort.load() && !gServerFailed.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return gServerPort.load();
}

void StopBenchServer() {
  gServerQuit = true;
  // The joinable test lets this be called twice, or without a start.
  if (gServer.joinable()) gServer.join();
}

// Low byte first, upper 16 bits dropped: 1000 (0x03E8) gives E8 03, and -1 gives FF FF.
void PutLe16(std::vector<uint8_t>* out, int32_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}
void PutLe32(std::vector<uint8_t>* out, int32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

BenchClient::~BenchClient() {
  if (fd_ >= 0) close(fd_);
}

bool BenchClient::Connect(uint16_t port) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::perror("connect");
    return false;
  }
  int one = 1;
  // Exchange sends several small pieces and then waits; Nagle's algorithm could hold back a later
  // piece until an acknowledgement and distort the timings.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The 72 identification bytes come unframed, hence ReadExactly; the acceptance arrives inside
  // data frames, hence StreamBytes.
  std::vector<uint8_t> identification, acceptance;
  // The server's identification, then the link's open frame and the
  // acceptance on the new connection.
  return ReadExactly(72, &identification) && SendFrame(kFrameOpen, 0, nullptr, 0) && StreamBytes(2, &acceptance) &&
         acceptance == std::vector<uint8_t>{0xFF, 0xFF};
}

bool BenchClient::LogIn(bool api) {
  std::vector<uint8_t> body(kLoginBodySize, 0);
  // Writes a length byte and then the text at a fixed offset: "bench" at 32 puts 5 in byte 32 and
  // the letters in 33 to 37. A text must end before the next field.
  const auto put = [&](size_t at, const char* text) {
    body[at] = uint8_t(std::strlen(text));
    std::memcpy(&body[at + 1], text, body[at]);
  };
  put(0, "Bench station");
  put(32, "bench");
  put(96, "qznetbench");
  body[128] = api ? 1 : 0;
  int16_t status = 0;
  std::vector<uint8_t> token;
  if (!Exchange(RQ_LOGIN, body, &status, &token)) return false;
  if (status != 0) std::fprintf(stderr, "login: status %d\n", status);
  return status == 0;
}

// True means a whole reply arrived, even one with a nonzero status, so callers must check both.
bool BenchClient::Exchange(int16_t code, const std::vector<uint8_t>& body, int16_t* status,
                           std::vector<uint8_t>* data) {
  uint8_t header[kRequestHeaderSize];
  EncodeRequestHeader({code, int32_t(body.size())}, header);
  if (!SendFrame(kFrameData, kRequestHeaderSize, header, sizeof header)) return false;
  if (!body.empty() && !SendFrame(kFrameData, uint32_t(body.size()), body.data(), body.size())) return false;
  std::vector<uint8_t> reply;
  if (!StreamBytes(size_t(kReplyHeaderSize), &reply)) return false;
  *status = int16_t(LoadLE16(reply.data()));
  const int32_t length = int32_t(LoadLE32(reply.data() + 2));
  // A negative length counts as 0; cast to size_t it would become a huge read.
  return StreamBytes(size_t(length > 0 ? length : 0), data);
}

bool BenchClient::ReadExactly(size_t count, std::vector<uint8_t>* out) {
  out->resize(count);
  return ReadInto(out->data(), count);
}

bool BenchClient::ReadInto(uint8_t* bytes, size_t count) {
  for (size_t got = 0; got < count;) {
    // TCP may deliver fewer bytes than asked, so 72 can come as 40 and then 32.
    const ssize_t n = recv(fd_, bytes + got, count - got, 0);
    if (n <= 0) {
      std::fprintf(stderr, "client: the server closed the connection\n");
      return false;
    }
    got += size_t(n);
  }
  return true;
}

bool BenchClient::SendAll(const uint8_t* bytes, size_t count) {
  for (size_t sent = 0; sent < count;) {
    // MSG_NOSIGNAL turns a closed peer into an error return rather than a SIGPIPE that kills the
    // program.
    const ssize_t n = send(fd_, bytes + sent, count - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      std::perror("send");
      return false;
    }
    sent += size_t(n);
  }
  return true;
}

bool BenchClient::SendFrame(uint8_t type, uint32_t value, const uint8_t* data, size_t count) {
  uint8_t frame[kFrameHeaderSize] = {type, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
  StoreBE16(&frame[2], 1);  // the link's one connection
  // Frame fields are big-endian, unlike the little-endian request bodies. For data frames the
  // value is the payload's size.
  StoreBE32(&frame[4], value);
  return SendAll(frame, sizeof frame) && (count == 0 || SendAll(data, count));
}

bool BenchClient::StreamBytes(size_t count, std::vector<uint8_t>* out) {
  // What a frame brought beyond the last answer comes first; the rest is
  // read from the data frames straight into the answer, as a client that
  // keeps large answers would (keep-alives and others carry nothing).
  out->clear();
  out->reserve(count);
  // If this falls short of count, stream_ is drained and reset below before any frame is read,
  // which keeps the bytes in order.
  const size_t buffered = std::min(count, stream_.size() - head_);
  out->insert(out->end(), stream_.begin() + std::ptrdiff_t(head_), stream_.begin() + std::ptrdiff_t(head_ + buffered));
  head_ += buffered;
  if (head_ == stream_.size()) {
    stream_.clear();
    head_ = 0;
  }
  while (out->size() < count) {
    uint8_t frame[kFrameHeaderSize];
    if (!ReadInto(frame, sizeof frame)) return false;
    if (frame[0] != kFrameData) continue;
    const size_t length = LoadBE32(&frame[4]);
    // With 6 bytes wanted and a frame of 106, 6 go to the answer and 100 wait in stream_ for the
    // next call.
    const size_t direct = std::min(length, count - out->size());
    const size_t at = out->size();
    out->resize(at + direct);
    if (!ReadInto(out->data() + at, direct)) return false;
    if (length > direct) {
      const size_t kept = stream_.size();
      stream_.resize(kept + length - direct);
      if (!ReadInto(stream_.data() + kept, length - direct)) return false;
    }
  }
  return true;
}

}  // namespace bench
