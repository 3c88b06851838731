// The module's self-registration exports, for programs that register the
// control (libquillet.so exports them with C linkage). Both return an
// HRESULT (Windows values): 0 on success; 0x80040200 when the type library
// step failed, 0x80040201 when the class step failed; DllRegisterServer
// also returns the failure of its last category step.
#ifndef QUILLET_CONTROL_REGISTRATION_H_
#define QUILLET_CONTROL_REGISTRATION_H_

#include <cstdint>

extern "C" {
int32_t DllRegisterServer(void);
int32_t DllUnregisterServer(void);
}

#endif  // QUILLET_CONTROL_REGISTRATION_H_
