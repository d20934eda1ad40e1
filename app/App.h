#pragma once
#include <string>

namespace app {

/// What the program was built as.
struct Build {
    bool premium = false;
    bool webPage = false;  // the browser's page (not the headless runner under node)
    std::string storeURL;  // where "Get Premium" leads; empty: it is not offered
};

/// Parses the command line and runs the windowed game or the headless scenario runner.
int Main(int argc, char** argv, const Build& build);
/// The desktop's own build of that edition.
int Main(int argc, char** argv, bool premiumEdition);

}  // namespace app
