// Sound, starting other programs, and the program's own file.
#pragma once

#include "platform/Afx.h"

// Plays a wave file named by path. With SND_ASYNC it returns at once. When the file cannot be played,
// the desktop's default alert sound plays instead.
BOOL PlaySoundA(LPCSTR sound, void* module, DWORD flags);

struct STARTUPINFOA {
    DWORD cb = sizeof(STARTUPINFOA);
};
struct PROCESS_INFORMATION {
    int dwProcessId = 0;
};
constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;

// Starts a program from a command line, split into words at blanks (double quotes group words), run
// without a shell and without waiting for it. FALSE when it could not be started.
BOOL CreateProcessA(LPCSTR applicationName, LPCSTR commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, void* environment,
                    LPCSTR currentDirectory, STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// The path of the running program's file, for `module` nullptr (the only module there is). Copies at most
// `size` - 1 characters and a terminating zero; returns the length copied, 0 when the path is unknown.
DWORD GetModuleFileNameA(void* module, char* fileName, DWORD size);
