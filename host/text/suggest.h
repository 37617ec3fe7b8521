// Names near a mistyped one: the edit distance between two words and the nearest of a list,
// for the suggestions in refusals ("did you mean 'Belastung'?"). Words are compared as given;
// the caller folds their case first where case does not matter.
#ifndef TALVO_TEXT_SUGGEST_H
#define TALVO_TEXT_SUGGEST_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// The fewest insertions, deletions and substitutions of one byte that turn a into b.
size_t EditDistance(std::string_view a, std::string_view b);

// The indexes of the words of `list` nearest to `word`, nearest first (ties in the list's order),
// each at most a third of `word`'s length away (at least one edit); empty when none is so near.
std::vector<size_t> NearestWords(std::string_view word, const std::vector<std::string>& list);

} // namespace talvo

#endif
