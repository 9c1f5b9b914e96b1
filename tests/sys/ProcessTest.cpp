// Starting a program from a command line, and the running program's own file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "sys/Process.h"
#include "sys/ProgramFile.h"
#include "sys/Seams.h"
#include "tests/support/SpinUntil.h"

namespace {

// One splitting case: a name for the test, the command line, and the words it must split into.
struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> words;
};

// gtest uses this to print a case as its name instead of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

// Each name becomes part of a test name through the generator below, so the names must be unique
// and made only of letters, digits and underscores.
const SplitCase kSplitCases[] = {
    {"blanks_and_tabs_split", "xdg-open\tquenlith.hlp  now", {"xdg-open", "quenlith.hlp", "now"}},
    {"quotes_group_blanks", "xdg-open \"/home/a user/guide.html\"", {"xdg-open", "/home/a user/guide.html"}},
    {"quotes_join_the_text_around_them", "a\"b c\"d", {"ab cd"}},
    {"empty_quotes_are_an_empty_word", "touch \"\"", {"touch", ""}},
    {"an_open_quote_runs_to_the_end", "a \"b c", {"a", "b c"}},
    {"blanks_alone_are_no_words", " \t ", {}},
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

// A folder of the test's own, removed with it.
class StartProgramTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place. If it fails, the assertion ends the test before m_dir
    // is set.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenlith-sys-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Names of the entries directly inside the folder, in directory order, which is why the tests
    // compare counts or check paths and never rely on order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path m_dir;
};

}  // namespace

TEST_P(SplitCommandLineTest, WordsOfTheLine) {
    EXPECT_EQ(sys::SplitCommandLine(GetParam().line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitCommandLineTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a shell would take as two commands reaches the program as one argument.
TEST_F(StartProgramTest, TheProgramGetsTheWordsAndNoShellSeesThem) {
    // Three arguments, each holding text a shell would act on: a quoted blank, a semicolon and
    // $HOME. If a shell had seen the line, different names or more than three files would appear.
    const std::string line = "touch \"" + (m_dir / "a b").string() + "\" " + (m_dir / "c;touch").string() +
                             " " + (m_dir / "$HOME").string();
    ASSERT_TRUE(sys::StartProgram(line));
    // The files are waited for, because the test does not assume the started program has finished
    // when StartProgram returns.
    ASSERT_TRUE(SpinUntil([&] { return Files().size() == 3; }));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "a b"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "c;touch"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "$HOME"));
}

TEST_F(StartProgramTest, FalseWhenNothingCanStart) {
    EXPECT_FALSE(sys::StartProgram("quenlith-no-such-program " + m_dir.string())) << "not on the path";
    EXPECT_FALSE(sys::StartProgram((m_dir / "missing").string())) << "no such file";
    EXPECT_FALSE(sys::StartProgram("  ")) << "no words";
    // The folder stays empty, so no call started anything that created a file in it.
    EXPECT_TRUE(Files().empty());
}

// quenlith_sys_tests is this test program's own file name. After a path has been set, passing
// nullopt brings back the real one.
TEST(ProgramFileTest, TheRunningProgramUnlessATestNamesOne) {
    EXPECT_EQ(std::filesystem::path(sys::ProgramFile()).filename(), "quenlith_sys_tests");
    EXPECT_TRUE(std::filesystem::path(sys::ProgramFile()).is_absolute());
    sys::seams::SetProgramFile("/opt/the program/quenlith");
    EXPECT_EQ(sys::ProgramFile(), "/opt/the program/quenlith");
    sys::seams::SetProgramFile(std::nullopt);
    EXPECT_EQ(std::filesystem::path(sys::ProgramFile()).filename(), "quenlith_sys_tests");
}
