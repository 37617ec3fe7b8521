"""The native loop library (loop/talvo_loop.h) through ctypes: where it is, its functions, and
the host library's rules it exports (host/capi/host_api.h): a result's status and reason.

The package carries the library when installed; used from a checkout it is the one that
scripts/dist.sh put in dist/. Calc itself is never declared here: the library takes the seven
read arguments as named columns and places them as common/talvo_vdf.h declares them.
"""
import ctypes
import pathlib
import threading

from . import plugin_list
from ._files import library_name

# What talvo_loop_version answers for the declarations below (TALVO_LOOP_VERSION).
LOOP_VERSION = 3


class Column(ctypes.Structure):
    """TalvoHostColumn (the loop's TalvoLoopColumn): element i at data + i * stride bytes; stride 0 repeats one value."""
    _fields_ = [("data", ctypes.c_void_p), ("stride", ctypes.c_ssize_t)]


def library_candidates():
    here = pathlib.Path(__file__).resolve().parent
    return [here / library_name(), here.parent.parent / "dist" / library_name()]


def plugin_candidates(file_name):
    """Where a plug-in file of the list is looked for when it is named by its identifier: in
    the package (a wheel bundles them), then in a checkout's dist/."""
    here = pathlib.Path(__file__).resolve().parent
    return [here / "plugins" / file_name, here.parent.parent / "dist" / file_name]


def _declare(lib):
    handle, text, i32 = ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32
    real, size, address = ctypes.c_double, ctypes.c_ssize_t, ctypes.c_void_p
    signatures = {
        "talvo_loop_version": (i32, []),
        "talvo_loop_argument_count": (i32, []),
        "talvo_loop_argument_name": (text, [i32]),
        "talvo_loop_argument_is_integer": (i32, [i32]),
        "talvo_loop_open": (handle, [text, ctypes.c_char_p, ctypes.c_size_t]),
        "talvo_loop_close": (None, [handle]),
        "talvo_loop_id": (text, [handle]),
        "talvo_loop_name": (text, [handle]),
        "talvo_loop_interface_version": (i32, [handle]),
        "talvo_loop_is_thread_safe": (i32, [handle]),
        "talvo_loop_depends_on_tsys": (i32, [handle]),
        "talvo_loop_calc": (i32, [handle, ctypes.POINTER(Column), i32, ctypes.c_ssize_t,
                                  ctypes.c_void_p]),
        "talvo_host_input_count": (i32, []),
        "talvo_host_input_name": (text, [i32]),
        "talvo_host_status_count": (i32, []),
        "talvo_host_status_label": (text, [i32]),
        "talvo_host_status": (i32, [text, real, real]),
        "talvo_host_reads_base_time": (i32, [text]),
        "talvo_host_status_many": (i32, [i32, size, address, size, address, size, address]),
        "talvo_host_reason": (i32, [text, address, real, i32, address, i32]),
        "talvo_host_reasons": (size, [text, ctypes.POINTER(Column), size, address, size, i32,
                                      address, size]),
        "talvo_host_slope_count": (i32, []),
        "talvo_host_slope_name": (text, [i32]),
        "talvo_host_derivatives": (i32, [text, ctypes.POINTER(Column), size, i32, address,
                                         address, address]),
        "talvo_host_integral_status_count": (i32, []),
        "talvo_host_integral_status_label": (text, [i32]),
        "talvo_host_integrals": (i32, [text, ctypes.POINTER(Column), Column, size, address,
                                       address, address]),
        "talvo_host_explained_count": (i32, [text]),
        "talvo_host_explained_name": (text, [text, i32]),
        "talvo_host_explain": (i32, [text, ctypes.POINTER(Column), size, address]),
        "talvo_host_word_refusal": (i32, [address, size, address, address, i32]),
        "talvo_host_nearest_words": (i32, [text, ctypes.POINTER(ctypes.c_char_p), i32,
                                           ctypes.POINTER(i32)]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype, function.argtypes = restype, argtypes
    return lib


def _check(lib, path):
    """The library's version and its columns must be what this package and talvo_vdf.h say."""
    version = lib.talvo_loop_version()
    if version != LOOP_VERSION:
        raise ImportError(f"{path}: native loop library version {version}, this package "
                          f"needs {LOOP_VERSION}; rebuild with ./scripts/dist.sh")
    count = lib.talvo_loop_argument_count()
    columns = tuple((lib.talvo_loop_argument_name(i).decode(),
                     bool(lib.talvo_loop_argument_is_integer(i))) for i in range(count))
    if columns != tuple(plugin_list.CALC_ARGUMENTS):
        raise ImportError(f"{path}: the library's columns {columns} are not Calc's read "
                          f"arguments {plugin_list.CALC_ARGUMENTS}")
    inputs = [lib.talvo_host_input_name(i).decode() for i in range(lib.talvo_host_input_count())]
    labels = [lib.talvo_host_status_label(i).decode() for i in range(lib.talvo_host_status_count())]
    if inputs != [name for name, _ in columns] or labels != [l for l, _ in plugin_list.STATUSES]:
        raise ImportError(f"{path}: the library's inputs {inputs} and statuses {labels} are not "
                          "this package's plug-in list's")
    return [name for name, _ in columns]


_lock = threading.Lock()
_loaded = None


def library():
    """(the bound library, the names of its columns in order), loaded on first use."""
    global _loaded
    with _lock:
        if _loaded is None:
            found = [p for p in library_candidates() if p.is_file()]
            if not found:
                places = " or ".join(str(p) for p in library_candidates())
                raise ImportError(f"talvo_vdf: the native loop library is not at {places}; "
                                  "run ./scripts/dist.sh (and install the package again)")
            try:
                lib = _declare(ctypes.CDLL(str(found[0])))
            except (OSError, AttributeError) as e:
                raise ImportError(f"talvo_vdf: cannot use {found[0]}: {e}") from e
            _loaded = (lib, _check(lib, found[0]))
        return _loaded


# A refusal's fields as this package names them: its keywords, "bounds=".
KEYWORD_NAMES = b"*\0*=\0\0"


def word_refusal(lib, parts):
    """A refusal's parts (a refused fit's "parts") in one line, each field named by its
    keyword: the host library's wording, the package's names."""
    given = ctypes.create_string_buffer(parts, len(parts))
    names = ctypes.create_string_buffer(KEYWORD_NAMES, len(KEYWORD_NAMES))
    size = 1024
    while True:
        out = ctypes.create_string_buffer(size)
        n = lib.talvo_host_word_refusal(given, len(parts), names, out, size)
        if n < 0:
            raise RuntimeError("the native library refused a refusal's parts")
        if n < size:
            return out.value.decode(errors="replace")
        size = n + 1


def nearest_words(word, candidates):
    """The candidates word may be meant as, by the host library's one did-you-mean policy
    (talvo_host_nearest_words): a near spelling, else the one that begins alike; [] for none."""
    lib, _ = library()
    candidates = list(candidates)
    texts = (ctypes.c_char_p * max(1, len(candidates)))(*[c.encode() for c in candidates])
    found = (ctypes.c_int32 * max(1, len(candidates)))()
    n = lib.talvo_host_nearest_words(word.encode(), texts, len(candidates), found)
    if n < 0:
        raise RuntimeError("the native library refused the words to compare")
    return [candidates[found[k]] for k in range(n)]


def did_you_mean(word, candidates):
    """"; did you mean 'a'?" (or "'a' or 'b'") for the nearest words, "" for none."""
    near = nearest_words(word, candidates)
    return f"; did you mean {' or '.join(repr(w) for w in near)}?" if near else ""
