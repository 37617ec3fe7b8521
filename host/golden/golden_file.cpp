/*
 * Picks the code for a golden file's format: writing goes to the dense format, verifying to
 * whichever format the file's first line names.
 */
#include "golden_file.h"

#include "dense_golden.h"
#include "plugin_facts.h"
#include "golden_format1.h"
#include "golden_reader.h"
#include "numbers.h"

namespace talvo {

void WriteGolden(const talvo::Plugin& plugin, uint64_t rows, std::ostream& out)
{
    const talvo::PluginFact* fact = plugin.fact();
    // Refused before anything reaches `out`; the dense writer needs a fact to refer to.
    if (!fact)
        throw Refusal(Quoted(plugin.path()) + " is " + plugin.id() + ", not a plug-in of the "
                         "list this vdfhost knows: it has no input set for it");
    WriteDenseGolden(plugin, *fact, rows, out);
}

size_t VerifyGolden(const talvo::Plugin& plugin, const std::string& file, std::ostream& out)
{
    GoldenLines lines(file);
    const std::string first = lines.Next();
    if (first == kDenseGoldenMagic)
        return VerifyDenseGolden(plugin, lines, out);
    if (first != kFirstGoldenMagic)
        throw Refusal(Quoted(file) + " is not a vdfhost golden file (it does not start with '" +
                         kDenseGoldenMagic + "' or '" + kFirstGoldenMagic + "')");
    return VerifyFirstFormat(plugin, lines, out);
}

} // namespace talvo
