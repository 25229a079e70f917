#pragma once
// A TrueType font file turned into a symbolic font for single-byte codes: its character map is
// replaced by one that maps every code c of 32..255 to the glyph that the font's Unicode map
// gives the character `characterOf(c)`, as a Microsoft symbol subtable (codes 0xF000 + c) and a
// Macintosh subtable (codes c). A PDF viewer then finds each glyph by its code without any
// encoding, as for the symbol fonts of Windows.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The new file, or nothing when the data is no TrueType font with a Unicode map.
std::optional<std::string> MakeSymbolicTrueType(std::string_view font,
                                                const std::function<char32_t(unsigned char)>& characterOf);

// The glyph of a character by the font's Unicode map (formats 4 and 12); 0 when it has none.
unsigned TrueTypeGlyphOf(std::string_view font, char32_t character);
