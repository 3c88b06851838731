#include "tools/quillet/registration.h"

#include <cstdint>
#include <cstdio>

// The control's registration exports in libquillet.so. Weak, so that a
// library built without the control shell still loads; the command then says so.
extern "C" {
__attribute__((weak)) int32_t DllRegisterServer(void);
__attribute__((weak)) int32_t DllUnregisterServer(void);
}

namespace quillet::cli {

int RunRegister(bool register_server) {
  const char* name = register_server ? "DllRegisterServer" : "DllUnregisterServer";
  int32_t (*entry)(void) = register_server ? &DllRegisterServer : &DllUnregisterServer;
  if (entry == nullptr) {
    std::fprintf(stderr, "quillet: %s is not in libquillet.so\n", name);
    return 1;
  }
  const int32_t hr = entry();
  if (hr >= 0) {
    std::printf("%s in libquillet.so succeeded.\n", name);
    return 0;
  }
  std::fprintf(stderr, "quillet: %s in libquillet.so failed. Return code was: 0x%08X\n", name,
               static_cast<uint32_t>(hr));
  return 1;
}

}  // namespace quillet::cli
