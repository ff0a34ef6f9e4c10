// The server as the network benchmark runs it: the whole server run (the
// scheduler, the system processes, the built-in TCP/IP component on a free
// loopback port) in a thread of its own, over a fresh folder holding a
// structure of one table with the engine benchmark's 8 fields and an empty
// data file. Everything of the server happens on that thread; the benchmark's
// client speaks to it only through its socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Fields of the table (table 1), in the engine benchmark's order.
enum NetField : int16_t { kNetId = 1, kNetAlpha, kNetAlpha2, kNetReal, kNetDate, kNetBoolean, kNetInteger, kNetText };
constexpr int16_t kNetTable = 1;

// Starts the server; answers its port once it serves, 0 on a failure.
uint16_t StartBenchServer(const std::string& folder);
// Asks the run to quit and waits for its end.
void StopBenchServer();

// A blocking client of the framed protocol on 127.0.0.1 (one link, one
// connection). Every call answers false on a failure (noted on stderr).
class BenchClient {
 public:
  ~BenchClient();
  bool Connect(uint16_t port);
  bool LogIn(bool api);
  // Sends a request and reads its reply: the status and the data.
  bool Exchange(int16_t code, const std::vector<uint8_t>& body, int16_t* status, std::vector<uint8_t>* data);

 private:
  bool ReadExactly(size_t count, std::vector<uint8_t>* out);
  bool ReadInto(uint8_t* bytes, size_t count);
  bool SendAll(const uint8_t* bytes, size_t count);
  bool SendFrame(uint8_t type, uint32_t value, const uint8_t* data, size_t count);
  // The payload stream of the data frames received.
  bool StreamBytes(size_t count, std::vector<uint8_t>* out);

  int fd_ = -1;
  std::vector<uint8_t> stream_;  // bytes of data frames not yet taken, from head_
  size_t head_ = 0;
};

void PutLe16(std::vector<uint8_t>* out, int32_t v);
void PutLe32(std::vector<uint8_t>* out, int32_t v);

}  // namespace bench
