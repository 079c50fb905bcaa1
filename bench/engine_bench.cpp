// The fill's planning over pages held in memory: the time it takes per element of the page.
#include <benchmark/benchmark.h>

#include <vector>

#include "autofill/fill_plan.h"
#include "bench/page_mix.h"

namespace pelterra::bench {
namespace {

void BM_PlanFill(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<MixElement> mix = PageMix(count);
  // The elements are built before the timed loop, so the figure covers only PlanFill and the
  // release of its plan.
  std::vector<autofill::PageElement> elements;
  elements.reserve(mix.size());
  for (const MixElement& element : mix) elements.push_back({element.tag_name, element.name});
  for (auto _ : state) {
    // Nothing reads the plan, so DoNotOptimize keeps the compiler from dropping the work.
    const autofill::FillPlan plan = autofill::PlanFill(elements, autofill::PasswordUse::kWrite);
    benchmark::DoNotOptimize(plan);
  }
  // Count times iterations over elapsed time, inverted, is seconds per element: 1,000 elements
  // planned in 2 ms give 2 microseconds.
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanFill)
    ->Arg(1'000)
    ->Arg(32'768)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelterra::bench

BENCHMARK_MAIN();
