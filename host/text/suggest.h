// The one did-you-mean policy of every front end: which known words a mistyped one may have
// meant (a command, a column for an argument, a keyword, a plug-in's identifier).
#ifndef TALVO_TEXT_SUGGEST_H
#define TALVO_TEXT_SUGGEST_H

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

// Edits that turn a into b, letters compared without regard to ASCII case: a letter inserted,
// deleted or replaced, or two neighbouring letters swapped, each one edit.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidates `word` may be meant as, in their order: those at the fewest edits, when that is
// at most a third of word's letters and at most two ("diamter" -> "diameter", "clac" -> "calc");
// else the one candidate that begins with word's first letter, when only one does ("ver" ->
// "verify", "Durchmesser" for "diameter"). Empty when none is near or several begin alike: a
// front end then names no guess.
std::vector<std::string> NearestWords(const std::string& word, const std::vector<std::string>& candidates);

} // namespace talvo

#endif
