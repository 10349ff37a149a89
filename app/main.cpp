#include <iostream>
#include <string>
#include <vector>
#if defined(__GLIBC__)  // set by the headers above
#include <malloc.h>
#endif

#include "app/Cli.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Left alone, glibc raises its mmap threshold to the size of the largest block freed so far (the
    // music's 5.6 MB build buffer, a level's textures), and from then on such blocks come from the
    // heap, where freeing them rarely returns the pages: 5 MB more held over a long run. A fixed
    // threshold keeps big blocks mapped and given back when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunCli(args, std::cout, std::cerr);
}
