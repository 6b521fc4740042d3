#include "shell_main.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli_modes.hpp"
#include "context_thread.hpp"
#include "dispatcher.hpp"
#include "display_name.hpp"
#include "environment_defaults.hpp"
#include "fatal.hpp"
#include "platform/text/utf8.hpp"
#include "setup_hook.hpp"
#include "signin/signin_http_settings.hpp"
#include "start_url.hpp"

namespace pelko {
namespace {

std::vector<std::string> collect_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (!platform::text::is_valid_utf8(arg)) fatal("command-line argument is not valid Unicode");
    args.push_back(std::move(arg));
  }
  return args;
}

[[noreturn]] void exit_now(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

void shell_main(int argc, char** argv, ShellOptions options) {
  {
    std::vector<std::string> args = collect_arguments(argc, argv);
    if (const auto code = run_command_line_mode(args)) exit_now(*code);
    remember_process_arguments(std::move(args));
  }
  set_signin_http_options(options.https_ca_file, options.https_resolve);
  apply_environment_defaults();
  auto start_url = std::make_shared<const std::string>(choose_start_url(process_arguments()));
  std::string name = display_name();
  webshell::AppContext context = build_app_context_on_own_thread();

  webshell::Builder builder;
  builder.command_handler(handle_page_command);
  builder.setup([state = SetupHookState{std::move(name), start_url}](webshell::App& app) {
    return shell_setup(app, state);
  });
  builder.test_options(std::move(options.webshell));
  auto app = builder.build(std::move(context));
  if (!app) fatal("error while running pelko desktop shell");
  exit_now(webshell::run(*app));
}

}  // namespace pelko
