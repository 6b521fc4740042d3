// Runs a call that must not block, and tells whether it came back in time.
// A call that hangs (an open of a FIFO, say) is left behind on its thread,
// which the test process's exit ends.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace signin::testing {

inline bool returns_within(std::chrono::milliseconds limit, std::function<void()> call) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done, call = std::move(call)] {
    call();
    done->set_value();
  }).detach();
  return finished.wait_for(limit) == std::future_status::ready;
}

}  // namespace signin::testing
