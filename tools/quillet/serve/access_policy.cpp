/*
 * Judges a request's Host and Origin headers by comparing text with lists built once in the
 * constructor. Host names from the settings, the connection and the request are brought to one
 * spelling, lowercase with IPv6 in brackets, so plain equality decides. A Host that cannot be
 * parsed is refused, whereas an absent Origin is accepted.
 */
#include "tools/quillet/serve/access_policy.h"

#include <algorithm>

namespace quillet::serve {
namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An address as a Host header names it: IPv6 in brackets.
std::string AsHostName(std::string_view address) {
  if (address.find(':') != std::string_view::npos && !address.starts_with('[')) {
    return "[" + Lower(address) + "]";
  }
  return Lower(address);
}

bool IsWildcard(std::string_view address) {
  // A wildcard names no particular host, so the constructor adds nothing for it.
  return address.empty() || address == "0.0.0.0" || address == "::" || address == "[::]";
}

}  // namespace

std::string HostName(std::string_view host) {
  std::string_view name = host;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return "";
    name = host.substr(0, close + 1);
    const std::string_view rest = host.substr(close + 1);
    // "[::1]:8080" gives "[::1]", while "[::1]x" and "[::1]:" count as malformed.
    if (!rest.empty() && !(rest.starts_with(':') && AllDigits(rest.substr(1)))) return "";
  } else {
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      // Also refuses IPv6 without brackets: in "::1" the text after the first colon is ":1", not
      // digits.
      if (!AllDigits(host.substr(colon + 1))) return "";
      name = host.substr(0, colon);
    }
    if (name.ends_with('.')) name.remove_suffix(1);
  }
  if (name.empty()) return "";
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    if (!ok) return "";
  }
  return Lower(name);
}

AccessPolicy::AccessPolicy(const std::vector<std::string>& allowed_hosts, std::string_view bind_address,
                           const std::vector<std::string>& allowed_origins) {
  hosts_ = {"localhost", "127.0.0.1", "[::1]"};
  if (!IsWildcard(bind_address)) hosts_.push_back(AsHostName(bind_address));
  for (const std::string& h : allowed_hosts) hosts_.push_back(AsHostName(h));
  any_origin_ = allowed_origins.empty();
  for (const std::string& o : allowed_origins) {
    if (o == "*") any_origin_ = true;
    // Browsers send an origin without a final slash, so one in the setting would prevent a match.
    std::string lower = Lower(o);
    while (lower.ends_with('/')) lower.pop_back();
    origins_.push_back(std::move(lower));
  }
}

bool AccessPolicy::HostAllowed(std::string_view host, std::string_view local_address) const {
  const std::string name = HostName(host);
  if (name.empty()) return false;
  if (std::find(hosts_.begin(), hosts_.end(), name) != hosts_.end()) return true;
  // Covers listening on a wildcard, where the address a client really reached is known only per
  // connection.
  return !local_address.empty() && name == AsHostName(local_address);
}

bool AccessPolicy::OriginAllowed(std::string_view origin, std::string_view host) const {
  if (any_origin_ || origin.empty()) return true;
  const std::string lower = Lower(origin);
  // The host keeps its port here, so a page from another port of the same machine is not taken for
  // the service's own.
  if (lower == "http://" + Lower(host)) return true;  // the service's own page
  return std::find(origins_.begin(), origins_.end(), lower) != origins_.end();
}

}  // namespace quillet::serve
