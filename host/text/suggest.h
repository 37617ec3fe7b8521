// The word a user probably meant: a mistyped command, option or name, matched against the
// words that exist, for a "did you mean" in a message.
#ifndef TALVO_TEXT_SUGGEST_H
#define TALVO_TEXT_SUGGEST_H

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

// Edits (insert, delete, replace, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b);

// The word of `words` within two edits of `typed` (the nearest; the first of equals), else the
// only one `typed` begins; empty when neither ("c" begins calc and check: no guess).
std::string Suggestion(const std::string& typed, const std::vector<std::string>& words);

} // namespace talvo

#endif
