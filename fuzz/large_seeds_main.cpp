// Writes the large seeds of one fuzz target into a directory: large_seeds <target> <directory>.
#include <cstdio>
#include <fstream>
#include <string>

#include "large_inputs.hpp"

// Exits 2 on a wrong argument count and 1 at the first seed that fails, keeping those already
// written; an unknown target has no seeds and exits 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <fuzz target> <directory>\n", argv[0]);
        return 2;
    }
    for (const auto& seed : vantorel::fuzz::large_seeds(argv[1])) {
        const std::string path = std::string(argv[2]) + "/" + std::string(seed.name);
        std::ofstream out(path, std::ios::binary);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        // A failed open, as with a missing directory, also lands here, since it sets failbit.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), seed.bytes.size());
    }
    return 0;
}
