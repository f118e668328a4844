// A stand-in for ffmpeg.exe that fails as a broken encoder does: it reads a little of the
// pictures, writes one line of its own and exits with status 1. make test-windows puts it on
// the recorder's PATH.
#include <cstdio>

int main() {
    static char pictures[1 << 16];
    if (std::fread(pictures, 1, sizeof pictures, stdin) == 0) {
        return 1;
    }
    std::fprintf(stderr, "fake: gave up\n");
    return 1;
}
