// The lines a program writes on standard error, kept as they are written: the preview shows them
// over the picture, and orbelle --check counts them.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

// Passes everything written to it on to another stream buffer, in the pieces it is written in,
// and keeps each complete line. The standard error stream has no buffer: a piece passed on a
// character at a time would be a write to the system for each.
class LineTee : public std::streambuf {
  public:
    LineTee(std::streambuf* destination, std::vector<std::string>& lines);

  protected:
    int overflow(int character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    void keep(char character);

    std::streambuf* destination;
    std::vector<std::string>& lines;
    std::string partial;
};

// Keeps every line written to std::cerr and to the graphics library's error stream in lines
// while it exists; both still reach standard error.
struct ErrorCapture {
    explicit ErrorCapture(std::vector<std::string>& lines);
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    std::streambuf* programStream; // std::cerr's own buffer
    std::streambuf* libraryStream; // the graphics library's error stream's own buffer
    LineTee programTee;
    LineTee libraryTee;
};
