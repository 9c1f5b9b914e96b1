// The program prints nothing in normal use, even with no sound device and no session environment; the
// debug variable lets the toolkit's messages through.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Window.h"

extern char** environ;

namespace {

struct QuietCase {
    const char* name;
    const char* debugSetting;  // QUENLITH_DEBUG's value, or nullptr to leave it unset
    bool chatty;               // whether the toolkit's warnings reach standard error
};

class QuietOutputTest : public ::testing::TestWithParam<QuietCase> {};

// Runs the helper with a bare environment, as a desktop without a sound device or a session has it, and
// returns its standard error; `status` takes its exit status.
std::string RunHelper(const testsupport::TempFolder& folder, const char* debugSetting, int* status) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin",
                                    "HOME=" + folder.Dir()};
    if (debugSetting)
        env.push_back(std::string("QUENLITH_DEBUG=") + debugSetting);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errPath = folder.Path("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, errPath.c_str(), O_WRONLY | O_APPEND, 0600);
    char program[] = QUIET_HELPER;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return "could not start the helper";
    ::waitpid(pid, status, 0);
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_P(QuietOutputTest, StandardErrorAfterAGong) {
    const QuietCase& c = GetParam();
    testsupport::TempFolder folder("quenlith-quiet");
    ASSERT_TRUE(folder.Made());
    int status = -1;
    const std::string err = RunHelper(folder, c.debugSetting, &status);
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    if (c.chatty) {
        EXPECT_NE(err.find("a toolkit warning"), std::string::npos) << err;
        EXPECT_NE(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << "the sound library's driver stays quiet: " << err;
}

INSTANTIATE_TEST_SUITE_P(Sessions, QuietOutputTest,
                         ::testing::Values(QuietCase{"normal_use", nullptr, false},
                                           QuietCase{"debug_variable_off", "0", false},
                                           QuietCase{"debug_variable_on", "1", true}),
                         [](const auto& info) { return std::string(info.param.name); });
