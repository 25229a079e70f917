#pragma once
// Windows metafiles named by layouts become SVG: WMF through libwmf's SVG output, EMF (and
// EMF+) through libemf2svg. Both take the file's bytes and give the SVG text; EPictureError
// when the data do not convert.
#include <string>
#include <string_view>

std::string ConvertWmfToSvg(std::string_view data);
std::string ConvertEmfToSvg(std::string_view data);
