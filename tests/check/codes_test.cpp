// The table of finding codes: each code once, and docs/stage-check.md's table of codes the same
// rows in the same order, so the page a user reads is the checker's own list.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"
#include "tools/lib/check/codes.h"

namespace {

// The rows "| `code` | text |" of the page's table of codes, in order.
std::vector<std::pair<std::string, std::string>> PageRows(const std::string& page) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        const size_t close = line.find("` | ", 3);
        if (close == std::string::npos || line.size() < close + 6 || line.compare(line.size() - 2, 2, " |") != 0) {
            ADD_FAILURE() << "a row not of the form | `code` | text |: " << line;
            continue;
        }
        rows.emplace_back(line.substr(3, close - 3), line.substr(close + 4, line.size() - 2 - (close + 4)));
    }
    return rows;
}

TEST(FindingCodes, EachCodeOnceWithAText) {
    std::set<std::string> names;
    for (size_t i = 0; i < kFindingCodeCount; ++i) {
        const FindingCodeInfo& c = kFindingCodes[i];
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
        EXPECT_STREQ(CodeName(c.code), c.name);
        EXPECT_NE(std::string(c.summary), "") << c.name;
        EXPECT_EQ(std::string(c.summary).find('|'), std::string::npos) << c.name << ": no | in a table cell";
    }
}

TEST(FindingCodes, ThePagesTableIsTheCheckersTable) {
    const auto rows = PageRows(ReadFile(SourcePath("docs/stage-check.md")));
    ASSERT_EQ(rows.size(), kFindingCodeCount);
    for (size_t i = 0; i < kFindingCodeCount; ++i) {
        EXPECT_EQ(rows[i].first, kFindingCodes[i].name) << "row " << i + 1;
        EXPECT_EQ(rows[i].second, kFindingCodes[i].summary) << kFindingCodes[i].name;
    }
}

}  // namespace
