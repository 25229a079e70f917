#pragma once
// Small routines that many windows use: the text of a file size, placeholders in language
// texts and the user's currency symbol.
#include "model/AnsiString.h"

#include <cstdint>

// "2000 Bytes", "2 kB", "3 MB", "4 GB": up to 2000 the count itself, up to 2 million in
// thousands, up to 2000 million in millions, above that in thousand millions; decimal units,
// the quotient rounded to the nearest integer with halves to the even neighbour.
AnsiString FormatByteSize(std::int64_t size);

// Replaces the first `marker` ("%s", "&") in the text by the value; a text without the marker
// gets a blank and the value appended.
void ReplacePlaceholder(AnsiString& text, AnsiView marker, AnsiView value);

// The currency symbol of the user's locale; "$" when the locale gives none.
AnsiString GetCurrencySymbol();
