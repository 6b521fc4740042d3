// The page API in a real engine: a page of the asset scheme calls commands
// through window.__PELKO_IPC__ and reports what it saw; the test checks the
// report and what the shell did natively.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "test_app.hpp"

namespace webshell::e2e {
namespace {

// The script gathers everything in r and sends it with one report at the end. Its settle helper
// turns a rejected call into { ok: false, e }, so an expected refusal becomes data; anything that
// throws outside settle lands in the last catch and is reported as crash. Some awaits fix the
// order: window.__frame resolves only after the frame has tried its posts, so iframe_reached is
// asked later than those, and __evaluated is read once window_ops has settled.
constexpr const char* index_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"><title>page api</title>
<script>
  // Runs before any other script of the page: the init scripts and the API
  // must be in place already.
  window.__early = {
    order: (window.__ORDER || []).slice(),
    api: typeof (window.__PELKO_IPC__ && window.__PELKO_IPC__.invoke),
  };
  window.__frame = new Promise((resolve) => {
    window.addEventListener("message", (e) => { if (e.data && e.data.frame) resolve(e.data.frame); });
  });
</script></head>
<body><iframe sandbox="allow-scripts" src="frame.html"></iframe>
<script>
(async () => {
  const ipc = window.__PELKO_IPC__;
  const settle = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }));
  const r = { early: window.__early };
  try { window.__PELKO_IPC__ = null; } catch (e) {}
  r.kept = window.__PELKO_IPC__ === ipc && Object.isFrozen(ipc);

  r.echo = await settle(ipc.invoke("echo", { a: [1, "x", null, true, 2.5], u: "\u06a9\u0648\u0631\u0644 \u2028" }));
  r.fail = await settle(ipc.invoke("fail"));
  r.unknown = await settle(ipc.invoke("no_such"));
  r.forbidden = await settle(ipc.invoke("forbidden"));
  r.bad_arg = await settle(ipc.invoke("needs_text", { value: 5 }));
  // Calls the application takes and lets go unanswered never settle, even
  // once later calls have been answered.
  const dropped = [];
  ipc.invoke("drop").then((v) => dropped.push(["main", v]), (e) => dropped.push(["main", e]));
  ipc.invoke("drop_on_worker").then((v) => dropped.push(["worker", v]), (e) => dropped.push(["worker", e]));
  await ipc.invoke("echo", {});
  await ipc.invoke("emit_native", { n: 0 });
  r.dropped = dropped;

  const pings = [];
  const unlisten = await ipc.listen("test://ping", (e) => pings.push(e));
  await ipc.invoke("emit_native", { n: 1 });
  r.pings = pings.slice();
  await unlisten();
  await ipc.invoke("emit_native", { n: 2 });
  r.pings_after_unlisten = pings.length;

  const targeted = [];
  await ipc.listen("test://to-main", (e) => targeted.push(e.payload));
  await ipc.emitTo("main", "test://to-main", { y: 2 });
  await ipc.emitTo("other", "test://to-main", { y: 3 });
  await ipc.emit("test://from-page", { x: 1 });
  await ipc.invoke("echo", {});
  r.targeted = targeted;
  r.bad_event = await settle(ipc.emit("bad event", 1));
  r.bad_handler = await settle(ipc.listen("test://x", 5));

  r.builtin = {
    name: await settle(ipc.invoke("plugin:app|name")),
    version: await settle(ipc.invoke("plugin:app|version")),
    identifier: await settle(ipc.invoke("plugin:app|identifier")),
    join: await settle(ipc.invoke("plugin:path|join", { paths: ["/a", "b", "../c"] })),
    app_data: await settle(ipc.invoke("plugin:path|resolve_directory", { directory: "app_data" })),
    title: await settle(ipc.invoke("plugin:window|title")),
    decorated: await settle(ipc.invoke("plugin:window|is_decorated")),
    windows: await settle(ipc.invoke("plugin:window|get_all_windows")),
    webviews: await settle(ipc.invoke("plugin:webview|get_all_webviews")),
    menu: await settle(ipc.invoke("plugin:menu|new")),
    tray: await settle(ipc.invoke("plugin:tray|new")),
    refused: await settle(ipc.invoke("plugin:window|set_size")),
    unlisted: await settle(ipc.invoke("plugin:window|no_such")),
    unlisted_area: await settle(ipc.invoke("plugin:nowhere|x")),
  };
  const rid = await ipc.invoke("plugin:image|new", { rgba: [1, 2, 3, 4, 5, 6, 7, 8], width: 2, height: 1 });
  r.image = {
    size: await settle(ipc.invoke("plugin:image|size", { rid })),
    rgba: await settle(ipc.invoke("plugin:image|rgba", { rid })),
    close: await settle(ipc.invoke("plugin:resources|close", { rid })),
    after_close: await settle(ipc.invoke("plugin:image|size", { rid })),
    bad: await settle(ipc.invoke("plugin:image|new", { rgba: [1, 2, 3], width: 1, height: 1 })),
    outside: await settle(ipc.invoke("plugin:image|from_path", { path: "/etc/passwd" })),
  };

  const data = await fetch("data.json");
  r.data = { status: data.status, type: data.headers.get("content-type"), body: await data.json() };
  r.missing = (await fetch("missing.txt")).status;

  r.frame = await window.__frame;
  r.iframe_reached = await ipc.invoke("iframe_reached");

  r.ops = await settle(ipc.invoke("window_ops"));
  r.evaluated = window.__evaluated;
  await ipc.invoke("report", r);
})().catch((e) => window.__PELKO_IPC__.invoke("report", { crash: String((e && e.stack) || e) }));
</script></body></html>
)PAGE";

// A sandboxed frame has an origin of its own: it can reach the message
// channel but neither the top frame's API nor its key.
constexpr const char* frame_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
const out = { api: typeof window.__PELKO_IPC__, order: typeof window.__ORDER };
try { out.parent_api = typeof parent.__PELKO_IPC__; } catch (e) { out.parent_api = "blocked"; }
const handlers = window.webkit && window.webkit.messageHandlers;
out.channel = !!(handlers && handlers.pelkoIpc);
if (out.channel) {
  handlers.pelkoIpc.postMessage(JSON.stringify({ key: "00000000000000000000", id: "f-1", cmd: "iframe_hit", args: {} }));
  handlers.pelkoIpc.postMessage(JSON.stringify({ id: "f-2", cmd: "iframe_hit", args: {} }));
}
parent.postMessage({ frame: out }, "*");
</script></body></html>
)PAGE";

// Filled by the command handler, the event listener and the setup step, and read by the test after
// the loop has ended. The mutex covers report and from_page; iframe_hit is atomic because it is
// used without the lock.
struct Observed {
  std::mutex mutex;
  Json report;
  std::vector<Json> from_page;
  std::atomic<bool> iframe_hit{false};
  std::thread::id main_thread;
};

// Returns true when the command is taken, even if its answer comes later from a worker or not at
// all. False hands the call back to the shell, which is what gives no_such its not found error.
bool test_commands(const Invoke& call, Observed& seen) {
  const std::string& name = call.command();
  if (name == "echo") {
    call.resolve(call.payload());
  } else if (name == "fail") {
    // The quotes and U+2028 must reach the page unchanged; either could break a reply that was put
    // into script text without escaping.
    call.reject("boom \"quoted\" \u2028 done");
  } else if (name == "needs_text") {
    auto value = call.args().text("value");
    if (value) {
      call.resolve(*value);
    } else {
      call.reject(value.error());
    }
  } else if (name == "emit_native") {
    // Sent from a worker thread; the reply follows the event.
    call.app().runtime().spawn([call]() -> Task<void> {
      // The page copies its list of pings as soon as this call settles. Resolving before the emit
      // could leave that copy empty.
      const Status sent = call.app().emit("test://ping", call.payload());
      if (sent) {
        call.resolve(nullptr);
      } else {
        call.reject(sent.error());
      }
      co_return;
    });
  } else if (name == "drop") {
    // Taken, never answered: the call ends with this handler.
  } else if (name == "drop_on_worker") {
    // The captured copy keeps the call alive after this handler has returned, so here it is let go
    // by a task instead of by the handler.
    call.app().runtime().spawn([call]() -> Task<void> { co_return; });
  } else if (name == "iframe_hit") {
    seen.iframe_hit = true;
    call.resolve(nullptr);
  } else if (name == "iframe_reached") {
    call.resolve(seen.iframe_hit.load());
  } else if (name == "window_ops") {
    // Runs on a worker to show that window operations work away from the main thread. Capturing
    // seen by reference holds because the test declares it before the app, and the page waits for
    // this answer before it reports and the window closes.
    call.app().runtime().spawn([call, &seen]() -> Task<void> {
      Json out;
      const auto window = call.window();
      if (!window) {
        call.reject(window.error());
        co_return;
      }
      const Window& w = *window;
      out["hide"] = w.hide().ok();
      // Holds the visibility itself, read right after hide(), so the expected value is false.
      out["hidden"] = w.query("is_visible").value();
      out["show"] = w.show().ok();
      out["shown"] = w.query("is_visible").value();
      out["undecorate"] = w.set_decorations(false).ok();
      out["decorated_after"] = w.query("is_decorated").value();
      (void)w.set_decorations(true);
      out["url"] = w.url().value();
      out["resize"] = w.set_inner_size(500, 400).ok();
      out["center"] = w.center().ok();
      out["title"] = w.query("title").value();
      out["bad_query"] = w.query("no_such").ok();
      // The page reads window.__evaluated after this call settles, so the script must have run
      // before the reply reaches it.
      out["eval"] = w.eval("window.__evaluated = 42;").ok();
      // Brings the answer out of the callback. future.get() below blocks this worker until the
      // callback has set it, so the locals captured by reference are still there when the callback
      // uses them.
      std::promise<bool> ran_on_main;
      auto future = ran_on_main.get_future();
      out["with_webview"] = w.with_webview([&](NativeWebView&) {
                               ran_on_main.set_value(std::this_thread::get_id() == seen.main_thread);
                             }).ok();
      out["with_webview_on_main"] = future.get();
      // Control value: with_webview_on_main proves a switch of threads only if this one is false.
      out["worker_is_main"] = std::this_thread::get_id() == seen.main_thread;
      call.resolve(out);
      co_return;
    });
  } else if (name == "report") {
    {
      // The lock is confined to this block so that it is not held while the reply is sent. The
      // report is stored before the window is closed, since the test reads it once run() returns.
      std::lock_guard lock(seen.mutex);
      seen.report = call.payload();
    }
    call.resolve(nullptr);
    // Closed from a worker: the last window ends the loop with 0.
    call.app().runtime().spawn([app = call.app()]() -> Task<void> {
      if (auto main = app.window("main")) (void)main->close();
      co_return;
    });
  } else {
    return false;
  }
  return true;
}

// The setup step opens the window, the page makes its calls during run(), and the report command
// closes the window so that run() returns. The checks come after that, on the stored report and on
// what the authority recorded.
TEST(PageApi, CommandsEventsAndFramesInARealEngine) {
  Observed seen;
  // test_commands has no branch for forbidden. If the call got past the authority it would end as
  // not found, so the ACL error checked below shows that permission is decided before the command
  // is looked up.
  auto authority =
      std::make_shared<RecordingAuthority>(std::set<std::string>{"forbidden", "plugin:window|set_size"});
  TestOptions options;
  options.authority = authority;
  options.extra_commands = [&](const Invoke& call) { return test_commands(call, seen); };

  Builder builder;
  builder.test_options(options).setup([&](App& app) -> Status {
    seen.main_thread = std::this_thread::get_id();
    // Registered before the window is built, so the page cannot emit before there is a listener.
    app.listen("test://from-page", [&](const Json& payload) {
      std::lock_guard lock(seen.mutex);
      seen.from_page.push_back(payload);
    });
    WindowBuilder window;
    window.label = "main";
    window.title = "Page API";
    window.asset_path = "index.html";
    // The second script depends on the array made by the first, so a wrong order throws instead of
    // giving init1, init2.
    window.init_scripts = {"window.__ORDER = ['init1'];", "window.__ORDER.push('init2');"};
    auto built = app.build_window(window);
    if (!built) return Error{built.error()};
    return {};
  });
  auto app = builder.build(test_context({
      {"/index.html", index_page},
      {"/frame.html", frame_page},
      {"/data.json", R"({"ok":true})"},
  }));
  ASSERT_TRUE(app) << app.error();
  const int code = run(*app);
  EXPECT_EQ(code, 0);

  std::lock_guard lock(seen.mutex);
  const Json& r = seen.report;
  // A null report has no crash key, so a silent page passes this check and fails on the next with
  // its own message. The key is read only when it is present.
  ASSERT_FALSE(r.contains("crash")) << r["crash"];
  ASSERT_TRUE(r.is_object()) << "the page never reported";

  EXPECT_EQ(r["early"]["order"], Json({"init1", "init2"}));
  EXPECT_EQ(r["early"]["api"], "function");
  EXPECT_EQ(r["kept"], true);

  EXPECT_EQ(
      r["echo"],
      Json::parse(R"({"ok":true,"v":{"a":[1,"x",null,true,2.5],"u":"\u06a9\u0648\u0631\u0644 \u2028"}})"));
  EXPECT_EQ(r["fail"], Json({{"ok", false}, {"e", "boom \"quoted\" \u2028 done"}}));
  // The page put the array itself into r, not a copy, so an answer arriving at any time before the
  // report was sent would show here too.
  EXPECT_EQ(r["dropped"], Json::array());
  EXPECT_EQ(r["unknown"], Json({{"ok", false}, {"e", "Command no_such not found"}}));
  EXPECT_EQ(r["forbidden"], Json({{"ok", false}, {"e", "Command forbidden not allowed by ACL"}}));
  EXPECT_EQ(r["bad_arg"]["ok"], false);
  // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(r["bad_arg"]["e"].get<std::string>().rfind("needs_text: argument value", 0), 0u) << r["bad_arg"];

  // Three pings were emitted. n = 0 came before the listener and n = 2 after unlisten, which
  // leaves only n = 1.
  ASSERT_EQ(r["pings"].size(), 1u);
  EXPECT_EQ(r["pings"][0]["event"], "test://ping");
  EXPECT_EQ(r["pings"][0]["payload"], Json({{"n", 1}}));
  EXPECT_TRUE(r["pings"][0]["id"].is_number());
  EXPECT_EQ(r["pings_after_unlisten"], 1);
  // The event sent to the label other carried y = 3 and must be absent. The echo call after the
  // emits gives deliveries one more round trip in which to arrive.
  EXPECT_EQ(r["targeted"], Json::array({Json({{"y", 2}})}));
  EXPECT_EQ(seen.from_page, std::vector<Json>{Json({{"x", 1}})});
  EXPECT_EQ(r["bad_event"]["ok"], false);
  EXPECT_EQ(r["bad_handler"]["ok"], false);

  const Json& b = r["builtin"];
  EXPECT_EQ(b["name"], Json({{"ok", true}, {"v", "Shell-test"}}));
  EXPECT_EQ(b["version"], Json({{"ok", true}, {"v", "1.2.3"}}));
  EXPECT_EQ(b["identifier"], Json({{"ok", true}, {"v", "io.example.shelltest"}}));
  // The parts give /a/b/../c, and the .. removes b.
  EXPECT_EQ(b["join"], Json({{"ok", true}, {"v", "/a/c"}}));
  EXPECT_TRUE(b["app_data"]["v"].get<std::string>().ends_with("/io.example.shelltest")) << b["app_data"];
  EXPECT_EQ(b["title"], Json({{"ok", true}, {"v", "Page API"}}));
  EXPECT_EQ(b["decorated"], Json({{"ok", true}, {"v", true}}));
  EXPECT_EQ(b["windows"], Json({{"ok", true}, {"v", {"main"}}}));
  EXPECT_EQ(b["webviews"]["v"], Json::parse(R"([{"label":"main","windowLabel":"main"}])"));
  EXPECT_EQ(b["menu"], Json({{"ok", false}, {"e", "plugin:menu|new: menus are not offered by this shell"}}));
  EXPECT_EQ(b["tray"],
            Json({{"ok", false}, {"e", "plugin:tray|new: tray icons are not offered by this shell"}}));
  // The authority refuses this one by name. The two commands after it are not on its refuse list
  // but are unknown to the shell, hence the other wording.
  EXPECT_EQ(b["refused"], Json({{"ok", false}, {"e", "Command plugin:window|set_size not allowed by ACL"}}));
  EXPECT_EQ(b["unlisted"], Json({{"ok", false}, {"e", "Command plugin:window|no_such not found"}}));
  EXPECT_EQ(b["unlisted_area"], Json({{"ok", false}, {"e", "Command plugin:nowhere|x not found"}}));

  const Json& image = r["image"];
  // Two pixels by one at four bytes each match the eight bytes given. The bad case gives three
  // bytes where a 1 by 1 image needs four.
  EXPECT_EQ(image["size"], Json::parse(R"({"ok":true,"v":{"width":2,"height":1}})"));
  EXPECT_EQ(image["rgba"], Json::parse(R"({"ok":true,"v":[1,2,3,4,5,6,7,8]})"));
  EXPECT_EQ(image["close"]["ok"], true);
  EXPECT_EQ(image["after_close"]["ok"], false);
  EXPECT_EQ(image["bad"]["ok"], false);
  EXPECT_EQ(image["outside"]["ok"], false);

  EXPECT_EQ(r["data"], Json::parse(R"({"status":200,"type":"application/json","body":{"ok":true}})"));
  EXPECT_EQ(r["missing"], 404);

  EXPECT_EQ(r["frame"]["api"], "undefined");
  EXPECT_EQ(r["frame"]["order"], "undefined");  // init scripts are for the main frame only
  EXPECT_EQ(r["frame"]["parent_api"], "blocked");
  EXPECT_EQ(r["frame"]["channel"], true);  // it can post, but without the key
  // Asked after the frame had posted its messages. The atomic flag is read again below, in case
  // one was handled later, up to the end of the run.
  EXPECT_EQ(r["iframe_reached"], false);
  EXPECT_FALSE(seen.iframe_hit);

  ASSERT_EQ(r["ops"]["ok"], true) << r["ops"];
  const Json& ops = r["ops"]["v"];
  EXPECT_EQ(ops["worker_is_main"], false);
  for (const char* key :
       {"hide", "show", "undecorate", "resize", "center", "eval", "with_webview", "with_webview_on_main"}) {
    EXPECT_EQ(ops[key], true) << key;
  }
  EXPECT_EQ(ops["hidden"], false);
  EXPECT_EQ(ops["shown"], true);
  EXPECT_EQ(ops["decorated_after"], false);
  EXPECT_EQ(ops["url"], "pelko-asset://localhost/index.html");
  EXPECT_EQ(ops["title"], "Page API");
  EXPECT_EQ(ops["bad_query"], false);
  EXPECT_EQ(r["evaluated"], 42);

  // Every call was checked with the caller's labels and the view's address;
  // the frame's keyless messages never reached the check.
  bool saw_echo = false;
  for (const RecordedRequest& request : authority->requests()) {
    EXPECT_NE(request.command, "iframe_hit");
    // Only echo requests are examined in detail; saw_echo keeps the loop from passing without
    // having examined one.
    if (request.command != "echo") continue;
    saw_echo = true;
    EXPECT_EQ(request.window_label, "main");
    EXPECT_EQ(request.webview_label, "main");
    EXPECT_TRUE(request.local);
    EXPECT_EQ(request.url, "pelko-asset://localhost/index.html");
  }
  EXPECT_TRUE(saw_echo);
}

// Makes one application call and one built-in call, then reports. Nothing waits for the report's
// answer: its handler closes the window without resolving the call.
constexpr const char* local_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const ipc = window.__PELKO_IPC__;
  const settle = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }));
  const r = { app: await settle(ipc.invoke("echo", { a: 1 })), builtin: await settle(ipc.invoke("plugin:app|name")) };
  ipc.invoke("report", r);
})();
</script></body></html>
)PAGE";

// With own_permissions off, echo and report succeed although the authority would refuse both,
// while plugin:app|name is still checked and refused. If report were checked too, the window would
// stay open and run() would not return.
TEST(PageApi, LocalPagesSkipTheCheckForApplicationCommandsWithoutOwnPermissions) {
  // Refuses everything it is asked about.
  auto authority =
      std::make_shared<RecordingAuthority>(std::set<std::string>{"echo", "plugin:app|name", "report"});
  Json report;
  TestOptions options;
  options.authority = authority;
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() == "echo") {
      call.resolve(call.payload());
    } else if (call.command() == "report") {
      report = call.payload();
      (void)call.window()->close();
    } else {
      return false;
    }
    return true;
  };
  Builder builder;
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder window;
    window.label = "main";
    window.asset_path = "index.html";
    auto built = app.build_window(window);
    return built ? Status{} : Status(Error{built.error()});
  });
  AppContext context = test_context({{"/index.html", local_page}});
  context.own_permissions = false;
  auto app = builder.build(std::move(context));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  EXPECT_EQ(report["app"], Json::parse(R"({"ok":true,"v":{"a":1}})"));
  EXPECT_EQ(report["builtin"], Json({{"ok", false}, {"e", "Command plugin:app|name not allowed by ACL"}}));
  // Only the built-in command was put to the authority.
  const auto requests = authority->requests();
  // The page made three calls and one request was recorded, so the authority was not even asked
  // about echo and report.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, "plugin:app|name");
}

}  // namespace
}  // namespace webshell::e2e
