// Opening files by their UTF-8 names: by name where the libraries take it as it is, else
// through the file's bytes.
#include "assets/Files.hpp"

#include "platform/Platform.hpp"

#include <SFML/Config.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/MemoryInputStream.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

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

// Where the library's line for a file read or written as bytes says which bytes: "from memory",
// "from stream", or the format an image is encoded in. By name it names the file there.
std::string::size_type bytesNamed(const std::string& lines, std::string::size_type& length) {
    for (const std::string source : {" from memory", " from stream"}) {
        const std::string::size_type at = lines.find(source);
        if (at != std::string::npos) {
            length = source.size();
            return at;
        }
    }
    const std::string format = " with format \"";
    const std::string::size_type at = lines.find(format);
    const std::string::size_type end =
        at == std::string::npos ? at : lines.find('"', at + format.size());
    length = end == std::string::npos ? 0 : end + 1 - at;
    return end == std::string::npos ? end : at;
}

// Reads or writes the file's bytes with the graphics library's error stream caught, then passes
// on what the library said with the file's name in place of the bytes: the line it writes for
// the file by name, word for word.
template <typename Work> bool asIfByName(const std::string& name, Work work) {
    std::ostringstream said;
    std::streambuf* const errors = sf::err().rdbuf(said.rdbuf());
    const bool done = work();
    sf::err().rdbuf(errors);
    std::string lines = said.str();
    std::string::size_type length = 0;
    const std::string::size_type at = bytesNamed(lines, length);
    if (at != std::string::npos) {
        lines.replace(at, length, " \"" + name + "\"");
    }
    sf::err() << lines << std::flush;
    return done;
}

// Opens the stream on the bytes. Images are read through a stream rather than from memory,
// which the library refuses for an empty file with a line of its own, where by name it reads
// the file and says why it does not decode.
void openStream(sf::MemoryInputStream& stream, const std::vector<char>& bytes) {
    static const char nothing = 0;
    stream.open(bytes.empty() ? &nothing : bytes.data(), bytes.size());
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
    sf::MemoryInputStream stream;
    openStream(stream, bytes);
    return asIfByName(name, [&] { return texture.loadFromStream(stream, sf::IntRect()); });
}

bool loadImageFile(sf::Image& image, const std::string& name) {
    std::vector<char> bytes;
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return image.loadFromFile(name);
    }
    sf::MemoryInputStream stream;
    openStream(stream, bytes);
    return asIfByName(name, [&] { return image.loadFromStream(stream); });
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

namespace {

// Whether the file can be written, with the system's reason when it cannot: the graphics
// library's own line for a save that fails gives none. A file made here for the look is removed
// again, so a failure leaves nothing behind.
bool canWrite(const std::string& name, std::string& reason) {
    std::error_code error;
    const bool existed = std::filesystem::exists(pathOf(name), error);
    errno = 0;
    if (!std::ofstream(pathOf(name), std::ios::binary | std::ios::app)) {
        reason = errno != 0 ? std::strerror(errno) : "unable to open it for writing";
        return false;
    }
    if (!existed) {
        std::filesystem::remove(pathOf(name), error);
    }
    return true;
}

} // namespace

bool saveImageFile(const sf::Image& image, const std::string& name, std::string& reason) {
    if (!canWrite(name, reason)) {
        return false;
    }
    // SFML 2.5, where it has no saveToMemory, takes UTF-8 names: it runs on Linux only.
#if SFML_VERSION_MAJOR == 2 && SFML_VERSION_MINOR < 6
    return image.saveToFile(name);
#else
    if (libraryOpensUtf8Names()) {
        return image.saveToFile(name);
    }
    const std::string extension = pathOf(name).extension().u8string();
    const std::string format = extension.empty() ? "" : extension.substr(1);
    std::vector<sf::Uint8> bytes;
    if (!asIfByName(name, [&] { return image.saveToMemory(bytes, format); })) {
        return false;
    }
    errno = 0;
    std::ofstream file(pathOf(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        reason = errno != 0 ? std::strerror(errno) : "the write failed";
        return false;
    }
    return true;
#endif
}

bool openSoundFile(sf::InputSoundFile& file, const std::string& name, std::vector<char>& bytes) {
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return file.openFromFile(name);
    }
    return asIfByName(name, [&] { return file.openFromMemory(bytes.data(), bytes.size()); });
}

bool loadFontFile(sf::Font& font, const std::string& name, std::vector<char>& bytes) {
    if (libraryOpens(name) || !readBytes(name, bytes)) {
        return font.loadFromFile(name);
    }
    return asIfByName(name, [&] { return font.loadFromMemory(bytes.data(), bytes.size()); });
}
