#include "suggest.h"

#include <algorithm>

namespace talvo {

size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1); // row[j]: the distance of a[0, i) to b[0, j)
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<size_t> NearestWords(std::string_view word, const std::vector<std::string>& list)
{
    const size_t most = std::max<size_t>(1, word.size() / 3);
    std::vector<std::pair<size_t, size_t>> near; // distance, index
    for (size_t i = 0; i < list.size(); ++i)
        if (const size_t d = EditDistance(word, list[i]); d <= most)
            near.emplace_back(d, i);
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<size_t> out;
    for (const auto& n : near)
        out.push_back(n.second);
    return out;
}

} // namespace talvo
