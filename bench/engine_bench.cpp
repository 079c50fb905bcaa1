// The fill engine over pages held in memory: the time it takes per element of the page.
#include <benchmark/benchmark.h>

#include "autofill/fill_engine.h"
#include "bench/page_mix.h"
#include "tests/support/memory_document.h"

namespace pelterra::bench {
namespace {

void BM_FillDocument(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  test_support::MemoryDocument document;
  document.KeepNoLog();
  for (MixElement& element : PageMix(count)) {
    document.Add(test_support::MemoryElement(std::move(element.tag_name), std::move(element.name)));
  }
  const items::InfoItem item = SampleItem();
  for (auto _ : state) {
    const autofill::FillOutcome outcome = autofill::FillDocument(&document, item);
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillDocument)
    ->Arg(1'000)
    ->Arg(32'768)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelterra::bench

BENCHMARK_MAIN();
