// Prints the path of a benchmark log of the given shape, writing it into the temporary folder first when it
// is not there yet: bench/run.sh times whole tolvane-cli runs on these.
//   make_bench_log RECORDS PLACED_FRACTION [--lf] [--one-line]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "bench/LogGenerator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_bench_log RECORDS PLACED_FRACTION [--lf] [--one-line]\n");
    return 2;
  }
  tolvane::BenchLogShape shape;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lf") == 0) {
      shape.lfLineEnds = true;
    } else if (std::strcmp(argv[i], "--one-line") == 0) {
      shape.oneLinePerRecord = true;
    } else {
      std::fprintf(stderr, "make_bench_log: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  try {
    std::printf("%s\n", tolvane::BenchLogPath(std::atoi(argv[1]), std::atof(argv[2]), shape).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_bench_log: %s\n", e.what());
    return 1;
  }
  return 0;
}
