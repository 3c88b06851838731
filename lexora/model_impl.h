// What a lexora::Model holds, shared by the code of Model and Analyzer.
#ifndef QUILLET_LEXORA_MODEL_IMPL_H_
#define QUILLET_LEXORA_MODEL_IMPL_H_

#include "lexora/lex_model.h"
#include "lexora/model.h"

namespace lexora {

struct Model::Impl {
  quillet::LexModel model;
};

}  // namespace lexora

#endif  // QUILLET_LEXORA_MODEL_IMPL_H_
