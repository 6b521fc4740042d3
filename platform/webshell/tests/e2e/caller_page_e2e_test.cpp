// Which document a call is checked as, in a real engine: the page API tells
// the shell its document's address with a call when that address changed,
// and the shell asks a document it does not know for its address before it
// checks anything.
#include <gtest/gtest.h>

#include "test_app.hpp"

namespace webshell::e2e {
namespace {

// Calls through the page API and posts by hand with the real key, as
// another document of the window would (`raw`), then reports how each
// settled.
constexpr const char* caller_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const api = window.__PELKO_IPC__;
  const raw = (message) => window.webkit.messageHandlers.pelkoIpc.postMessage(
      JSON.stringify(Object.assign({ key: window.__REAL_KEY__, cmd: "whose", args: {} }, message)));
  const out = {};
  out.first = await api.invoke("whose", {});
  location.hash = "#moved";
  out.moved = await api.invoke("whose", {});
  out.same = await api.invoke("whose", {});
  // Page scripts try to bend the address that the page API reads.
  out.tries = [[location, "href"], [Location.prototype, "href"], [window, "location"]].map(([target, name]) => {
    try {
      Object.defineProperty(target, name, { get: () => "https://elsewhere.example/bent" });
      return "redefined";
    } catch (error) {
      return error.name;
    }
  });
  out.bent = await api.invoke("whose", {});
  // Another document tells its address; this one's next call, which
  // carries none, is asked for it and sent again.
  out.other = await raw({ id: "other-1", doc: "other-document", url: "https://elsewhere.example/x" });
  out.again = await api.invoke("whose", {});
  // A document the window never heard of, without an address, is asked
  // for one and nothing runs; a call without a document is dropped.
  out.stranger = await raw({ id: "stranger-1", doc: "stranger" });
  out.nameless = String(await raw({ id: "nameless-1", url: location.href }));
  out.bad_address = String(await raw({ id: "bad-1", doc: "other-document", url: 7 }));
  await api.invoke("report", out);
})();
</script></body></html>
)PAGE";

// The page collects each answer in one object and sends it with "report", so the checks run after
// the loop has ended. "whose" answers with the caller as the shell sees it, which makes a wrongly
// attributed call visible in the reply.
TEST(CallerPage, EachCallIsCheckedAsTheDocumentThatMadeIt) {
  const auto authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  Json report;
  Builder builder;
  TestOptions options;
  options.authority = authority;
  // Returns true for a command it handled and false for others. The locals it captures by
  // reference outlive run(), which is where the calls arrive.
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() == "whose") {
      const CallerPage& page = call.page();
      call.resolve({{"document", page.document},
                    {"address", page.address},
                    {"local", page.local},
                    {"host", page.url ? page.url->host : "none"}});
    } else if (call.command() == "report") {
      // Copied, because the call is gone by the time the test reads the report.
      report = call.payload();
      // Answered before the close, since closing the only window ends the loop and lets run()
      // return 0.
      call.resolve(nullptr);
      (void)call.window()->close();
    } else {
      return false;
    }
    return true;
  };
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder window;
    window.label = "main";
    window.asset_path = "index.html";
    // Hands the page the real key before its own script runs; without it the page could not post
    // by hand as another document.
    window.init_scripts = {"window.__REAL_KEY__ = \"" + builder.invoke_key() + "\";"};
    auto built = app.build_window(window);
    return built ? Status{} : Status(Error{built.error()});
  });
  auto app = builder.build(test_context({{"/index.html", caller_page}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  ASSERT_TRUE(report.is_object()) << report.dump();

  const Json& first = report["first"];
  const std::string document = first.value("document", "");
  EXPECT_EQ(document.size(), 32u) << first.dump();
  EXPECT_TRUE(first.value("local", false)) << first.dump();
  const std::string address = first.value("address", "");
  EXPECT_TRUE(address.ends_with("/index.html")) << address;
  // Changing the fragment loads no new document, so the id and host stay the same and only the
  // address grows by "#moved".
  const Json moved = {
      {"document", document}, {"address", address + "#moved"}, {"local", true}, {"host", first["host"]}};
  EXPECT_EQ(report["moved"], moved);
  EXPECT_EQ(report["same"], moved);
  // An engine's location.href and window.location are own properties that cannot be redefined,
  // hence the TypeError. The attempt on Location.prototype (index 1) is left unchecked, as it may
  // succeed without effect: the own property shadows it. The "bent" answer shows that the address
  // held.
  EXPECT_EQ(report["tries"][0], "TypeError");
  EXPECT_EQ(report["tries"][2], "TypeError");
  EXPECT_EQ(report["bent"], moved);
  const Json other = {{"document", "other-document"},
                      {"address", "https://elsewhere.example/x"},
                      {"local", false},
                      {"host", "elsewhere.example"}};
  // A hand-posted call yields the reply as JSON text, so it is parsed first. If the key is absent,
  // the default parses to null and the comparison fails without throwing.
  EXPECT_EQ(Json::parse(report.value("other", "null")), (Json{{"ok", true}, {"value", other}}));
  // The other document's call came in between, yet the page's own call ends up with its own id and
  // address, not the other's.
  EXPECT_EQ(report["again"], moved);
  EXPECT_EQ(report["stranger"], R"({"resend":true})");
  // The page turns the result into a string, so "undefined" here means a call that got no reply
  // text. The last one fails on its numeric address, although its document is already known.
  EXPECT_EQ(report["nameless"], "undefined");
  EXPECT_EQ(report["bad_address"], "undefined");

  // The check saw each call with its own document's address.
  std::vector<std::string> checked;
  for (const RecordedRequest& r : authority->requests()) {
    if (r.command == "whose") checked.push_back(r.url);
  }
  // Six entries in call order: first, moved, same, bent, other, again. The stranger, the nameless
  // call and the bad address add none, so they never reached the check. "again" appears once, so
  // its first sending was turned back before being checked.
  EXPECT_EQ(checked,
            (std::vector<std::string>{address, address + "#moved", address + "#moved", address + "#moved",
                                      "https://elsewhere.example/x", address + "#moved"}));
}

}  // namespace
}  // namespace webshell::e2e
