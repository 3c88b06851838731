// The C entry points of libquillet.so that belong to the pipeline.
#include "summarizer/pipeline/parser.h"

#define QUILLET_EXPORT extern "C" __attribute__((visibility("default")))

// Summarizes the fixed input file into the fixed summary file. Nothing is
// reported; no exception leaves the library.
QUILLET_EXPORT void Parser(void) {
  try {
    quillet::Parser();
  } catch (...) {
  }
}
