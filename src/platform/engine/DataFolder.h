#pragma once
#include <string>

namespace eng {

/// The folder holding the game's `scenes/` and `assets/`, found from where the program itself lies: the
/// `share/house-escape` of the prefix it is installed in, else its own folder (a build folder, a copied
/// folder, the page's packaged files). Where neither holds them, its own folder, so that a missing file
/// is reported where it was looked for. Ends without a slash.
const std::string& DataFolder();

/// The same search from a program folder `base`, for tests.
std::string DataFolderFrom(const std::string& base);

}  // namespace eng
