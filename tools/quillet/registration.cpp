/*
 * Calls one of the control's two registration exports and turns its HRESULT into a printed line
 * and an exit status.
 */
#include "tools/quillet/registration.h"

#include <cstdint>
#include <cstdio>

#include "control/registration.h"

namespace quillet::cli {

int RunRegister(bool register_server) {
  const char* name = register_server ? "DllRegisterServer" : "DllUnregisterServer";
  const int32_t hr = register_server ? DllRegisterServer() : DllUnregisterServer();
  // Any non-negative HRESULT counts as success, S_FALSE included.
  if (hr >= 0) {
    std::printf("%s in libquillet.so succeeded.\n", name);
    return 0;
  }
  std::fprintf(stderr, "quillet: %s in libquillet.so failed. Return code was: 0x%08X\n", name,
               static_cast<uint32_t>(hr));
  return 1;
}

}  // namespace quillet::cli
