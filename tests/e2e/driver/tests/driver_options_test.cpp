#include "driver_options.hpp"

#include <gtest/gtest.h>

namespace pelko::testdriver {
namespace {

using Args = std::vector<std::string>;

TEST(DriverOptions, SplitsDriverFlagsFromShellArguments) {
  auto r =
      parse_driver_options({"drv", "--proxy=http://127.0.0.1:9", "--accept-cert=app.pelko.ir=/c.pem",
                            "--accept-cert=www.pelko.ir=/d.pem", "--https-ca=/ca.pem",
                            "--https-resolve=app.pelko.ir:443:127.0.0.1", "--report=/r.jsonl", "--allow-all",
                            "--installer-signer-key=/k.asc", "--installer-signer-fingerprint=AB12", "--",
                            "https://app.pelko.ir/x", "--report=/not-mine"});
  ASSERT_TRUE(r.options) << r.error;
  const DriverOptions& o = *r.options;
  EXPECT_EQ(o.proxy, "http://127.0.0.1:9");
  ASSERT_EQ(o.accepted_certs.size(), 2u);
  EXPECT_EQ(o.accepted_certs[0], std::make_pair(std::string("app.pelko.ir"), std::string("/c.pem")));
  EXPECT_EQ(o.accepted_certs[1].first, "www.pelko.ir");
  EXPECT_EQ(o.https_ca_file, "/ca.pem");
  EXPECT_EQ(o.https_resolve, "app.pelko.ir:443:127.0.0.1");
  EXPECT_EQ(o.report_file, "/r.jsonl");
  EXPECT_TRUE(o.allow_all);
  EXPECT_EQ(o.installer_signer_key, "/k.asc");
  EXPECT_EQ(o.installer_signer_fingerprint, "AB12");
  // Everything after "--" is the shell's, flags that look like ours too.
  EXPECT_EQ(o.shell_args, (Args{"drv", "https://app.pelko.ir/x", "--report=/not-mine"}));
}

TEST(DriverOptions, ShellGetsOnlyTheProgramPathWithoutSeparator) {
  auto r = parse_driver_options({"drv", "--report=/r"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->shell_args, (Args{"drv"}));
  EXPECT_FALSE(r.options->allow_all);
  EXPECT_FALSE(r.options->proxy);
  // An empty argument after "--" is still passed on.
  r = parse_driver_options({"drv", "--", ""});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->shell_args, (Args{"drv", ""}));
  // A shell that the shell started with its own executable: a bare address,
  // no test settings.
  r = parse_driver_options({"drv", "https://app.pelko.ir/", "--allow-all"});
  ASSERT_TRUE(r.options);
  EXPECT_EQ(r.options->shell_args, (Args{"drv", "https://app.pelko.ir/", "--allow-all"}));
  EXPECT_FALSE(r.options->allow_all);
}

TEST(DriverOptions, RejectsUnknownAndMalformedFlags) {
  for (const Args& args : {Args{"drv", "--proxy"}, Args{"drv", "--proxyx=1"},
                           Args{"drv", "--accept-cert=nohost"}, Args{"drv", "--accept-cert==/c.pem"},
                           Args{"drv", "--accept-cert=host="}, Args{"drv", "--allow-all=1"}}) {
    auto r = parse_driver_options(args);
    EXPECT_FALSE(r.options) << args[1];
    EXPECT_FALSE(r.error.empty()) << args[1];
  }
}

}  // namespace
}  // namespace pelko::testdriver
