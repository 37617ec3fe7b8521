/*
** One input column of the C interface (host_api.h) and of the loop library: element i is the
** value at data + i * stride bytes (any alignment); a stride of 0 gives every element the same
** value.
*/
#ifndef TALVO_HOST_COLUMN_H
#define TALVO_HOST_COLUMN_H

#include <stddef.h>

typedef struct TalvoHostColumn {
    const void* data;
    ptrdiff_t stride;
} TalvoHostColumn;

#endif
