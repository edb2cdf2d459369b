// Rules the production sources keep that no compiler checks: a failure is
// never dropped without a log line (only the logging edges catch
// everything), and no dead window-procedure member lingers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

struct Source {
    std::string path; // relative to the source folder
    std::string text;
};

std::vector<Source> productionSources()
{
    std::vector<Source> out;
    const fs::path root(QX_SOURCE_DIR);
    for (const char *folder :
         {"app", "chord", "factory", "foundation", "harmony", "imaging", "mainwindow", "midi", "online", "pages",
          "platform", "resources", "reverselookup", "scales", "shell", "theory", "voicings"}) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto &e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back({fs::relative(e.path(), root).generic_string(), text.str()});
        }
    }
    return out;
}

// The logging edges: the step runner and the handler edge.
bool isLoggingEdge(const std::string &path)
{
    return path == "foundation/errorlog.cpp";
}

TEST(SourceRules, FailuresAreCaughtByTypeOrLogged)
{
    const std::regex catchAll(R"(catch\s*\(\s*\.\.\.\s*\))");
    const std::regex emptyCatch(R"(catch\s*\([^)]*\)\s*\{\s*\})");
    const std::vector<Source> sources = productionSources();
    ASSERT_GT(sources.size(), 100u);
    for (const Source &s : sources) {
        if (isLoggingEdge(s.path))
            continue;
        EXPECT_FALSE(std::regex_search(s.text, catchAll)) << s.path << " catches every failure";
        EXPECT_FALSE(std::regex_search(s.text, emptyCatch)) << s.path << " drops a failure without a word";
    }
}

TEST(SourceRules, NoWindowKeepsADeadWindowProcedure)
{
    for (const Source &s : productionSources())
        EXPECT_EQ(s.text.find("OrigWndProc"), std::string::npos) << s.path;
}

} // namespace
} // namespace qx::test
