#pragma once
// chart-probe --format bmp|tga|jpg|gif|emf: the current page written as the chart window's
// "To Disk" writes it.
#include <cstdint>
#include <string>

class TGraphOutput;

// The picture formats at --dpi as the resolution (kept within the resolution dialog's
// limits), the metafile at --dpi as the window's pixels per inch. Answers the exit code.
int WriteExportFile(TGraphOutput& output, const std::string& format, std::int32_t page, int dotsPerInch,
                    const std::string& out);
