"""Talvo junction-impedance plug-ins from Python: load a plug-in file, evaluate it on scalars or
on whole numpy arrays, and tell what each result means.

    >>> import talvo_vdf
    >>> p = talvo_vdf.load("KV_4armig")
    >>> p.calc(volume=1200, diameter=20)
    11.223348178116282

load takes a bundled plug-in's identifier, as here, or the path of any plug-in file.

Arguments are keywords, by Calc's own names (volume, capacity, integerValue, baseTime,
periodLength, delayParameter, volumeDivisor) or by the plug-in's names for them (diameter, Q, T,
J, t0, divisor); only those the plug-in reads are accepted. The attributes of the junction
(volume, a roundabout's diameter, Akcelik's capacity and Q; Argument.describes == "junction")
must be given; the model-wide parameters not given take the plug-in list's defaults
(Plugin.arguments). calc_many evaluates numpy arrays, broadcast against each other and against
scalars, in one native loop; a value it cannot take is named with its index ("diameter[417] is
nan"). Plugin.reason says why a result is not ok. Plugin.derivative, Plugin.integral (over
volume) and Plugin.explain (the values on the way) take arrays as calc_many does and compute from
the plug-in's own body. The standard library is all the package needs; calc_many, derivative,
integral, explain and array statuses need numpy.
"""
import collections
import ctypes
import math
import numbers
import os
import re
import sys
import threading

from . import _files
from . import _fit
from . import _native
from . import plugin_list
from ._fit import FitResult
from ._version import __version__  # the project's, written by cmake/python-version.cmake

__all__ = ["load", "Plugin", "LoadError", "FitResult", "status", "Argument", "SwitchPoint", "STATUSES",
           "Derivative", "Integral",
           "OUT_OF_RANGE_IMPEDANCE", "INTERFACE_VERSION"]

# Calc's answer for inputs outside a function's domain (TALVO_OUT_OF_RANGE_IMPEDANCE, 1.0e11).
OUT_OF_RANGE_IMPEDANCE = plugin_list.OUT_OF_RANGE_IMPEDANCE
# What GetInterfaceVersion answers (TALVO_INTERFACE_VERSION).
INTERFACE_VERSION = plugin_list.INTERFACE_VERSION
# (label, meaning) of every status a tool gives a result, shared with vdfhost table.
STATUSES = plugin_list.STATUSES

_INT32_MIN, _INT32_MAX = -2**31, 2**31 - 1
_CALC_NAMES = [name for name, _ in plugin_list.CALC_ARGUMENTS]

Argument = collections.namedtuple(
    "Argument", "argument alias unit describes default meaning integer min max above")
Argument.__doc__ = ("One read argument of Calc as a plug-in uses it: Calc's name, the plug-in's "
                    "name for it, unit, what it describes ('junction' or 'model'), default, "
                    "meaning; min and max bound an integer, above (when not None) a real from "
                    "below, as the plug-in's domain needs it.")
SwitchPoint = collections.namedtuple("SwitchPoint", "argument value integer_values what beyond")
SwitchPoint.__doc__ = ("A point where a curve changes: a volume (over volumeDivisor 1) for the "
                       "integerValue range integer_values, or the first integerValue of a curve; "
                       "beyond (when not None) holds from that volume on: the result is out of "
                       "range.")


Derivative = collections.namedtuple("Derivative", "slope value at_switch_point")
Derivative.__doc__ = ("Plugin.derivative(report=True): the slope, Calc's result and whether the "
                      "volume is a point where the curve changes (the slope one-sided there).")
Integral = collections.namedtuple("Integral", "value error status")
Integral.__doc__ = ("Plugin.integral(report=True): the integral, the quadrature's error estimate "
                    "and the status label of each element.")


class _Scalar(ctypes.Structure):
    """calc's seven inputs, its result and the columns that point at the inputs (stride 0):
    one per thread and plug-in, so that a call allocates nothing."""
    _fields_ = [("reals", ctypes.c_double * len(_CALC_NAMES)), ("integer", ctypes.c_int32),
                ("out", ctypes.c_double), ("columns", _native.Column * len(_CALC_NAMES))]


_INPUT_BYTES = _Scalar.out.offset


class LoadError(OSError):
    """A file that cannot be loaded as a plug-in: the message names the file and the fault."""


def load(path):
    """Loads a plug-in and returns a Plugin: path names a plug-in file (a .so on Linux, a DLL on
    Windows, of this interpreter's bitness), or, without a folder or a dot in it, a plug-in of
    the list by its GetID, GetName or project ("KV_4armig"), whose file the package carries.
    Raises LoadError naming the file and what is wrong."""
    lib, _ = _native.library()
    text = os.fspath(path)
    if isinstance(path, str) and not re.search(r"[./\\]", text):
        text = _bundled(text)
    error = ctypes.create_string_buffer(1024)
    # The loader reads a name as UTF-8 on Windows (and loads it by its UTF-16 path), as the
    # bytes the file system has on Linux.
    name = text.encode("utf-8") if sys.platform == "win32" else os.fsencode(text)
    handle = lib.talvo_loop_open(name, error, len(error))
    if not handle:
        raise LoadError(error.value.decode(errors="replace"))
    identifier = lib.talvo_loop_id(handle).decode()
    facts = next((p for p in plugin_list.PLUGINS if p["id"] == identifier), None)
    if facts is None:
        lib.talvo_loop_close(handle)
        known = ", ".join(p["id"] for p in plugin_list.PLUGINS)
        raise LoadError(f"'{text}' is the plug-in {identifier!r}, which is not in the plug-in "
                        f"list ({known})")
    return Plugin(text, handle, facts)


def _bundled(identifier):
    """The path of the plug-in file of the list that identifier names."""
    for exact in (True, False):
        for p in plugin_list.PLUGINS:
            names = (p["id"], p["name"], p["project"])
            if identifier in names if exact else identifier.lower() in map(str.lower, names):
                places = _native.plugin_candidates(p["output"] + _files.file_suffix())
                found = [str(f) for f in places if f.is_file()]
                if not found:
                    raise LoadError(f"{identifier!r} is the plug-in {p['id']}, but its file is at "
                                    f"none of {', '.join(map(str, places))}: give its path")
                return found[0]
    known = [p["id"] for p in plugin_list.PLUGINS]
    hint = _native.did_you_mean(identifier, known)
    raise LoadError(f"{identifier!r} is neither a plug-in of the list ({', '.join(known)}) nor a "
                    f"file name (a path has a folder or an extension){hint}")


class Plugin:
    """A loaded plug-in. Attributes: path, id, name, interface_version, is_thread_safe,
    depends_on_tsys (its exports), and from the plug-in list project, title, description,
    output, unit (of the result), domain, volume_range, arguments, switch_points."""

    def __init__(self, path, handle, facts):
        lib, self._columns = _native.library()
        self._lib, self._handle, self.path = lib, handle, path
        self.id = lib.talvo_loop_id(handle).decode()
        self.name = lib.talvo_loop_name(handle).decode()
        self.interface_version = lib.talvo_loop_interface_version(handle)
        self.is_thread_safe = bool(lib.talvo_loop_is_thread_safe(handle))
        self.depends_on_tsys = bool(lib.talvo_loop_depends_on_tsys(handle))
        for key in ("project", "title", "description", "output", "unit", "domain"):
            setattr(self, key, facts[key])
        self.volume_range = facts["volumeRange"]
        self.arguments = tuple(Argument(**a) for a in facts["arguments"])
        self.switch_points = tuple(SwitchPoint(s["argument"], s["value"], s["integerValue"],
                                               s["what"], s["beyond"]) for s in facts["switchPoints"])
        self._by_keyword = {}
        for a in self.arguments:
            self._by_keyword[a.argument] = self._by_keyword[a.alias] = a
        self._index = {name: k for k, name in enumerate(self._columns)}
        self._defaults = _Scalar()
        for name, (keyword, value) in self._resolve({}, "load", require=False).items():
            if name == "integerValue":
                self._defaults.integer = value
            else:
                self._defaults.reals[self._index[name]] = value
        self._threads = threading.local()

    def __repr__(self):
        return f"<talvo_vdf.Plugin {self.id} ({self.title}) from {self.path!r}>"

    def close(self):
        """Unloads the file (also done when the object goes); the object is unusable after."""
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._lib.talvo_loop_close(handle)

    __del__ = close

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def calc(self, **arguments):
        """One call of Calc: the impedance as a float. The junction's attributes are required
        (volume, diameter, capacity, Q); the model-wide parameters the plug-in reads take their
        defaults. Reals must be numbers, integerValue (diameter, Q) a whole number in the 32-bit
        range."""
        given = self._given(arguments, "calc", require=False)
        s = self._scalar()
        ctypes.memmove(ctypes.addressof(s), ctypes.addressof(self._defaults), _INPUT_BYTES)
        for name, (keyword, value) in given.items():
            if name == "integerValue":
                s.integer = _integer_scalar(keyword, value)
            else:
                s.reals[self._index[name]] = _real_scalar(keyword, value)
        self._require(given, "calc")
        self._call(s.columns, 1, ctypes.addressof(s) + _Scalar.out.offset)
        return s.out

    def _scalar(self):
        """This thread's _Scalar, its columns pointing at its inputs."""
        s = getattr(self._threads, "scalar", None)
        if s is None:
            s = self._threads.scalar = _Scalar()
            base = ctypes.addressof(s)
            for k, name in enumerate(self._columns):
                s.columns[k].data = base + (_Scalar.integer.offset if name == "integerValue"
                                            else _Scalar.reals.offset + k * ctypes.sizeof(ctypes.c_double))
        return s

    def calc_many(self, **arguments):
        """Calc over numpy arrays broadcast against each other and against scalars, in one
        native loop: a float64 array of the broadcast shape. Arguments as for calc."""
        np = _numpy("calc_many")
        shape, keep, columns = self._columns_of(np, arguments, "calc_many")
        out = np.empty(shape, dtype=np.float64)
        if out.size:
            self._call(columns, out.size, out.ctypes.data)
        return out

    def derivative(self, wrt="volume", report=False, **arguments):
        """The derivative of Calc's result with respect to `wrt` (a real argument the plug-in
        reads, by Calc's name or the plug-in's: "volume", "T", "J", "t0", "capacity",
        "divisor"), over numpy arrays broadcast as calc_many takes them: a float64 array of the
        broadcast shape, NaN where the result is out of range. It comes from the plug-in's own
        body, which the native library carries compiled for numbers that carry their
        derivatives: exact to rounding, never a difference quotient. Where the volume is a
        point where the curve changes (a step, a bend), the slope is that of the result's own
        piece, one-sided. With report=True, a Derivative(slope, value, at_switch_point) of
        arrays: value Calc's result, at_switch_point whether the volume is such a point."""
        np = _numpy("derivative")
        a = self._by_keyword.get(wrt)
        if a is None or a.integer:
            reals = ", ".join(x.alias for x in self.arguments if not x.integer)
            raise TypeError(f"derivative() of {self.id} is taken with respect to one of {reals}, "
                            f"not {wrt!r}")
        index = self._slopes.index(a.argument)
        shape, keep, columns = self._columns_of(np, arguments, "derivative")
        slope, value = np.empty(shape), np.empty(shape)
        flags = np.empty(shape, dtype=np.int32)
        if slope.size:
            self._host("talvo_host_derivatives", columns, slope.size, index, value.ctypes.data,
                       slope.ctypes.data, flags.ctypes.data)
            self._same_as_file(np, columns, value)
        if report:
            return Derivative(slope, value, flags.astype(bool))
        return slope

    def integral(self, volume, lower_volume=0.0, report=False, **arguments):
        """The integral of Calc's result over volume, from lower_volume (default 0) to volume,
        the other arguments fixed, over numpy arrays broadcast as calc_many takes them (volume
        and lower_volume too): a float64 array of the broadcast shape. Adaptive Gauss-Kronrod
        quadrature of the plug-in's body, split at its switch points, to a relative 1e-12. NaN
        where it failed: the result out of range or NaN on a stretch, not converged (there the
        best estimate is kept). With report=True, an Integral(value, error, status) of arrays:
        the quadrature's error estimate and the status label ("ok", "out_of_range", "nan",
        "infinite", "not_converged")."""
        np = _numpy("integral")
        lower = _array(np, "lower_volume", lower_volume, False)
        given = dict(arguments, **{self._volume_keyword(): volume})
        shape, keep, columns = self._columns_of(np, given, "integral", {"lower_volume": lower})
        out, error = np.empty(shape), np.empty(shape)
        status = np.empty(shape, dtype=np.int32)
        if out.size:
            low, stride = _column_array(np, lower, shape)
            self._host("talvo_host_integrals", columns, _native.Column(low.ctypes.data, stride),
                       out.size, out.ctypes.data, error.ctypes.data, status.ctypes.data)
        if report:
            labels = np.array(self._integral_labels, dtype="<U13")
            return Integral(out, error, labels[status] if out.size else np.empty(shape, "<U13"))
        ok = (status == 0) | (status == self._integral_labels.index("not_converged"))
        return np.where(ok, out, np.nan)

    def explain(self, **arguments):
        """The values the plug-in's body computes on the way to its result, over numpy arrays
        broadcast as calc_many takes them: {name: float64 array of the broadcast shape}, NaN
        where the body returned before forming a value. The roundabouts: conflictingFlow,
        entryCapacity, saturation; Akcelik: saturation; both then the delay term's delayRoot
        and delay (the seconds added to t0). The RvL curves: scaledVolume and piece (1, 2, ...
        from the lowest volumes up)."""
        np = _numpy("explain")
        shape, keep, columns = self._columns_of(np, arguments, "explain")
        names = self._explained_names()
        out = np.empty((len(names),) + tuple(shape))
        if out.size:
            self._host("talvo_host_explain", columns, out[0].size, out.ctypes.data)
        return {name: out[k, ...] for k, name in enumerate(names)}

    def fit(self, observed, fit, weight=None, bounds=None, loss="linear", f_scale=1.0, intervals="wald",
            cluster=None, bootstrap=0, seed=0, **arguments):
        """The arguments `fit` names (["J", "t0"], by Calc's names or the plug-in's) that make
        Calc reproduce `observed` over rows whose inputs are the other arguments (numpy arrays
        broadcast against each other and against scalars, or a pandas DataFrame's columns), by
        weighted least squares (weight: an array, or None for 1 each) within `bounds` ({"J": (0,
        2), "t0": (None, 30)}: None or an infinite bound is none on that side; default: the
        plug-in list's, each argument's domain and the physics' T above 0, J 0 or more); a
        fitted argument given here is where the fit starts. loss ("linear", "soft_l1", "huber",
        "cauchy") and f_scale are least_squares' robust losses: rho(z) of z = (r / f_scale)^2,
        0.5 f_scale^2 sum rho minimised; intervals "wald" (estimate +- t SE) or "profile" (by the
        F test on the profiled sum of squares). cluster: each row's cluster (its junction; an
        array of labels, numbers or texts) for cluster-robust (CR1) standard errors and intervals
        with Student's t of clusters - 1 degrees of freedom; bootstrap: that many resamples of
        the clusters (of the rows without cluster=) drawn from `seed`, each refitted, for
        percentile intervals. A talvo_vdf.FitResult; the bits are vdfhost fit's. A fit refused
        (fewer rows than parameters, none usable, an integer
        argument without a bounded range, a bound outside the domain or of an argument not
        fitted) is a ValueError naming these keywords."""
        np = _numpy("fit")

        def columns_of(given, extra):
            values = self._resolve(given, "fit", require=False)
            arrays = {name: _array(np, keyword, value, name == "integerValue")
                      for name, (keyword, value) in values.items()}
            named = {values[n][0]: a for n, a in arrays.items()}
            shape = _broadcast_shape(np, {**named, **extra})
            self._require(self._given(given, "fit", require=False), "fit")
            if not self._handle:
                raise ValueError(f"{self!r} is closed")
            return [_column_array(np, arrays[n], shape) for n in self._columns], shape
        method = {"loss": loss, "f_scale": f_scale, "intervals": intervals}
        return _fit.fit(self, np, columns_of, observed, fit, weight, bounds, method, arguments,
                        inference=(cluster, bootstrap, seed))

    def status(self, results, **arguments):
        """The status label of each result (a str, or a numpy array of them), as vdfhost table
        gives it; baseTime (t0) is taken from the arguments as calc takes it, for a plug-in that
        reads it."""
        reads = bool(self._lib.talvo_host_reads_base_time(self.id.encode()))
        base = self._resolve(arguments, "status", require=False)["baseTime"][1] if reads else None
        return status(results, base_time=base)

    def reason(self, result, **arguments):
        """Why a result of calc with these arguments is not ok, as vdfhost table's reason column
        says it: which bound of the domain was left ("diameter 41 outside 13 to 40",
        "volumeDivisor <= 0", "entry capacity <= 0 at volume 5200"), which input the arithmetic
        could not use ("T 0", "capacity is nan"), which is negative ("Q -1000 is negative");
        "" for an ok result. Arguments as for calc (scalars)."""
        values = self._resolve(arguments, "reason")
        inputs = [_checked(name, keyword, value) for name, (keyword, value) in values.items()]
        row = dict(zip(values, inputs))
        reals = (ctypes.c_double * len(self._columns))(*[row[name] for name in self._columns])
        text = ctypes.create_string_buffer(256)
        while True:
            n = self._lib.talvo_host_reason(self.id.encode(), reals, float(result), ord("."),
                                            text, len(text))
            if n < 0:
                raise RuntimeError("the native library refused the reason's inputs")
            if n < len(text):
                return text.value.decode()
            text = ctypes.create_string_buffer(n + 1)

    def reasons(self, results, **arguments):
        """reason for each element of an array of results (a list, in the array's flat order);
        arguments may be arrays broadcast against it, as for calc_many."""
        np = _numpy("reasons")
        r = np.asarray(results, dtype=np.float64)
        given = {k: np.broadcast_to(np.asarray(v), r.shape).reshape(-1) for k, v in arguments.items()}
        flat = np.ascontiguousarray(r.reshape(-1))
        if flat.size == 0:
            return []
        values = self._resolve({k: a[0].item() for k, a in given.items()}, "reason")
        try:
            keep = {name: _column(np, name, keyword, given.get(keyword, np.asarray([value])))
                    for name, (keyword, value) in values.items()}
        except (TypeError, ValueError):
            # The element reason would refuse first, with its message.
            for k in range(flat.size):
                for name, (keyword, value) in values.items():
                    _checked(name, keyword, given[keyword][k].item() if keyword in given else value)
            raise
        columns = (_native.Column * len(self._columns))(
            *[_native.Column(keep[n].ctypes.data, keep[n].strides[0] if keep[n].size > 1 else 0)
              for n in self._columns])
        size = 64 * flat.size
        while True:
            text = ctypes.create_string_buffer(size)
            n = self._lib.talvo_host_reasons(self.id.encode(), columns, flat.size, flat.ctypes.data,
                                             flat.strides[0], ord("."), text, size)
            if n < 0:
                raise RuntimeError("the native library refused the reasons' columns")
            if n <= size:
                return [t.decode() for t in text.raw[:n].split(b"\0")[:-1]]
            size = n

    def _columns_of(self, np, arguments, what, extra=None):
        """(the broadcast shape, the arrays kept alive, the native columns in Calc's order)."""
        values = self._resolve(arguments, what, require=False)
        arrays = {name: _array(np, keyword, value, name == "integerValue")
                  for name, (keyword, value) in values.items()}
        named = {values[n][0]: a for n, a in arrays.items()}
        shape = _broadcast_shape(np, {**named, **(extra or {})})
        self._require(self._given(arguments, what, require=False), what)
        keep = [_column_array(np, arrays[n], shape) for n in self._columns]
        columns = (_native.Column * len(keep))(
            *[_native.Column(a.ctypes.data, stride) for a, stride in keep])
        return shape, keep, columns

    def _host(self, function, *args):
        """One of the host library's calculus functions, for this plug-in's body."""
        if not self._handle:
            raise ValueError(f"{self!r} is closed")
        if getattr(self._lib, function)(self.id.encode(), *args):
            raise self._no_body()

    def _no_body(self):
        return ValueError(f"the native library carries no body for {self.id}: derivatives, "
                          "integrals and explanations are those of the plug-in list's bodies")

    def _same_as_file(self, np, columns, values):
        """The body's values must be this file's Calc results, bit for bit: a file that
        reports a listed identifier but computes otherwise has no derivative here."""
        calc = np.empty(values.shape)
        self._call(columns, calc.size, calc.ctypes.data)
        differ = ~((calc == values) | (np.isnan(calc) & np.isnan(values)))
        if differ.any():
            where = tuple(int(i) for i in np.argwhere(differ)[0])
            raise ValueError(f"{self.path}: Calc gives {calc[where]!r} at element {where}, the "
                             f"body of {self.id} gives {values[where]!r}: this file is not the "
                             "build whose derivative the library knows")

    @property
    def _slopes(self):
        return [self._lib.talvo_host_slope_name(i).decode()
                for i in range(self._lib.talvo_host_slope_count())]

    @property
    def _integral_labels(self):
        return [self._lib.talvo_host_integral_status_label(i).decode()
                for i in range(self._lib.talvo_host_integral_status_count())]

    def _explained_names(self):
        count = self._lib.talvo_host_explained_count(self.id.encode())
        if count < 0:
            raise self._no_body()
        return [self._lib.talvo_host_explained_name(self.id.encode(), i).decode()
                for i in range(count)]

    def _volume_keyword(self):
        return self._by_keyword["volume"].alias

    def _call(self, columns, count, out_address):
        if not self._handle:
            raise ValueError(f"{self!r} is closed")
        if self._lib.talvo_loop_calc(self._handle, columns, len(columns), count, out_address):
            raise RuntimeError("the native loop refused its columns")

    def _resolve(self, arguments, what, require=True):
        """{Calc's name: (the keyword used, its value)} for all seven columns: given, defaults,
        and zeros for the positions this plug-in never reads."""
        given = self._given(arguments, what, require)
        values = {name: ("integerValue", 0) if name == "integerValue" else (name, 0.0)
                  for name in _CALC_NAMES}
        values["volumeDivisor"] = ("volumeDivisor", 1.0)
        for a in self.arguments:
            values[a.argument] = given.get(a.argument, (a.alias, a.default))
        return values

    def _given(self, arguments, what, require=True):
        """{Calc's name: (the keyword used, its value)} of the arguments given; with `require`,
        every attribute of the junction must be."""
        given = {}
        for keyword, value in arguments.items():
            a = self._by_keyword.get(keyword)
            if a is None:
                raise TypeError(self._unknown(keyword, what))
            if a.argument in given:
                raise TypeError(f"{what}() got {given[a.argument][0]!r} and {keyword!r}, "
                                f"both {a.argument} of {self.id}")
            given[a.argument] = (keyword, value)
        if require:
            self._require(given, what)
        return given

    def _require(self, given, what):
        """A TypeError naming the first attribute of the junction not given: none has a default."""
        for a in self.arguments:
            if a.describes == "junction" and a.argument not in given:
                name = a.alias if a.alias == a.argument else f"{a.alias} ({a.argument})"
                raise TypeError(f"{what}() needs {name}: an attribute of the junction of "
                                f"{self.id}, which takes no default")

    def _unknown(self, keyword, what):
        reads = ", ".join(a.alias if a.alias == a.argument else f"{a.alias} ({a.argument})"
                          for a in self.arguments)
        if keyword in _CALC_NAMES:
            return f"{self.id} does not read {keyword}; it reads {reads}"
        hint = _native.did_you_mean(keyword, list(self._by_keyword))
        return f"{what}() got an unknown keyword {keyword!r} for {self.id} (it reads {reads}){hint}"


def status(results, base_time=None):
    """The status label of a result, or a numpy array of labels for an array of results:
    nan, infinite, out_of_range (exactly OUT_OF_RANGE_IMPEDANCE), above_out_of_range,
    below_base_time (below base_time, when given) or ok. base_time may be an array too."""
    lib, _ = _native.library()
    if isinstance(results, numbers.Real) and not _is_array(results) and not _is_array(base_time):
        # An absent baseTime compares like NaN: never below.
        base = math.nan if base_time is None else float(base_time)
        return STATUSES[lib.talvo_host_status(None, float(results), base)][0]
    np = _numpy("status of an array")
    r = np.asarray(results, dtype=np.float64)
    shape = r.shape if base_time is None else np.broadcast_shapes(r.shape, np.shape(base_time))
    flat = np.ascontiguousarray(np.broadcast_to(r, shape)).reshape(-1)
    base, stride = None, 0
    if base_time is not None:
        base, stride = _column_array(np, np.asarray(base_time, dtype=np.float64), shape)
    codes = np.empty(flat.size, dtype=np.int32)
    lib.talvo_host_status_many(base_time is not None, flat.size, flat.ctypes.data, flat.strides[0],
                               None if base is None else base.ctypes.data, stride, codes.ctypes.data)
    return np.array([label for label, _ in STATUSES], dtype="<U18")[codes].reshape(shape)


def _checked(name, keyword, value):
    """value as calc takes Calc's input `name`, given by keyword."""
    return (_integer_scalar if name == "integerValue" else _real_scalar)(keyword, value)


def _column(np, name, keyword, a):
    """A flat array as the native column of Calc's input `name`, each element as calc takes it:
    int32 for integerValue, float64 for the others."""
    integer = name == "integerValue"
    kind = a.dtype.kind
    if not integer and kind in "iuf":
        return np.ascontiguousarray(a, dtype=np.float64)
    if integer and kind in "iuf":
        whole = kind != "f" or bool(np.all(np.isfinite(a) & (a == np.floor(a))))
        if whole and _INT32_MIN <= a.min() and a.max() <= _INT32_MAX:
            return np.ascontiguousarray(a, dtype=np.int32)
    return np.array([_checked(name, keyword, x) for x in a.tolist()],
                    dtype=np.int32 if integer else np.float64)


def _is_array(value):
    return hasattr(value, "__array__") and getattr(value, "ndim", 0) > 0


def _numpy(what):
    try:
        import numpy
    except ImportError:
        # Where numpy comes from: Debian's package on Linux, pip on Windows.
        where = "pip install numpy" if os.name == "nt" else "Debian: python3-numpy"
        raise ImportError(f"talvo_vdf: {what} needs numpy ({where}); "
                          "calc works without it") from None
    return numpy


def _real_scalar(keyword, value):
    if type(value) is float:
        return value
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{keyword} must be a real number, not {type(value).__name__} {value!r}")
    try:
        return float(value)
    except OverflowError:
        raise ValueError(f"{keyword} {value!r} is beyond the doubles Calc takes") from None


def _integer_scalar(keyword, value):
    if type(value) is int and _INT32_MIN <= value <= _INT32_MAX:
        return value
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{keyword} must be a whole number, not {type(value).__name__} {value!r}")
    if not isinstance(value, numbers.Integral):
        if not math.isfinite(value) or value != math.floor(value):
            raise ValueError(f"{keyword} must be a whole number, not {value!r}")
    number = int(value)
    if not _INT32_MIN <= number <= _INT32_MAX:
        raise ValueError(f"{keyword} {number} is outside Calc's 32-bit integer range")
    return number


def _array(np, keyword, value, integer):
    """value as a float64 or int32 array, refusing what would change a number or make none."""
    try:
        a = np.asarray(value)
    except (ValueError, TypeError) as e:
        raise ValueError(f"{keyword} is not an array of numbers: {e}") from None
    kind = a.dtype.kind
    if kind not in "iuf" or (kind == "f" and a.dtype.itemsize > 8):
        raise TypeError(f"{keyword} must hold {'whole ' if integer else ''}numbers, "
                        f"not {a.dtype} values")
    if not integer:
        return a.astype(np.float64, copy=False)
    if kind == "f":
        bad = ~np.isfinite(a) | (a != np.floor(a)) if a.size else np.zeros(0, bool)
        if bad.any():
            where, v = _first(np, keyword, a, bad)
            raise ValueError(f"{where}{float(v)!r}: {keyword} must hold whole numbers")
    outside = (a < _INT32_MIN) | (a > _INT32_MAX) if a.size else np.zeros(0, bool)
    if outside.any():
        where, v = _first(np, keyword, a, outside)
        raise ValueError(f"{where}{int(v)}: {keyword} {int(v)} is outside Calc's 32-bit integer range")
    return a.astype(np.int32, copy=False)


def _first(np, keyword, a, mask):
    """("diameter[417] is ", value) for the first element where mask holds; "diameter is " for
    a single value."""
    index = tuple(int(i) for i in np.argwhere(mask)[0])
    where = f"{keyword}[{', '.join(map(str, index))}] is " if a.ndim else f"{keyword} is "
    return where, a[index]


def _broadcast_shape(np, arrays):
    try:
        return np.broadcast_shapes(*(a.shape for a in arrays.values()))
    except ValueError:
        shapes = ", ".join(f"{k} {a.shape}" for k, a in arrays.items() if a.ndim)
        raise ValueError(f"the arrays do not broadcast to one shape: {shapes}") from None


def _column_array(np, a, shape):
    """(array, stride) for the native loop to walk: one element with stride 0, a 1-D array of
    the full length with its own stride, or a contiguous copy of a as broadcast to shape."""
    if a.size == 1:
        return np.ascontiguousarray(a.reshape(1)), 0
    if a.ndim == 1 and a.shape == shape:
        return a, a.strides[0]
    flat = np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1)
    return flat, flat.strides[0]
