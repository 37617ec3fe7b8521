#include "suggest.h"

#include <algorithm>

namespace talvo {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

size_t EditDistance(const std::string& a, const std::string& b)
{
    // d[i][j]: edits from a's first i letters to b's first j (restricted to swaps of letters
    // no other edit touches).
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::vector<std::string> NearestWords(const std::string& word, const std::vector<std::string>& candidates)
{
    const size_t most = std::min<size_t>(2, word.size() / 3);
    size_t best = most + 1;
    std::vector<std::string> nearest;
    for (const std::string& c : candidates) {
        const size_t d = EditDistance(word, c);
        if (d > most)
            continue;
        if (d < best) {
            best = d;
            nearest.clear();
        }
        if (d == best)
            nearest.push_back(c);
    }
    if (!nearest.empty() || word.empty())
        return nearest;
    for (const std::string& c : candidates)
        if (!c.empty() && Lower(c[0]) == Lower(word[0]))
            nearest.push_back(c);
    if (nearest.size() > 1)
        nearest.clear();
    return nearest;
}

} // namespace talvo
