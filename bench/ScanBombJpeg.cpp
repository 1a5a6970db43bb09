// Writes a progressive JPEG whose last scan repeats, for the scan-bomb benchmark: a grey picture
// whose every scan more costs the decoder a pass over it.
// Usage: bench_scan_bomb_jpeg OUTPUT.jpg [side=1024] [repeats=20000]

#include <cstdio>
#include <fstream>
#include <string>

#include "BombPicture.h"

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg [side] [repeats]\n", argv[0]);
        return 2;
    }
    const unsigned side = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 1024;
    const unsigned repeats = argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 20000;
    const std::string bytes = OmbrelicTest::ScanBombJpeg(side, side, repeats);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
