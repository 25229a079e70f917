#include "gedcom/Parser.h"

#include <algorithm>
#include <utility>

namespace {

AnsiString EvaluateCopyOfParsedFormula(const TParserTree& parsed, const TVariableResolver& resolver) {
  const std::unique_ptr<TParserTree> copy = parsed.Clone();
  copy->Evaluate(resolver);
  return copy->ValueAsText();
}

}  // namespace

TFormulaCache::TEntry* TFormulaCache::Find(AnsiView text) {
  const auto found = entries_.find(text);
  return found == entries_.end() ? nullptr : &found->second;
}

TFormulaCache::TEntry* TFormulaCache::Store(AnsiView text, std::unique_ptr<TParserTree>& tree) {
  if (!tree || Find(text)) return nullptr;
  // The parsed tree and its working copy.
  const std::size_t nodes = 2 * tree->NodeCount();
  if (nodes > maxNodes_ - std::min(nodes_, maxNodes_) || text.size() > kMaxTextBytes - textBytes_) return nullptr;
  nodes_ += nodes;
  textBytes_ += text.size();
  TEntry& entry = entries_[AnsiString(text)];
  entry.parsed = std::move(tree);
  return &entry;
}

void TFormulaCache::Keep(AnsiView text, std::unique_ptr<TParserTree> tree) { Store(text, tree); }

AnsiString TFormulaCache::Evaluate(AnsiView text, const TVariableResolver& resolver) {
  TEntry* entry = Find(text);
  if (!entry) {
    auto tree = std::make_unique<TParserTree>(text);
    entry = Store(text, tree);
    if (!entry) {
      // A text that no longer fits is evaluated in its own parse, as it would be without a
      // cache; the trees held stay, so the first texts (a layout's own lines) keep their parse.
      tree->Evaluate(resolver);
      return tree->ValueAsText();
    }
  }
  // An evaluation within an evaluation of the same text (a resolver that evaluates it again)
  // takes a copy of its own.
  if (entry->evaluating) return EvaluateCopyOfParsedFormula(*entry->parsed, resolver);
  if (!entry->working) entry->working = entry->parsed->Clone();
  entry->evaluating = true;
  AnsiString value;
  try {
    entry->working->Evaluate(resolver);
    value = entry->working->ValueAsText();
  } catch (...) {
    entry->working.reset();
    entry->evaluating = false;
    throw;
  }
  entry->working->ResetValuesFrom(*entry->parsed);
  entry->evaluating = false;
  return value;
}

void TFormulaCache::Clear() {
  entries_.clear();
  nodes_ = 0;
  textBytes_ = 0;
}

AnsiString TParsedFormula::Evaluate(AnsiView text, const TVariableResolver& resolver) const {
  if (!tree_ || text != text_) {
    tree_ = std::make_shared<const TParserTree>(text);
    text_ = AnsiString(text);
  }
  return EvaluateCopyOfParsedFormula(*tree_, resolver);
}
