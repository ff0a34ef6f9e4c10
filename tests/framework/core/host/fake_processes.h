// A fake scheduler behind the recording FakeHost: cooperative host processes
// for the tests of the process calls and window processes. Each process runs
// on a thread of its own, but only the one holding the baton runs, so the
// code under test sees one process at a time exactly as under the host.
//
// Process 1 is the test itself. Served codes: 86 end, 87/88 pause/resume,
// 89 delay (recorded), 91 current, 92 attach (recorded), 93/122 yield,
// 158 new process (it first runs at the next yield), 360 (the event is the
// window's), 361 wait (a yield, then the next scripted event, else a null
// event), 414 the process flag byte.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/tbx/events.h"
#include "tests/framework/core/host/host_fixture.h"

class FakeScheduler {
 public:
  struct Process {
    std::string name;
    bool ended = false;
    bool paused = false;
    std::thread thread;
  };

  explicit FakeScheduler(FakeHost& host) {
    auto& a = host.answers;
    a[91] = [this](EntryParamBlock* b) { b->long1 = current_; };
    a[93] = [this](EntryParamBlock*) { Yield(); };
    a[122] = [this](EntryParamBlock*) { Yield(); };
    a[86] = [this](EntryParamBlock*) { processes_[current_]->ended = true; };
    a[87] = [this](EntryParamBlock* b) { Target(b)->paused = true; };
    a[88] = [this](EntryParamBlock* b) { Target(b)->paused = false; };
    a[89] = [](EntryParamBlock*) {};
    a[92] = [](EntryParamBlock*) {};
    a[158] = [this](EntryParamBlock* b) { b->long1 = NewProcess(b); };
    a[361] = [this](EntryParamBlock* b) {
      Yield();
      auto* record = static_cast<EventRecord*>(b->handle);
      *record = EventRecord{};
      if (!events.empty()) {
        *record = events.front();
        events.pop_front();
      }
    };
    a[360] = [](EntryParamBlock* b) { b->long2 = 0; };
    a[414] = [this](EntryParamBlock* b) { b->flag = processFlag; };
    processes_[1] = std::make_unique<Process>();
    processes_[1]->name = "test";
  }

  ~FakeScheduler() {
    for (auto& [number, process] : processes_) {
      if (number == 1) continue;
      if (!process->ended) {
        // A process left running holds a thread we cannot end: leave it.
        std::fprintf(stderr, "fake scheduler: process %d never ended\n", number);
        std::abort();
      }
      if (process->thread.joinable()) process->thread.join();
    }
  }

  // Yields from the test until the process has ended.
  void RunUntilEnded(int32_t number) {
    while (!processes_.at(number)->ended) Yield();
  }
  bool Ended(int32_t number) const { return processes_.at(number)->ended; }
  const std::string& Name(int32_t number) const { return processes_.at(number)->name; }
  int32_t Count() const { return int32_t(processes_.size()); }
  int32_t Current() const { return current_; }

  std::deque<EventRecord> events;
  uint8_t processFlag = 0;

 private:
  static constexpr int32_t kYieldLimit = 100000;

  Process* Target(EntryParamBlock* b) {
    int32_t n = b->long1 == 0 ? current_ : int32_t(b->long1);
    return processes_.at(n).get();
  }

  int32_t NewProcess(EntryParamBlock* b) {
    int32_t number = int32_t(processes_.size()) + 1;
    auto process = std::make_unique<Process>();
    process->name.assign(reinterpret_cast<const char*>(b->text2) + 1, b->text2[0]);
    auto routine = reinterpret_cast<void (*)()>(b->handle);
    Process* p = process.get();
    processes_[number] = std::move(process);
    p->thread = std::thread([this, number, routine, p] {
      WaitForTurn(number);
      routine();
      p->ended = true;
      PassOn(number);
    });
    return number;
  }

  // The next live, unpaused process after `from`, round the ring.
  int32_t Next(int32_t from) const {
    auto it = processes_.upper_bound(from);
    for (size_t i = 0; i < processes_.size(); ++i, ++it) {
      if (it == processes_.end()) it = processes_.begin();
      if (!it->second->ended && !it->second->paused) return it->first;
    }
    return from;
  }

  void Yield() {
    if (++yields_ > kYieldLimit) {
      std::fprintf(stderr, "fake scheduler: no progress after %d yields\n", kYieldLimit);
      std::abort();
    }
    int32_t me = current_;
    int32_t next = Next(me);
    if (next == me) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_ = next;
    }
    turn_.notify_all();
    WaitForTurn(me);
  }

  void PassOn(int32_t me) {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = Next(me);
    turn_.notify_all();
  }

  void WaitForTurn(int32_t me) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [&] { return current_ == me; });
  }

  std::map<int32_t, std::unique_ptr<Process>> processes_;
  int32_t current_ = 1;
  int32_t yields_ = 0;
  std::mutex mutex_;
  std::condition_variable turn_;
};
