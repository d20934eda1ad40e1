#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/prefs/PrefStore.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 8;

std::string Key(int i) {
    return "key" + std::to_string(i);
}

// The text's length changes with the generation, so a file cut short or spliced from two writes cannot
// pass for a whole state.
std::string TextOf(int gen) {
    return std::string(50 + static_cast<size_t>(gen * 397 % 4000), static_cast<char>('a' + gen % 26));
}

/// Puts every key of the store at generation `gen`.
void SetState(PrefStore& store, int gen) {
    for (int i = 0; i < kKeys; ++i) store.SetInt(Key(i), gen * kKeys + i);
    store.SetFloat("half", static_cast<float>(gen) * 0.5f);
    store.SetString("text", TextOf(gen));
}

/// The generation the store at `path` holds as one whole state, or -1 with `why` filled.
int ReadState(const std::string& path, std::string& why) {
    Log log;
    LogCapture capture(log);
    PrefStore store(path);
    if (!store.Load(&log)) {
        why = "the store did not load cleanly: " + (capture.Lines().empty() ? "" : capture.Lines()[0].text);
        return -1;
    }
    if (!store.HasKey(Key(0))) {
        why = "the store is empty";
        return -1;
    }
    const int gen = store.GetInt(Key(0)) / kKeys;
    for (int i = 0; i < kKeys; ++i)
        if (store.GetInt(Key(i)) != gen * kKeys + i) {
            why = Key(i) + " belongs to another generation than " + Key(0);
            return -1;
        }
    if (store.GetFloat("half") != static_cast<float>(gen) * 0.5f || store.GetString("text") != TextOf(gen)) {
        why = "the float or the text belongs to another generation";
        return -1;
    }
    if (store.ToJson().size() != kKeys + 2) {
        why = "the store has extra keys";
        return -1;
    }
    return gen;
}

/// Loads the store, says which generation it found, then writes one new generation after another and
/// reports each after its Flush returned, until it is killed.
[[noreturn]] void WriterChild(const std::string& path, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    PrefStore store(path);
    store.Load(nullptr);
    int gen = store.GetInt(Key(0)) / kKeys;
    if (::write(reportFd, &gen, sizeof gen) != sizeof gen) ::_exit(2);
    for (;;) {
        SetState(store, ++gen);
        if (!store.Flush()) ::_exit(3);
        if (::write(reportFd, &gen, sizeof gen) != sizeof gen) ::_exit(4);
    }
}

unsigned SeedFromEnvironment() {
    if (const char* s = std::getenv("HE_PREF_CRASH_SEED"))
        return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
    return static_cast<unsigned>(std::random_device{}());
}

class PrefCrash : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("house-escape-crash-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.json").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    std::string path_;
};

// Kills a writer at random moments; each time the store must read as the generation the writer last
// reported or the one it was writing, whole, with nothing set aside as damaged.
TEST_F(PrefCrash, KilledWriterLeavesTheOldOrTheNewStateWhole) {
    const unsigned seed = SeedFromEnvironment();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with HE_PREF_CRASH_SEED=" + std::to_string(seed) +
                 ")");
    std::mt19937 rng(seed);

    {
        PrefStore first(path_);
        first.Load(nullptr);
        SetState(first, 0);
        ASSERT_TRUE(first.Flush());
    }
    // A few writes tell how long one takes here, so the kills spread over the first writes of a child.
    auto t0 = std::chrono::steady_clock::now();
    {
        PrefStore probe(path_);
        probe.Load(nullptr);
        for (int g = 1; g <= 5; ++g) {
            SetState(probe, g);
            ASSERT_TRUE(probe.Flush());
        }
        SetState(probe, 0);
        ASSERT_TRUE(probe.Flush());
    }
    const auto oneWrite = (std::chrono::steady_clock::now() - t0) / 6;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * 3);
    std::uniform_int_distribution<long> delayUs(0, std::clamp<long>(span.count(), 200, 3000));

    int expected = 0;  // the generation the store held when the round began
    int midWrite = 0, afterRename = 0, nothingWritten = 0;
#ifdef __SANITIZE_ADDRESS__
    const int kRounds = 200;  // forking the sanitized process costs about 20 ms a round
#else
    const int kRounds = 300;
#endif
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriterChild(path_, fds[1]);
        }
        ::close(fds[1]);

        // The kill lands after the child has loaded, somewhere in its writes.
        pollfd p{fds[0], POLLIN, 0};
        int found = -1;
        const bool ready = ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &found, sizeof found) == sizeof found;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int reported = found, next = 0;
        while (::read(fds[0], &next, sizeof next) == sizeof next) reported = next;
        ::close(fds[0]);

        ASSERT_TRUE(ready) << "the writer never reported the state it loaded";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (a failed write), status " << status;
        ASSERT_EQ(found, expected) << "the writer loaded another state than the last one on disk";

        std::string why;
        const int gen = ReadState(path_, why);
        ASSERT_NE(gen, -1) << why;
        ASSERT_TRUE(gen == reported || gen == reported + 1)
            << "read generation " << gen << ", the writer had finished " << reported;
        ASSERT_FALSE(fs::exists(path_ + ".damaged"));

        if (fs::exists(path_ + ".tmp")) ++midWrite;
        if (gen == reported + 1) ++afterRename;
        if (gen == expected) ++nothingWritten;
        expected = gen;
    }
    // Proof that the kills met writes in progress, not only a writer between writes.
    EXPECT_GT(midWrite, 0);
    RecordProperty("killsDuringAWrite", midWrite);
    RecordProperty("killsAfterRenameBeforeReport", afterRename);
    RecordProperty("killsBeforeAnyNewState", nothingWritten);
}

// Two games saving the same store at once: every save succeeds and the file always reads whole.
TEST_F(PrefCrash, TwoWritersAtOnceBothSaveAndTheStoreStaysWhole) {
    constexpr int kSaves = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            PrefStore store(path_);
            for (int i = 0; i < kSaves; ++i) {
                SetState(store, (w + 1) * 1000 + i);
                if (!store.Flush()) ::_exit(3);
            }
            ::_exit(0);
        }
    }
    std::string why;
    int reads = 0;
    for (int alive = 2; alive > 0;) {
        for (pid_t& p : writers) {
            int status = 0;
            if (p <= 0 || ::waitpid(p, &status, WNOHANG) != p) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
            p = 0;
            --alive;
        }
        if (fs::exists(path_)) {
            ASSERT_NE(ReadState(path_, why), -1) << why;
            ++reads;
        }
    }
    const int last = ReadState(path_, why);
    EXPECT_TRUE(last == 1000 + kSaves - 1 || last == 2000 + kSaves - 1) << last << " " << why;
    RecordProperty("readsWhileWriting", reads);
}

}  // namespace
}  // namespace eng
