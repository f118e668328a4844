// Text between the programs' UTF-8 and the UTF-16 of Windows' wide functions, for the Windows
// files of the show and its tools. Letters that do not convert become U+FFFD, never an error.
#pragma once

#include <string>

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& text);
