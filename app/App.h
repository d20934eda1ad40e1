#pragma once

namespace app {

/// Parses the command line and runs the windowed game or the headless scenario runner.
int Main(int argc, char** argv, bool premiumEdition);

}  // namespace app
