/* hold_open FILE PROGRAM [ARG...]: runs PROGRAM with FILE held open and shared with no one, as
 * Excel holds a workbook or table it shows; exits with PROGRAM's status (125: FILE could not be
 * opened, 126: PROGRAM could not be started). Windows only. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

static void append_quoted(wchar_t* line, size_t size, const wchar_t* arg)
{
    wcsncat(line, L"\"", size - wcslen(line) - 1);
    wcsncat(line, arg, size - wcslen(line) - 1);
    wcsncat(line, L"\" ", size - wcslen(line) - 1);
}

int wmain(int argc, wchar_t** argv)
{
    static wchar_t line[32768];
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi;
    DWORD status = 126;
    if (argc < 3)
        return 2;
    HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (held == INVALID_HANDLE_VALUE)
        return 125;
    for (int i = 2; i < argc; ++i)
        append_quoted(line, sizeof line / sizeof line[0], argv[i]);
    if (CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &status);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(held);
    return (int)status;
}
