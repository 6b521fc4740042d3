#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <string>

#include "app_state.hpp"
#include "webshell/app.hpp"
#include "webshell/runtime.hpp"

namespace webshell {
namespace {

struct Counter {
  int value = 0;
};
struct Other {
  std::string text;
};

TEST(ManagedState, RegisterUnlessPresentThenLookUpByType) {
  const App app(std::make_shared<detail::AppState>());
  EXPECT_EQ(app.state<Counter>(), nullptr);
  auto first = std::make_shared<Counter>(Counter{1});
  EXPECT_TRUE(app.manage(first));
  EXPECT_FALSE(app.manage(std::make_shared<Counter>(Counter{2})));  // discarded
  EXPECT_EQ(app.state<Counter>(), first);
  EXPECT_EQ(app.state<Counter>()->value, 1);
  EXPECT_EQ(app.state<Other>(), nullptr);
  EXPECT_TRUE(app.manage(std::make_shared<Other>(Other{"x"})));
  EXPECT_EQ(app.state<Other>()->text, "x");
}

// Waits for `future` without hanging the test run should it never come.
template <class T>
bool arrives(std::future<T>& future) {
  return future.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
}

TEST(Runtime, TaskAwaitingABlockingJobDoesNotHoldItsWorker) {
  // One worker. Each task waits for a blocking job that can only end once
  // the other task's job has started: if a waiting task kept the worker, the
  // second task could never start and neither job would end.
  Runtime runtime(1, 2);
  std::latch both_started(2);
  std::promise<int> first, second;
  auto f1 = first.get_future();
  auto f2 = second.get_future();
  const auto task = [&](std::promise<int>& done, int value) {
    runtime.spawn([&, value]() -> Task<void> {
      const auto result = co_await runtime.run_blocking([&, value] {
        both_started.arrive_and_wait();
        return value;
      });
      done.set_value(result.value_or(-1));
    });
  };
  task(first, 1);
  task(second, 2);
  ASSERT_TRUE(arrives(f1));
  ASSERT_TRUE(arrives(f2));
  EXPECT_EQ(f1.get(), 1);
  EXPECT_EQ(f2.get(), 2);
}

TEST(Runtime, BlockingJobThatThrowsGivesNone) {
  Runtime runtime(1, 1);
  std::promise<bool> done;
  auto future = done.get_future();
  runtime.spawn([&]() -> Task<void> {
    const auto result = co_await runtime.run_blocking([]() -> int { throw std::runtime_error("no"); });
    done.set_value(!result.has_value());
  });
  ASSERT_TRUE(arrives(future));
  EXPECT_TRUE(future.get());
}

// Jobs that own memory (a text, a path) travel to the pool and back intact,
// many times over; under the address sanitizer a double destruction of the
// job fails this test.
TEST(Runtime, JobsOwningMemoryAreDestroyedOnce) {
  Runtime runtime(2, 2);
  for (std::size_t i = 0; i < 200; ++i) {
    std::promise<std::size_t> done;
    auto future = done.get_future();
    const std::string text(64 + i, 'x');
    runtime.spawn([&runtime, &done, text]() -> Task<void> {
      auto measure = [text] { return text.size(); };
      const auto result = co_await runtime.run_blocking(std::move(measure));
      done.set_value(result.value_or(0));
    });
    ASSERT_TRUE(arrives(future));
    EXPECT_EQ(future.get(), 64 + i);
  }
}

TEST(Runtime, TaskResumesOnAWorkerNotOnTheBlockingPool) {
  Runtime runtime(1, 1);
  std::promise<std::pair<bool, bool>> done;
  auto future = done.get_future();
  runtime.spawn([&]() -> Task<void> {
    const auto on_pool = co_await runtime.run_blocking(
        [&] { return runtime.blocking_pool().get_executor().running_in_this_thread(); });
    done.set_value({on_pool.value_or(false), runtime.workers().get_executor().running_in_this_thread()});
  });
  ASSERT_TRUE(arrives(future));
  const auto [job_on_pool, resumed_on_worker] = future.get();
  EXPECT_TRUE(job_on_pool);
  EXPECT_TRUE(resumed_on_worker);
}

}  // namespace
}  // namespace webshell
