// The texture registry: textures loaded once from image files and owned for the life of the
// process.
#include "assets/TextureManager.hpp"

#include "assets/Files.hpp"
#include "assets/Manifest.hpp"

#include <iostream>

namespace {

// The properties loadTextureEntry reads.
const char* const textureProperties[] = {"file", "repeated", nullptr};

// "repeated" is read before "file" is converted, so a bad "repeated" is the one reported.
void loadTextureEntry(const std::string& key, const nlohmann::json& entry) {
    const nlohmann::json& file = entry.at("file");
    const bool repeated = readProperty(entry, "repeated", false);
    TextureManager::load(key, convertProperty<std::string>(file, "file"), repeated);
}

} // namespace

bool TextureManager::loadFromFile(std::string path) {
    const ManifestKind kind{"TextureManager", "textures", "file", loadTextureEntry,
                            textureProperties};
    return loadManifest(path, kind);
}

bool TextureManager::load(std::string key, std::string file, bool repeated) {
    if (exists(key)) {
        std::cerr << "TextureManager: Texture with key " << key << " already exists." << std::endl;
        return false;
    }
    // Making a texture needs a display, even an empty one. A texture loads through an image, so
    // decoding the image alone reports what loading the texture does.
    sf::Texture* texture = decodeOnly ? nullptr : new sf::Texture();
    sf::Image image;
    const bool loaded =
        texture == nullptr ? loadImageFile(image, file) : loadTextureFile(*texture, file);
    if (!loaded) {
        std::cerr << "TextureManager: Unable to load file " << file << "." << std::endl;
        delete texture;
        return false;
    }
    if (texture != nullptr) {
        texture->setRepeated(repeated);
        texture->setSmooth(smoothSampling);
    }
    textures[key] = texture;
    return true;
}

bool TextureManager::exists(std::string key) {
    return textures.find(key) != textures.end();
}

sf::Texture* TextureManager::get(std::string key) {
    const auto found = textures.find(key);
    if (found == textures.end()) {
        std::cerr << "TextureManager: Texture with key " << key << " does not exist." << std::endl;
        return nullptr;
    }
    return found->second;
}

void TextureManager::setDecodeOnly(bool decodeOnly) {
    TextureManager::decodeOnly = decodeOnly;
}

void TextureManager::setSmooth(bool smooth) {
    smoothSampling = smooth;
    for (const auto& [key, texture] : textures) {
        texture->setSmooth(smooth);
    }
}
