// The command table: every row is either an action or an expectation (named "expect ..."), so a
// parsed command always has something to run; names are unique, so the parser's longest match is
// the row the runner runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/runner_commands.h"

namespace gw::scenario {
namespace {

TEST(CommandTable, EachRowRunsOneThing) {
    std::set<std::string> names;
    for (const CommandRow& row : commandTable()) {
        const std::string name = row.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "named twice";
        const bool expectation = name.rfind("expect ", 0) == 0;
        EXPECT_EQ(row.expect != nullptr, expectation);
        EXPECT_EQ(row.act != nullptr, !expectation);
        EXPECT_EQ(findCommand(name), &row);
    }
    EXPECT_EQ(findCommand("expect nothing"), nullptr);
}

TEST(CommandTable, ParsedCommandsCarryTheirRow) {
    Script s = parseScript("start\nuntil active /A true within 2\nexpect store int level 3\n");
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].row, findCommand("start"));
    EXPECT_EQ(s.commands[1].row, findCommand("until"));
    EXPECT_EQ(s.commands[1].expectation[0].row, findCommand("expect active"));
    EXPECT_EQ(s.commands[2].row, findCommand("expect store int"));
}

} // namespace
} // namespace gw::scenario
