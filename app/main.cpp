#include "BuildSettings.h"
#include "app/App.h"

int main(int argc, char** argv) {
    app::Build b;
#ifdef HE_PREMIUM_EDITION
    b.premium = true;
#endif
    b.storeURL = HE_STORE_URL;
#ifdef HE_WEB_PAGE
    // The page's premium edition is served beside it unless the build names another address.
    b.webPage = true;
    if (b.storeURL.empty()) b.storeURL = "premium/";
    return app::Main(argc, argv, b, app::ParsePageArguments);
#else
    return app::Main(argc, argv, b);
#endif
}
