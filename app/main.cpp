/*
 * Turns the build's edition macro into a flag for app::Main.
 */
#include "app/App.h"

int main(int argc, char** argv) {
#ifdef HE_PREMIUM_EDITION
    const bool premium = true;
#else
    const bool premium = false;
#endif
    return app::Main(argc, argv, premium);
}
