// Writing a picture as a PNG file, for tools and tests (frame captures, generated content).
#pragma once

#include <cstdint>
#include <string>

// Writes width x height ARGB32 pixels as an 8-bit RGBA PNG (alpha kept when withAlpha, else RGB).
// Returns false and sets error when the file cannot be written.
bool WritePngFile(const std::string& path, int width, int height, const uint32_t* argb,
                  bool withAlpha, std::string& error);
