// How much DISPLAY costs over simply handing its bytes to where they go.
// Each case runs next to a reference that writes exactly the bytes the case
// produced into the same sinks (the caller's line through SerialSendText, and
// the local console when the local copy is on); the program prints the ratio
// of the two times, measured in one run:
//   line_local:   DISPLAY of a 60-character line with four colour spans,
//                 local copy on (reference: the same bytes to line and console)
//   line_remote:  the same with the sysop's display off (reference: a plain
//                 copy of the bytes into the line's buffer)
//   redraw:       ClearScreen and the replay of a saved 23-row screen through
//                 DISPLAY (reference: all of its bytes to line and console)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "core/exit.h"
#include "display/boxit.h"
#include "display/display.h"
#include "display/screen_save.h"
#include "platform/local_screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fresh_door.h"

namespace {

// 60 visible characters, four colour spans ("{" and "}" are two different
// markers, so a span needs the same one at both ends).
const std::string kLine = "The ^quick^ brown `fox` jumps over the |lazy| dog, then @runs@ away.";

platform::FakePlatform* SetUpDoor(bool localCopy) {
  platform::FakePlatform* fake = &FreshDoorSession({.minutes = 999, .fossilLine = true});
  Caller.LocalScreenOn = localCopy ? -1 : 0;
  fake->sent.reserve(1 << 16);
  return fake;
}

// A screen worth replaying: a filled box with a shadow over rows of coloured text.
SavedScreen MenuScreen() {
  SetUpDoor(true);
  for (int r = 1; r <= 23; ++r) DISPLAY("Row " + std::to_string(r) + " of ~the~ screen with `some` {colour}", 7, 1, 0, 0, r, 1, 0, 0, 0, 1);
  BOXIT(5, 30, 15, 52, 2, 15, 3, 15, 3, 32, 0, "Menu", 0, 7);
  SavedScreen saved{};
  SCRSAVE(saved, 0, 1);
  return saved;
}

void LineCase(benchmark::State& state, bool localCopy) {
  platform::FakePlatform* fake = SetUpDoor(localCopy);
  for (auto _ : state) {
    fake->sent.clear();
    DISPLAY(kLine, 7, 0, 0, 0, 5, 1, 0, 0, 0, 1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fake->sent.size()));
}

// Writes `bytes` where DISPLAY would have written them, doing nothing else.
void Reference(benchmark::State& state, const std::string& bytes, bool localCopy) {
  platform::FakePlatform* fake = SetUpDoor(localCopy);
  for (auto _ : state) {
    fake->sent.clear();
    if (localCopy) platform::Screen().Write(bytes);
    SerialSendText(bytes);
  }
  benchmark::DoNotOptimize(fake->sent.data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

std::string BytesOfLine() {
  platform::FakePlatform* fake = SetUpDoor(false);
  DISPLAY(kLine, 7, 0, 0, 0, 5, 1, 0, 0, 0, 1);
  return fake->sent;
}

void BM_line_local(benchmark::State& state) { LineCase(state, true); }
void BM_line_local_reference(benchmark::State& state) { Reference(state, BytesOfLine(), true); }
void BM_line_remote(benchmark::State& state) { LineCase(state, false); }
void BM_line_remote_reference(benchmark::State& state) { Reference(state, BytesOfLine(), false); }

void BM_redraw(benchmark::State& state) {
  SavedScreen saved = MenuScreen();
  platform::FakePlatform* fake = SetUpDoor(true);
  for (auto _ : state) {
    fake->sent.clear();
    RedrawSavedScreen(saved);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fake->sent.size()));
}
void BM_redraw_reference(benchmark::State& state) {
  SavedScreen saved = MenuScreen();
  platform::FakePlatform* fake = SetUpDoor(true);
  RedrawSavedScreen(saved);
  std::string bytes = fake->sent;
  Reference(state, bytes, true);
}

BENCHMARK(BM_line_local);
BENCHMARK(BM_line_local_reference);
BENCHMARK(BM_line_remote);
BENCHMARK(BM_line_remote_reference);
BENCHMARK(BM_redraw);
BENCHMARK(BM_redraw_reference);

// Keeps each run's time per iteration, by benchmark name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio to writing the same bytes into the same sinks (keep within 20x):\n");
  for (const char* name : {"BM_line_local", "BM_line_remote", "BM_redraw"}) {
    auto it = reporter.times.find(name), ref = reporter.times.find(std::string(name) + "_reference");
    if (it == reporter.times.end() || ref == reporter.times.end() || ref->second <= 0) continue;
    std::printf("  %-16s %6.1fx\n", name + 3, it->second / ref->second);
  }
  benchmark::Shutdown();
  return 0;
}
