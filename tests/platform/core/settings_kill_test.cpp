// An abrupt end during a flush loses no acknowledged value and leaves no corrupt file.
//
// A child process (the game) flushes an increasing counter as fast as it can and, after each
// flush returns, acknowledges the value through a pipe. The parent kills it with SIGKILL at a
// random moment, then reads the file as the next program start would: it must be readable,
// never set aside, and hold the last acknowledged value or the one whose flush was under way.
//
// The test run does a short round. A longer run, and one on another file system:
//   GW_KILL_TEST_KILLS=1000 build/release/gw_tests --gtest_filter='SettingsStoreKill.*'
//   GW_KILL_TEST_KILLS=1000 GW_KILL_TEST_DIR=/dev/shm build/release/gw_tests --gtest_filter='SettingsStoreKill.*'
#include "platform/core/settings_store.h"
#include "support/processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace gw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// The game: opens the store, then counts up from the stored value, one flush per value.
[[noreturn]] void flushCounterForever(const fs::path& dir, int ackFd) {
    Log log;
    SettingsStore store(log);
    if (!store.open(dir)) ::_exit(3);
    for (int value = store.getInt("counter", 0) + 1;; ++value) {
        store.setInt("counter", value);
        store.flush();
        if (store.hasUnflushedChanges()) ::_exit(4);
        if (::write(ackFd, &value, sizeof value) != sizeof value) ::_exit(5);
    }
}

class SettingsStoreKill : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("GW_KILL_TEST_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "gw-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

TEST_F(SettingsStoreKill, KillsAtRandomMomentsLoseNoAcknowledgedValueAndCorruptNothing) {
    GW_NEEDS_PROCESSES();
    const int kills = fromEnvironment("GW_KILL_TEST_KILLS", 60);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifeMicros(0, 40000);   // kills land anywhere from open() on

    int acknowledged = 0;        // highest value any child acknowledged
    long acknowledgedFlushes = 0;
    for (int round = 0; round < kills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            flushCounterForever(dir_, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        auto readAcks = [&](int timeoutMs) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            int values[256];
            const ssize_t got = ::read(pipeFds[0], values, sizeof values);
            if (got <= 0) return false;
            for (ssize_t i = 0; i < got / static_cast<ssize_t>(sizeof(int)); ++i) {
                ++acknowledgedFlushes;
                acknowledged = std::max(acknowledged, values[i]);
            }
            return true;
        };
        const auto killAt = Clock::now() + std::chrono::microseconds(lifeMicros(random));
        while (Clock::now() < killAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
            readAcks(static_cast<int>(std::max<long long>(left, 0)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        while (readAcks(0)) {}
        ::close(pipeFds[0]);

        std::string error;
        const auto snapshot = SettingsStore::readFile(dir_ / "settings.json", &error);
        ASSERT_TRUE(snapshot) << "after kill " << round << ": " << error;
        const int stored = snapshot->ints.count("counter") ? snapshot->ints.at("counter") : 0;
        ASSERT_GE(stored, acknowledged) << "after kill " << round << ": an acknowledged value was lost";
        ASSERT_LE(stored, acknowledged + 1) << "after kill " << round;
        acknowledged = stored;   // the next child counts on from what is stored
    }
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().rfind("settings.json.corrupt", 0), std::string::npos);
    std::cout << "[ figures  ] " << kills << " kills, " << acknowledgedFlushes << " acknowledged flushes, final value "
              << acknowledged << " (" << dir_.parent_path().string() << ")\n";
    RecordProperty("kills", kills);
    RecordProperty("acknowledgedFlushes", static_cast<int>(acknowledgedFlushes));
}

} // namespace
} // namespace gw
