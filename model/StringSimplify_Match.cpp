// MatchesWildcard comes with the foundation's text routines (together with the settings
// store); until they are in the tree this file compiles to nothing.
#if __has_include("model/RegistryFuncs.h")
#include "model/StringSimplify.h"
#include "model/TextRoutines.h"

#include <algorithm>

void RemoveMatchedWords(const std::vector<AnsiString>& words, std::vector<AnsiString>& patterns) {
  for (std::size_t k = patterns.size(); k-- > 0;) {
    const AnsiString& pattern = patterns[k];
    bool matched = std::any_of(words.begin(), words.end(), [&pattern](const AnsiString& word) {
      return MatchesWildcard(word, pattern);
    });
    if (matched) patterns.erase(patterns.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

#endif
