// Which requests the service answers, by their Host and Origin headers.
//
// Host: only the names this service is reached by on this machine
// (localhost, 127.0.0.1, [::1]), the address it listens on, the address the
// connection came in on, and names the user allows (--allow-host). A web page
// whose own name was made to point at this machine (DNS rebinding) sends its
// own name, and is refused.
// Origin: the API answers any page (the bookmarklet runs on every site)
// unless origins are listed (--allow-origin); then only those, the service's
// own page, and callers that send no Origin at all (scripts, not pages).
//
// Immutable after construction; safe from any thread.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_ACCESS_POLICY_H_
#define QUILLET_TOOLS_QUILLET_SERVE_ACCESS_POLICY_H_

#include <string>
#include <string_view>
#include <vector>

namespace quillet::serve {

class AccessPolicy {
 public:
  // allowed_hosts: extra host names (no port); bind_address: the address
  // listened on, as given; allowed_origins: "scheme://host[:port]", "null",
  // or "*" for any; none given means any.
  AccessPolicy(const std::vector<std::string>& allowed_hosts, std::string_view bind_address,
               const std::vector<std::string>& allowed_origins);

  // host: the Host header's value ("name", "name:port", "[v6]:port");
  // local_address: the address of the connection's own end, as text.
  bool HostAllowed(std::string_view host, std::string_view local_address) const;

  bool any_origin() const { return any_origin_; }
  // origin: the Origin header's value (empty: none was sent); host: the
  // request's Host, for the service's own page.
  bool OriginAllowed(std::string_view origin, std::string_view host) const;

 private:
  std::vector<std::string> hosts_;    // lowercased, IPv6 in brackets
  std::vector<std::string> origins_;  // lowercased
  bool any_origin_ = true;
};

// The host name of a Host header, lowercased, without the port and a final
// dot; IPv6 keeps its brackets. RETURNS: empty when the value is malformed.
std::string HostName(std::string_view host);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_ACCESS_POLICY_H_
