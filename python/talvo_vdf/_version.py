# Written by cmake/python-version.cmake from project() in CMakeLists.txt; do not edit.
__version__ = "1.2.0"
