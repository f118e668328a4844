// Opening files by their UTF-8 names: by name where the libraries take it as it is, else
// through the file's bytes.
#include "assets/Files.hpp"

#include "platform/Platform.hpp"

#include <fstream>
#include <iterator>

namespace {

bool isAscii(const std::string& name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool libraryOpens(const std::string& name) {
    return libraryOpensUtf8Names() || isAscii(name);
}

bool readBytes(const std::string& name, std::vector<char>& bytes) {
    std::ifstream file(pathOf(name), std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool readText(const std::string& name, std::string& text) {
    std::vector<char> bytes;
    if (!readBytes(name, bytes)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

std::filesystem::path pathOf(const std::string& name) {
    try {
        return std::filesystem::u8path(name);
    } catch (const std::exception&) {
        // Not UTF-8: the name is tried as the system's own.
        return std::filesystem::path(name);
    }
}

bool loadTextureFile(sf::Texture& texture, const std::string& name) {
    std::vector<char> bytes;
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return texture.loadFromFile(name, sf::IntRect());
    }
    return texture.loadFromMemory(bytes.data(), bytes.size(), sf::IntRect());
}

bool loadImageFile(sf::Image& image, const std::string& name) {
    std::vector<char> bytes;
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return image.loadFromFile(name);
    }
    return image.loadFromMemory(bytes.data(), bytes.size());
}

bool loadShaderFiles(sf::Shader& shader, const std::string& vertexName,
                     const std::string& fragmentName) {
    std::string vertex;
    std::string fragment;
    if ((libraryOpens(vertexName) && libraryOpens(fragmentName)) || !readText(vertexName, vertex) ||
        !readText(fragmentName, fragment)) {
        return shader.loadFromFile(vertexName, fragmentName);
    }
    return shader.loadFromMemory(vertex, fragment);
}

bool openSoundFile(sf::InputSoundFile& file, const std::string& name, std::vector<char>& bytes) {
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return file.openFromFile(name);
    }
    return file.openFromMemory(bytes.data(), bytes.size());
}

bool loadFontFile(sf::Font& font, const std::string& name, std::vector<char>& bytes) {
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return font.loadFromFile(name);
    }
    return font.loadFromMemory(bytes.data(), bytes.size());
}
