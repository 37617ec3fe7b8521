/*
 * Reads a golden file line by line, counting lines so that a refusal can say where the file is
 * wrong. Field and Identity build on Next and so must be called in the order of the file's lines;
 * ReportVerify writes the closing report.
 */
#include "golden_reader.h"

#include "open_file.h"
#include "path_parts.h"

namespace talvo {

GoldenLines::GoldenLines(const std::string& file)
    : file_(file), in_(talvo::OpenPath(file, "rb"), std::fclose)
{
    if (!in_)
        throw Refusal("cannot read golden file " + Quoted(file));
}

const std::string& GoldenLines::Next()
{
    // Byte by byte: a NUL byte is part of the line, as any other.
    line_.clear();
    int c = std::getc(in_.get());
    // Only an end before the line's first byte is refused: a last line without a newline still
    // counts.
    if (c == EOF)
        throw Refusal(Quoted(file_) + ": ends early at line " + std::to_string(number_ + 1) +
                         ": not a complete golden file");
    for (; c != EOF && c != '\n'; c = std::getc(in_.get()))
        line_ += static_cast<char>(c);
    ++number_;
    // The file is opened in binary, so the carriage return of a CRLF line end is removed here.
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    // The next call to Next or Field overwrites this string; copy it to keep it.
    return line_;
}

std::string GoldenLines::Field(const std::string& key)
{
    Next();
    // The space is part of the match: "rows 8123" gives "8123" for the key "rows", while "rows"
    // alone is malformed.
    if (line_.compare(0, key.size() + 1, key + " ") != 0)
        throw Malformed("expected '" + key + " ...'");
    return line_.substr(key.size() + 1);
}

std::string GoldenLines::Identity(const talvo::Plugin& plugin)
{
    const std::string id = Field("id"), name = Field("name"), build = Field("build");
    if (id != plugin.id() || name != plugin.name())
        throw Refusal(Quoted(file_) + " is the golden file of " + id + " (" + name + "), not of " +
                         plugin.id() + " (" + plugin.name() + ")");
    return build;
}

void GoldenLines::RequireEnd()
{
    // Even a blank line after 'end' is refused.
    if (std::getc(in_.get()) != EOF)
        throw Refusal(Quoted(file_) + ": data after 'end' at line " + std::to_string(number_ + 1));
}

Refusal GoldenLines::Malformed(const std::string& what) const
{
    return Refusal(Quoted(file_) + " line " + std::to_string(number_) + ": " + what);
}

uint64_t ReportVerify(const talvo::Plugin& plugin, const GoldenLines& lines, const std::string& build,
                      uint64_t rows, const Tally& tally, const talvo::PluginFact* fact,
                      std::string (*rowName)(uint64_t), std::ostream& out)
{
    const std::string file = plugin.path().empty() ? "" : talvo::BaseName(plugin.path()) + ", ";
    // The line is left open here; Tally::Report finishes it with "all identical" or the count.
    out << "verify " << plugin.id() << " (" << file << plugin.build() << ") against "
        << talvo::BaseName(lines.file()) << " (build " << build << "): " << rows << " rows, ";
    return tally.Report(out, fact, "wanted", "got", rowName);
}

} // namespace talvo
