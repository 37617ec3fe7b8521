"""The native loop library's file name (also read by python/install.py, outside the package)."""
import struct
import sys


def file_suffix():
    """What follows a library's base name for this interpreter: x64 for 64 bits, and the
    platform's extension."""
    suffix = "x64" if struct.calcsize("P") == 8 else ""
    return suffix + (".dll" if sys.platform == "win32" else ".so")


def library_name():
    """talvo_loop[x64] with the platform's extension, of this interpreter's bitness."""
    return "talvo_loop" + file_suffix()
