"""The native loop library's file name (also read by python/install.py, outside the package)."""
import struct
import sys


def library_name():
    """talvo_loop[x64] with the platform's extension, of this interpreter's bitness."""
    suffix = "x64" if struct.calcsize("P") == 8 else ""
    return f"talvo_loop{suffix}" + (".dll" if sys.platform == "win32" else ".so")
