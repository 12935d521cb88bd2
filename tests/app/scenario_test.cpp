/*
 * Checks the script language on its own, without running a program. The tests follow a line
 * through its stages: tokenize() splits it into words, strings and lists, parseValue() turns a
 * token into a JSON value, and parseScript() matches whole lines against the known commands.
 * Errors are compared by exact text and line, because the user sees them. Limits on nesting are
 * tested at the boundary and far beyond it.
 */
#include "app/scenario.h"

#include <gtest/gtest.h>

namespace gw::scenario {
namespace {

// Keeps only the text, dropping the quoted and list flags and any error, so callers check those
// separately. The loop may use the temporary's tokens directly, because binding to a data member
// keeps the whole result alive until the loop ends.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    for (auto& t : tokenize(line).tokens) out.push_back(t.text);
    return out;
}

TEST(ScenarioTokenizer, SplitsWordsStringsListsAndComments) {
    struct Case { std::string line; std::vector<std::string> words; };
    // A list stays one token with its inner spacing untouched, and a bracket inside a quoted
    // string does not close it. "#" starts a comment only at the start of a word, so "/Dest/Box#1"
    // survives whole. The trailing "\r" case lets scripts with Windows line endings parse alike.
    const std::vector<Case> cases = {
        {"click /Canvas/Play", {"click", "/Canvas/Play"}},
        {"  \tframes   3  ", {"frames", "3"}},
        {"expect text /A \"Drive Mixture to Destination\"", {"expect", "text", "/A", "Drive Mixture to Destination"}},
        {R"(expect log "say \"hi\" \\ ok")", {"expect", "log", R"(say "hi" \ ok)"}},
        {"expect log \"\"", {"expect", "log", ""}},
        {"set /A Rect.position [10 20]", {"set", "/A", "Rect.position", "[10 20]"}},
        {"set /A T.f [ 1  [2 3] \"a ] b\" ]", {"set", "/A", "T.f", "[ 1  [2 3] \"a ] b\" ]"}},
        {"tap /Dest/Box#1   # the second box", {"tap", "/Dest/Box#1"}},
        {"expect log \"# not a comment\"", {"expect", "log", "# not a comment"}},
        {"# a whole-line comment", {}},
        {"", {}},
        {"frames 2\r", {"frames", "2"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(tokenize(c.line).error.empty()) << tokenize(c.line).error;
        EXPECT_EQ(words(c.line), c.words);
    }
    auto t = tokenize("expect text /A \"x\" [1]").tokens;
    ASSERT_EQ(t.size(), 5u);
    // Quotes are removed from the text, so this flag is all that tells a quoted "12" from the
    // number 12 later on.
    EXPECT_TRUE(t[3].quoted);
    EXPECT_FALSE(t[3].list);
    EXPECT_TRUE(t[4].list);
    EXPECT_FALSE(t[2].quoted);
}

TEST(ScenarioTokenizer, RejectsMalformedLines) {
    // Besides missing ends, these cover an escape other than \" and \\, and text glued to a
    // closing quote or bracket, which must be an error and not a second token.
    for (std::string line : {"expect log \"no end", "set /A R.p [1 2", "set /A R.p [1 [2]", "expect log \"a\\nb\"",
                             "expect log \"a\"b", "set /A R.p [1]x"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(tokenize(line).error.empty());
    }
}

TEST(ScenarioValue, ParsesEachKind) {
    struct Case { Token token; Json value; };
    // The two flags after the text are quoted and list. A quoted token stays a string even when it
    // reads as a number or true. Spellings such as "nan", "inf" and "0x10" also stay strings,
    // although C's strtod would accept them as numbers.
    const std::vector<Case> cases = {
        {{"3"}, Json(3)},
        {{"-12"}, Json(-12)},
        {{"-0.5"}, Json(-0.5)},
        {{".25"}, Json(0.25)},
        {{"1e3"}, Json(1000.0)},
        {{"true"}, Json(true)},
        {{"false"}, Json(false)},
        {{"null"}, Json(nullptr)},
        {{"true", true}, Json("true")},
        {{"12", true}, Json("12")},
        {{"/Canvas/Level#1"}, Json("/Canvas/Level#1")},
        {{"Snow"}, Json("Snow")},
        {{"1,500"}, Json("1,500")},
        {{"1.5.2"}, Json("1.5.2")},
        {{"nan"}, Json("nan")},
        {{"inf"}, Json("inf")},
        {{"0x10"}, Json("0x10")},
        {{"[]", false, true}, Json::array()},
        {{"[1 2.5 -3]", false, true}, Json::array({1, 2.5, -3})},
        {{"[ a [1 2] \"x y\" null /P ]", false, true}, Json::array({"a", Json::array({1, 2}), "x y", nullptr, "/P"})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.token.text);
        auto v = parseValue(c.token);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);
        // JSON numbers compare equal across integer and floating types, so the check above would
        // let 1000 pass for 1000.0. This one makes sure that "3" gives an integer and "1e3" does
        // not.
        EXPECT_EQ(v->is_number_integer(), c.value.is_number_integer());
    }
    std::string error;
    // These tokens are built by hand, so parseValue() has to find the bad brackets and the open
    // string without help from the tokenizer.
    EXPECT_FALSE(parseValue(Token{"[1 ]2]", false, true}, &error).has_value());
    EXPECT_FALSE(parseValue(Token{"[\"open]", false, true}, &error).has_value());
}

TEST(ScenarioParser, ReadsCommandsWithTheirArguments) {
    Script s = parseScript(
        "# a script\n"
        "content levelflow\n"
        "\n"
        "start GamePlay   # the second scene\n"
        "store float Sound 0.5\n"
        "expect field /World/Horn AudioSource.volume 0 ~0.01\n"
        "expect position /Box 1 2 3\n"
        "call /Manager GameManager.LevelComplete\n"
        "call /Manager Thing.Go 3 \"a b\" [1 2] /Other\n"
        "until active /Canvas/LevelComplete true within 5\n"
        "until expect log \"Game Over Fun\" within 0.5\n"
        "expect parent /Dest/Box null\n"
        "start\n");
    ASSERT_FALSE(s.error) << s.error->message;
    ASSERT_EQ(s.commands.size(), 11u);

    EXPECT_EQ(s.commands[0].name, "content");
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[0].args[0].text, "levelflow");

    EXPECT_EQ(s.commands[1].name, "start");
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[1].args[0].text, "GamePlay");
    EXPECT_EQ(s.commands[1].source, "start GamePlay");

    EXPECT_EQ(s.commands[2].name, "store float");
    // A name may take several words, and arguments are numbered after it: args[0] is the key and
    // args[1] the number.
    EXPECT_DOUBLE_EQ(s.commands[2].args[1].number, 0.5);

    const Command& field = s.commands[3];
    EXPECT_EQ(field.name, "expect field");
    EXPECT_TRUE(field.isExpectation());
    EXPECT_EQ(field.args[1].text, "AudioSource.volume");
    EXPECT_EQ(field.args[2].value, Json(0));
    ASSERT_TRUE(field.tolerance);
    EXPECT_DOUBLE_EQ(*field.tolerance, 0.01);
    // The leading "expect" is dropped, so that a failure message can put "expected " in front of
    // this text.
    EXPECT_EQ(field.restated, "field /World/Horn AudioSource.volume 0 ~0.01");

    EXPECT_FALSE(s.commands[4].tolerance);
    EXPECT_DOUBLE_EQ(s.commands[4].args[3].number, 3);

    // Everything after the operation's name is gathered into one array argument, so a call without
    // arguments holds an empty array there, not a missing entry.
    EXPECT_EQ(s.commands[5].args[2].value, Json::array());
    EXPECT_EQ(s.commands[6].args[2].value, Json::array({3, "a b", Json::array({1, 2}), "/Other"}));

    const Command& until = s.commands[7];
    EXPECT_EQ(until.name, "until");
    EXPECT_FALSE(until.isExpectation());
    // The time limit belongs to "until" itself, while the condition is parsed as a nested command
    // with its own arguments. Writing "expect" after "until" is optional and gives the same nested
    // name.
    EXPECT_DOUBLE_EQ(until.args[0].number, 5);
    ASSERT_EQ(until.expectation.size(), 1u);
    EXPECT_EQ(until.expectation[0].name, "expect active");
    EXPECT_TRUE(until.expectation[0].args[1].flag);
    EXPECT_EQ(until.restated, "active /Canvas/LevelComplete true within 5");

    EXPECT_EQ(s.commands[8].expectation[0].name, "expect log");
    EXPECT_EQ(s.commands[8].expectation[0].args[0].text, "Game Over Fun");
    EXPECT_EQ(s.commands[8].restated, "log \"Game Over Fun\" within 0.5");

    EXPECT_TRUE(s.commands[9].args[1].isNull);
    // The scene name may be left out, so code that handles "start" must test for an empty list
    // before it reads args[0].
    EXPECT_TRUE(s.commands[10].args.empty());
}

TEST(ScenarioParser, TellsSubCommandsApart) {
    Script s = parseScript("store delete-all\nstore delete level\nprint log\nprint /Canvas\nexpect store absent agreed\n"
                           "expect disk int level 2\nexpect log-count \"x\" 2\ndata fresh\n");
    ASSERT_FALSE(s.error) << s.error->message;
    std::vector<std::string> names;
    for (auto& c : s.commands) names.push_back(c.name);
    // The longest matching name wins: "print log" is a command of its own, while "print /Canvas"
    // is "print" with an argument.
    EXPECT_EQ(names, (std::vector<std::string>{"store delete-all", "store delete", "print log", "print", "expect store absent",
                                               "expect disk int", "expect log-count", "data fresh"}));
}

TEST(ScenarioParser, ReportsTheFirstBadLineAndRunsNothing) {
    struct Case { std::string text; int line; std::string message; };
    const std::vector<Case> cases = {
        {"start\nfrobnicate /A\nframes 1\n", 2, "unknown command 'frobnicate'"},
        {"expect wobble /A\n", 1, "unknown command 'expect wobble'"},
        {"expect store maybe k\n", 1, "unknown command 'expect store maybe'"},
        {"start\n\nframes x\n", 3, "'frames': expected a whole number >= 0, got 'x' (usage: frames N)"},
        {"frames -1\n", 1, "'frames': expected a whole number >= 0, got '-1' (usage: frames N)"},
        {"frames 1.5\n", 1, "'frames': expected a whole number >= 0, got '1.5' (usage: frames N)"},
        {"fps 0\n", 1, "'fps': expected a number > 0 within the range of a float, got '0' (usage: fps N)"},
        {"click Canvas/Play\n", 1, "'click': expected a node path starting with /, got 'Canvas/Play' (usage: click PATH)"},
        {"click\n", 1, "'click' needs more arguments (usage: click PATH)"},
        {"click /A /B\n", 1, "'click': unexpected '/B' (usage: click PATH)"},
        {"expect active /A yes\n", 1, "'expect active': expected true or false, got 'yes' (usage: expect active PATH true|false)"},
        {"set /A position [1 2]\n", 1, "'set': expected Type.name, got 'position' (usage: set PATH Type.field VALUE)"},
        {"expect field /A Body.mass 1 ~x\n", 1, "'expect field': the tolerance must be ~ and a number >= 0, got '~x'"},
        {"expect active /A true ~1\n", 1, "'expect active': unexpected '~1' (usage: expect active PATH true|false)"},
        {"until active /A true\n", 1, "'until' needs an expectation and 'within S' (usage: until EXPECTATION within S)"},
        {"until active /A true within soon\n", 1, "'until': expected a number of seconds >= 0 after 'within', got 'soon'"},
        {"until expect active /A within 3\n", 1, "'expect active' needs more arguments (usage: expect active PATH true|false)"},
        {"expect log \"open\n", 1, "unterminated string (a \" is missing)"},
        {"call /A T.op [1 2\n", 1, "unterminated list (a ] is missing)"},
        {"call /A T.op 1]\n", 1, "'call': bad value '1]': a stray bracket in '1]'"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Script s = parseScript(c.text);
        ASSERT_TRUE(s.error);
        EXPECT_EQ(s.error->line, c.line);
        EXPECT_EQ(s.error->message, c.message);
        // One bad line empties the whole script, even when earlier lines such as "start" were
        // good, so a script cannot run halfway into a typing mistake.
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(ScenarioValue, ListsNestAtMost64DeepAndReadJsonCommas) {
    auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    std::string error;
    EXPECT_TRUE(parseValue({nested(64), false, true}, &error).has_value()) << error;
    // Far deeper than the limit: refused at once, without recursing.
    TokenizedLine deep = tokenize("set /A T.f " + nested(50000));
    EXPECT_EQ(deep.error, "lists nested more than 64 deep");
    // 65 is the first depth that is refused, just as 64 above is the last one accepted. Going
    // through parseScript() also checks that the error keeps its line number.
    Script script = parseScript("start\nexpect field /A T.f " + nested(65) + "\n");
    ASSERT_TRUE(script.error.has_value());
    EXPECT_EQ(script.error->line, 2);
    EXPECT_EQ(script.error->message, "lists nested more than 64 deep");

    // Inside a list a comma separates items as a space does, and the two together count as one
    // separator. Outside a list a comma is ordinary text, which is why "1,500" stays a string.
    const std::vector<std::pair<std::string, Json>> lists = {
        {"[0,0]", Json::array({0, 0})},
        {"[1.5, -2]", Json::array({1.5, -2})},
        {R"(["a","b c"])", Json::array({"a", "b c"})},
        {"[[1,2],[3, 4]]", Json::array({Json::array({1, 2}), Json::array({3, 4})})},
    };
    for (auto& [text, value] : lists) {
        auto v = parseValue({text, false, true}, &error);
        ASSERT_TRUE(v.has_value()) << text << ": " << error;
        EXPECT_EQ(*v, value) << text;
    }
}

} // namespace
} // namespace gw::scenario
