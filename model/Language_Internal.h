#pragma once
// Shared between the language texts and their loader; not for other callers.
#include "model/Language.h"

#include <utility>
#include <vector>

namespace LanguageInternal {

TLanguageState& MutableState();
// Replaces the rows of the loaded language file (first row of a number wins).
void ReplaceLoadedRows(std::vector<std::pair<std::int32_t, AnsiString>> rows);

}  // namespace LanguageInternal
