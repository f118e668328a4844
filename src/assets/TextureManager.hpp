// The process-wide registry of textures, filled from assets/textures.json at start-up.
// Textures are owned by the registry and live until the process ends.
#pragma once

#include <SFML/Graphics/Texture.hpp>
#include <string>
#include <unordered_map>

class TextureManager {
  public:
    static bool loadFromFile(std::string path);
    static bool load(std::string key, std::string file, bool repeated);
    static bool exists(std::string key);
    static sf::Texture* get(std::string key);
    // Samples every texture, those registered now and those loaded later, smoothly (linear
    // filtering) or as nearest texels. The picture's fit to its target decides: smooth when it
    // is scaled, nearest when it is drawn pixel for pixel.
    static void setSmooth(bool smooth);
    // Loads only decode their image file and register the key without a texture (get() gives
    // null for it): no display is needed, and nothing can be drawn. For orbelle --check on a
    // machine without a display.
    static void setDecodeOnly(bool decodeOnly);

  private:
    static std::unordered_map<std::string, sf::Texture*> textures;
    static bool smoothSampling;
    static bool decodeOnly;
};
