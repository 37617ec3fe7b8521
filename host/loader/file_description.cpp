#include "file_description.h"

namespace talvo {
namespace {

constexpr size_t labelWidth = 19; // "  interface version  " less its indent

void Line(std::ostream& out, const std::string& label, const std::string& value)
{
    out << "  " << label << std::string(label.size() < labelWidth ? labelWidth - label.size() : 1, ' ')
        << value << "\n";
}

} // namespace

void DescribeFile(const talvo::Plugin& plugin, std::ostream& out)
{
    Line(out, "sha256", plugin.sha256());
    const VersionResource& v = plugin.versionResource();
    if (!v.isPe)
        return;
    if (!v.found) {
        Line(out, "version resource", "none");
        return;
    }
    const auto& n = v.fileVersion;
    Line(out, "FILEVERSION", std::to_string(n[0]) + "." + std::to_string(n[1]) + "." +
                                 std::to_string(n[2]) + "." + std::to_string(n[3]));
    for (const auto& [key, value] : v.strings)
        Line(out, key, value);
}

} // namespace talvo
