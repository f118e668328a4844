// Files named by UTF-8 paths, as manifests and the command line name them, opened alike on every
// system. The graphics and audio libraries take a narrow file name in the system's code page,
// which on Windows is not UTF-8: there a file whose name has other letters than ASCII is read
// here and its bytes handed to the library. A file that cannot be read is still handed to the
// library by name, so that it says what it always says of a missing file, and one that does not
// decode gets the line the library writes for it by name.
#pragma once

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <filesystem>
#include <string>
#include <vector>

// The path a UTF-8 name stands for, to open with the standard library's file streams.
std::filesystem::path pathOf(const std::string& name);

bool loadTextureFile(sf::Texture& texture, const std::string& name);
bool loadImageFile(sf::Image& image, const std::string& name);
bool loadShaderFiles(sf::Shader& shader, const std::string& vertexName,
                     const std::string& fragmentName);
// Saves the image as a file of the format its name's extension names. A file that cannot be
// written gets the system's reason in reason, and nothing is written. Where the graphics library
// does not take UTF-8 names the image is encoded here and its bytes written through the name, and
// a format the library does not write gets its line for the file by name; elsewhere the library
// writes the file and says itself what else went wrong.
bool saveImageFile(const sf::Image& image, const std::string& name, std::string& reason);
// These two read from bytes as long as they are used: bytes has to outlive them.
bool openSoundFile(sf::InputSoundFile& file, const std::string& name, std::vector<char>& bytes);
bool loadFontFile(sf::Font& font, const std::string& name, std::vector<char>& bytes);
