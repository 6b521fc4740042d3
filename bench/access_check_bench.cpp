// Cost of the access check per page command, against the program's whole
// table (112 rows, four grant contexts each).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "config/access_grant.hpp"
#include "pelko/build_settings.hpp"

namespace {

const pelko::config::AccessTables& tables() {
  static const pelko::config::AccessTables t = [] {
    auto built = pelko::config::build_access_tables(pelko::config::build_permission_catalogs(),
                                                    pelko::config::application_grant());
    if (!built) std::abort();
    return std::move(*built);
  }();
  return t;
}

void run(benchmark::State& state, const webshell::AccessRequest& request, bool granted) {
  const pelko::config::AccessTables& t = tables();
  for (auto _ : state) {
    auto result = webshell::check_access(t.allowed, t.denied, request);
    if (result.ok() != granted) state.SkipWithError("unexpected decision");
    benchmark::DoNotOptimize(result);
  }
}

const std::string kPage =
    std::string(pelko::build::service_base_url) + "/app/quorel?standalone=1&sv=1.1.0.15";

void BM_GrantedRemote(benchmark::State& state) {
  run(state, {"pelko_signin_state", "main", "main", false, kPage}, true);
}
void BM_GrantedBuiltin(benchmark::State& state) {
  run(state, {"plugin:event|listen", "main", "main", false, kPage}, true);
}
void BM_GrantedLocal(benchmark::State& state) { run(state, {"tts_speak", "main", "main", true, ""}, true); }
void BM_RefusedLabel(benchmark::State& state) {
  run(state, {"tts_speak", "pelko-game", "pelko-game", false, kPage}, false);
}
void BM_RefusedNoRow(benchmark::State& state) {
  run(state, {"plugin:window|set_size", "main", "main", false, kPage}, false);
}

BENCHMARK(BM_GrantedRemote);
BENCHMARK(BM_GrantedBuiltin);
BENCHMARK(BM_GrantedLocal);
BENCHMARK(BM_RefusedLabel);
BENCHMARK(BM_RefusedNoRow);

}  // namespace

BENCHMARK_MAIN();
