// What a loaded plug-in's file is: its SHA-256 (to compare with a published SHA256SUMS) and,
// for a Windows file, its version resource. Lines in the layout of vdfhost info.
#ifndef TALVO_FILE_DESCRIPTION_H
#define TALVO_FILE_DESCRIPTION_H

#include "plugin.h"

#include <ostream>

namespace talvo {

// "  sha256             <hex>", then for a PE file "  FILEVERSION        a.b.c.d" and one line
// per string of its version resource ("  FileDescription    ..."), or "  version resource   none".
void DescribeFile(const talvo::Plugin& plugin, std::ostream& out);

} // namespace talvo

#endif
