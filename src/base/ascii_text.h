#pragma once
// Byte-wise ASCII case and blanks, the same whatever the locale or the
// signedness of char: bytes from 0x80 up are never blanks or letters.

#include <string>
#include <string_view>

// ' ', '\t', '\n', '\v', '\f' or '\r'.
bool isAsciiSpace(char c);

// ASCII letters lowered byte by byte; every other byte unchanged.
std::string asciiLower(std::string_view text);

// Surrounding ASCII blanks removed, then asciiLower.
std::string trimLower(std::string_view text);
