#include "offline_page.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "node_script.hpp"
#include "web/texts.hpp"

namespace {

using pelko::html_escape;
using pelko::offline_page_html;

const std::string kStart = "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15";

// The search resumes one byte after each hit, so overlapping occurrences count separately: "aa" is
// found twice in "aaa". `part` must not be empty, since empty text matches at every position.
std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Takes the text between the first opening and the first closing tag; 8 is the length of
// "<script>". Missing or reversed tags give empty text, so a test that relies on the result has to
// check the tags first.
std::string script_of(const std::string& page) {
  const auto begin = page.find("<script>");
  const auto end = page.find("</script>");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
  return page.substr(begin + 8, end - begin - 8);
}

// "&" has to be replaced before the other characters: a "<" already turned into "&lt;" would
// otherwise end up as "&amp;lt;". Entities in the input get no special treatment, so "&lt;" is
// escaped again. The apostrophe stays, so the result suits text and double-quoted attributes but
// not single-quoted ones.
TEST(HtmlEscape, EscapesInOrder) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Quorel", "Quorel"},
      {"a & b", "a &amp; b"},
      {"<b>", "&lt;b&gt;"},
      {R"(say "hi")", "say &quot;hi&quot;"},
      {"it's", "it's"},
      {"&lt;", "&amp;lt;"},
      {"&amp;\"<>", "&amp;amp;&quot;&lt;&gt;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(html_escape(c.text), c.expected) << c.text;
}

// The negative case needs the status kept signed: printed as an unsigned 32-bit number,
// -2147467259 would read 2147500037.
TEST(OfflinePage, ErrorLineCarriesTheSignedStatus) {
  EXPECT_EQ(pelko::offline_error_line(13), "کدِ خطا · error 13");
  EXPECT_EQ(pelko::offline_error_line(0), "کدِ خطا · error 0");
  EXPECT_EQ(pelko::offline_error_line(-2147467259), "کدِ خطا · error -2147467259");
}

TEST(OfflinePage, FillsHeadingErrorLineAndRetryAddress) {
  const std::string page = offline_page_html("Quorel", 12, kStart);
  EXPECT_EQ(count(page, "<title>Quorel</title>"), 1u);
  EXPECT_EQ(count(page, "<h1>Quorel</h1>"), 1u);
  EXPECT_EQ(count(page, "<small>کدِ خطا · error 12</small>"), 1u);
  EXPECT_EQ(count(page, "var U=\"" + kStart + "\";"), 1u);
  // Nothing of the template's placeholders is left; its own braces are.
  for (const char* placeholder : {"{0}", "{1}", "{2}"})
    EXPECT_EQ(count(page, placeholder), 0u) << placeholder;
  EXPECT_NE(page.find("h1{font-size:22px;margin:0}"), std::string::npos);
  // Position 0 matters: text ahead of the doctype would put a browser into quirks mode.
  EXPECT_EQ(page.find("<!DOCTYPE html>\n<html lang=\"fa\" dir=\"rtl\">"), 0u);
}

TEST(OfflinePage, DisplayNameShowsLiterally) {
  const struct {
    const char* name;
    const char* heading;
  } cases[] = {
      {"<b>Q&A</b>", "<h1>&lt;b&gt;Q&amp;A&lt;/b&gt;</h1>"},
      {"Tom & \"Jerry\"", "<h1>Tom &amp; &quot;Jerry&quot;</h1>"},
      // A name that looks like a placeholder is not filled again.
      {"{1}{2}", "<h1>{1}{2}</h1>"},
  };
  for (const auto& c : cases) {
    const std::string page = offline_page_html(c.name, 7, kStart);
    EXPECT_EQ(count(page, c.heading), 1u) << c.name;
    // The error line is checked as well, because a name with braces could also upset the fills
    // that come after it.
    EXPECT_EQ(count(page, "<small>کدِ خطا · error 7</small>"), 1u) << c.name;
  }
}

// The page's own script, run in a script engine with a stand-in document:
// the button and the 10 s timer both go to exactly the start address.
TEST(OfflinePage, RetryGoesToExactlyTheStartAddress) {
  const std::string addresses[] = {
      kStart,
      R"(https://app.pelko.ir/app/quorel?a=1&b="2"&c='3'&d=\4)",
      "https://app.pelko.ir/app/quorel?x=</script><script>alert(1)</script>&y=<!--",
      "https://app.pelko.ir/app/quorel?{0}={1}&z={2}",
      "https://app.pelko.ir/app/quorel?n=\u2028\u0301",
  };
  for (const std::string& address : addresses) {
    const std::string page = offline_page_html("Quorel", 13, address);
    // The address cannot end the script element early.
    ASSERT_EQ(count(page, "</script>"), 1u) << address;
    ASSERT_EQ(count(page, "<script>"), 1u) << address;
    // No "<" at all also rules out "<!--", which changes how an HTML parser looks for the end of a
    // script element.
    ASSERT_EQ(count(script_of(page), "<"), 0u) << address;
    const std::string harness = R"((function () {
  'use strict';
  const replaced = [];
  const location = { replace: (url) => replaced.push(url) };
  const button = {};
  const document = { getElementById: (id) => (id === 'r' ? button : null) };
  const timers = [];
  const setInterval = (f, ms) => timers.push({ f, ms });
)" + script_of(page) + R"(
  button.onclick();
  timers[0].f();
  process.stdout.write(JSON.stringify({ replaced, ms: timers.map((t) => t.ms) }));
})();
)";
    std::string error;
    const auto output = pelko::testing::run_node_script(harness, &error);
    ASSERT_TRUE(output.has_value()) << harness << "\n" << error;
    const auto result = nlohmann::json::parse(*output);
    // The first entry comes from the button and the second from the timer callback. The single
    // entry in "ms" also shows that the script starts just one timer.
    EXPECT_EQ(result["replaced"], nlohmann::json::array({address, address})) << address;
    EXPECT_EQ(result["ms"], nlohmann::json::array({10000})) << address;
  }
}

// Nothing happens by itself here: a stored handler runs only when a test calls complete(), which
// makes the order of navigation results exact.
class FakeWebView : public webshell::NativeWebView {
 public:
  void set_builtin_error_page_enabled(bool enabled) override { builtin_error_page = enabled; }
  void on_navigation_completed(NavigationCompleted handler) override {
    handlers.push_back(std::move(handler));
  }
  void navigate_to_string(const std::string& html) override { shown.push_back(html); }

  void complete(bool success, int status) {
    for (auto& handler : handlers) handler(success, status);
  }

  // Empty until the setter is called, so "never set" can be told from "set to false".
  std::optional<bool> builtin_error_page;
  std::vector<NavigationCompleted> handlers;
  std::vector<std::string> shown;
};

// The success flag decides, not the status: {false, 0} shows the page while {true, 0} does not. Of
// the failures listed, only status 14 is left out.
TEST(OfflinePageHandler, ShowsThePageOnEveryFailureButACancelledOne) {
  FakeWebView view;
  std::string name = "Quorel <&>";
  std::string start = kStart;
  pelko::install_offline_page_handler(view, name, start);
  EXPECT_EQ(view.builtin_error_page, std::optional<bool>(false));
  ASSERT_EQ(view.handlers.size(), 1u);

  struct Step {
    bool success;
    int status;
    bool shows;
  };
  const Step steps[] = {
      {true, 0, false},    // the panel loaded
      {false, 14, false},  // replaced by another navigation, or stopped
      {false, 13, true},   // no name resolution at start
      {true, 0, false},    // the offline page itself
      {false, 12, true},   // a failed link inside the panel, or a failed retry
      {false, 0, true},    // an error the engine could not classify
  };
  // A running total, so a step that should show nothing fails when it adds a page; it ends at 3
  // for these six steps.
  std::size_t expected_pages = 0;
  for (const Step& step : steps) {
    view.complete(step.success, step.status);
    if (step.shows) ++expected_pages;
    ASSERT_EQ(view.shown.size(), expected_pages) << step.status;
    if (step.shows) {
      EXPECT_EQ(view.shown.back(), offline_page_html(name, step.status, start)) << step.status;
    }
  }
}

// The handler runs after the block has destroyed both strings, so it must own copies; captured
// references would dangle by then.
TEST(OfflinePageHandler, KeepsItsOwnCopiesOfTheTexts) {
  FakeWebView view;
  {
    std::string name = "Quorel";
    std::string start = kStart;
    pelko::install_offline_page_handler(view, name, start);
    name.assign("changed");
    start.assign("changed");
  }
  view.complete(false, 11);
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0], offline_page_html("Quorel", 11, kStart));
}

}  // namespace
