/*
 * Reads one row of the caller's columns into CalcInputs, taking column k as the k-th input of an
 * order built once on first use, and copies texts out, cut to the buffer.
 */
#include "c_face.h"

#include "plugin_facts.h"

namespace talvo {

const std::vector<const ReadInput*>& ColumnOrder()
{
    static const std::vector<const ReadInput*> order = InCalcOrder();
    return order;
}

CalcInputs RowAt(const TalvoHostColumn* columns, ptrdiff_t i)
{
    CalcInputs in{};
    for (size_t k = 0; k < ColumnOrder().size(); ++k) {
        const ReadInput& r = *ColumnOrder()[k];
        if (r.isInteger)
            in.*r.integer = At<int32_t>(columns[k], i);
        else
            in.*r.real = At<double>(columns[k], i);
    }
    return in;
}

size_t CopyText(const std::string& text, char* out, size_t size)
{
    if (out && size > 0) {
        // Ten characters into size 4 keep three and still return 10.
        const size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return text.size();
}

} // namespace talvo
