/*
 * Pins down what the device layer answers about the network, web addresses, memory, screen,
 * quality and random seed. The first three tests feed literal text to static functions and compare
 * the answers, so they need no engine. The rest run against a fixture's engine, changing a value
 * through a setter or a console line and reading it back through the device, the engine or the
 * captured log. One of them also reaches outside the process: it puts a fake opener script on PATH
 * and waits for what the script writes.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace eng {
namespace {

// Column titles and tabs as in Linux's /proc/net/route.
const std::string kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string Route(const std::string& iface, const std::string& dest, const std::string& flags,
                  const std::string& mask, const std::string& metric = "0") {
    return iface + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t" + metric + "\t" + mask + "\t0\t0\t0\n";
}

TEST(DeviceTest, ReachabilityFromRouteTables) {
    using R = NetworkReachability;
    const std::string subnet = Route("eth0", "000200C0", "0001", "00FFFFFF");
    struct Case {
        const char* what;
        std::string routes;
        R expected;
    };
    // A default route has both destination and mask zero and must be up: flags 0003 and 0001 pass,
    // while 0002 has the gateway bit alone and does not. The interface name then picks the kind of
    // network. The damaged rows cover spaces in place of tabs with fields missing, and flags that
    // are not hex; neither may count as a route.
    const Case cases[] = {
        {"ethernet default", kHeader + Route("eth0", "00000000", "0003", "00000000") + subnet,
         R::LocalNetwork},
        {"wifi default", kHeader + Route("wlan0", "00000000", "0003", "00000000"), R::LocalNetwork},
        {"predictable wifi name", kHeader + Route("wlp2s0", "00000000", "0003", "00000000"), R::LocalNetwork},
        {"phone data", kHeader + Route("rmnet_data0", "00000000", "0003", "00000000"), R::CarrierData},
        {"dial-up", kHeader + Route("ppp0", "00000000", "0001", "00000000"), R::CarrierData},
        {"modem", kHeader + Route("wwan0", "00000000", "0003", "00000000"), R::CarrierData},
        {"wifi beats data, either order",
         kHeader + Route("rmnet0", "00000000", "0003", "00000000") +
             Route("wlan0", "00000000", "0003", "00000000"),
         R::LocalNetwork},
        {"subnet only, no default", kHeader + subnet, R::NotReachable},
        {"default route down", kHeader + Route("wlan0", "00000000", "0002", "00000000"), R::NotReachable},
        {"default route with a mask is not default", kHeader + Route("eth0", "00000000", "0003", "000000FF"),
         R::NotReachable},
        {"loopback", kHeader + Route("lo", "00000000", "0003", "00000000"), R::NotReachable},
        {"header only", kHeader, R::NotReachable},
        {"empty", "", R::NotReachable},
        {"damaged lines", kHeader + "eth0 00000000\n" + "wlan0\t00000000\tzz\tXYZ\t0\t0\t0\t00000000\n",
         R::NotReachable},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::ReachabilityFromRoutes(c.routes), c.expected) << c.what;
}

// CheckURL gives an empty string for an address it accepts and a reason otherwise. The refused
// list checks that there is a reason, not which one.
TEST(DeviceTest, UrlCheckRefusesAnythingButPlainWebAddresses) {
    const char* accepted[] = {
        "https://play.example.com/store/apps/details?id=com.example.escape.premium", "http://example.com",
        "HTTPS://Example.com/a#b",
        "https://example.com/$(reboot);rm&x=1",  // harmless: no shell ever sees it
    };
    for (const char* a : accepted) EXPECT_EQ(Device::CheckURL(a), "") << a;
    // The address with a zero byte is built with an explicit length, 20 characters of prefix plus
    // the zero and the x, because a plain literal would end at the zero.
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/x",
        "market://details?id=x",
        "https://example.com/a b",
        "https://example.com/\nxdg-open file:///",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\"",
        "https://example.com/'",
        "https://example.com/`id`",
        "https://example.com/\\x",
        "https://example.com/<script>",
        "https://example.com/caf\xc3\xa9",
        "",
        "https://",
        "https:///path",
        " https://example.com",
        "https://example.com/\x7f",
        "https://example.com/" + std::string(3000, 'a'),
    };
    for (const std::string& r : refused) EXPECT_NE(Device::CheckURL(r), "") << r;
}

// A relative link replaces what follows the last slash of the base's path, once query and fragment
// are gone: /house/ keeps house, /house loses it. A leading slash starts again from the host, and
// a link with its own scheme comes back unchanged.
TEST(DeviceTest, ThePagesOwnLinksResolveAgainstWhereItIsServed) {
    struct Case {
        const char* base;
        const char* link;
        const char* want;
    } cases[] = {
        {"http://127.0.0.1:8080/index.html?arg=--fresh-prefs#x", "premium/",
         "http://127.0.0.1:8080/premium/"},
        {"https://games.example.com/house/", "premium/", "https://games.example.com/house/premium/"},
        {"https://games.example.com/house", "premium/", "https://games.example.com/premium/"},
        {"https://games.example.com", "premium/", "https://games.example.com/premium/"},
        {"https://games.example.com/a/b/index.html", "/premium/", "https://games.example.com/premium/"},
        {"https://games.example.com/house/", "https://store.example.com/p?id=1",
         "https://store.example.com/p?id=1"},
        {"", "premium/", "premium/"},  // no page: refused by the check, as before
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::ResolveURL(c.base, c.link), c.want) << c.base << " + " << c.link;
}

// GoogleTest builds a new fixture for each test, so overrides set on one device do not reach the
// next. h must stay declared before dev, whose initializer reads the engine out of it.
struct DeviceHarness : ::testing::Test {
    test::Harness h;
    Device& dev = *h.engine->Get<Device>();
    // Joins the words with single spaces and quotes nothing. An empty result means the command was
    // accepted.
    std::string Command(const std::string& verb, const std::vector<std::string>& args) {
        std::string line = verb;
        for (const std::string& a : args) line += " " + a;
        return test::RunLine(*h.engine, line);
    }
};

TEST_F(DeviceHarness, HeadlessOpenUrlOnlyLogsAcceptedAddresses) {
    ASSERT_TRUE(dev.headless());
    EXPECT_TRUE(dev.OpenURL("https://example.com/premium"));
    EXPECT_TRUE(h.logs->Contains(LogLevel::Info, "OpenURL: https://example.com/premium"));

    EXPECT_FALSE(dev.OpenURL("https://example.com/\nfile:///etc"));
    EXPECT_FALSE(dev.OpenURL("file:///etc/passwd"));
    // A single entry shows that both refused addresses were also kept out of the record.
    EXPECT_EQ(dev.openedURLs(), std::vector<std::string>{"https://example.com/premium"});
    // The refusal is logged on one line, the control character escaped.
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning,
                                 "OpenURL refused (control character in the address): "
                                 "https://example.com/\\x0afile:///etc"));
}

TEST_F(DeviceHarness, OpenUrlStartsTheOpenerWithoutAShell) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "fake-opener";
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt";
    // An answer left by an earlier run would end the wait below too soon.
    fs::remove(out);
    {
        // The inner block closes the stream before the script is started: until then its text may
        // be unwritten, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$HE_FAKE_OPENER_OUT\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("HE_FAKE_OPENER_OUT", out.c_str(), 1);

    dev.SetHeadless(false);
    // A shell would split this at the semicolon and the ampersand and expand the rest; an argument
    // count of 1 and the unchanged text show that none did.
    const std::string url = "https://example.com/a;touch$IFS/tmp/x&b=$(id)";
    const bool opened = dev.OpenURL(url);
    // Put back before the assertion, which leaves the test at once when it fails and would keep
    // the fake opener on PATH.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    // The opener runs on its own, detached from the game: its answer is waited for.
    std::string got;
    // Polls for about 5 seconds, 500 rounds of 10 ms. Two newlines mark a complete answer; a file
    // that does not exist yet reads as empty.
    for (int i = 0; i < 500 && std::count(got.begin(), got.end(), '\n') < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        got.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(got, "1\n" + url + "\n");
}

TEST_F(DeviceHarness, MemoryIsSimulatedReadOrOverridden) {
    EXPECT_EQ(dev.systemMemoryMB(), Device::kSimulatedMemoryMB);
    EXPECT_EQ(Command("memory", {"2048"}), "");
    EXPECT_EQ(dev.systemMemoryMB(), 2048);
    // Zero withdraws the override instead of setting a size of 0 MB.
    dev.SetSystemMemoryMB(0);
    EXPECT_EQ(dev.systemMemoryMB(), Device::kSimulatedMemoryMB);
    EXPECT_NE(Command("memory", {"-5"}), "");
    EXPECT_NE(Command("memory", {"lots"}), "");
}

TEST_F(DeviceHarness, ReachabilityIsSimulatedUntilOverridden) {
    using R = NetworkReachability;
    EXPECT_EQ(dev.internetReachability(), R::LocalNetwork);
    // Only the first element spells out std::pair: the list's element type is deduced from it, and
    // the other braces convert to that type.
    for (auto [word, r] :
         {std::pair{"off", R::NotReachable}, {"carrier", R::CarrierData}, {"local", R::LocalNetwork}}) {
        EXPECT_EQ(Command("net", {word}), "");
        EXPECT_EQ(dev.internetReachability(), r) << word;
    }
    EXPECT_NE(Command("net", {"wifi"}), "");
    EXPECT_NE(Command("net", {}), "");
}

TEST_F(DeviceHarness, QualityLevelsAndResolution) {
    ASSERT_EQ(Device::QualityLevels().size(), 3u);
    EXPECT_EQ(Device::QualityLevels()[1].name, "Low");
    // Ends on level 0, the value the refused levels below must leave in place.
    for (int level : {2, 1, 0}) {
        dev.SetQualityLevel(level);
        EXPECT_EQ(dev.qualityLevel(), level);
    }
    // A level past the end is refused, not clamped: 3 would otherwise become 2.
    for (int bad : {-1, 3}) {
        dev.SetQualityLevel(bad);
        EXPECT_EQ(dev.qualityLevel(), 0);
    }
    EXPECT_EQ(h.logs->Count("SetQualityLevel: no quality level"), 2);

    EXPECT_EQ(Command("resolution", {"1080", "2400"}), "");
    EXPECT_EQ(h.engine->screen.nativeWidth, 1080);
    EXPECT_EQ(dev.screenHeight(), 2400);
    // The command above sets the native size, while SetResolution changes the current one and
    // leaves the native width at 1080.
    dev.SetResolution(810, 1800, true);
    EXPECT_EQ(dev.screenWidth(), 810);
    EXPECT_EQ(dev.screenHeight(), 1800);
    EXPECT_TRUE(dev.fullScreen());
    EXPECT_EQ(h.engine->screen.nativeWidth, 1080);
    dev.SetResolution(0, 1800, false);
    EXPECT_EQ(dev.screenWidth(), 810);
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning, "SetResolution: bad size 0 x 1800"));
    EXPECT_NE(Command("resolution", {"1080"}), "");
}

TEST_F(DeviceHarness, SeedRepeatsRandomChoicesAndQuitStopsTheEngine) {
    // A new distribution per call leaves the engine's rng as the only carried state, and braces
    // evaluate left to right, so equal seeds give equal triples. Triples are compared with each
    // other, not with fixed numbers, since the standard leaves the distribution's algorithm to the
    // library.
    auto draws = [&] {
        std::uniform_int_distribution<int> d(0, 1000000);
        return std::vector<int>{d(h.engine->rng), d(h.engine->rng), d(h.engine->rng)};
    };
    EXPECT_EQ(Command("seed", {"7"}), "");
    const auto first = draws();
    dev.SetSeed(7);
    EXPECT_EQ(draws(), first);
    dev.SetSeed(8);
    EXPECT_NE(draws(), first);
    EXPECT_NE(Command("seed", {"-1"}), "");

    EXPECT_FALSE(h.engine->quitRequested());
    dev.Quit();
    EXPECT_TRUE(h.engine->quitRequested());
}

}  // namespace
}  // namespace eng
