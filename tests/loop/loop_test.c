/*
** The native loop library as the Python package uses it: loaded by path, its functions resolved
** by name (their types taken from talvo_loop.h), each plug-in opened through it and evaluated
** on the rows of the conformance table exact.txt, bit for bit, in three column layouts; and
** the host library's rules it exports (host_api.h) on a few cases of the unit table, and its
** calculus: the values its derivatives start from are the table's bits too.
**
**   loop_test LOOP_LIBRARY DATA_DIR PROJECT=PLUGIN_FILE...
*/
#include "talvo_loop.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#  include <windows.h>
#  define OPEN(path) ((void*)LoadLibraryA(path))
#  define SYMBOL(h, name) ((void*)GetProcAddress((HMODULE)(h), name))
#else
#  include <dlfcn.h>
#  define OPEN(path) dlopen(path, RTLD_NOW | RTLD_LOCAL)
#  define SYMBOL(h, name) dlsym(h, name)
#endif

#define LOOP_FUNCTIONS(X) X(talvo_loop_version) X(talvo_loop_argument_count) \
    X(talvo_loop_argument_name) X(talvo_loop_argument_is_integer) X(talvo_loop_open) \
    X(talvo_loop_close) X(talvo_loop_id) X(talvo_loop_calc) X(talvo_host_input_name) \
    X(talvo_host_status_label) X(talvo_host_status) X(talvo_host_status_many) \
    X(talvo_host_reason) X(talvo_host_reasons) X(talvo_host_format) X(talvo_host_read_number) \
    X(talvo_host_hex_float) X(talvo_host_hex_bits) X(talvo_host_grid) X(talvo_host_grid_text) \
    X(talvo_host_slope_count) X(talvo_host_slope_name) X(talvo_host_derivatives) \
    X(talvo_host_integral_status_count) X(talvo_host_integral_status_label) \
    X(talvo_host_integrals) X(talvo_host_explained_count) X(talvo_host_explained_name) \
    X(talvo_host_explain) X(talvo_host_word_refusal) \
    X(talvo_host_reads_base_time) X(talvo_host_nearest_words)
#define DECLARE(name) static __typeof__(&name) f_##name;
LOOP_FUNCTIONS(DECLARE)

enum { MaxRows = 400 };

/* One table row in a host's own record layout: the seven read inputs of one link. */
struct Row {
    double capacity, baseTime, volume;
    int32_t integerValue;
    double periodLength, delayParameter, volumeDivisor;
};

struct Table {
    int count;
    struct Row rows[MaxRows];
    uint64_t want[MaxRows];
    int anyNan[MaxRows]; /* a bare "nan": any NaN */
    int line[MaxRows];
};

static int checks, failures;

static void check(int ok, const char* what)
{
    ++checks;
    if (!ok) {
        ++failures;
        printf("FAILED: %s\n", what);
    }
}

static uint64_t bits_of(double d)
{
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}

static double double_of(uint64_t b)
{
    double d;
    memcpy(&d, &b, sizeof d);
    return d;
}

static double number(const char* text)
{
    if (strncmp(text, "nan(", 4) == 0)
        return double_of(strtoull(text + 4, NULL, 16));
    return strtod(text, NULL);
}

static void read_table(const char* data, const char* project, struct Table* t)
{
    char path[1024], line[1024];
    snprintf(path, sizeof path, "%s/exact.txt", data);
    FILE* f = fopen(path, "r");
    if (!f) {
        printf("cannot read %s\n", path);
        exit(2);
    }
    t->count = 0;
    for (int n = 1; fgets(line, sizeof line, f); ++n) {
        char* hash = strchr(line, '#');
        if (hash)
            *hash = '\0';
        char* cell[9];
        int k = 0;
        for (char* c = strtok(line, " \t\r\n"); c && k < 9; c = strtok(NULL, " \t\r\n"))
            cell[k++] = c;
        if (k != 9 || strcmp(cell[0], project) != 0 || t->count == MaxRows)
            continue;
        struct Row* r = &t->rows[t->count];
        r->capacity = number(cell[1]);
        r->baseTime = number(cell[2]);
        r->volume = number(cell[3]);
        r->integerValue = (int32_t)strtol(cell[4], NULL, 10);
        r->periodLength = number(cell[5]);
        r->delayParameter = number(cell[6]);
        r->volumeDivisor = number(cell[7]);
        t->anyNan[t->count] = strcmp(cell[8], "nan") == 0;
        t->want[t->count] = bits_of(number(cell[8]));
        t->line[t->count++] = n;
    }
    fclose(f);
}

static int same(const struct Table* t, int i, double got)
{
    return t->anyNan[i] ? got != got : bits_of(got) == t->want[i];
}

/* Columns over the rows with a stride of one record, element i starting at rows + i. */
static void record_columns(const struct Row* rows, ptrdiff_t stride, TalvoLoopColumn* c)
{
    const TalvoLoopColumn columns[7] = {
        {&rows->capacity, stride}, {&rows->baseTime, stride}, {&rows->volume, stride},
        {&rows->integerValue, stride}, {&rows->periodLength, stride},
        {&rows->delayParameter, stride}, {&rows->volumeDivisor, stride}};
    memcpy(c, columns, sizeof columns);
}

static void test_plugin(const char* project, const char* file, const char* data, struct Table* t)
{
    char error[512] = "", what[1024];
    TalvoLoopPlugin* p = f_talvo_loop_open(file, error, sizeof error);
    snprintf(what, sizeof what, "%s opens: %s", file, error);
    check(p != NULL, what);
    if (!p)
        return;
    read_table(data, project, t);
    snprintf(what, sizeof what, "%s: rows in exact.txt", project);
    check(t->count > 0, what);

    /* Records side by side (array of structures), then contiguous columns of their own. */
    static double out[MaxRows], got[MaxRows];
    TalvoLoopColumn c[7];
    record_columns(t->rows, sizeof(struct Row), c);
    check(f_talvo_loop_calc(p, c, 7, t->count, out) == 0, "calc over records");
    static double column[6][MaxRows];
    static int32_t integers[MaxRows];
    for (int i = 0; i < t->count; ++i) {
        const struct Row* r = &t->rows[i];
        const double v[6] = {r->capacity, r->baseTime, r->volume, r->periodLength,
                             r->delayParameter, r->volumeDivisor};
        for (int k = 0; k < 6; ++k)
            column[k][i] = v[k];
        integers[i] = r->integerValue;
    }
    const TalvoLoopColumn plain[7] = {{column[0], 8}, {column[1], 8}, {column[2], 8},
                                      {integers, 4}, {column[3], 8}, {column[4], 8},
                                      {column[5], 8}};
    check(f_talvo_loop_calc(p, plain, 7, t->count, got) == 0, "calc over columns");
    for (int i = 0; i < t->count; ++i) {
        snprintf(what, sizeof what, "%s exact.txt:%d: wanted %a (%s), got %a over records, %a over columns",
                 project, t->line[i], double_of(t->want[i]), t->anyNan[i] ? "any NaN" : "bits",
                 out[i], got[i]);
        check(same(t, i, out[i]) && same(t, i, got[i]), what);
    }

    /* The calculus's bodies, as the library carries them, give the table's bits. */
    static double values[MaxRows], slopes[MaxRows];
    const char* id = f_talvo_loop_id(p);
    check(f_talvo_host_derivatives(id, plain, t->count, 2, values, slopes, NULL) == 0,
          "derivatives over columns");
    for (int i = 0; i < t->count; ++i) {
        snprintf(what, sizeof what, "%s exact.txt:%d: wanted %a (%s), the derivative's value %a",
                 project, t->line[i], double_of(t->want[i]), t->anyNan[i] ? "any NaN" : "bits",
                 values[i]);
        check(same(t, i, values[i]), what);
    }
    check(f_talvo_host_explained_count(id) > 0, "values on the way named");

    /* Stride 0: one row's inputs for three elements. */
    const int last = t->count - 1;
    record_columns(&t->rows[last], 0, c);
    double three[4] = {0, 0, 0, 7.0};
    check(f_talvo_loop_calc(p, c, 7, 3, three) == 0, "calc with stride 0");
    snprintf(what, sizeof what, "%s exact.txt:%d repeated by stride 0", project, t->line[last]);
    check(same(t, last, three[0]) && same(t, last, three[1]) && same(t, last, three[2]) &&
          three[3] == 7.0, what);

    /* Refused calls write nothing. */
    double untouched = 7.0;
    check(f_talvo_loop_calc(p, c, 6, 1, &untouched) == -1, "six columns refused");
    check(f_talvo_loop_calc(p, c, 7, -1, &untouched) == -1, "a negative count refused");
    check(f_talvo_loop_calc(p, NULL, 7, 1, &untouched) == -1, "no columns refused");
    check(untouched == 7.0, "a refused call writes nothing");
    f_talvo_loop_close(p);
}

static void test_open_errors(const char* loop_library)
{
    char error[512] = "", what[1024];
    check(f_talvo_loop_open("no-such-plugin.dll", error, sizeof error) == NULL &&
              strstr(error, "no-such-plugin.dll") != NULL,
          "a missing file is named");
    TalvoLoopPlugin* p = f_talvo_loop_open(loop_library, error, sizeof error);
    snprintf(what, sizeof what, "the loop library is no plug-in: %s", error);
    check(p == NULL && strstr(error, "does not export Calc") != NULL, what);
    char small[8];
    memset(small, 'x', sizeof small);
    f_talvo_loop_open("no-such-plugin.dll", small, sizeof small);
    check(memchr(small, '\0', sizeof small) == small + 7, "an error cut to the buffer, ended by NUL");
}

/* The host library's rules through the loop library: the same texts as its unit table. */
static void test_host_rules(void)
{
    char text[200];
    check(strcmp(f_talvo_host_status_label(f_talvo_host_status("KV_4armig", 9.0, 10.0)),
                 "below_base_time") == 0, "status: KV_4armig reads baseTime");
    const double results[2] = {0x1.74876e8p+36, 1.0};
    int32_t codes[2] = {-1, -1};
    check(f_talvo_host_status_many(0, 2, results, 8, NULL, 0, codes) == 0 &&
              strcmp(f_talvo_host_status_label(codes[0]), "out_of_range") == 0 &&
              strcmp(f_talvo_host_status_label(codes[1]), "ok") == 0, "status of a column");
    check(f_talvo_host_reads_base_time("KV_4armig") == 1 && f_talvo_host_reads_base_time("RvL_3armig") == 0,
          "whether baseTime counts");
    {
        const char* const keywords[3] = {"volume", "diameter", "divisor"};
        int32_t found[3] = {-1, -1, -1};
        check(f_talvo_host_nearest_words("diamter", keywords, 3, found) == 1 && found[0] == 1,
              "did you mean");
    }
    /* capacity, baseTime, volume, integerValue, periodLength, delayParameter, volumeDivisor */
    const double inputs[7] = {1000, 10, 5200.5, 20, 1, 1, 1};
    check(f_talvo_host_reason("KV_4armig", inputs, 0x1.74876e8p+36, ',', text, sizeof text) == 36 &&
              strcmp(text, "entry capacity <= 0 at volume 5200,5") == 0, text);
    const double one = 1, capacity = 1000, base = 10, volume = 1000;
    const int32_t diameter = 41;
    const TalvoHostColumn columns[7] = {{&capacity, 0}, {&base, 0}, {&volume, 0}, {&diameter, 0},
                                        {&one, 0}, {&one, 0}, {&one, 0}};
    check(f_talvo_host_reasons("KV_4armig", columns, 1, results, 8, '.', text, sizeof text) == 29 &&
              strcmp(text, "diameter 41 outside 13 to 40") == 0, text);
    check(f_talvo_host_format(0x1p-2, ',', text, sizeof text) == 4 && strcmp(text, "0,25") == 0,
          "format 0,25");
    check(f_talvo_host_hex_float(-0x1.8p-1, text, sizeof text) == 9 &&
              strcmp(text, "-0x1.8p-1") == 0, "hex float -0x1.8p-1");
    check(f_talvo_host_hex_bits(-0x1.8p-1, text, sizeof text) == 18 &&
              strcmp(text, "0xbfe8000000000000") == 0, "bits of -0x1.8p-1");
    double grid[4] = {0, 0, 0, 0};
    check(f_talvo_host_grid(0, 0x1.3333333333333p-2, 0x1.999999999999ap-4, 0, grid, 4) == 4 &&
              grid[2] == 0x1.999999999999ap-3 && grid[3] == 0x1.3333333333333p-2, "grid 0:0.3:0.1");
    check(f_talvo_host_grid_text(0x1p-24, 1, 0, 4, 1, ',', text, sizeof text) == 5 &&
              strcmp(text, "1e+00") == 0, "the volume 1 of 0x1p-24:1");
    double v = 0;
    check(f_talvo_host_read_number("0,25 ", 0, &v, text, sizeof text) == 0 && v == 0x1p-2,
          "read 0,25");
    check(f_talvo_host_read_number("1,000", 0, &v, text, sizeof text) == 1 &&
              strcmp(text, "'1,000' reads two ways, 1000 with thousands ',' or 1 with a decimal "
                           "comma: write 1000 or 1") == 0, text);
    check(f_talvo_host_input_name(3) && strcmp(f_talvo_host_input_name(3), "integerValue") == 0,
          "integerValue fourth");
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        printf("usage: loop_test LOOP_LIBRARY DATA_DIR PROJECT=PLUGIN_FILE...\n");
        return 2;
    }
    void* lib = OPEN(argv[1]);
    if (!lib) {
        printf("cannot load %s\n", argv[1]);
        return 1;
    }
#define RESOLVE(name) f_##name = (__typeof__(&name))SYMBOL(lib, #name); \
    if (!f_##name) { printf("%s does not export %s\n", argv[1], #name); return 1; }
    LOOP_FUNCTIONS(RESOLVE)

    check(f_talvo_loop_version() == TALVO_LOOP_VERSION, "version");
    static const char* const names[] = {"capacity", "baseTime", "volume", "integerValue",
                                        "periodLength", "delayParameter", "volumeDivisor"};
    check(f_talvo_loop_argument_count() == 7, "seven columns");
    for (int k = 0; k < 7; ++k) {
        const char* name = f_talvo_loop_argument_name(k);
        check(name && strcmp(name, names[k]) == 0, names[k]);
        check(f_talvo_loop_argument_is_integer(k) == (k == 3), "integer column");
    }
    check(f_talvo_loop_argument_name(7) == NULL && f_talvo_loop_argument_name(-1) == NULL,
          "no column outside 0 to 6");

    static struct Table table;
    for (int a = 3; a < argc; ++a) {
        char project[256];
        const char* eq = strchr(argv[a], '=');
        if (!eq || (size_t)(eq - argv[a]) >= sizeof project) {
            printf("not PROJECT=FILE: %s\n", argv[a]);
            return 2;
        }
        memcpy(project, argv[a], (size_t)(eq - argv[a]));
        project[eq - argv[a]] = '\0';
        test_plugin(project, eq + 1, argv[2], &table);
    }
    test_open_errors(argv[1]);
    test_host_rules();
    printf("loop_test: %d checks, %d failed\n", checks, failures);
    return failures ? 1 : 0;
}
