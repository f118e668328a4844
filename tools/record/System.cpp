// The system functions that are the same on every system, built on the ones that are not.
#include "System.hpp"

#include <filesystem>

namespace {

// The partial file's number past which a name taken is given up on.
const int partialNamesTried = 99;

std::string partialName(const std::string& target, int number) {
    return number == 1 ? target + ".part" : target + "." + std::to_string(number) + ".part";
}

} // namespace

bool makePartialFile(PartialFile& file, const std::string& target, std::string& reason) {
    const std::filesystem::path folder = std::filesystem::u8path(target).parent_path();
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        reason = error.message();
        return false;
    }
    bool taken = true;
    for (int number = 1; number <= partialNamesTried && taken; ++number) {
        const std::string path = partialName(target, number);
        taken = false;
        if (createNewFile(path, file.handle, taken, reason)) {
            file.path = path;
            return true;
        }
    }
    return false;
}
