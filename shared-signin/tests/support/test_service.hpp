// The local HTTPS test service (tests/support/test_service.py) as tests
// use it: started with a certificate made at test time, its behaviour set
// per path, and the requests it received read back.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "child_process.hpp"
#include "signin/net/http_client.hpp"

namespace signin::testing {

class TestService {
 public:
  // Makes the certificates in a fresh folder and starts the service; the
  // constructor returns once the service listens.
  TestService();
  ~TestService();
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  const std::filesystem::path& ca_file() const { return ca_file_; }

  // Client options that reach this service under the real host names
  // app.pelko.ir and www.pelko.ir, with their TLS name checks.
  HttpClientOptions client_options() const;

  // Sets the behaviour of one path (see test_service.py for the keys).
  void route(const nlohmann::json& behaviour);
  void reset();
  // The requests received so far, oldest first.
  nlohmann::json requests();
  // The requests received for one path.
  nlohmann::json requests_for(const std::string& path);

 private:
  nlohmann::json control(const std::string& method, const std::string& name, const std::string& body);

  std::filesystem::path dir_;
  std::filesystem::path ca_file_;
  std::unique_ptr<Child> process_;
  int port_ = 0;
};

// The value of a header (first match, case-insensitive) of a recorded
// request; empty when absent.
std::string header_of(const nlohmann::json& request, const std::string& name);
bool has_header(const nlohmann::json& request, const std::string& name);

// The source tree's root.
std::filesystem::path source_root();

}  // namespace signin::testing
