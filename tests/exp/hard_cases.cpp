// Writes exp_cases.txt: arguments whose e^x lies unusually close to a midpoint between two
// doubles (where a rounding test must be sure of many more bits than 53), the thresholds of
// overflow, underflow and the subnormals, and special values, each with its correctly rounded
// result from MPFR.
//
//     hard_cases > exp_cases.txt       (built with the tests on Linux x86-64)
//     hard_cases --check exp_cases.txt exit 1, naming the file and the first line that differs,
//                                      when the file is not what it would write (a test does)
//
// The close cases are found by inversion: pick a midpoint y between two doubles near e^x0, take
// x = the double nearest ln(y); then e^x = y e^(x - ln y) misses y by about |x - ln y|, at most
// half an ulp of x, which for small |x| is far below an ulp of y. Of many such x per binade the
// closest are kept. Below 2^-1022 the same is done with the midpoints of the subnormal grid.
// Each argument is written once.
#include "bits.h"
#include "mpfr_exp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t wide = 160;

// How far e^x lies from the nearest midpoint between doubles, in ulps of the result: the
// returned n means 2^-n ulp.
double Closeness(double x)
{
    const double r = MpfrExp(x);
    if (r == 0 || std::isinf(r))
        return 0;
    mpfr_t e, mid, d;
    mpfr_inits2(wide, e, mid, d, (mpfr_ptr)0);
    mpfr_set_d(e, x, MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    // ulp of r: the spacing of the doubles at r (2^-1074 below 2^-1022).
    int ex;
    std::frexp(r, &ex);
    const int ulpExp = std::max(ex - 53, -1074);
    // The midpoint on the side where e^x lies.
    mpfr_set_d(mid, r, MPFR_RNDN);
    mpfr_sub(d, e, mid, MPFR_RNDN);
    const int side = mpfr_sgn(d);
    mpfr_set_ui_2exp(d, 1, ulpExp - 1, MPFR_RNDN); // half an ulp
    if (side < 0)
        mpfr_sub(mid, mid, d, MPFR_RNDN);
    else
        mpfr_add(mid, mid, d, MPFR_RNDN);
    mpfr_sub(d, e, mid, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_div_2si(d, d, ulpExp, MPFR_RNDN);
    double n = 1e9; // an exact midpoint: none exists for x != 0
    if (!mpfr_zero_p(d)) {
        mpfr_log2(d, d, MPFR_RNDN);
        n = -mpfr_get_d(d, MPFR_RNDN);
    }
    mpfr_clears(e, mid, d, (mpfr_ptr)0);
    return n;
}

// The double x nearest ln(y) for y = m + half a spacing, m = the double nearest e^x0, and
// an estimate of Closeness(x) that is cheaper to compute: e^x = y e^(x - ln y) lies about
// y |x - ln y| from y.
struct Inverse {
    double x, closeness;
};

Inverse InverseOfMidpoint(double x0, int direction)
{
    const double m = MpfrExp(x0);
    int ex;
    std::frexp(m, &ex);
    const int ulpExp = std::max(ex - 53, -1074);
    mpfr_t y, h;
    mpfr_inits2(wide, y, h, (mpfr_ptr)0);
    mpfr_set_d(y, m, MPFR_RNDN);
    mpfr_set_si_2exp(h, direction, ulpExp - 1, MPFR_RNDN); // half an ulp
    mpfr_add(y, y, h, MPFR_RNDN);
    mpfr_log(y, y, MPFR_RNDN);
    const double x = mpfr_get_d(y, MPFR_RNDN);
    mpfr_d_sub(h, x, y, MPFR_RNDN);
    const double miss = std::fabs(mpfr_get_d(h, MPFR_RNDN)) * m;
    mpfr_clears(y, h, (mpfr_ptr)0);
    return {x, miss > 0 ? ulpExp - std::log2(miss) : 1e9};
}

struct Case {
    double x;
    double closeness;
};

// The rows written so far, and the arguments they hold.
struct Table {
    std::string text;
    std::set<uint64_t> written;

    void Add(const Case& c, const char* why)
    {
        if (!written.insert(talvo::BitsOf(c.x)).second)
            return;
        char row[160];
        int n = std::snprintf(row, sizeof row, "%-26a %-26a %s", c.x, MpfrExp(c.x), why);
        if (c.closeness > 0)
            n += std::snprintf(row + n, sizeof row - n, ", 2^-%.0f ulp from a midpoint",
                               std::floor(c.closeness));
        text.append(row, n).append("\n");
    }
};

// The closest few cases by inversion in each binade of |x| from 2^-53 to 2^9, both signs.
void CloseCases(Table& table)
{
    std::mt19937_64 random(20261222);
    for (int b = -53; b <= 9; ++b) {
        for (int sign : {1, -1}) {
            std::vector<Case> best;
            std::uniform_real_distribution<double> in(std::ldexp(1.0, b), std::ldexp(2.0, b));
            for (int i = 0; i < 10000; ++i) {
                const double x0 = sign * in(random);
                if (x0 > 709.7 || x0 < -745)
                    continue;
                const Inverse inverse = InverseOfMidpoint(x0, (i & 1) ? 1 : -1);
                bool known = false;
                for (const Case& c : best)
                    known = known || c.x == inverse.x;
                if (known)
                    continue;
                best.push_back({inverse.x, inverse.closeness});
                for (size_t k = best.size() - 1; k > 0; --k)
                    if (best[k].closeness > best[k - 1].closeness)
                        std::swap(best[k], best[k - 1]);
                if (best.size() > 3)
                    best.pop_back();
            }
            for (const Case& c : best)
                table.Add({c.x, Closeness(c.x)}, "close");
        }
    }
}

// The arguments nearest to the logarithms of midpoints of the subnormal grid, k + 1/2 times
// 2^-1074, with their neighbours.
void SubnormalMidpoints(Table& table)
{
    for (double k : {0.5, 1.5, 2.5, 3.5, 100.5, 65535.5, 0x1p51 + 0.5, 0x1p52 - 0.5}) {
        mpfr_t y;
        mpfr_init2(y, wide);
        mpfr_set_d(y, k, MPFR_RNDN);
        mpfr_mul_2si(y, y, -1074, MPFR_RNDN);
        mpfr_log(y, y, MPFR_RNDN);
        const double x = mpfr_get_d(y, MPFR_RNDN);
        mpfr_clear(y);
        for (double v : {std::nextafter(x, -1e9), x, std::nextafter(x, 1e9)})
            table.Add({v, Closeness(v)}, "subnormal midpoint");
    }
}

// Thresholds of the result and of the exponential's paths, with their neighbours, and special
// values.
void Thresholds(Table& table)
{
    const double edges[] = {
        0x1.62e42fefa39efp+9,  // largest x with a finite e^x
        -0x1.74910d52d3052p+9, // largest x whose e^x rounds to 0
        -0x1.6232bdd7abcd2p+9, // about ln(2^-1022): e^x leaves the normal doubles
        0x1p-54, -0x1p-54, 0x1p-53, -0x1p-53, 0x1p-52, 0x1.62e42fefa39efp-1, 1.0, -1.0,
        0x1.62e42fefa39efp-8,  // about ln2/128, a step of the accurate path's reduction
        0x1.62e42fefa39efp-10, // about ln2/512, a step of the fast path's
        0x1.62e419c160a00p+9,  // about 1048575/2 ln2/512: the scale reaches 2^1024
        672.0, -672.0,         // the ends of the fast path
    };
    for (double x : edges)
        for (double v : {std::nextafter(x, -1e9), x, std::nextafter(x, 1e9)})
            table.Add({v, Closeness(v)}, "threshold");
    const double specials[] = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, -0x1p-1022,
                               0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023, INFINITY,
                               -INFINITY, NAN};
    for (double x : specials)
        table.Add({x, 0}, "special");
}

// 0 when `path` holds `text`; otherwise 1, naming the first line that differs.
int Check(const char* path, const std::string& text)
{
    std::ifstream file(path);
    std::stringstream held;
    held << file.rdbuf();
    if (file && held.str() == text)
        return 0;
    std::istringstream want(text), got(held.str());
    std::string w, g;
    int line = 1;
    while (std::getline(want, w) && std::getline(got, g) && w == g)
        ++line;
    std::fprintf(stderr, "%s:%d: not what hard_cases writes (hard_cases > %s writes it)\n", path,
                 line, path);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && !std::strcmp(argv[1], "--check");
    if (argc != 1 && !check) {
        std::fprintf(stderr, "usage: hard_cases [--check EXP_CASES_FILE]\n");
        return 2;
    }
    Table table;
    table.text = "# x, then e^x correctly rounded; hex doubles, one case a row.\n"
                 "# Made by hard_cases.cpp (MPFR); see there.\n";
    CloseCases(table);
    SubnormalMidpoints(table);
    Thresholds(table);
    if (check)
        return Check(argv[2], table.text);
    std::fputs(table.text.c_str(), stdout);
    return 0;
}
