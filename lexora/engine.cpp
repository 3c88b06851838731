/*
 * Holds the one engine pointer, which callers set through the reference.
 */
#include "lexora/engine.h"

namespace quillet {

LexEngine*& ProcessEngine() {
  static LexEngine* engine = nullptr;
  return engine;
}

}  // namespace quillet
