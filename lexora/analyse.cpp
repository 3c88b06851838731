/*
 * Takes one piece to its chosen candidate: the segmenter builds the lattice and runs two passes
 * over it, the tagger tags what they yield, and scores decide only between several candidates.
 */
#include "lexora/analyse.h"

namespace quillet {

const CandidateResult* AnalysePiece(Segmenter& segmenter, PosTagger& tagger,
                                    const LexDictionary& dictionary,
                                    const TagContextModel& model, const char* piece) {
  if (piece == nullptr || piece[0] == '\0') return nullptr;
  segmenter.BuildAtomLattice(piece, dictionary);
  if (segmenter.atoms().count() == 0) return nullptr;
  segmenter.FirstPass();
  segmenter.SecondPass();
  const int count = segmenter.candidate_count();
  if (count == 0) return nullptr;
  // Runs before the early return for a single candidate, so that one is tagged too.
  for (int r = 0; r < count; ++r) tagger.TagResult(segmenter.candidate(r), dictionary, model);
  // The first candidate with the highest score above 0.0, else the first
  // (a lone candidate needs no score).
  if (count == 1) return &segmenter.candidate(0);
  // Scores of 0.2, 0.5 and 0.5 choose index 1.
  double best_score = 0.0;
  int best = 0;
  for (int r = 0; r < count; ++r) {
    const double score = tagger.ScoreResult(segmenter.candidate(r), model);
    if (score > best_score) {
      best_score = score;
      best = r;
    }
  }
  return &segmenter.candidate(best);
}

}  // namespace quillet
