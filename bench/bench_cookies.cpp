// MergeCookies with 100 to 10,000 pairs on each side, half of the names shared and one in
// ten received pairs deleted, beside the merge done step by step with list walks (the
// quadratic form) where that finishes in reasonable time.
#include <benchmark/benchmark.h>

#include <string>

#include "web/cookies.h"
#include "web/testing/step_by_step_cookies.h"

namespace {

void CookieTexts(int pairs, Text& submitted, Text& received) {
  std::string s, r;
  for (int i = 0; i < pairs; ++i) {
    s += "name" + std::to_string(i) + "=old" + std::to_string(i) + "; ";
    const int k = i + pairs / 2;
    r +=
        "name" + std::to_string(k) + (k % 10 == 0 ? "=deleted" : "=new" + std::to_string(k)) + "; ";
  }
  submitted = Text(s);
  received = Text(r);
}

void MergeCookiesOf(benchmark::State& state) {
  Text submitted, received;
  CookieTexts(static_cast<int>(state.range(0)), submitted, received);
  for (auto _ : state) {
    Text s = submitted, r = received;
    benchmark::DoNotOptimize(MergeCookies(s, r));
  }
}
BENCHMARK(MergeCookiesOf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void StepByStepMergeOf(benchmark::State& state) {
  Text submitted, received;
  CookieTexts(static_cast<int>(state.range(0)), submitted, received);
  for (auto _ : state) {
    Text s = submitted, r = received;
    benchmark::DoNotOptimize(StepByStepMergeCookies(s, r));
  }
}
BENCHMARK(StepByStepMergeOf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
