#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Log.h"

using namespace eng;

// stdout under a test runner is a pipe or a file, so it is block-buffered, as it is for a tester who sends
// the game's output to a file: a line must reach the pipe before anything else is written or flushed.
TEST(Log, StdoutSinkDeliversEachLineWhileTheProcessRuns) {
    std::fflush(stdout);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(fds[1], STDOUT_FILENO), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);

    Log log;
    log.SetClock([] { return 12L; }, [] { return 0.5; });
    const int id = log.AddStdoutSink();
    log.Info("Player picked up Key");
    char buf[256] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    log.RemoveSink(id);
    log.Info("not printed");

    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fds[1]);
    char rest[256] = {};
    const ssize_t more = read(fds[0], rest, sizeof rest - 1);
    close(fds[0]);

    ASSERT_GT(n, 0) << "the line stayed in stdout's buffer";
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "[INFO f=12 t=0.500] Player picked up Key\n");
    EXPECT_LE(more, 0) << "a removed sink still printed: " << rest;
}

// A runner's script keeps its capture in its own object, which a bench or a tool may end after the engine
// that owns the log; the capture must then let go without touching the dead log, and keep what it has.
TEST(Log, CaptureOutlivesItsLog) {
    auto log = std::make_unique<Log>();
    auto capture = std::make_unique<LogCapture>(*log);
    auto early = std::make_unique<LogCapture>(*log);
    log->Info("Gameplay loaded");
    early.reset();
    log->Info("after the first capture went");
    log.reset();
    EXPECT_TRUE(capture->Contains("Gameplay loaded"));
    EXPECT_EQ(capture->Lines().size(), 2u);
    capture.reset();
}
