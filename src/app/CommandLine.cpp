// --help, --version and usage errors, answered alike by every program.
#include "app/CommandLine.hpp"

#include <iostream>

int exitStatus(Parsed parsed) {
    return parsed == Parsed::Wrong ? 2 : 0;
}

Parsed otherOption(const ProgramHelp& help, const std::string& option) {
    if (option == "--help") {
        std::cout << help.text << std::flush;
        return Parsed::Answered;
    }
    if (option == "--version") {
        // The version is the one CMake's project() gives, the package's too.
        std::cout << help.name << ' ' << ORBELLE_VERSION << std::endl;
        return Parsed::Answered;
    }
    return usageError(help, "unknown option '" + option + "'");
}

Parsed usageError(const ProgramHelp& help, const std::string& problem) {
    std::cerr << help.name << ": " << problem << '\n' << help.text << std::flush;
    return Parsed::Wrong;
}
