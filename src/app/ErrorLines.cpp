// Copies of the error lines, taken on their way to standard error.
#include "app/ErrorLines.hpp"

#include <SFML/System/Err.hpp>
#include <iostream>

LineTee::LineTee(std::streambuf* destination, std::vector<std::string>& lines)
    : destination(destination), lines(lines) {}

int LineTee::overflow(int character) {
    if (character == traits_type::eof()) {
        return traits_type::not_eof(character);
    }
    if (character == '\n') {
        lines.push_back(partial);
        partial.clear();
    } else {
        partial += static_cast<char>(character);
    }
    // A failed write to the real standard error is not the stream's failure: a failed stream
    // would take no more lines, and the picture shows them still.
    destination->sputc(static_cast<char>(character));
    return character;
}

int LineTee::sync() {
    destination->pubsync();
    return 0;
}

ErrorCapture::ErrorCapture(std::vector<std::string>& lines)
    : programStream(std::cerr.rdbuf()), libraryStream(sf::err().rdbuf()),
      programTee(programStream, lines), libraryTee(libraryStream, lines) {
    std::cerr.rdbuf(&programTee);
    sf::err().rdbuf(&libraryTee);
}

ErrorCapture::~ErrorCapture() {
    std::cerr.rdbuf(programStream);
    sf::err().rdbuf(libraryStream);
}
