// Host work of programming and verifying a 1 MB STM32 image against the in-process simulated
// programmer, compared with the time the same bytes take on the line.
//
// Only the engine's own calls are timed (the command, every received chunk, the timer ticks);
// the simulated programmer runs between them, outside the clock. The line time counts every
// byte of every request and reply frame at 1,000,000 baud with 8N2 framing (11 bits a byte),
// and the 10 ms timer ticks as that line time passes. Heap allocations are counted only while
// an engine call runs; the data path should make none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "core/engine/Engine.h"
#include "core/link/Protocol.h"
#include "sim/SimulatedProgrammer.h"

namespace {

// The counting allocator needs a process-wide counter: it replaces the global operator new.
// This is the benchmark binary's only global state; nothing in the core sees it. The bench
// is single-threaded, so differences of the counter around a call are that call's own.
std::size_t g_allocations = 0;

void* CountedAllocation(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void Release(void* p) noexcept {
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}

namespace tarkon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBitsPerByte = 11.0;  // start bit, 8 data bits, 2 stop bits
constexpr double kBaud = 1'000'000.0;
constexpr double kTickSeconds = 0.010;

// Keeps what the engine writes until the bench hands it to the programmer, so that the
// programmer's work happens outside the engine's calls. The buffer is reserved up front.
class DeferredLink : public Link {
 public:
  DeferredLink() { pending_.reserve(2 * kPacketBufferSize); }
  void Write(std::span<const uint8_t> bytes) override {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  }
  bool IsOpen() const override { return true; }
  bool Open(std::string_view, std::string&) override { return true; }
  void Close() override {}
  std::vector<std::string> ListPorts() override { return {"SIM"}; }

  std::vector<uint8_t>& pending() { return pending_; }

 private:
  std::vector<uint8_t> pending_;
};

struct HostWork {
  Clock::duration engine{};
  std::size_t lineBytes = 0;
  std::size_t allocations = 0;           // during engine calls
  std::size_t simulatorAllocations = 0;  // during the programmer's work, for comparison
  std::size_t blocks = 0;                // exchanges: requests answered
};

class ProgramVerifyRig {
 public:
  // chunkSize 0: every reply arrives as one chunk; N: in pieces of N bytes, as a USB serial
  // adapter may hand them over.
  explicit ProgramVerifyRig(uint16_t chunkSize)
      : engine_(std::make_unique<Engine>(link_, presenter_, presenter_)) {
    engine_->FormShow();
    Exchange(nullptr);  // identification
    engine_->SelectFamily(false);
    engine_->ChooseChip("STM32F103ZG");
    JobState& job = engine_->job();
    const uint32_t bytes = job.FlashSizeKB * 1024U;
    for (uint32_t i = 0; i < bytes; ++i) {
      job.MainImage[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 3 * (i >> 16));
    }
    job.ObjectLoaded = 1;
    job.FileStartAddr = static_cast<int32_t>(job.ChipFlashStart);
    job.FileEndAddr = static_cast<int32_t>(job.ChipFlashEnd);
    Faults pieces;
    pieces.chunkSize = chunkSize;
    programmer_.SetFaults(pieces);
  }

  bool Connected() const { return engine_->job().DeviceConnected != 0; }
  uint16_t FlashKB() const { return engine_->job().FlashSizeKB; }

  // One operation from its command to its end.
  bool Run(void (Engine::*command)(), HostWork& work) {
    Timed(work, [&] { (engine_.get()->*command)(); });
    Exchange(&work);
    return presenter_.failed == false && engine_->job().OperationActive == 0;
  }

  void ResetVerdict() { presenter_.failed = false; }

 private:
  class QuietPresenter : public Presenter, public EngineEvents {
   public:
    bool failed = false;
    void OnOperationFinished(const OperationFinished& event) override {
      if (event.outcome != OperationOutcome::Succeeded) failed = true;
    }
  };

  template <typename F>
  void Timed(HostWork& work, F&& call) {
    const std::size_t allocations = g_allocations;
    const auto start = Clock::now();
    call();
    const auto end = Clock::now();
    work.engine += end - start;
    work.allocations += g_allocations - allocations;
  }

  // Passes requests to the programmer and its replies back until nothing more moves. With
  // work given, the engine's calls are timed and the line time drives the timer.
  void Exchange(HostWork* work) {
    for (;;) {
      std::vector<uint8_t>& out = link_.pending();
      if (out.empty()) return;
      const std::size_t requestBytes = out.size();
      const std::size_t allocations = g_allocations;
      programmer_.Receive(out, nowMs_);
      out.clear();
      const auto replies = programmer_.TakeDue(nowMs_);
      if (work != nullptr) work->simulatorAllocations += g_allocations - allocations;
      if (work == nullptr) {
        for (const auto& chunk : replies) engine_->SPCommReceiveData(chunk);
        continue;
      }
      std::size_t replyBytes = 0;
      for (const auto& chunk : replies) replyBytes += chunk.size();
      work->lineBytes += requestBytes + replyBytes;
      work->blocks += replies.empty() ? 0 : 1;
      lineSeconds_ += static_cast<double>(requestBytes + replyBytes) * kBitsPerByte / kBaud;
      for (const auto& chunk : replies) Timed(*work, [&] { engine_->SPCommReceiveData(chunk); });
      // The 10 ms timer fires as often as the line time of this exchange allows.
      while (ticks_ * kTickSeconds < lineSeconds_) {
        ++ticks_;
        Timed(*work, [&] { engine_->Timer1Timer(); });
      }
    }
  }

  DeferredLink link_;
  QuietPresenter presenter_;
  std::unique_ptr<Engine> engine_;
  SimulatedProgrammer programmer_;
  uint64_t nowMs_ = 0;
  double lineSeconds_ = 0;
  uint64_t ticks_ = 0;
};

void BM_ProgramVerify1MB(benchmark::State& state) {
  ProgramVerifyRig rig(static_cast<uint16_t>(state.range(0)));
  if (!rig.Connected()) {
    state.SkipWithError("the simulated programmer was not identified");
    return;
  }
  HostWork total;
  std::size_t runs = 0;
  for (auto _ : state) {
    HostWork work;
    rig.ResetVerdict();
    const bool ok =
        rig.Run(&Engine::SpdBtnProgClick, work) && rig.Run(&Engine::SpdBtnVerifyClick, work);
    if (!ok) {
      state.SkipWithError("program and verify did not succeed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(work.engine).count());
    total.engine += work.engine;
    total.lineBytes += work.lineBytes;
    total.allocations += work.allocations;
    total.simulatorAllocations += work.simulatorAllocations;
    total.blocks += work.blocks;
    ++runs;
  }
  if (runs == 0) return;
  const double hostSeconds = std::chrono::duration<double>(total.engine).count() / runs;
  const double lineSeconds = static_cast<double>(total.lineBytes) / runs * kBitsPerByte / kBaud;
  state.counters["host_ms"] = hostSeconds * 1e3;
  state.counters["line_ms"] = lineSeconds * 1e3;
  state.counters["host_share_pct"] = 100.0 * hostSeconds / lineSeconds;
  state.counters["line_bytes"] = static_cast<double>(total.lineBytes) / runs;
  state.counters["exchanges"] = static_cast<double>(total.blocks) / runs;
  state.counters["allocs_per_run"] = static_cast<double>(total.allocations) / runs;
  state.counters["sim_allocs_per_run"] = static_cast<double>(total.simulatorAllocations) / runs;
  state.counters["allocs_per_block"] =
      static_cast<double>(total.allocations) / static_cast<double>(total.blocks);
  state.SetBytesProcessed(static_cast<int64_t>(runs) * rig.FlashKB() * 1024 * 2);
}
BENCHMARK(BM_ProgramVerify1MB)
    ->ArgName("chunk")
    ->Arg(0)
    ->Arg(64)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarkon
