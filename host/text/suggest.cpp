#include "suggest.h"

#include <algorithm>

namespace talvo {

size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string Suggestion(const std::string& typed, const std::vector<std::string>& words)
{
    constexpr size_t maxEdits = 2;
    std::string nearest, begun;
    size_t best = maxEdits + 1, begins = 0;
    for (const std::string& w : words) {
        const size_t d = EditDistance(typed, w);
        if (d < best) {
            best = d;
            nearest = w;
        }
        if (!typed.empty() && w.compare(0, typed.size(), typed) == 0 && begins++ == 0)
            begun = w;
    }
    if (!nearest.empty())
        return nearest;
    return begins == 1 ? begun : std::string();
}

} // namespace talvo
