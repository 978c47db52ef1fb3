// rate_replay: the rate learner over recorded passes, as a machine whose crystal runs DRIFT ppm
// off would have stamped them. Reads lines "sent answered second" (the true time of sending
// and answering, in seconds, and the date's second) and prints, at each of the minutes asked,
// "minutes learned-minus-true-rate standard-error" in ppm ("none" before a rate is learned,
// "past the record" where the passes end first).
// bench/rate_replay.py feeds it the relay's records.
//
// usage: rate_replay DRIFT MINUTES...
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/rate_learner.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: rate_replay DRIFT MINUTES...\n");
    return 2;
  }
  double scale = 1 + std::atof(argv[1]) * 1e-6;
  std::vector<double> reports;
  for (int i = 2; i < argc; ++i)
    reports.push_back(std::atof(argv[i]) * 60);
  // The server's clock gains 1 / scale - 1 of the crystal's time.
  double truePpm = (1 / scale - 1) * 1e6;

  RateLearner learner;
  double sent, answered, second, first = -1;
  size_t next = 0;
  auto report = [&](double minutes) {
    const std::optional<LearnedRate>& rate = learner.Rate();
    if (rate)
      std::printf("%g %.3f %.3f\n", minutes, rate->ppm - truePpm, rate->errorPpm);
    else
      std::printf("%g none\n", minutes);
  };
  // The monotonic clock counts the crystal's time from the first pass (plus a day, so that no
  // instant is negative).
  auto stamp = [&](double at) {
    return MonotonicTime(
        std::chrono::nanoseconds(std::llround(((at - first) * scale + 86400) * 1e9)));
  };
  while (next < reports.size() && std::scanf("%lf %lf %lf", &sent, &answered, &second) == 3) {
    if (first < 0) first = sent;
    while (next < reports.size() && sent - first > reports[next])
      report(reports[next++] / 60);
    learner.Take({stamp(sent), stamp(answered),
                  ServerSecond(std::chrono::seconds(static_cast<int64_t>(second)))});
  }
  while (next < reports.size())
    std::printf("%g past the record\n", reports[next++] / 60);
}
