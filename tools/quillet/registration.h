// `quillet register` and `quillet unregister`: the control's two registration
// exports, reported like a registration tool does.
#ifndef QUILLET_TOOLS_QUILLET_REGISTRATION_H_
#define QUILLET_TOOLS_QUILLET_REGISTRATION_H_

namespace quillet::cli {

// RETURNS: 0 when the export succeeded, 1 otherwise (with the HRESULT shown).
int RunRegister(bool register_server);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_REGISTRATION_H_
