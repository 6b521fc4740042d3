// The asynchronous task runtime: worker threads for tasks and a blocking pool
// for jobs that block (file, credential store, network). Tasks are C++20
// coroutines on Boost.Asio thread pools; a task that awaits a blocking job
// gives its worker back until the job is done.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace webshell {

template <class T = void>
using Task = boost::asio::awaitable<T>;

class Runtime {
 public:
  Runtime(unsigned workers, unsigned blocking_threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Starts a task on a worker thread; nothing waits for it.
  void spawn(std::function<Task<void>()> make_task);

  // Runs `job` on the blocking pool and resumes the awaiting task with its
  // result, or with none when the job ended without one (it threw, or the
  // pool was shut down).
  //
  // GCC 12 destroys a temporary closure that stands in a co_await
  // expression twice (a double free when its captures own memory). So the
  // job reaches the pool inside a shared_ptr, never as a temporary closure,
  // and callers bind a job that captures owning values to a named local
  // before they await it.
  template <class F, class R = std::invoke_result_t<F>>
  Task<std::optional<R>> run_blocking(F job) {
    return await_blocking<F, R>(blocking_.get_executor(), std::make_shared<F>(std::move(job)));
  }

  boost::asio::thread_pool& workers() { return workers_; }
  boost::asio::thread_pool& blocking_pool() { return blocking_; }

 private:
  template <class F, class R>
  static Task<R> call_job(std::shared_ptr<F> job) {
    co_return (*job)();
  }

  template <class F, class R>
  static Task<std::optional<R>> await_blocking(boost::asio::thread_pool::executor_type pool,
                                               std::shared_ptr<F> job) {
    try {
      R result =
          co_await boost::asio::co_spawn(pool, call_job<F, R>(std::move(job)), boost::asio::use_awaitable);
      co_return std::optional<R>(std::move(result));
    } catch (...) {
      co_return std::nullopt;
    }
  }

  boost::asio::thread_pool workers_;
  boost::asio::thread_pool blocking_;
};

}  // namespace webshell
