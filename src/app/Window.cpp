#include "app/FrontEnd.h"

#include <cstdio>

namespace app {

int RunWindow(const Options& options) {
    std::fprintf(stderr, "ski: this build has no window front end yet; running headless\n");
    return RunHeadless(options);
}

}  // namespace app
