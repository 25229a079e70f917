#pragma once
// Name simplification for person search: names and places are reduced to a coarse form
// through two replacement tables so that variant spellings meet (Schmidt, Schmitt, Schmid).
#include "model/AnsiString.h"

#include <vector>

// The simplified form of a word in upper case, at precision 1 (table 1), 2 (tables 1 and 2)
// or 3 (tables 1 and 2, repeated until nothing changes). Precision 0 or below gives the word
// upper-cased.
AnsiString SimplifyName(AnsiView word, int precision);

// Appends the words of a text to the list, simplified when the precision is above 0. Words
// are separated by blank, '"', '(', ')', ',', '-' and '_'; empty words are never appended.
void SplitWords(AnsiView text, std::vector<AnsiString>& words, int precision);

// Deletes from `patterns` every pattern that matches (MatchesWildcard) at least one word of
// `words`. A candidate is accepted when no pattern remains.
void RemoveMatchedWords(const std::vector<AnsiString>& words, std::vector<AnsiString>& patterns);
