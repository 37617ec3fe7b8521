// What a file is, whatever it holds: its SHA-256 (to compare with a published SHA256SUMS) and,
// for a Windows file, its version resource. Lines in the layout of vdfhost info.
#ifndef VDFHOST_FILE_FACTS_H
#define VDFHOST_FILE_FACTS_H

#include <ostream>
#include <string>

namespace vdfhost {

// "  sha256             <hex>", then for a PE file "  FILEVERSION        a.b.c.d" and one line
// per string of its version resource ("  FileDescription    ..."), or "  version resource   none".
void DescribeFile(const std::string& path, std::ostream& out);

} // namespace vdfhost

#endif
