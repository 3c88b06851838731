// Which Host and Origin headers the service answers.
#include "tools/quillet/serve/access_policy.h"

#include <gtest/gtest.h>

namespace {

using quillet::serve::AccessPolicy;
using quillet::serve::HostName;

TEST(AccessPolicyTest, HostNames) {
  struct Case {
    const char* host;
    const char* name;  // "" for malformed
  };
  // Letter case, a port and one trailing dot do not matter to the name, while an IPv6 address
  // keeps its brackets. A colon with no digits after it makes the whole value malformed; it is not
  // read as a missing port.
  const Case cases[] = {
      {"localhost", "localhost"},     {"LocalHost:8764", "localhost"}, {"localhost.:80", "localhost"},
      {"[::1]:8764", "[::1]"},        {"[::1]", "[::1]"},              {"127.0.0.1:8764", "127.0.0.1"},
      {"127.0.0.1:", ""},             {"127.0.0.1:80x", ""},           {"[::1", ""},
      {"[::1]x", ""},                 {"", ""},                        {"a b", ""},
      {"evil.example/x", ""},         {"user@localhost", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostName(c.host), c.name);
  }
}

TEST(AccessPolicyTest, HostsAnswered) {
  // Extra names may be in any letter case, and an IPv6 one is given without the brackets that the
  // Host header needs: "fd00::5" answers for "[fd00::5]:1".
  const AccessPolicy policy({"My.Box", "fd00::5"}, "192.168.1.9", {});
  struct Case {
    const char* host;
    const char* local_address;
    bool allowed;
  };
  const Case cases[] = {
      {"localhost:8764", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"[::1]:8764", "::1", true},
      {"192.168.1.9:8764", "192.168.1.9", true},  // the bound address
      {"10.1.2.3:8764", "10.1.2.3", true},        // the address it was reached on
      {"my.box", "127.0.0.1", true},
      {"[fd00::5]:1", "127.0.0.1", true},
      {"10.1.2.3", "127.0.0.1", false},
      {"evil.example", "127.0.0.1", false},
      {"localhost.evil.example", "127.0.0.1", false},
      {"my.box.evil.example", "127.0.0.1", false},
      {"127.0.0.1.evil.example", "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(policy.HostAllowed(c.host, c.local_address), c.allowed);
  }
  // A wildcard bind names no host of its own.
  EXPECT_FALSE(AccessPolicy({}, "0.0.0.0", {}).HostAllowed("0.0.0.0", "127.0.0.1"));
}

TEST(AccessPolicyTest, OriginsAllowed) {
  // An empty list of origins puts no limit on them, as "*" does.
  EXPECT_TRUE(AccessPolicy({}, "127.0.0.1", {}).OriginAllowed("https://any.example", "127.0.0.1:8764"));
  EXPECT_TRUE(AccessPolicy({}, "127.0.0.1", {"*"}).any_origin());
  const AccessPolicy policy({}, "127.0.0.1", {"https://A.example/", "null"});
  EXPECT_FALSE(policy.any_origin());
  struct Case {
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"", true},  // not a page
      {"https://a.example", true},
      {"null", true},
      {"http://127.0.0.1:8764", true},  // the service's own page
      {"http://127.0.0.1:9999", false},
      {"https://127.0.0.1:8764", false},
      {"https://b.example", false},
      {"https://a.example:444", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    EXPECT_EQ(policy.OriginAllowed(c.origin, "127.0.0.1:8764"), c.allowed);
  }
}

}  // namespace
