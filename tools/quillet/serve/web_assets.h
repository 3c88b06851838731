// The page's files (tools/quillet/web/), embedded in the program when it is
// built, so the service never reads them from disk.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_WEB_ASSETS_H_
#define QUILLET_TOOLS_QUILLET_SERVE_WEB_ASSETS_H_

#include <string_view>

namespace quillet::serve {

struct WebAsset {
  std::string_view path;          // "/index.html"
  std::string_view content_type;  // "text/html; charset=utf-8"
  std::string_view body;
};

// RETURNS: the embedded file at exactly that path, or nullptr. The asset
// lives for the whole program.
const WebAsset* FindWebAsset(std::string_view path);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_WEB_ASSETS_H_
