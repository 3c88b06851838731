// The four C functions of liblexora.so over the process-wide engine (one
// model and one run state). No exception leaves them: a failure leaves the
// state as the calls define it.
#include "lexora/lexora.h"

#include <new>

#include "lexora/engine.h"
#include "platform/drive_path.h"

namespace {

// The result string, shared by all calls of GetNextRet.
char g_result[quillet::kResultStringBytes];

}  // namespace

extern "C" {

void Init(void) {
  quillet::LexEngine*& engine = quillet::ProcessEngine();
  if (engine != nullptr) return;
  try {
    engine = new quillet::LexEngine();
    engine->LoadData(quillet::DataFolder());
  } catch (...) {
    // Allocation failed while loading: keep the engine with what was loaded,
    // or none if it could not be built.
  }
}

void Run(const char* text) {
  quillet::LexEngine* engine = quillet::ProcessEngine();
  if (engine == nullptr || text == nullptr || text[0] == '\0') return;
  try {
    engine->Run(text);
  } catch (...) {
    // Out of memory mid-run: the results gathered so far stay readable.
  }
}

const char* GetNextRet(int16_t* tag, int32_t* value) {
  quillet::LexEngine* engine = quillet::ProcessEngine();
  if (engine == nullptr) return nullptr;
  return engine->GetNextRet(g_result, tag, value) ? g_result : nullptr;
}

void UnInit(void) {
  quillet::LexEngine*& engine = quillet::ProcessEngine();
  delete engine;
  engine = nullptr;
}

}  // extern "C"
