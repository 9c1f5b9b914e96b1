/*
 * Starts another program without a shell and without waiting. SplitCommandLine turns the line into
 * words, posix_spawnp finds the first word on the search path, and the child's standard streams go
 * to /dev/null. A detached thread reaps each child. While recording is on, StartProgram only keeps
 * the line and reports success.
 */
#include "sys/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sys/Seams.h"

extern char** environ;

namespace {
bool g_recordProcesses = false;
std::vector<std::string> g_processes;
}  // namespace

namespace sys::seams {
void RecordProcesses(bool on) {
    g_recordProcesses = on;
}
std::vector<std::string> TakeProcesses() {
    return std::exchange(g_processes, {});
}
}  // namespace sys::seams

std::vector<std::string> sys::SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    // inWord marks a word as begun even when it is empty, and quoted makes blanks part of the
    // word. For example, a "b c" "" gives a, then b c, then an empty word.
    bool inWord = false, quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it. An unclosed quote runs to the end of the
    // line.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

bool sys::StartProgram(const std::string& commandLine) {
    if (g_recordProcesses) {
        g_processes.push_back(commandLine);
        return true;
    }
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty())
        return false;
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
    pid_t pid = 0;
    // argv points into words, which stays alive across the call. posix_spawnp returns an error
    // number rather than setting errno.
    const int error = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    // Nobody waits for the program; reap it when it ends so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}
