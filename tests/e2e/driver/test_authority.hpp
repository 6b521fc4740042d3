// The access authority of the test driver: the driver's own commands are open
// to the main window, everything else is decided by `inner` (the program's own
// table), or allowed outright with --allow-all.
#pragma once

#include <memory>

#include "test_commands.hpp"
#include "webshell/access.hpp"

namespace pelko::testdriver {

class TestAuthority final : public webshell::AccessAuthority {
 public:
  TestAuthority(bool allow_all, std::shared_ptr<const webshell::AccessAuthority> inner)
      : allow_all_(allow_all), inner_(std::move(inner)) {}

  bool allows(const webshell::AccessRequest& request) const override {
    if (allow_all_) return true;
    if (is_test_command(request.command)) return request.window_label == "main";
    return inner_ && inner_->allows(request);
  }

 private:
  bool allow_all_;
  std::shared_ptr<const webshell::AccessAuthority> inner_;
};

}  // namespace pelko::testdriver
