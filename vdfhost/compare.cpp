#include "compare.h"

#include "binary_kind.h"
#include "command.h"
#include "facts.h"
#include "numbers.h"
#include "output.h"
#include "path_parts.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vdfhost {

namespace {

constexpr uint64_t kChunk = 1 << 16; // rows a thread takes at a time

std::unique_ptr<talvo::Plugin> LoadForCompare(const std::string& path, const std::string& other)
{
    const talvo::BinaryKind kind = talvo::ReadBinaryKind(path), native = talvo::NativeBinaryKind();
    if (kind.IsBinary() && kind.role == talvo::BinaryRole::Library && kind != native)
        throw UsageError(Quoted(path) + " is a " + talvo::KindText(kind) + ", not a " +
                         talvo::KindText(native) + ": compare takes two files of one bitness; for "
                         "another bitness write a golden file with one vdfhost (vdfhost golden " +
                         talvo::ShellWord(talvo::BaseName(other)) + " -o FILE) and verify the other against it with its own "
                         "(vdfhost verify " + talvo::ShellWord(talvo::BaseName(path)) + " FILE)");
    return LoadPlugin(path);
}

} // namespace

Tally CompareOnSet(const talvo::Plugin& a, const talvo::Plugin& b, const InputSet& set,
                   unsigned threads)
{
    threads = std::max(1u, threads);
    std::vector<Tally> tallies(threads);
    std::atomic<uint64_t> next{0};
    auto work = [&](Tally& tally) {
        for (;;) {
            const uint64_t from = next.fetch_add(kChunk);
            if (from >= set.size())
                return;
            const uint64_t to = std::min(set.size(), from + kChunk);
            for (uint64_t i = from; i < to; ++i) {
                const talvo::CalcInputs in = set.Row(i);
                tally.Add(i, in, a.calc(in), b.calc(in));
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(tallies[t]));
    work(tallies[0]);
    for (std::thread& t : pool)
        t.join();
    for (unsigned t = 1; t < threads; ++t)
        tallies[0].Merge(tallies[t]);
    return tallies[0];
}

uint64_t Compare(const std::string& pathA, const std::string& pathB, uint64_t calls,
                 std::ostream& out)
{
    const std::unique_ptr<talvo::Plugin> a = LoadForCompare(pathA, pathB);
    const std::unique_ptr<talvo::Plugin> b = LoadForCompare(pathB, pathA);
    if (a->id() != b->id() || a->name() != b->name())
        throw UsageError(Quoted(pathA) + " is " + a->id() + " (" + a->name() + "), " + Quoted(pathB) + " is " +
                         b->id() + " (" + b->name() + "): compare takes two builds of one plug-in");
    const talvo::PluginFact* fact = FindFact(a->id());
    if (!fact)
        throw UsageError(Quoted(pathA) + " is " + a->id() + ", not a plug-in of the list this vdfhost "
                         "knows: it has no input set for it");
    const InputSet set(*fact, calls);
    const Tally tally = CompareOnSet(*a, *b, set, std::thread::hardware_concurrency());
    out << "compare " << a->id() << ": " << pathA << " against " << pathB
        << " (" << talvo::KindText(talvo::NativeBinaryKind()) << "): " << set.size() << " calls, ";
    return tally.Report(out, fact, "A", "B", RowName);
}

} // namespace vdfhost

namespace vdfhost {
namespace {

class CompareCommand : public Command {
public:
    void Register(CLI::App& app) override
    {
        app.add_option("A", a_, "plug-in file")->required();
        app.add_option("B", b_, "plug-in file of the same bitness and plug-in")->required();
        app.add_option("--calls", calls_, "calls per file")->capture_default_str();
    }

    int Run() override
    {
        int32_t n = 0;
        if (!ParseInt32(calls_, n) || n < 1)
            throw UsageError("--calls: '" + calls_ + "' is not a positive number of calls");
        Output out("-");
        const uint64_t differ = Compare(a_, b_, static_cast<uint64_t>(n), out.stream());
        out.Finish();
        return differ == 0 ? exitDone : exitFound;
    }

private:
    std::string a_, b_, calls_ = std::to_string(kDefaultCalls);
};

} // namespace

extern const CommandEntry compareCommand = {
    "compare", "two builds of one plug-in, bit for bit, on a dense set of inputs",
    [] { return std::unique_ptr<Command>(new CompareCommand); }};

} // namespace vdfhost
