// Build tool: reads the plain-text factory data and writes the program's
// data files into the program folder, in the formats the program reads.
//   qx_factory <factory source folder> <program folder> [<stamp file>]
#include "factory/factorysource.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: qx_factory <factory source folder> <program folder> [<stamp file>]\n");
        return 2;
    }
    try {
        const qx::factory::FactorySource src = qx::factory::LoadFactorySource(argv[1]);
        const auto written = qx::factory::WriteProgramData(src, argv[2]);
        if (argc == 4) {
            std::ofstream stamp(argv[3], std::ios::trunc);
            for (const auto &f : written)
                stamp << f.generic_string() << '\n';
        }
        std::printf("qx_factory: %zu files, %zu instruments, %zu formulas\n", written.size(), src.instruments.size(),
                    src.formulas.size());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qx_factory: %s\n", e.what());
        return 1;
    }
    return 0;
}
