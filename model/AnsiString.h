#pragma once
// Model text: a std::string of Windows-1252 bytes, one byte one character.
#include <string>
#include <string_view>

using AnsiString = std::string;
using AnsiView = std::string_view;

// Byte value of a character, never negative.
inline unsigned char AnsiByte(char c) { return static_cast<unsigned char>(c); }
