// Copies of the error lines, taken on their way to standard error.
#include "app/ErrorLines.hpp"

#include <SFML/System/Err.hpp>
#include <iostream>

LineTee::LineTee(std::streambuf* destination, std::vector<std::string>& lines)
    : destination(destination), lines(lines) {}

void LineTee::keep(char character) {
    if (character == '\n') {
        lines.push_back(partial);
        partial.clear();
    } else {
        partial += character;
    }
}

// A failed write to the real standard error is not the stream's failure: a failed stream would
// take no more lines, and the picture shows them still.
int LineTee::overflow(int character) {
    if (character == traits_type::eof()) {
        return traits_type::not_eof(character);
    }
    keep(static_cast<char>(character));
    destination->sputc(static_cast<char>(character));
    return character;
}

std::streamsize LineTee::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) {
        keep(text[i]);
    }
    destination->sputn(text, count);
    return count;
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
