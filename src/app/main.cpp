// Orbelle: a self-running demo. Everything lives in the library; this is only the entry point.
#include "app/ProblemBox.hpp"
#include "app/Program.hpp"
#include "app/ShowFolder.hpp"
#include "platform/Platform.hpp"

int main(int argc, char** argv) {
    startProgram(argc, argv);
    keepLinesWithoutConsole();
    int status = enterShowFolder("orbelle", argc, argv);
    if (status < 0) {
        status = runProgram(argc, argv);
    }
    return showKeptLines("orbelle", status);
}
