// A drive root for benchmarks: a fresh temporary folder whose data folder
// holds the shipped data files (data/), with QUILLET_DRIVE_C pointed at it.
// Made on first use, removed at exit; single-threaded set-up.
#ifndef QUILLET_BENCH_SUPPORT_BENCH_DRIVE_H_
#define QUILLET_BENCH_SUPPORT_BENCH_DRIVE_H_

#include <string>

namespace quillet::bench {

// The drive root, without a trailing "/". Aborts if the folder cannot be made.
const std::string& BenchDrive();

// Its data folder, with a trailing "/".
std::string BenchDataFolder();

// The whole content of a file ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);

}  // namespace quillet::bench

#endif  // QUILLET_BENCH_SUPPORT_BENCH_DRIVE_H_
