// The event loop's end and the invoke key, in a real engine.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "test_app.hpp"
#include "webshell/page_api.hpp"

namespace webshell::e2e {
namespace {

WindowBuilder asset_window(const std::string& label, const std::string& page = "index.html") {
  WindowBuilder window;
  window.label = label;
  window.title = label;
  window.asset_path = page;
  return window;
}

TEST(Lifecycle, ExitFromAnotherThreadEndsRunWithItsCode) {
  std::thread asker;
  Builder builder;
  builder.setup([&](App& app) -> Status {
    auto window = app.build_window(asset_window("main"));
    if (!window) return Error{window.error()};
    asker = std::thread([app] { (void)app.exit(7); });
    return {};
  });
  auto app = builder.build(test_context({{"/index.html", "<!doctype html><p>exit</p>"}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 7);
  asker.join();

  // The loop is gone: requests from any thread fail with a clear text, and
  // the clean-up before a forced exit is still safe.
  const std::string gone = "the event loop is not running";
  EXPECT_EQ(app->exit(0).error(), gone);
  EXPECT_TRUE(app->windows().empty());  // the loop's end closed the window
  std::promise<std::vector<std::string>> from_thread;
  std::thread([&, a = *app] {
    std::vector<std::string> errors;
    errors.push_back(a.exit(3).error());
    errors.push_back(a.build_window(asset_window("late")).error());
    errors.push_back(a.emit("test://late", nullptr).error());
    a.cleanup_before_exit();
    from_thread.set_value(errors);
  }).join();
  EXPECT_EQ(from_thread.get_future().get(), (std::vector<std::string>{gone, gone, gone}));
}

TEST(Lifecycle, LastWindowClosedEndsRunWithZero) {
  struct Seen {
    std::mutex mutex;
    std::vector<std::string> events;
    std::string duplicate_error;
    std::vector<bool> closes;
  } seen;
  std::promise<void> worker_done;
  const auto record = [&](const Window& w, const WindowEvent& e) {
    if (e.kind != WindowEvent::Kind::close_requested && e.kind != WindowEvent::Kind::destroyed) return;
    std::lock_guard lock(seen.mutex);
    seen.events.push_back(w.label() + (e.kind == WindowEvent::Kind::destroyed ? ":destroyed" : ":close"));
  };
  Builder builder;
  builder.setup([&](App& app) -> Status {
    for (const char* label : {"one", "two"}) {
      auto window = app.build_window(asset_window(label));
      if (!window) return Error{window.error()};
      (void)window->on_window_event(record);
    }
    seen.duplicate_error = app.build_window(asset_window("one")).error();
    // Closed one by one from a worker thread; the loop ends only after the
    // second.
    app.runtime().spawn([app, &seen, &worker_done]() -> Task<void> {
      for (const char* label : {"one", "two"}) {
        auto window = app.window(label);
        const bool closed = window && window->close().ok();
        std::lock_guard lock(seen.mutex);
        seen.closes.push_back(closed);
      }
      worker_done.set_value();
      co_return;
    });
    return {};
  });
  auto app = builder.build(test_context({{"/index.html", "<!doctype html><p>two windows</p>"}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  worker_done.get_future().wait();
  std::lock_guard lock(seen.mutex);
  EXPECT_EQ(seen.duplicate_error, "a window labelled one already exists");
  EXPECT_EQ(seen.closes, (std::vector<bool>{true, true}));
  EXPECT_EQ(seen.events,
            (std::vector<std::string>{"one:close", "one:destroyed", "two:close", "two:destroyed"}));
}

// The page's API carries a wrong key: its call must stay unanswered and do
// nothing, while a later call with the real key, posted by hand, is served.
constexpr const char* wrong_key_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const post = (cmd, args) => window.webkit.messageHandlers.pelkoIpc.postMessage(
      JSON.stringify({ key: window.__REAL_KEY__, id: "probe-" + cmd, doc: "by-hand", url: location.href, cmd, args }));
  let settled = false;
  window.__PELKO_IPC__.invoke("record", {}).then(() => { settled = true; }, () => { settled = true; });
  post("mark", {});
  // "mark" makes the shell run a script here; an answer to "record" would
  // have come before it.
  while (!window.__marked) await new Promise((resolve) => setTimeout(resolve, 10));
  await new Promise((resolve) => setTimeout(resolve, 0));
  post("report", { settled });
})();
</script></body></html>
)PAGE";

TEST(InvokeKey, CallWithAnotherKeyIsDroppedUnanswered) {
  std::atomic<bool> recorded{false};
  std::atomic<bool> reported{false};
  std::optional<bool> settled;
  auto authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  Builder builder;
  TestOptions options;
  options.authority = authority;
  options.page_key = "wrongwrongwrongwrong";
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() == "record") {
      recorded = true;
      call.resolve(nullptr);  // would settle the page's promise, had it come through
    } else if (call.command() == "mark") {
      (void)call.window()->eval("window.__marked = true;");
    } else if (call.command() == "report") {
      settled = call.payload().value("settled", true);
      reported = true;
      (void)call.window()->close();
    } else {
      return false;
    }
    return true;
  };
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder window = asset_window("main");
    window.init_scripts = {"window.__REAL_KEY__ = \"" + builder.invoke_key() + "\";"};
    auto built = app.build_window(window);
    return built ? Status{} : Status(Error{built.error()});
  });
  ASSERT_NE(builder.invoke_key(), "wrongwrongwrongwrong");
  auto app = builder.build(test_context({{"/index.html", wrong_key_page}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  ASSERT_TRUE(reported);
  EXPECT_EQ(settled, false);
  EXPECT_FALSE(recorded);
  for (const RecordedRequest& request : authority->requests()) EXPECT_NE(request.command, "record");
}

// Calls by hand with the real key whose texts are exactly as long as the
// page asks, around the bound on a message's length, and the same through
// the page API. The call above the bound is posted first: the shell takes
// messages in order, so once the one at the bound is answered, an answer to
// the first would have come already.
constexpr const char* sized_calls_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const channel = window.webkit.messageHandlers.pelkoIpc;
  const bound = window.__BOUND__;
  const post = (cmd, length) => {
    const head = JSON.stringify({ key: window.__REAL_KEY__, id: "sized-" + cmd, doc: "by-hand", url: location.href,
                                  cmd, args: { data: "" } });
    const tail = head.slice(-3);  // the empty text's closing quote and the two objects' ends
    return channel.postMessage(head.slice(0, -3) + "A".repeat(length - head.length) + tail);
  };
  const r = { above: { settled: false } };
  post("above", bound + 1).then((v) => { r.above = { settled: true, answered: typeof v === "string" }; });
  const at = await post("at", bound);
  r.at = typeof at === "string" ? JSON.parse(at) : String(at);
  await new Promise((resolve) => setTimeout(resolve, 0));
  const ipc = window.__PELKO_IPC__;
  const settle = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }));
  r.api_above = await settle(ipc.invoke("sized", { data: "A".repeat(bound) }));
  r.api_below = await settle(ipc.invoke("sized", { data: "A".repeat(bound - 4096) }));
  ipc.invoke("report", r);
})();
</script></body></html>
)PAGE";

TEST(MessageSize, CallAboveTheBoundIsDroppedUnanswered) {
  std::vector<std::string> reached;
  Json report;
  auto authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  Builder builder;
  TestOptions options;
  options.authority = authority;
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() == "report") {
      report = call.payload();
      (void)call.window()->close();
      return true;
    }
    reached.push_back(call.command());
    call.resolve(call.payload()["data"].get_ref<const std::string&>().size());
    return true;
  };
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder window = asset_window("main");
    window.init_scripts = {"window.__REAL_KEY__ = \"" + builder.invoke_key() + "\";",
                           "window.__BOUND__ = " + std::to_string(max_message_length) + ";"};
    auto built = app.build_window(window);
    return built ? Status{} : Status(Error{built.error()});
  });
  auto app = builder.build(test_context({{"/index.html", sized_calls_page}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  ASSERT_TRUE(report.is_object()) << "the page never reported";

  // Above the bound: no answer and no effect, not even a question to the
  // authority. At the bound: served.
  EXPECT_NE(report["above"].value("answered", false), true) << report["above"];
  EXPECT_EQ(report["at"]["ok"], true) << report["at"];
  for (const RecordedRequest& request : authority->requests()) EXPECT_NE(request.command, "above");
  // The page API refuses a call it cannot deliver, and delivers one below.
  EXPECT_EQ(report["api_above"], Json({{"ok", false},
                                       {"e", "call too large: at most " + std::to_string(max_message_length) +
                                                 " characters of message text per call"}}));
  EXPECT_EQ(report["api_below"], Json({{"ok", true}, {"v", max_message_length - 4096}}));
  EXPECT_EQ(reached, (std::vector<std::string>{"at", "sized"}));
}

}  // namespace
}  // namespace webshell::e2e
