#include "test_service.hpp"

#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace signin::testing {
namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

std::filesystem::path source_root() { return PELKO_SOURCE_DIR; }

TestService::TestService() {
  char pattern[] = "/tmp/pelko-test-service.XXXXXX";
  if (!::mkdtemp(pattern)) return;
  dir_ = pattern;
  ca_file_ = dir_ / "ca.crt";
  const auto support = source_root() / "tests" / "support";
  const ChildResult made = run_child({{"bash", (support / "make_cert.sh").string(), dir_.string()}});
  if (made.exit_code != 0) return;
  const auto port_file = dir_ / "port";
  // The system's interpreter: a per-user one (pyenv and the like) may not
  // work under the test environment's private HOME.
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  process_ = std::make_unique<Child>(
      ChildSpec{{python, (support / "test_service.py").string(), "--cert", (dir_ / "server.crt").string(),
                 "--key", (dir_ / "server.key").string(), "--port-file", port_file.string()}});
  // Starting Python takes a moment; a generous deadline, polled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(port_file);
    if (in >> port_) break;
    port_ = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TestService::~TestService() {
  if (process_) {
    process_->kill(SIGTERM);
    process_->finish();
  }
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

HttpClientOptions TestService::client_options() const {
  HttpClientOptions options;
  options.ca_file = ca_file_.string();
  const std::string to = ":443:127.0.0.1:" + std::to_string(port_);
  options.connect_to = {"app.pelko.ir" + to, "www.pelko.ir" + to};
  return options;
}

nlohmann::json TestService::control(const std::string& method, const std::string& name,
                                    const std::string& body) {
  CURL* c = curl_easy_init();
  if (!c) return nullptr;
  std::string reply;
  const std::string url = "https://127.0.0.1:" + std::to_string(port_) + "/_control/" + name;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  if (method == "POST") curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, body.c_str());
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  if (rc != CURLE_OK) return nullptr;
  return nlohmann::json::parse(reply, nullptr, false);
}

void TestService::route(const nlohmann::json& behaviour) { control("POST", "route", behaviour.dump()); }
void TestService::reset() { control("POST", "reset", "{}"); }
nlohmann::json TestService::requests() { return control("GET", "requests", ""); }

nlohmann::json TestService::requests_for(const std::string& path) {
  nlohmann::json all = requests();
  nlohmann::json out = nlohmann::json::array();
  if (!all.is_array()) return out;
  for (auto& r : all) {
    if (r.value("path", "") == path) out.push_back(r);
  }
  return out;
}

std::string header_of(const nlohmann::json& request, const std::string& name) {
  for (const auto& h : request.at("headers")) {
    if (strcasecmp(h.at(0).get<std::string>().c_str(), name.c_str()) == 0) return h.at(1).get<std::string>();
  }
  return {};
}

bool has_header(const nlohmann::json& request, const std::string& name) {
  for (const auto& h : request.at("headers")) {
    if (strcasecmp(h.at(0).get<std::string>().c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace signin::testing
