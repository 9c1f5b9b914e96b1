// The text files' line reader: where a line ends, and how a line too long for its reader stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "files/TextLines.h"

namespace {

// A file of exactly `content`, in a folder of the test's own.
class TextLinesTest : public ::testing::Test {
protected:
    // Writes in binary mode so CR and LF reach the file exactly as given, replacing whatever a
    // previous Write left.
    std::string Write(const std::string& content) {
        std::ofstream(m_path, std::ios::binary) << content;
        return m_path.string();
    }
    // Removes the test's folder and everything in it after each test.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    const std::filesystem::path m_folder =
        std::filesystem::path(::testing::TempDir()) /
        ("quenlith-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The comma expression creates the folder before the path is formed; this works because
    // m_folder is declared, and so initialised, first.
    const std::filesystem::path m_path = (std::filesystem::create_directories(m_folder), m_folder / "f.txt");
};

struct LinesCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;    // as Next reads them
    std::vector<std::string> shorter;  // as NextShorterThan(4) reads them
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

// With NextShorterThan(4), a line of four or more characters ends the reading there: no line is
// returned for it and none after it, and a CR inside a line counts like any other character.
const LinesCase kLines[] = {
    {"LF_ends_a_line", "ab\ncd\n", {"ab", "cd"}, {"ab", "cd"}},
    {"CR_LF_is_one_line_end", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}, {"ab", "", "cd"}},
    {"a_CR_on_its_own_is_text", "a\rb\nc\r", {"a\rb", "c\r"}, {"a\rb", "c\r"}},
    {"CR_before_CR_LF_stays", "a\r\r\n", {"a\r"}, {"a\r"}},
    {"last_line_without_a_line_end", "ab\ncd", {"ab", "cd"}, {"ab", "cd"}},
    {"zero_bytes_are_characters",
     std::string("a\0b\n", 4),
     {std::string("a\0b", 3)},
     {std::string("a\0b", 3)}},
    {"three_characters_fit_four_stop_the_reading", "abc\nabcd\nx\n", {"abc", "abcd", "x"}, {"abc"}},
    {"a_CR_counts_toward_the_length", "ab\rc\nx\n", {"ab\rc", "x"}, {}},
    {"empty_file", "", {}, {}},
};

class LinesTest : public TextLinesTest, public ::testing::WithParamInterface<LinesCase> {};

}  // namespace

TEST_P(LinesTest, ReadWholeAndShort) {
    const LinesCase& c = GetParam();
    const std::string path = Write(c.content);
    for (const bool whole : {true, false}) {
        files::TextLines file(path);
        ASSERT_TRUE(file.IsOpen());
        std::vector<std::string> lines;
        std::string line;
        // Both readers run over the same file, each from a fresh TextLines opened on it.
        while (whole ? file.Next(line) : file.NextShorterThan(4, line))
            lines.push_back(line);
        EXPECT_EQ(lines, whole ? c.lines : c.shorter) << (whole ? "Next" : "NextShorterThan(4)");
        EXPECT_EQ(line, "") << "a read that gives no line leaves none";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LinesTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLinesTest, NoFileAFolderAndNoPathAreNotOpen) {
    // A missing file, a folder and an empty path all leave the reader closed, and Next then clears
    // the line it is handed.
    for (const std::string& path : {(m_folder / "missing.txt").string(), m_folder.string(), std::string()}) {
        files::TextLines file(path);
        EXPECT_FALSE(file.IsOpen()) << "'" << path << "'";
        std::string line = "old";
        EXPECT_FALSE(file.Next(line));
        EXPECT_EQ(line, "");
    }
}
