#include "golden_reader.h"

#include "binary_kind.h"
#include "path_parts.h"

namespace vdfhost {

GoldenLines::GoldenLines(const std::string& file) : file_(file), in_(file, std::ios::binary)
{
    if (!in_)
        throw UsageError("cannot read golden file " + Quoted(file));
}

const std::string& GoldenLines::Next()
{
    if (!std::getline(in_, line_))
        throw UsageError(Quoted(file_) + ": ends early at line " + std::to_string(number_ + 1) +
                         ": not a complete golden file");
    ++number_;
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    return line_;
}

std::string GoldenLines::Field(const std::string& key)
{
    Next();
    if (line_.compare(0, key.size() + 1, key + " ") != 0)
        throw Malformed("expected '" + key + " ...'");
    return line_.substr(key.size() + 1);
}

std::string GoldenLines::Identity(const talvo::Plugin& plugin)
{
    const std::string id = Field("id"), name = Field("name"), build = Field("build");
    if (id != plugin.id() || name != plugin.name())
        throw UsageError(Quoted(file_) + " is the golden file of " + id + " (" + name + "), not of " +
                         plugin.id() + " (" + plugin.name() + ")");
    return build;
}

void GoldenLines::RequireEnd()
{
    if (in_.peek() != std::char_traits<char>::eof())
        throw UsageError(Quoted(file_) + ": data after 'end' at line " + std::to_string(number_ + 1));
}

UsageError GoldenLines::Malformed(const std::string& what) const
{
    return UsageError(Quoted(file_) + " line " + std::to_string(number_) + ": " + what);
}

uint64_t ReportVerify(const talvo::Plugin& plugin, const GoldenLines& lines, const std::string& build,
                      uint64_t rows, const Tally& tally, const talvo::PluginFact* fact,
                      std::string (*rowName)(uint64_t), std::ostream& out)
{
    out << "verify " << plugin.id() << " (" << talvo::BaseName(plugin.path()) << ", "
        << talvo::KindText(talvo::NativeBinaryKind()) << ") against " << talvo::BaseName(lines.file())
        << " (" << build << "): " << rows << " rows, ";
    return tally.Report(out, fact, "wanted", "got", rowName);
}

} // namespace vdfhost
