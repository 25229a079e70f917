#pragma once
// Persons in the order of their list names, as the lists of persons show them.
#include "model/GEDCOMclasses.h"

#include <vector>

// Sorts the persons by list name (the locale's comparison without regard to case) and keeps
// the order of persons whose names compare equal. The list name of each distinct pair of
// surname and first names is made and compared once, not each person's: a large file holds the
// same names many times over.
void SortPersonsByListName(std::vector<TIndividual*>& persons);
