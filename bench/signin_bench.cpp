// The sign-in library's hot paths: reading and validating the shared record
// (every state query and start-up), the uncontended device lock (every
// writer), and the sign-in folder's computation (every signed-out check,
// every 1.5 s).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "signin/device_lock.hpp"
#include "signin/shared_record.hpp"
#include "signin/signin_dir.hpp"

namespace {

const std::string kObjectRecord = R"({"v":1,"user_id":"user_0123456789","refresh_token":")" +
                                  std::string(256, 'T') + R"(","updated_at":1700000000123})";
const std::string kReorderedRecord =
    R"({"updated_at":1700000000123,"extra":{"a":[1,2,3]},"refresh_token":")" + std::string(256, 'T') +
    R"(","user_id":"user_0123456789","v":1})";
const std::string kArrayRecord = R"([1,"user_0123456789",")" + std::string(256, 'T') + R"(",1700000000123])";

void BM_ParseRecord(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(signin::parse_shared_record(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ParseRecord, object, kObjectRecord);
BENCHMARK_CAPTURE(BM_ParseRecord, reordered_with_extra_key, kReorderedRecord);
BENCHMARK_CAPTURE(BM_ParseRecord, array, kArrayRecord);

void BM_ParseRecordMaxToken(benchmark::State& state) {
  const std::string text = R"({"v":1,"user_id":")" + std::string(64, 'u') + R"(","refresh_token":")" +
                           std::string(4096, 'T') + R"(","updated_at":1})";
  for (auto _ : state) benchmark::DoNotOptimize(signin::parse_shared_record(text));
}
BENCHMARK(BM_ParseRecordMaxToken);

void BM_NewRecordAndJson(benchmark::State& state) {
  const std::string token(256, 'T');
  for (auto _ : state) {
    auto record = signin::shared_record_new("user_0123456789", token);
    benchmark::DoNotOptimize(signin::shared_record_to_json(*record));
  }
}
BENCHMARK(BM_NewRecordAndJson);

void BM_LockTakeAndRelease(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelko-signin-bench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  for (auto _ : state) {
    auto lock = signin::acquire_device_lock(dir, std::chrono::milliseconds(0));
    if (!lock) {
      state.SkipWithError("lock not taken");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LockTakeAndRelease);

void BM_SigninDir(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(signin::signin_dir());
}
BENCHMARK(BM_SigninDir);

}  // namespace

BENCHMARK_MAIN();
