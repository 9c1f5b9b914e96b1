#include "platform/Effects.h"

#include <canberra.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Seams.h"
#include "platform/impl/Layer.h"

extern char** environ;

namespace {

bool g_recordSounds = false;
std::vector<std::string> g_sounds;
bool g_recordProcesses = false;
std::vector<std::string> g_processes;
std::optional<std::string> g_moduleFileName;

// The sound library's ALSA driver prints a page of errors to standard error for every sound on a
// machine with no sound device. A sound that cannot play says nothing here, so the ALSA library's own
// error reports are turned off: its handler is set to one that drops them, before the driver loads it.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Kept loaded for the life of the process, so the driver finds the same library with the handler set.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;  // no ALSA, so no ALSA driver to be quiet
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(&DropAlsaError);
}

ca_context* Canberra() {
    static ca_context* context = [] {
        SilenceAlsa();
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        if (*platform::ProgramDisplayName())
            ca_context_change_props(c, CA_PROP_APPLICATION_NAME, platform::ProgramDisplayName(), nullptr);
        if (*platform::ProgramDesktopId())
            ca_context_change_props(c, CA_PROP_APPLICATION_ID, platform::ProgramDesktopId(), nullptr);
        return c;
    }();
    return context;
}

// Command-line words: split at blanks, with double quotes grouping.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

}  // namespace

namespace seams {
void RecordSounds(bool on) {
    g_recordSounds = on;
}
std::vector<std::string> TakeSounds() {
    return std::exchange(g_sounds, {});
}
void RecordProcesses(bool on) {
    g_recordProcesses = on;
}
std::vector<std::string> TakeProcesses() {
    return std::exchange(g_processes, {});
}
void SetModuleFileName(std::optional<std::string> path) {
    g_moduleFileName = std::move(path);
}
}  // namespace seams

BOOL PlaySoundA(LPCSTR sound, void*, DWORD flags) {
    if (g_recordSounds) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(flags));
        g_sounds.push_back(std::string(sound ? sound : "") + "|" + hex);
        return TRUE;
    }
    ca_context* c = Canberra();
    if (!c)
        return FALSE;
    // The sound is looked for by plain name, so relative to the current directory.
    char path[PATH_MAX];
    const bool found =
        sound && (flags & SND_FILENAME) && ::realpath(sound, path) && ::access(path, R_OK) == 0;
    int result = CA_ERROR_NOTFOUND;
    if (found)
        result = ca_context_play(c, 0, CA_PROP_MEDIA_FILENAME, path, CA_PROP_CANBERRA_CACHE_CONTROL,
                                 "volatile", nullptr);
    if (result != CA_SUCCESS)
        result = ca_context_play(c, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Alert", nullptr);
    return result == CA_SUCCESS;
}

BOOL CreateProcessA(LPCSTR applicationName, LPCSTR commandLine, void*, void*, BOOL, DWORD, void*,
                    LPCSTR currentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* info) {
    const std::string line = commandLine ? commandLine : "";
    if (g_recordProcesses) {
        g_processes.push_back(line);
        return TRUE;
    }
    std::vector<std::string> words = SplitCommandLine(line.c_str());
    if (words.empty())
        return FALSE;
    const std::string program = applicationName ? applicationName : words.front();
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's own output would only be noise here.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (currentDirectory && *currentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return FALSE;
    if (info)
        info->dwProcessId = pid;
    // Nobody waits for the program; reap it when it ends so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return TRUE;
}

DWORD GetModuleFileNameA(void*, char* fileName, DWORD size) {
    std::string path;
    if (g_moduleFileName) {
        path = *g_moduleFileName;
    } else {
        std::error_code error;
        path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
    if (!fileName || size == 0)
        return 0;
    const std::size_t length = std::min<std::size_t>(path.size(), size - 1);
    path.copy(fileName, length);
    fileName[length] = '\0';
    return static_cast<DWORD>(length);
}
