#include "context_thread.hpp"

#include <pthread.h>

#include <optional>

#include "config/app_context.hpp"
#include "fatal.hpp"

namespace pelko {
namespace {

struct ContextJob {
  config::EmbeddedAssetTable assets;
  std::optional<webshell::AppContext> context;
};

void* run_context_job(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  job->context.emplace(config::build_app_context(job->assets));
  return nullptr;
}

}  // namespace

webshell::AppContext build_app_context_on_own_thread() {
  ContextJob job{config::EmbeddedAssetTable::builtin(), std::nullopt};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, context_thread_stack_size) != 0 ||
      pthread_create(&thread, &attr, run_context_job, &job) != 0)
    fatal("unable to create thread with 8MiB stack");
  pthread_attr_destroy(&attr);
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace pelko
