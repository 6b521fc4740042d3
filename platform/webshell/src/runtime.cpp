#include "webshell/runtime.hpp"

namespace webshell {

Runtime::Runtime(unsigned workers, unsigned blocking_threads)
    : workers_(workers), blocking_(blocking_threads) {}

Runtime::~Runtime() {
  // Stop taking work, then wait for the threads; a task still waiting for a
  // blocking job is destroyed with its pool.
  workers_.stop();
  blocking_.stop();
  workers_.join();
  blocking_.join();
}

void Runtime::spawn(std::function<Task<void>()> make_task) {
  // An exception that leaves a task ends only that task.
  boost::asio::co_spawn(
      workers_.get_executor(),
      [make = std::move(make_task)]() -> Task<void> {
        try {
          co_await make();
        } catch (...) {
        }
      },
      boost::asio::detached);
}

}  // namespace webshell
