#pragma once
// The faces that layouts and the chart engine name are Windows faces. Here each is mapped to
// an installed family, one table for measuring, drawing and PDF embedding alike, so that all
// of them use the same font file:
// - Arial, Times New Roman, Courier New: Liberation Sans, Serif, Mono (same metrics);
// - Tahoma, Segoe UI, Monotype Corsiva: DejaVu Sans Condensed, DejaVu Sans, Liberation Serif
//   Italic (other metrics: text may wrap differently than on Windows);
// - Wingdings and Symbol: symbol faces. Their bytes are glyph codes, mapped to Unicode by the
//   tables below and drawn in Symbola (a PDF keeps Symbol as its standard font).
// Every other face is asked for as it is.
#include "model/AnsiString.h"

#include <array>
#include <vector>

enum class TSymbolEncoding { None, Wingdings, Symbol };

struct TFontSubstitute {
  AnsiString face;     // the face as named (the table's spelling when it is in the table)
  AnsiString family;   // the installed family to ask the font system for
  bool italic = false;  // drawn in the family's italic
  bool metricCompatible = false;
  TSymbolEncoding symbols = TSymbolEncoding::None;
};

// The rows of the table.
const std::vector<TFontSubstitute>& FontSubstitutionTable();
// The substitute of a face (compared without regard to case); a face outside the table is
// its own family.
TFontSubstitute SubstituteFont(AnsiView face);

// Unicode characters of the 256 codes of a symbol face; U+FFFD where the face has nothing.
const std::array<char32_t, 256>& WingdingsToUnicode();
const std::array<char32_t, 256>& SymbolToUnicode();
// The character of a byte of a text in a face: through the symbol map of a symbol face, else
// as a Windows-1252 character.
char32_t FaceCharacter(TSymbolEncoding symbols, unsigned char byte);
