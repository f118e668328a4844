// Orbelle: a self-running demo. Everything lives in the library; this is only the entry point.
#include "app/Program.hpp"
#include "platform/Platform.hpp"

int main(int argc, char** argv) {
    startProgram(argc, argv);
    const int status = enterShowFolder("orbelle", argc, argv);
    if (status >= 0) {
        return status;
    }
    return runProgram(argc, argv);
}
