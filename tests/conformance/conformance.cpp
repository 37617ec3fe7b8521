// Conformance of built plug-in files, loaded the way the host loads them: identity and flags,
// the life-cycle hooks, Calc on the documented and the exact tables, the unread positions, and
// calls from many threads at once.
#include "conformance.h"
#include "bits.h"
#include "path_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#ifdef _WIN32
#  include <windows.h>
#endif

namespace conformance {
namespace {

std::vector<PluginUnderTest> plugins;
std::string dataDir;

struct Identity {
    const char* project;
    const char* id;
    size_t idBytes; // without the NUL
    const char* name;
    size_t nameUnits; // without the NUL unit
};

constexpr Identity identities[] = {
    {"Kreisverkehr_4armig", "KV_4armig", 9, "Kreisverkehr_4armig", 19},
    {"Kreisverkehr_3armig", "KV_3armig", 9, "Kreisverkehr_3armig", 19},
    {"Akcelik_ZWert3_UserVDF", "Akcelik_ZWert3", 14, "Akcelik_ZWert3", 14},
    {"RvL_3armig", "RvL_3armig", 10, "RvL_3armig", 10},
    {"RvL_4armig", "RvL_4armig", 10, "RvL_4armig", 10},
};

const Identity* IdentityOf(const std::string& project)
{
    for (const Identity& i : identities)
        if (project == i.project)
            return &i;
    return nullptr;
}

// The flags are one-byte booleans: the byte itself must be 1 or 0.
using ByteFn = uint8_t(TALVO_CALL*)(void);
uint8_t ByteOf(TalvoInitFn f) { return reinterpret_cast<ByteFn>(f)(); }

bool InWritableMemory(const void* p)
{
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION m;
    if (VirtualQuery(p, &m, sizeof m) != sizeof m)
        return false;
    return (m.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE |
                         PAGE_EXECUTE_WRITECOPY)) != 0;
#else
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long lo = 0, hi = 0;
        char perms[8] = "";
        if (std::sscanf(line.c_str(), "%llx-%llx %7s", &lo, &hi, perms) == 3 && at >= lo && at < hi)
            return perms[1] == 'w';
    }
    return false;
#endif
}

using Tables = std::map<std::string, std::vector<Row>>;

const std::vector<Row>& Cached(Tables& cache, const std::string& project, const std::string& file,
                               bool projectColumn)
{
    auto it = cache.find(project);
    if (it == cache.end())
        it = cache.emplace(project,
                           ReadTable(dataDir + "/" + file, file, projectColumn, project)).first;
    return it->second;
}

// Every answer of the exports but Calc's, the identity strings at the addresses of the first
// call, and Calc on the exact rows.
void ExpectAnswers(const PluginUnderTest& p, const char* when, const char* firstID,
                   const char16_t* firstName)
{
    SCOPED_TRACE(p.project + ", " + when);
    const talvo::Exports& e = p.exports();
    EXPECT_EQ(ByteOf(e.IsThreadSafe), 1);
    EXPECT_EQ(ByteOf(e.DependsOnTSys), 0);
    EXPECT_EQ(e.GetInterfaceVersion(), 1);
    const Identity* id = IdentityOf(p.project);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(e.GetID(), firstID);
    EXPECT_EQ(e.GetName(), firstName);
    EXPECT_STREQ(e.GetID(), id->id);
    EXPECT_EQ(p.plugin->name(), id->name);
    MismatchLog log(p.project + " Calc " + when);
    for (const Row& row : ExactRows(p.project))
        log.Check(row, p.plugin->calc(row.in));
}

} // namespace

const std::vector<PluginUnderTest>& Plugins() { return plugins; }

const std::vector<Row>& DocumentedRows(const std::string& project)
{
    static Tables cache;
    return Cached(cache, project, "cases.txt", true);
}

const std::vector<Row>& ExactRows(const std::string& project)
{
    static Tables cache;
    return Cached(cache, project, "exact.txt", true);
}

const std::vector<Row>& SharedRows(const std::string& project)
{
    static Tables cache;
    return Cached(cache, project, "shared/" + project + ".txt", false);
}

const std::vector<talvo::UnreadFill>& Fills()
{
    using L = std::numeric_limits<double>;
    static const std::vector<talvo::UnreadFill> fills = {
        {0, 0.0},
        {INT32_MIN, L::quiet_NaN()},
        {INT32_MAX, L::infinity()},
        {-1, -L::infinity()},
        {INT32_MIN, -0.0},
        {INT32_MAX, DBL_MAX},
        {1, L::denorm_min()},
        {-20, L::signaling_NaN()},
    };
    return fills;
}

std::string Describe(const talvo::UnreadFill& fill)
{
    return "unread positions " + std::to_string(fill.integer) + " and " + Hex(fill.real);
}

MismatchLog::~MismatchLog()
{
    EXPECT_EQ(failed_, 0u) << what_ << ": " << failed_ << " of " << checked_ << " rows differ";
}

void MismatchLog::Check(const Row& row, double got, const std::string& context)
{
    ++checked_;
    if (Matches(row.want, got))
        return;
    if (++failed_ <= 12)
        ADD_FAILURE() << Describe(row, got) << (context.empty() ? "" : " [" + context + "]");
}

namespace {

TEST(Lifecycle, SameAnswersBeforeInitAfterDestroyAndOnEveryCall)
{
    for (const PluginUnderTest& p : Plugins()) {
        const talvo::Exports& e = p.exports();
        const char* id = e.GetID();
        const char16_t* name = e.GetName();
        auto expectAnswers = [&](const char* when) { ExpectAnswers(p, when, id, name); };
        expectAnswers("before Init");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ByteOf(e.Init), 1) << p.project << " Init, call " << i + 1;
        expectAnswers("after Init");
        e.SetTsysInfo();
        expectAnswers("after SetTsysInfo");
        e.Destroy();
        expectAnswers("after Destroy");
        e.Destroy();
        EXPECT_EQ(ByteOf(e.Init), 1) << p.project << " Init after Destroy";
        expectAnswers("after Destroy, Destroy, Init");
    }
}

TEST(Identity, StringsWithTerminatorsAtOneAddress)
{
    for (const PluginUnderTest& p : Plugins()) {
        SCOPED_TRACE(p.project);
        const Identity* want = IdentityOf(p.project);
        ASSERT_NE(want, nullptr) << "unknown project " << p.project;
        const talvo::Exports& e = p.exports();

        const char* id = e.GetID();
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(std::strlen(id), want->idBytes);
        EXPECT_EQ(std::memcmp(id, want->id, want->idBytes + 1), 0) << "GetID gives " << id;
        EXPECT_EQ(e.GetID(), id) << "GetID moved";
        EXPECT_TRUE(InWritableMemory(id)) << "GetID's string is not in writable static storage";

        const char16_t* name = e.GetName();
        ASSERT_NE(name, nullptr);
        size_t units = 0;
        while (name[units] != 0 && units <= want->nameUnits)
            ++units;
        EXPECT_EQ(units, want->nameUnits);
        for (size_t i = 0; i <= want->nameUnits && i <= units; ++i)
            EXPECT_EQ(name[i], static_cast<char16_t>(i < want->nameUnits ? want->name[i] : 0))
                << "GetName unit " << i;
        EXPECT_EQ(e.GetName(), name) << "GetName moved";
        EXPECT_TRUE(InWritableMemory(name)) << "GetName's string is not in writable static storage";
    }
}

TEST(Identity, FileNameAndFlags)
{
    const std::string suffix = sizeof(void*) == 8 ? "x64" : "";
#ifdef _WIN32
    const std::string extension = ".dll";
#else
    const std::string extension = ".so";
#endif
    for (const PluginUnderTest& p : Plugins()) {
        SCOPED_TRACE(p.project);
        EXPECT_EQ(talvo::BaseName(p.path), "TalvoVDF_" + p.project + suffix + extension);
        const talvo::Exports& e = p.exports();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ByteOf(e.IsThreadSafe), 1);
            EXPECT_EQ(ByteOf(e.DependsOnTSys), 0);
            EXPECT_EQ(e.GetInterfaceVersion(), 1);
        }
    }
}

TEST(Cases, Documented)
{
    for (const PluginUnderTest& p : Plugins()) {
        const std::vector<Row>& rows = DocumentedRows(p.project);
        EXPECT_GE(rows.size(), 10u) << "cases.txt has few rows for " << p.project;
        MismatchLog log(p.project + " cases.txt");
        for (const Row& row : rows)
            log.Check(row, p.plugin->calc(row.in));
    }
}

TEST(Cases, Exact)
{
    for (const PluginUnderTest& p : Plugins()) {
        const std::vector<Row>& rows = ExactRows(p.project);
        EXPECT_GE(rows.size(), DocumentedRows(p.project).size()) << p.project;
        MismatchLog log(p.project + " exact.txt");
        for (const Row& row : rows)
            log.Check(row, p.plugin->calc(row.in));
    }
}

TEST(UnreadFill, ChangesNoResult)
{
    for (const PluginUnderTest& p : Plugins()) {
        MismatchLog log(p.project + " exact.txt with the unread positions filled");
        for (const talvo::UnreadFill& fill : Fills())
            for (const Row& row : ExactRows(p.project))
                log.Check(row, p.plugin->calc(row.in, fill), Describe(fill));
    }
}

// Every target against one table: bit for bit, the unread positions filled differently row by
// row.
TEST(SharedTable, BitForBit)
{
    for (const PluginUnderTest& p : Plugins()) {
        const std::vector<Row>& rows = SharedRows(p.project);
        EXPECT_GE(rows.size(), 1000u) << p.project;
        MismatchLog log(p.project + " shared table");
        for (size_t i = 0; i < rows.size(); ++i) {
            const talvo::UnreadFill& fill = Fills()[i % Fills().size()];
            log.Check(rows[i], p.plugin->calc(rows[i].in, fill), Describe(fill));
        }
    }
}

struct Call {
    const PluginUnderTest* plugin;
    const talvo::CalcInputs* in;
    uint64_t bits; // the single-threaded result
};

// Every row of every plug-in's exact and shared tables, round robin over the plug-ins so that
// neighbouring calls go to different libraries, each with its result on one thread.
std::vector<Call> InterleavedCalls()
{
    std::vector<std::vector<Call>> perPlugin;
    for (const PluginUnderTest& p : Plugins()) {
        perPlugin.emplace_back();
        for (const std::vector<Row>* rows : {&ExactRows(p.project), &SharedRows(p.project)})
            for (const Row& row : *rows)
                perPlugin.back().push_back({&p, &row.in, 0});
    }
    std::vector<Call> mixed;
    for (size_t i = 0, added = 1; added != 0; ++i) {
        added = 0;
        for (const std::vector<Call>& calls : perPlugin)
            if (i < calls.size()) {
                mixed.push_back(calls[i]);
                ++added;
            }
    }
    for (Call& c : mixed)
        c.bits = talvo::BitsOf(c.plugin->plugin->calc(*c.in));
    return mixed;
}

// The identity and flag exports answer as on one thread; false when one does not.
bool IdentityHolds(const PluginUnderTest& p)
{
    const talvo::Exports& e = p.exports();
    const Identity* id = IdentityOf(p.project);
    const bool holds = id && std::strcmp(e.GetID(), id->id) == 0 && e.IsThreadSafe() &&
                       !e.DependsOnTSys() && e.GetInterfaceVersion() == 1 && e.Init();
    e.SetTsysInfo();
    return holds;
}

// All given plug-ins called from many threads at once, each thread walking all rows of all of
// them from its own starting point, together with the other exports: every result as in a run
// on one thread.
TEST(Concurrency, ManyThreadsGiveTheSingleThreadResults)
{
    const std::vector<Call> mixed = InterleavedCalls();
    ASSERT_FALSE(mixed.empty());

    const unsigned threads = 12;
    const int passes = 3;
    std::atomic<unsigned> ready{0};
    std::vector<size_t> differing(threads, 0), identityFaults(threads, 0);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < threads)
                std::this_thread::yield();
            const size_t n = mixed.size();
            for (int pass = 0; pass < passes; ++pass)
                for (size_t i = 0; i < n; ++i) {
                    const Call& c = mixed[(i + t * n / threads + pass * 7919) % n];
                    if (talvo::BitsOf(c.plugin->plugin->calc(*c.in)) != c.bits)
                        ++differing[t];
                    if (i % 61 == 0 && !IdentityHolds(*c.plugin))
                        ++identityFaults[t];
                }
        });
    }
    for (std::thread& th : pool)
        th.join();
    for (unsigned t = 0; t < threads; ++t) {
        EXPECT_EQ(differing[t], 0u) << "thread " << t << " of " << threads << ": results differ "
                                    << "from the single-threaded run, " << passes << " passes of "
                                    << mixed.size() << " calls";
        EXPECT_EQ(identityFaults[t], 0u) << "thread " << t << ": wrong identity or flag answers";
    }
}

} // namespace
} // namespace conformance

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    using namespace conformance;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (arg.compare(0, 7, "--data=") == 0) {
            dataDir = arg.substr(7);
        } else if (eq != std::string::npos && eq > 0 && arg[0] != '-') {
            PluginUnderTest p;
            p.project = arg.substr(0, eq);
            p.path = arg.substr(eq + 1);
            std::string error;
            p.plugin = talvo::Plugin::Load(p.path, error);
            if (!p.plugin) {
                std::fprintf(stderr, "conformance: %s\n", error.c_str());
                return 1;
            }
            plugins.push_back(std::move(p));
        } else {
            std::fprintf(stderr, "usage: conformance [gtest flags] --data=<folder> "
                                 "<project>=<plug-in file>...\n");
            return 2;
        }
    }
    if (plugins.empty() || dataDir.empty()) {
        std::fprintf(stderr, "conformance: give --data=<folder> and at least one plug-in\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
