// What every C export of the library shares (host_api.h's, the loop library's, the page modules'):
// Calc's read inputs in one column order, an element of a caller's column, a row of columns as
// Calc's inputs, and a text into a caller's buffer. For the exporting code only; no C caller
// sees it.
#ifndef TALVO_CAPI_C_FACE_H
#define TALVO_CAPI_C_FACE_H

#include "host_column.h"

#include "calc_inputs.h"
#include "plugin_list.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace talvo {

// Calc's read inputs in the order of their positions in Calc: the order of the inputs of
// talvo_host_reason and of the columns of talvo_loop_calc and talvo_loop_fit.
const std::vector<const ReadInput*>& ColumnOrder();

// Element i of a column: the value at data + i * stride bytes, any alignment.
template <class T>
T At(const void* data, ptrdiff_t stride, ptrdiff_t i)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(data) + i * stride, sizeof v);
    return v;
}

template <class T>
T At(const TalvoHostColumn& c, ptrdiff_t i)
{
    return At<T>(c.data, c.stride, i);
}

// Element i of each of the columns (in ColumnOrder, integerValue's holding int32_t, the others
// double) as Calc's inputs.
CalcInputs RowAt(const TalvoHostColumn* columns, ptrdiff_t i);

// text into (out, size), cut to size - 1 bytes and NUL-terminated (nothing written for a null
// out or size 0); returns the length of the whole text.
size_t CopyText(const std::string& text, char* out, size_t size);

} // namespace talvo

#endif
