#include "stemmer/porter_stemmer.h"

namespace quillet {

void PorterStem(char* word) { (void)word; }  // placeholder until the stemmer lands

}  // namespace quillet
