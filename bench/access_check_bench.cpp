// Cost of the access check per page command, against the program's whole
// table (112 rows, four grant contexts each). Remote callers come with their
// address parsed, as the shell hands them over: it parses a document's
// address once, when the address changes, so the check's cost must not
// grow with the address's length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "config/access_grant.hpp"
#include "pelko/build_settings.hpp"
#include "platform/url/url.hpp"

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

// A caller's address and the same address parsed, as the shell keeps them.
struct Page {
  std::string text;
  platform::url::Url url;
};

Page page_at(std::string text) {
  auto url = platform::url::parse(text);
  if (!url) std::abort();
  return {std::move(text), std::move(*url)};
}

const Page& panel_page() {
  static const Page page =
      page_at(std::string(pelko::build::service_base_url) + "/app/quorel?standalone=1&sv=1.1.0.15");
  return page;
}

// The panel address after a replaceState to a 1 MB query.
const Page& long_page() {
  static const Page page =
      page_at(std::string(pelko::build::service_base_url) + "/app/quorel?" + std::string(1 << 20, 'a'));
  return page;
}

webshell::AccessRequest remote(std::string_view command, std::string_view label, const Page& page) {
  return {command, label, label, false, page.text, &page.url};
}

void BM_GrantedRemote(benchmark::State& state) {
  run(state, remote("pelko_signin_state", "main", panel_page()), true);
}
void BM_GrantedRemoteLongAddress(benchmark::State& state) {
  run(state, remote("pelko_signin_state", "main", long_page()), true);
}
void BM_GrantedBuiltin(benchmark::State& state) {
  run(state, remote("plugin:event|listen", "main", panel_page()), true);
}
void BM_GrantedLocal(benchmark::State& state) { run(state, {"tts_speak", "main", "main", true, ""}, true); }
void BM_RefusedLabel(benchmark::State& state) {
  run(state, remote("tts_speak", "pelko-game", panel_page()), false);
}
void BM_RefusedLabelLongAddress(benchmark::State& state) {
  run(state, remote("tts_speak", "pelko-game", long_page()), false);
}
void BM_RefusedNoRow(benchmark::State& state) {
  run(state, remote("plugin:window|set_size", "main", panel_page()), false);
}

BENCHMARK(BM_GrantedRemote);
BENCHMARK(BM_GrantedRemoteLongAddress);
BENCHMARK(BM_GrantedBuiltin);
BENCHMARK(BM_GrantedLocal);
BENCHMARK(BM_RefusedLabel);
BENCHMARK(BM_RefusedLabelLongAddress);
BENCHMARK(BM_RefusedNoRow);

}  // namespace

BENCHMARK_MAIN();
