/*
 * Tests a settings store that holds int and float values in memory and writes them to
 * settings.json on flush. Most tests share a fixture that gives each one a new temporary folder
 * and a log; they write through one store, drop it, then open another or read the file directly to
 * see what reached the disk. A folder has one holder at a time, so a store must be gone before the
 * next can take it over. Cases about other games, killed processes or missing permissions run
 * partly in forked children. The last tests cover how the data folder is chosen from an argument
 * and environment variables.
 */
#include "platform/core/settings_store.h"
#include "support/processes.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as given, which the corrupt cases with NUL and invalid UTF-8 bytes
// rely on. The stream closes on return, so the text is in the file before the next step opens it.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that is absent gives an empty string and no error, so compare the result with a text that
// is not empty.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A set, because a directory is listed in no fixed order. Comparing the whole set also catches
// files that should not be there.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Floats are compared by their bits because == calls -0.0 and 0.0 equal, and the store must keep
// them apart.
std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A fresh, empty temporary folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "gw-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // clean-up.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path file() const { return dir_ / "settings.json"; }

    // What a new program start would read, while the store under test is still open (a second
    // store on the folder would find it in use).
    SettingsStore::Snapshot onDisk() const {
        // The file is read afresh at each call. If it is unreadable, the failure is recorded and
        // an empty snapshot returned, so that a caller's at() throws instead of an empty optional
        // being dereferenced.
        auto snapshot = SettingsStore::readFile(file());
        EXPECT_TRUE(snapshot);
        return snapshot ? *snapshot : SettingsStore::Snapshot{};
    }

    // A store opened on the test folder as a new program start would.
    std::unique_ptr<SettingsStore> startProgram() {
        // ASSERT macros cannot be used in a function that returns a value, so a failed open is
        // only recorded and the store is handed back all the same.
        auto store = std::make_unique<SettingsStore>(log_);
        EXPECT_TRUE(store->open(dir_));
        return store;
    }

    // Tests that open a store again in the same folder must drop the earlier one first, by a block
    // or reset(), or the open is refused.
    fs::path dir_;
    Log log_;
};

// ---------------------------------------------------------------- values in memory

using SettingsStoreValues = SettingsStoreTest;

TEST_F(SettingsStoreValues, AbsentOrOtherTypeKeysGiveTheDefault) {
    auto store = startProgram();
    store->setInt("level", 2);
    store->setFloat("Sound", 0.5f);

    // Each default differs from the stored value, so the result shows where it came from. Reading
    // a key as the other type converts nothing: level 2 read as a float gives 9.5, not 2.0.
    EXPECT_EQ(store->getInt("missing", 7), 7);
    EXPECT_EQ(store->getFloat("missing", 0.25f), 0.25f);
    EXPECT_EQ(store->getInt("Sound", -1), -1);       // a float key read as int
    EXPECT_EQ(store->getFloat("level", 9.5f), 9.5f);  // an int key read as float
    EXPECT_EQ(store->getInt("level", -1), 2);
    EXPECT_EQ(store->getFloat("Sound", -1.0f), 0.5f);
    EXPECT_TRUE(store->hasKey("level"));
    EXPECT_TRUE(store->hasKey("Sound"));
    EXPECT_FALSE(store->hasKey("missing"));
    EXPECT_FALSE(store->hasKey("LEVEL"));  // keys are case-sensitive
}

TEST_F(SettingsStoreValues, SettingOneTypeReplacesTheOther) {
    auto store = startProgram();
    store->setInt("k", 3);
    // A key has one type at a time. If the int 3 stayed beside the float, the flushed file would
    // hold the key in both sections, which the reader refuses as corrupt.
    store->setFloat("k", 1.5f);
    EXPECT_EQ(store->getInt("k", -1), -1);
    EXPECT_EQ(store->getFloat("k", -1.0f), 1.5f);
    store->setInt("k", 4);
    EXPECT_EQ(store->getFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store->getInt("k", -1), 4);

    store->flush();
    const auto onDisk = SettingsStore::readFile(file());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->ints, (std::map<std::string, int>{{"k", 4}}));
    EXPECT_TRUE(onDisk->floats.empty());
}

TEST_F(SettingsStoreValues, DeleteKeyAndDeleteAllReachTheDisk) {
    auto store = startProgram();
    store->setInt("a", 1);
    store->setFloat("b", 2.0f);
    store->setInt("c", 3);
    store->flush();

    store->deleteKey("a");
    store->deleteKey("b");
    // Deleting a key that was never set does nothing and needs no check by the caller.
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("b"));
    store->flush();
    EXPECT_EQ(onDisk().ints.at("c"), 3);
    EXPECT_FALSE(onDisk().ints.count("a"));

    store->deleteAll();
    EXPECT_FALSE(store->hasKey("c"));
    EXPECT_TRUE(store->hasUnflushedChanges());
    store->flush();
    // From here on this local variable hides the fixture's onDisk(), which the lines above still
    // call.
    const auto onDisk = SettingsStore::readFile(file());
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->ints.empty());
    EXPECT_TRUE(onDisk->floats.empty());
}

TEST_F(SettingsStoreValues, ValuesTheFileCannotHoldAreRefusedWithAWarning) {
    auto store = startProgram();
    store->setFloat("volume", 0.5f);
    store->flush();

    // A refused write must change nothing: the earlier 0.5 stays, and the store does not count as
    // changed. JSON has no way to write NaN or infinity.
    store->setFloat("volume", std::numeric_limits<float>::quiet_NaN());
    store->setFloat("volume", std::numeric_limits<float>::infinity());
    // The length 4 covers b, a, d and the byte 0xff, which cannot occur in UTF-8. With the two
    // floats above, this makes three refused calls and so three warnings.
    store->setInt(std::string("bad\xff", 4), 1);  // not UTF-8
    EXPECT_EQ(log_.lines().size(), 3u);
    for (const auto& line : log_.lines()) EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
    EXPECT_EQ(store->getFloat("volume", 0.0f), 0.5f);
    EXPECT_FALSE(store->hasKey(std::string("bad\xff", 4)));
    EXPECT_FALSE(store->hasUnflushedChanges());

    store->setInt("after", 1);  // later flushes still work
    store->flush();
    EXPECT_EQ(onDisk().ints.at("after"), 1);
}

// ---------------------------------------------------------------- disk

using SettingsStoreDisk = SettingsStoreTest;

TEST_F(SettingsStoreDisk, RoundTripThroughFlushAndANewStoreIsExact) {
    // The values press on the text form of a float. 16777217 is 2^24 + 1, which a float cannot
    // hold, so the literal is already 16777216 before it is stored. nextafter(1, 2) is about
    // 1.00000012 and would come back as 1 if only six digits were written.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       0.0f,
                                       1.0f,
                                       16777217.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::epsilon(),
                                       std::nextafter(1.0f, 2.0f),
                                       123456.789f};
    const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // The quote, the backslash and the line break have to be escaped in JSON; the accented and
    // Cyrillic letters are several bytes each in UTF-8.
    const std::vector<std::string> oddKeys = {"", "with space", "quote\"and\\slash", "Ünïcode ключ", "new\nline"};

    {
        // The block ends this store before the next one opens the same folder.
        auto store = startProgram();
        for (std::size_t i = 0; i < floats.size(); ++i) store->setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i) store->setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < oddKeys.size(); ++i) store->setInt(oddKeys[i], static_cast<int>(i));
        store->flush();
        EXPECT_FALSE(store->hasUnflushedChanges());
    }
    auto store = startProgram();
    const auto snapshot = SettingsStore::readFile(file());
    ASSERT_TRUE(snapshot);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        // 99 is in neither list, so a key that was lost cannot pass by returning its default.
        EXPECT_EQ(bitsOf(store->getFloat(key, 99.0f)), bitsOf(floats[i])) << key << " = " << floats[i];
        EXPECT_EQ(bitsOf(snapshot->floats.at(key)), bitsOf(floats[i])) << key;
    }
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i), 99), ints[i]);
    for (std::size_t i = 0; i < oddKeys.size(); ++i) EXPECT_EQ(store->getInt(oddKeys[i], 99), static_cast<int>(i));
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"settings.json", "settings.lock"}));  // no temp file left behind
}

TEST_F(SettingsStoreDisk, UnflushedWritesAreLostWhenTheStoreIsDropped) {
    {
        auto store = startProgram();
        store->setInt("level", 2);
        store->flush();
        store->setInt("level", 5);
        store->setFloat("Sound", 0.5f);
        EXPECT_TRUE(store->hasUnflushedChanges());
    }  // abrupt end: no flush
    auto store = startProgram();
    // What returns is the state of the last flush as a whole: level is 2 and not 5, and Sound, set
    // only afterwards, is absent.
    EXPECT_EQ(store->getInt("level", 0), 2);
    EXPECT_FALSE(store->hasKey("Sound"));
    EXPECT_FALSE(store->hasUnflushedChanges());
}

TEST_F(SettingsStoreDisk, UnflushedWritesOfAFreshStoreLeaveNoFile) {
    {
        auto store = startProgram();
        store->setInt("level", 2);
    }
    // Neither opening a store nor dropping it with changes pending creates settings.json; only a
    // flush does.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsStoreDisk, FlushWithoutChangesDoesNotWrite) {
    auto store = startProgram();
    store->setInt("level", 2);
    store->setFloat("Sound", 0.5f);
    store->flush();

    // The marker is put into the file behind the store's back. Any write, even one with the same
    // values, would replace it, so finding it unchanged proves that flush wrote nothing.
    const std::string marker = R"({"ints": {"marker": 1}})";
    writeText(file(), marker);
    store->flush();                  // nothing changed
    store->setInt("level", 2);       // same value: not a change
    store->setFloat("Sound", 0.5f);  // same value: not a change
    store->deleteKey("absent");
    EXPECT_FALSE(store->hasUnflushedChanges());
    store->flush();
    EXPECT_EQ(readText(file()), marker);

    // If the two zeros counted as equal, the second and third calls would be dropped as no change;
    // the sign bit checked at the end shows that the last call took effect. The flushed value was
    // 0.5, so the store has a change to write.
    store->setFloat("Sound", -0.0f);
    store->setFloat("Sound", 0.0f);  // -0 and +0 are different values
    store->setFloat("Sound", -0.0f);
    EXPECT_TRUE(store->hasUnflushedChanges());
    store->flush();
    EXPECT_NE(readText(file()), marker);
    EXPECT_TRUE(std::signbit(onDisk().floats.at("Sound")));
}

TEST_F(SettingsStoreDisk, HandWrittenFileInTheDocumentedFormatIsRead) {
    // A whole number such as 3 is accepted among the floats. "big" is the largest int, one below
    // the value that the corrupt cases refuse.
    writeText(file(), R"({"ints": {"level": 2, "big": 2147483647}, "floats": {"Sound": 1.0, "Music": 0.1, "whole": 3, "max": 3.4028235e38}})");
    auto store = startProgram();
    EXPECT_EQ(store->getInt("level", 0), 2);
    EXPECT_EQ(store->getInt("big", 0), 2147483647);
    EXPECT_EQ(store->getFloat("Sound", 0.0f), 1.0f);
    EXPECT_EQ(store->getFloat("Music", 0.0f), 0.1f);
    EXPECT_EQ(store->getFloat("whole", 0.0f), 3.0f);
    EXPECT_EQ(store->getFloat("max", 0.0f), std::numeric_limits<float>::max());  // just above, rounds down

    // The store has to let go of the folder before startProgram can open it again.
    store.reset();
    writeText(file(), R"({"floats": {"only": 0.5}})");  // a missing section is empty
    EXPECT_EQ(startProgram()->getFloat("only", 0.0f), 0.5f);
    EXPECT_TRUE(log_.lines().empty());
}

// Files may not grow beyond `bytes` while it lives: writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);   // a failed write, not a killed program
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handler is put back. In the other order, a write in
    // between could still exceed the limit and meet the default action of SIGXFSZ, which ends the
    // process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    // Limit and handler belong to the whole process, not to one file, so an object of this class
    // should live only around the writes that are meant to fail.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SettingsStoreDisk, FailedWriteKeepsTheOldFileAndTheChangesAndTellsThePlayerOnce) {
    GW_NEEDS_PROCESSES();
    auto store = startProgram();
    store->setInt("level", 2);
    store->flush();
    const std::string before = readText(file());
    EXPECT_EQ(store->notice(), "");

    store->setInt("level", 3);
    store->setInt("padding-that-makes-the-file-longer", 1);
    {
        // Any settings file that holds "level" is longer than eight bytes, so each flush in this
        // block fails.
        FileSizeLimit full(8);
        store->flush();
        store->flush();  // still failing: warned again in the log, the player is not told twice
        ::testing::internal::CaptureStderr();
        // Capturing starts at the third flush, after the player has been told, so silence here
        // shows that the message is not repeated.
        store->flush();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // Three failed flushes give three log lines, while the notice for the player stays a single
    // text.
    ASSERT_EQ(log_.lines().size(), 3u);
    EXPECT_EQ(log_.lines()[0].rfind("warning: settings not saved to '" + file().string() + "' (cannot write settings.json.tmp.", 0), 0u)
        << log_.lines()[0];
    EXPECT_EQ(store->notice().rfind("progress is not being kept: settings not saved to '" + file().string() + "' (", 0), 0u)
        << store->notice();
    // New content goes to a temporary file first and takes the place of settings.json only when
    // complete, so a failed write cannot damage the old file.
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"settings.json", "settings.lock"}));  // no temp file left
    EXPECT_TRUE(store->hasUnflushedChanges());

    store->flush();  // retried once writing works again
    EXPECT_FALSE(store->hasUnflushedChanges());
    EXPECT_EQ(onDisk().ints.at("level"), 3);
}

TEST_F(SettingsStoreDisk, ReadFileLeavesTheFileAsItIs) {
    auto absent = SettingsStore::readFile(file());
    ASSERT_TRUE(absent);  // absent file reads as an empty store
    EXPECT_TRUE(absent->ints.empty() && absent->floats.empty());

    // open() would move this file aside and add a lock file. The folder listing below shows that
    // readFile does neither and only reports the reason.
    writeText(file(), "[1, 2]");
    std::string error;
    EXPECT_FALSE(SettingsStore::readFile(file(), &error));
    EXPECT_EQ(error, "top level is not an object");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"settings.json"});
    EXPECT_EQ(readText(file()), "[1, 2]");
}

// ---------------------------------------------------------------- corrupt files

using SettingsStoreCorrupt = SettingsStoreTest;

// One unreadable file and what the log must say about it. The reason is the part between the
// brackets of the warning.
struct CorruptCase {
    std::string content;  // what settings.json holds
    std::string reason;   // the REASON of the warning (a prefix when prefixOnly)
    bool prefixOnly;      // JSON parser messages are only checked up to their position
};

// Some cases sit just past a limit. 2147483648 is one above the largest int and -2147483649 one
// below the smallest. 1e300 fits a double, so it parses and fails the float range check, but 1e400
// overflows a double and is refused by the parser itself.
TEST_F(SettingsStoreCorrupt, CorruptFileIsSetAsideWithOneWarningAndTheStoreStartsEmpty) {
    // The two strings with a NUL byte pass their length of 23, as a plain literal would end at the
    // NUL. The offset counts from zero: {"ints": {}} is 12 characters long, so the NUL after it is
    // at offset 12. In the cut-off case the text has 20 characters, and the parser fails at column
    // 21, the end of input.
    const std::vector<CorruptCase> cases = {
        {"", "not valid JSON: parse error at line 1, column 1:", true},
        {"garbage", "not valid JSON: parse error at line 1, column 1:", true},
        {R"({"ints": {"level": 2)", "not valid JSON: parse error at line 1, column 21:", true},
        {"{\"ints\": {\"k\xff\": 1}}", "not valid JSON: parse error", true},
        {"[1, 2]", "top level is not an object", false},
        {"42", "top level is not an object", false},
        {R"({"ints": [1]})", "\"ints\" is not an object", false},
        {R"({"floats": null})", "\"floats\" is not an object", false},
        {R"({"ints": {"level": 2.5}})", "\"ints\".\"level\" is not an integer", false},
        {R"({"ints": {"level": "2"}})", "\"ints\".\"level\" is not an integer", false},
        {R"({"ints": {"level": 2147483648}})", "\"ints\".\"level\" is out of range", false},
        {R"({"ints": {"level": -2147483649}})", "\"ints\".\"level\" is out of range", false},
        {R"({"ints": {"level": 18446744073709551615}})", "\"ints\".\"level\" is out of range", false},
        {R"({"floats": {"Sound": "loud"}})", "\"floats\".\"Sound\" is not a number", false},
        {R"({"floats": {"Sound": true}})", "\"floats\".\"Sound\" is not a number", false},
        {R"({"floats": {"Sound": 1e300}})", "\"floats\".\"Sound\" is out of range", false},
        {R"({"floats": {"Sound": -3.4028236e38}})", "\"floats\".\"Sound\" is out of range", false},
        {R"({"ints": {"k": 1}, "floats": {"k": 1.0}})", "key \"k\" is in both \"ints\" and \"floats\"", false},
        {R"({"ints": {}, "strings": {}})", "unknown member \"strings\"", false},
        {R"({"floats": {"Sound": 1e400}})", "not valid JSON: number overflow parsing '1e400'", false},
        {R"({"ints": {"level": -1e400}})", "not valid JSON: number overflow parsing '-1e400'", false},
        {std::string("{\"ints\": {}}\0{\"ints\": 5", 23), "NUL byte at offset 12", false},
        {std::string("{\"ints\": {\"le\0vel\": 1}}", 23), "NUL byte at offset 13", false},
        {R"({"ints": {"level": 2, "level": 3}})", "key \"ints\".\"level\" appears twice", false},
        {R"({"ints": {"a": 1}, "floats": {}, "ints": {"b": 2}})", "key \"ints\" appears twice", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // All cases share one test folder, so it is emptied each time; otherwise the second case
        // would be set aside as corrupt-2 and the listing would not match.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        log_.clear();
        writeText(file(), c.content);

        SettingsStore store(log_);
        // A corrupt file does not make open fail. The folder is usable, and the store simply
        // starts without values.
        ASSERT_TRUE(store.open(dir_));
        ASSERT_EQ(log_.lines().size(), 1u);
        const std::string& line = log_.lines()[0];
        const std::string head = "warning: settings file unreadable (";
        const std::string tail = "); kept as settings.json.corrupt-1";
        if (c.prefixOnly) {
            EXPECT_EQ(line.rfind(head + c.reason, 0), 0u) << line;
            // min keeps the subtraction from wrapping below zero when the line is shorter than the
            // tail, which would make substr throw.
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
        } else {
            EXPECT_EQ(line, head + c.reason + tail);
        }
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"settings.json.corrupt-1", "settings.lock"}));
        EXPECT_EQ(readText(dir_ / "settings.json.corrupt-1"), c.content);
        // Nothing read before the fault may be kept. The file with "level" given twice, for
        // example, must not leave 2 or 3 behind.
        EXPECT_FALSE(store.hasKey("level"));
        EXPECT_FALSE(store.hasKey("k"));
        // Setting a file aside does not count as a change, so a store that is opened and left
        // alone has nothing to write.
        EXPECT_FALSE(store.hasUnflushedChanges());

        store.setInt("fresh", 1);  // a new file is written; the set-aside one is left alone
        store.flush();
        EXPECT_EQ(SettingsStore::readFile(file())->ints.at("fresh"), 1);
        EXPECT_EQ(readText(dir_ / "settings.json.corrupt-1"), c.content);
    }
}

TEST_F(SettingsStoreCorrupt, SetAsideTakesTheFirstFreeNumber) {
    // The store returned by startProgram is dropped at the end of its statement, which frees the
    // folder for the next call. Each call adds one more set-aside file, and the order of the calls
    // decides the numbers.
    auto openCorrupt = [this](const std::string& content) {
        writeText(file(), content);
        log_.clear();
        startProgram();
        return log_.lines().empty() ? std::string() : log_.lines().back();
    };
    // This pins the parser's full message, where the case table stops at the position. The f could
    // begin "false", so the parser fails only at the second letter: column 2, last read 'fi'.
    EXPECT_EQ(openCorrupt("first"), "warning: settings file unreadable (not valid JSON: parse error at line 1, "
                                    "column 2: syntax error while parsing value - invalid literal; last read: "
                                    "'fi'); kept as settings.json.corrupt-1");
    EXPECT_EQ(openCorrupt("[2]"), "warning: settings file unreadable (top level is not an object); kept as "
                                  "settings.json.corrupt-2");
    fs::remove(dir_ / "settings.json.corrupt-1");
    EXPECT_EQ(openCorrupt("[3]"), "warning: settings file unreadable (top level is not an object); kept as "
                                  "settings.json.corrupt-1");  // the gap is reused
    EXPECT_EQ(openCorrupt("[4]"), "warning: settings file unreadable (top level is not an object); kept as "
                                  "settings.json.corrupt-3");  // -1 and -2 are taken
    // Files set aside earlier are not overwritten: number 2 still has its own content, and number
    // 1 holds the third file after its first holder was removed.
    EXPECT_EQ(readText(dir_ / "settings.json.corrupt-2"), "[2]");
    EXPECT_EQ(readText(dir_ / "settings.json.corrupt-1"), "[3]");
}

TEST_F(SettingsStoreCorrupt, UnreadableSettingsFileIsSetAside) {
    fs::create_directory(file());  // exists, but cannot be read as a file
    auto store = startProgram();
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0],
              "warning: settings file unreadable (not a regular file); kept as settings.json.corrupt-1");
    // The directory itself is moved to the new name, which leaves settings.json free for the
    // regular file that the flush below creates.
    EXPECT_TRUE(fs::is_directory(dir_ / "settings.json.corrupt-1"));
    store->setInt("level", 1);
    store->flush();
    EXPECT_EQ(onDisk().ints.at("level"), 1);
}

// ---------------------------------------------------------------- crash between write and rename

using SettingsStoreCrash = SettingsStoreTest;

TEST_F(SettingsStoreCrash, StrayTempFileBesideAGoodFileIsIgnoredAndCleanedUp) {
    // Both strays say 9 where the good file says 4, so reading 9 would show that a temporary file
    // had been used.
    const std::vector<std::string> strayContents = {
        R"({"ints": {"level": 9)",                      // cut off mid-write
        R"({"ints": {"level": 9}, "floats": {}})" "\n",  // complete, but never renamed into place
    };
    for (const auto& stray : strayContents) {
        SCOPED_TRACE(stray);
        {
            auto store = startProgram();
            store->setInt("level", 4);
            store->flush();
        }
        // The stray is written after the first store has ended, so it is the next open that finds
        // it and has to remove it.
        writeText(dir_ / "settings.json.tmp", stray);
        log_.clear();

        auto store = startProgram();
        EXPECT_EQ(store->getInt("level", 0), 4);
        EXPECT_TRUE(log_.lines().empty());
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"settings.json", "settings.lock"}));
        EXPECT_EQ(SettingsStore::readFile(file())->ints.at("level"), 4);
    }
}

TEST_F(SettingsStoreCrash, StrayTempFileWithoutASettingsFileGivesAnEmptyStore) {
    // The stray is complete and valid, yet it is not promoted to settings.json: content counts
    // only once it has been renamed into place.
    writeText(dir_ / "settings.json.tmp", R"({"ints": {"level": 9}})");
    auto store = startProgram();
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"settings.lock"});
}

// ---------------------------------------------------------------- two games on one folder

// Runs body in a child process (another game); returns its exit code, or -1 if it did not exit.
int inOtherProcess(const std::function<int()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // _exit leaves without running the destructors or exit handlers copied from the parent, so the
    // child cannot tear down the test's own objects. Objects local to body are destroyed normally
    // when it returns. Test macros failing in a child would not reach the parent, so bodies report
    // by number.
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

using SettingsStoreTwoGames = SettingsStoreTest;

TEST_F(SettingsStoreTwoGames, ASecondGameReadsTheSettingsButKeepsNoneAndTouchesNoTempFile) {
    GW_NEEDS_PROCESSES();
    auto first = startProgram();
    first->setInt("level", 4);
    first->flush();
    // The name carries the id of this process, which is still running, so the second game must not
    // treat the file as a leftover.
    const fs::path ownTemp = dir_ / ("settings.json.tmp." + std::to_string(::getpid()) + ".99");
    writeText(ownTemp, "{");  // as if the first game were writing right now

    const std::string expected = "warning: settings folder '" + dir_.string() + "' is in use by another game (process " +
                                 std::to_string(::getpid()) + ")";
    const int second = inOtherProcess([&] {
        Log log;
        SettingsStore store(log);
        if (store.open(dir_)) return 1;                            // refused to share the folder
        if (log.lines() != std::vector<std::string>{expected}) return 2;  // with one clear line
        // substr(9) cuts off "warning: ", as the notice carries the same text without the level.
        if (store.notice() != "progress is not being kept: " + expected.substr(9)) return 3;
        if (store.getInt("level", 0) != 4) return 4;               // but the progress is shown
        // The value is set and flushed without effect on the file: the parent must still find 4
        // there afterwards.
        store.setInt("level", 9);
        store.flush();
        return fs::exists(ownTemp) ? 0 : 5;
    });
    // A number from 1 to 5 names the step that failed in the child; -1 means it did not exit
    // normally.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(onDisk().ints.at("level"), 4);

    first.reset();  // the first game ends: the folder is free for the next start
    // The lock file stays behind with the old process id after the folder is released, so its
    // presence alone does not mean that the folder is in use.
    EXPECT_EQ(readText(dir_ / "settings.lock"), std::to_string(::getpid()) + "\n");  // it was the holder
    log_.clear();
    EXPECT_EQ(inOtherProcess([&] {
        Log log;
        SettingsStore store(log);
        if (!store.open(dir_) || !log.lines().empty()) return 1;
        store.setInt("level", 5);
        store.flush();
        return store.hasUnflushedChanges() ? 2 : 0;
    }), 0);
    EXPECT_EQ(onDisk().ints.at("level"), 5);
    EXPECT_FALSE(fs::exists(ownTemp));  // cleared by the start that held the folder
}

TEST_F(SettingsStoreTwoGames, TheLockOfAGameThatDiedIsTakenOver) {
    GW_NEEDS_PROCESSES();
    // A child that exits at once and is waited for provides the id of a process that did exist and
    // has ended.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    writeText(dir_ / "settings.lock", std::to_string(dead) + "\n");
    writeText(file(), R"({"ints": {"level": 3}})");

    auto store = startProgram();
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(store->getInt("level", 0), 3);
    // Taking over rewrites the file, so that a later refusal names the present holder and not the
    // dead one.
    EXPECT_EQ(readText(dir_ / "settings.lock"), std::to_string(::getpid()) + "\n");
    store->setInt("level", 4);
    store->flush();
    EXPECT_EQ(onDisk().ints.at("level"), 4);
}

TEST_F(SettingsStoreTwoGames, AGameKilledWhileHoldingTheFolderLeavesItFree) {
    GW_NEEDS_PROCESSES();
    // The child sends one byte after it has opened the store. Without waiting for it, the parent
    // might open the folder first and find it free.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t holder = ::fork();
    if (holder == 0) {
        Log log;
        SettingsStore store(log);
        store.open(dir_);
        (void)!::write(ready[1], "x", 1);
        // The child stays here with the store open until it is killed, so no destructor runs and
        // nothing releases the folder in an orderly way.
        for (;;) ::pause();
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    {
        SettingsStore blocked(log_);
        EXPECT_FALSE(blocked.open(dir_));
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The refused store above left its warning in the shared log. The child has been waited for by
    // now, so the system has closed whatever it held open.
    log_.clear();
    auto store = startProgram();
    // front() is evaluated only when the expectation fails, that is when there is a line to show.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

// ---------------------------------------------------------------- the folder

using SettingsStoreFolder = SettingsStoreTest;

TEST_F(SettingsStoreFolder, MissingFoldersAreCreated) {
    // Two levels are missing, so creating just the last folder would not be enough.
    const fs::path nested = dir_ / "a" / "b";
    SettingsStore store(log_);
    ASSERT_TRUE(store.open(nested));
    EXPECT_EQ(store.filePath(), nested / "settings.json");
    store.setInt("level", 1);
    store.flush();
    EXPECT_TRUE(fs::is_regular_file(nested / "settings.json"));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreFolder, FolderThatCannotBeCreatedFailsWithOneWarning) {
    writeText(dir_ / "plain-file", "x");
    // The first path cannot be created because its parent is a regular file; the second exists but
    // is not a folder.
    const std::vector<fs::path> unusable = {dir_ / "plain-file" / "data", dir_ / "plain-file"};
    for (const auto& folder : unusable) {
        SCOPED_TRACE(folder.string());
        log_.clear();
        SettingsStore store(log_);
        EXPECT_FALSE(store.open(folder));
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0].rfind("warning: settings folder '" + folder.string() + "' cannot be ", 0), 0u)
            << log_.lines()[0];

        store.setInt("level", 1);  // kept in memory, never written anywhere
        EXPECT_EQ(store.getInt("level", 0), 1);
        // The flush neither writes nor warns again: the change stays pending and the log keeps its
        // single line from open.
        store.flush();
        EXPECT_TRUE(store.hasUnflushedChanges());
        EXPECT_EQ(log_.lines().size(), 1u);
    }
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"plain-file"});
    EXPECT_EQ(readText(dir_ / "plain-file"), "x");
}

// Runs body where the permission bits hold: as the unprivileged user when this is root.
int withoutPrivileges(const std::function<int()>& body) {
    // Permission bits do not hold root back, so as root the folder would stay writable and the
    // test would prove nothing.
    if (::geteuid() != 0) return body();
    return inOtherProcess([&] {
        // The group has to change first, since after setuid the process no longer has the right to
        // change it. 100 lies outside the codes that the body returns.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 100;
        return body();
    });
}

TEST_F(SettingsStoreFolder, AReadOnlyFolderIsReadAndThePlayerToldProgressIsNotKept) {
    GW_NEEDS_PROCESSES();
    writeText(file(), R"({"ints": {"level": 6}})");
    // mkdtemp gives access to the owner alone. Read and search rights for everyone let the
    // unprivileged child reach the file, while nobody gets the right to write.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string warning = "settings folder '" + dir_.string() + "' cannot be written (Permission denied)";
    const int result = withoutPrivileges([&] {
        Log log;
        SettingsStore store(log);
        if (store.open(dir_)) return 1;
        if (log.lines() != std::vector<std::string>{"warning: " + warning}) return 2;
        if (store.notice() != "progress is not being kept: " + warning) return 3;
        if (store.getInt("level", 0) != 6) return 4;
        store.setInt("level", 7);
        store.flush();
        // Still one line after the flush: the warning from open is not followed by another for the
        // write that could not happen.
        return log.lines().size() == 1 ? 0 : 5;
    });
    // The rights come back before the checks, so that the folder can be removed afterwards
    // whatever they find.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(result, 0);
    // Not even a lock file appears, as the folder could not be written.
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"settings.json"});
    EXPECT_EQ(onDisk().ints.at("level"), 6);
}

// ---------------------------------------------------------------- data folder

// Saves and restores the variables the data folder depends on.
class SettingsStoreDataDirectory : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the old values are kept here and put back
    // in TearDown, also when a test fails.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // nullopt records that a variable was not set, so that TearDown removes it again
            // instead of leaving a test's value behind.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name.c_str(), value);
    }
    // The 1 tells setenv to replace a value that is already there.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

    static constexpr const char* kNames[] = {"GROUNDWORK_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SettingsStoreDataDirectory, FirstKnownSourceWins) {
    // The members stand in order of precedence, from the explicit folder down to HOME.
    struct Case {
        std::string explicitDir;
        std::optional<std::string> own, xdg, home;
        std::string expected;
    };
    // An explicit folder and GROUNDWORK_DATA_DIR are taken as they are, while the other two
    // sources get a groundwork folder appended: /xdg becomes /xdg/groundwork. A relative
    // XDG_DATA_HOME is passed over, so "relative/xdg" with /home/u gives
    // /home/u/.local/share/groundwork.
    const std::vector<Case> cases = {
        {"/cli", "/env", "/xdg", "/home/u", "/cli"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", "", "/xdg", "/home/u", "/xdg/groundwork"},
        {"", std::nullopt, "/xdg", "/home/u", "/xdg/groundwork"},
        {"", std::nullopt, "", "/home/u", "/home/u/.local/share/groundwork"},
        {"", std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/groundwork"},
        {"", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/groundwork"},
    };
    for (const auto& c : cases) {
        set("GROUNDWORK_DATA_DIR", c.own);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // All three variables are set or removed for each case, so nothing carries over from the
        // case before.
        EXPECT_EQ(SettingsStore::dataDirectory(c.explicitDir), fs::path(c.expected)) << c.expected;
    }
}

} // namespace
} // namespace gw
