#pragma once

#include "app/Config.h"

namespace app {

/// Reads the command line and runs the windowed game or the headless scenario runner. Exit codes: 0 the
/// run ended well (or the usage was asked for, and printed), 1 a script line failed, 2 a bad argument,
/// script or scene.
int Main(int argc, char** argv, const Build& build);
/// Reads the arguments into the configuration: -1 to go on, else the exit code to end with.
using ArgumentParser = int (*)(int argc, char** argv, Config& config);
int Main(int argc, char** argv, const Build& build, ArgumentParser parse);
/// The desktop's own build of that edition.
int Main(int argc, char** argv, bool premiumEdition);

/// Reads the command line into `config` (whose build is kept). Returns -1 to run it, else the exit code
/// to end with: 0 after printing the usage for --help, 2 after saying what is wrong.
int ParseCommandLine(int argc, char** argv, Config& config);
/// The page's few switches, without the command line's library (app/CommandLine.cpp).
int ParsePageArguments(int argc, char** argv, Config& config);

}  // namespace app
