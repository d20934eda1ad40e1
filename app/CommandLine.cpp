/*
 * Turns the argument list into a Config with CLI11 and supplies the Main overloads that use this
 * parser. Options are bound to fields of the caller's Config, so parsing writes into it directly,
 * and a field whose option is absent keeps its default. The scene and the window size go through
 * local strings first, because their text has to be taken apart after the parse. The result is -1
 * to go on or an exit code, which Main in app/App.cpp returns at once.
 */
#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "BuildSettings.h"

#include "app/App.h"

namespace app {

namespace {

// The whole text must be a finite number: "0.5s", "nan" and "inf" are mistakes.
CLI::Validator Finite(float lo, float hi, bool loIncluded) {
    // The bounds are captured by value because the validator runs during the parse, after this
    // function has returned. An empty string means the text passed; other text is the error
    // message.
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            size_t used = 0;
            float f = 0;
            try {
                f = std::stof(v, &used);
            } catch (const std::exception&) {
                return "not a number: " + v;
            }
            // With the --dt bounds, 0 excluded to 1, "0" fails because 0 > 0 is false, while "1"
            // passes. For "0.5s" stof stops after 3 of 4 characters, so used differs from the
            // length.
            const bool above = loIncluded ? f >= lo : f > lo;
            if (used != v.size() || !std::isfinite(f) || !above || f > hi)
                return "not a number " + std::string(loIncluded ? "from " : "above ") +
                       fmt::format("{}", lo) + " to " + fmt::format("{}", hi) + ": " + v;
            return {};
        },
        "");
}

// A whole number from lo to hi, all of the text: "5x" and "1.9" are mistakes.
bool Whole(const std::string& v, int lo, int hi, int& out) {
    size_t used = 0;
    long n = 0;
    try {
        n = std::stol(v, &used);
    } catch (const std::exception&) {
        return false;
    }
    // The range is tested on the long, so the cast below cannot change the value. On failure out
    // stays untouched.
    if (used != v.size() || n < lo || n > hi) return false;
    out = static_cast<int>(n);
    return true;
}

CLI::Validator Count() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            // n is thrown away: CLI11 converts the text into the bound int itself once the check
            // passes. Zero is refused, so a benchFrames of 0, which means no timing, comes from
            // leaving the option out.
            int n = 0;
            return Whole(v, 1, 1000000, n) ? "" : "not a whole number from 1 to 1000000: " + v;
        },
        "");
}

}  // namespace

int ParseCommandLine(int argc, char** argv, Config& c) {
    CLI::App cli;
    cli.name("house-escape");
    cli.get_formatter()->label("Usage", "usage");
    cli.get_formatter()->column_width(26);
    // As before: an option given twice takes its last value.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.footer(
        "Without --headless the game opens a window where a display exists and falls back to the headless\n"
        "runner where none does. Exit codes: 0 it ran to its end, 1 a script line failed, 2 a bad argument,\n"
        "script or scene.");
    std::string scene, size;
    cli.add_flag("--headless", c.headless, "play without a window, driven by the script, printing the log");
    cli.add_option("--script", c.script, "the scenario script to play first")->type_name("FILE");
    cli.add_option("--scene", scene, "the scene to start with: its number (0-1000) or a scene file")
        ->type_name("N|FILE")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // A leading digit or minus makes the text a number: "12" passes, "-5" and
                // "12.json" are refused. A scene file whose name starts with a digit needs a path
                // in front, such as "./12.json".
                int n = 0;
                if (v.empty()) return "empty";
                const bool number = std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-';
                return !number || Whole(v, 0, 1000, n) ? "" : "not a scene number from 0 to 1000: " + v;
            },
            ""));
    cli.add_option("--prefs", c.prefs, "the preference store (headless default: in memory)")
        ->type_name("FILE");
    cli.add_flag("--fresh-prefs", c.freshPrefs, "start from an empty preference store");
    // Zero is allowed and adds nothing: RunHeadless plays on only for a value above 0, so it acts
    // like the default of -1.
    cli.add_option("--seconds", c.seconds, "headless: seconds more to play after the script")
        ->type_name("S")
        ->check(Finite(0, 86400, true));
    cli.add_option("--dt", c.dt, "the headless frame step in seconds (default 1/60)")
        ->type_name("SECONDS")
        ->check(Finite(0, 1, false));
    cli.add_option("--dump-state", c.dumpState, "write every object's state as JSON at the end")
        ->type_name("FILE");
    cli.add_flag("--quiet", c.quiet, "do not print the log");
    cli.add_option("--screenshot", c.screenshot, "write the picture after the script and --frames frames")
        ->type_name("FILE.png");
    cli.add_option("--frames", c.frames, "frames to play before the screenshot (default 60)")
        ->type_name("N")
        ->check(Count());
    cli.add_option("--size", size, "the window's size (default 1280x720)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // The first x splits the text. "1280x720x2" leaves "720x2" as the height, which
                // Whole refuses because digits must fill the whole text.
                const auto x = v.find('x');
                int n = 0;
                if (x == std::string::npos || !Whole(v.substr(0, x), 16, 16384, n) ||
                    !Whole(v.substr(x + 1), 16, 16384, n))
                    return "not WIDTHxHEIGHT, each from 16 to 16384: " + v;
                return {};
            },
            ""));
    cli.add_flag("--fullscreen", c.fullScreen, "fill the screen");
    cli.add_option("--bench-frames", c.benchFrames, "time N frames after the script and print percentiles")
        ->type_name("N")
        ->check(Count());
    cli.add_option("--draw-every", c.drawEvery, "while the script plays, draw one frame in N")
        ->type_name("N")
        ->check(Count());
    cli.add_flag("--dev-overlay", c.devOverlay, "start with the developer overlay (F3) open");
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
    // would end as an error with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\nRun with --help for the options.\n", e.what());
        return 2;
    }
    // The validators have passed these texts, so the results of Whole need no test. An empty
    // string here means the option was not given, and the defaults stay.
    if (!scene.empty()) {
        if (std::isdigit(static_cast<unsigned char>(scene[0])))
            Whole(scene, 0, 1000, c.scene);
        else
            c.sceneFile = scene;
    }
    if (!size.empty()) {
        const auto x = size.find('x');
        Whole(size.substr(0, x), 16, 16384, c.width);
        Whole(size.substr(x + 1), 16, 16384, c.height);
    }
    return -1;
}

int Main(int argc, char** argv, bool premium) {
    return Main(argc, argv, Build{premium, false, HE_STORE_URL});
}

// The parser is handed over as a function pointer, which keeps CLI11 out of app/App.cpp.
int Main(int argc, char** argv, const Build& build) {
    return Main(argc, argv, build, ParseCommandLine);
}

}  // namespace app
