#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

class TGraphOutput;

// The pixel size of a page of widthMm x heightMm at the density and zoom; false with the
// reason (naming a --dpi that fits) when it exceeds 32767 pixels on a side or 64 million
// pixels.
bool PagePictureSize(double widthMm, double heightMm, int pixelsPerInch, double zoom, int& width, int& height,
                     std::string& refusal);

// Draws the page (or every page from firstPage on, each into "<out>-<page>.<ext>") on an image
// canvas and writes it as PNG to `out`, or to standard output when it is empty. Needs a
// QGuiApplication. The exit code: 0 written, 1 refused or failed (with a message).
int WritePagePictures(TGraphOutput& output, std::int32_t firstPage, bool allPages, int pixelsPerInch, double zoom,
                      const std::string& out);
