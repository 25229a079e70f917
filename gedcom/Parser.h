#pragma once
// The formula language of chart layouts: a small spreadsheet-like expression language with
// numbers, texts, logical values, an empty value and error values, the operators
// + - * / ^ & = < <= > >= <>, brackets, a unary minus, a per-cent sign and 96 built-in functions.
//
// A formula text becomes a tree of TParserTree nodes, which is evaluated once in place: every
// node writes its value into its own fields. Problems never raise: they become error values,
// shown by ValueAsText as "#ERROR " followed by the message.
#include "model/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// Numbers of the language are computed in extended precision.
using TFormulaNumber = long double;

// Answers the text of a variable (a field path such as BIRTH.DATE) of the current record.
using TVariableResolver = std::function<AnsiString(const AnsiString& name)>;

// Kinds of nodes (NodeKind).
enum : unsigned char {
  nkEmpty = 0,  // error or empty node; also an operator token of no known kind
  nkConstant = 1,
  nkVariable = 2,
  nkCall = 3,
  nkAdd = 4,
  nkSubtract = 5,
  nkMultiply = 6,
  nkDivide = 7,
  nkPower = 8,
  nkConcatenate = 9,
  nkEqual = 10,
  nkLess = 11,
  nkLessOrEqual = 12,
  nkGreater = 13,
  nkGreaterOrEqual = 14,
  nkNotEqual = 15,
};

// Kinds of values (ValueKind).
enum : unsigned char {
  vkNull = 0,
  vkNumber = 1,
  vkText = 2,
  vkLogical = 3,
  vkError = 4,
};

// The words of the value kinds used in messages ("a numeric value", ...).
AnsiString ValueKindWord(unsigned char valueKind);

// A number as the language writes it: at most 15 significant digits, "." as decimal point,
// fixed notation from 0.0001 to below 10^15, else "1E20" or "1.5E-7".
AnsiString FormatFormulaNumber(TFormulaNumber value);

// A text read as a number: optional blanks, an optional sign, digits with an optional "."
// part, an optional exponent, optional blanks. No "inf", "nan", hexadecimal or locale.
bool ParseFormulaNumber(AnsiView text, TFormulaNumber& value);

// Reseeds the one random generator of RAND and RANDBETWEEN (tests use a fixed seed).
void SeedFormulaRandom(std::uint64_t seed);

// Longest text any function or operator may produce; longer results are errors.
constexpr std::size_t kMaxFormulaText = 1024 * 1024;

class TParserTree {
 public:
  // Shared state of one evaluation: the resolver and the text produced so far, so that no
  // formula can take unbounded memory or time.
  struct TEvaluation {
    const TVariableResolver* Resolver = nullptr;
    std::size_t TextBytes = 0;
    bool Charge(std::size_t bytes);
  };

  // An empty text gives an empty node (null); otherwise the text is parsed.
  explicit TParserTree(AnsiView text = {});
  ~TParserTree();
  TParserTree(const TParserTree&) = delete;
  TParserTree& operator=(const TParserTree&) = delete;

  static std::unique_ptr<TParserTree> CreateVariable(AnsiView name);
  static std::unique_ptr<TParserTree> CreateText(AnsiView literal);
  static std::unique_ptr<TParserTree> CreateNumber(TFormulaNumber value);
  static std::unique_ptr<TParserTree> CreateBoolean(bool value);
  static std::unique_ptr<TParserTree> CreateCall(AnsiView name, AnsiView argumentText, int nesting = 0);

  // Fills the node from a formula text.
  void Parse(AnsiView text);

  // A copy of the tree with every node as it stands. A parsed tree is evaluated in place, so
  // a tree kept for many evaluations is copied, and the copy evaluated.
  std::unique_ptr<TParserTree> Clone() const;
  // Puts every node's kind and value back to those of the same node of `original`, the tree
  // this one was cloned from, so that the copy can be evaluated again as if freshly parsed.
  void ResetValuesFrom(const TParserTree& original);
  // The number of nodes of the tree.
  std::size_t NodeCount() const;

  // Evaluates the node and its subtree in place; variables are answered by the resolver,
  // or are errors when there is none.
  void Evaluate(const TVariableResolver& resolver = {});
  void Evaluate(TEvaluation& evaluation);

  // The value as text: null empty, numbers in the general format, logical values "TRUE" and
  // "FALSE", errors "#ERROR " followed by the message.
  AnsiString ValueAsText() const;

  // The node becomes an error with the message; Proceed is cleared.
  void SetError(AnsiView message);

  // Converts the value of a node in place where that is possible; the caller tests the kind.
  static void ConvertValue(TParserTree& node, unsigned char valueKind);

  // Kind of an operator token ("+" add, "<=" less or equal; anything else nkEmpty).
  static unsigned char OperatorKind(AnsiView token);

  // --- Call machinery of the built-in functions (used by the function library) ---
  std::size_t ArgCount() const { return Arguments.size(); }
  // The argument node; a missing one ends the call as "could not be calculated.".
  TParserTree& Arg(std::size_t index);
  bool CheckArgCount(std::size_t count);
  bool CheckMinArgCount(std::size_t count);
  // Evaluates an argument without conversion; its error does not pass to the call.
  void EvaluateArg(std::size_t index);
  // Evaluates an argument and converts it to the kind; errors and failed conversions end the call.
  bool EvaluateArgAs(std::size_t index, unsigned char valueKind);
  // Write the call's result unless the call has already failed.
  void SetNumber(TFormulaNumber value);
  void SetText(AnsiString value);
  void SetBoolean(bool value);
  void SetNull();
  // Takes over the value of another node (an error value included).
  void CopyValueFrom(const TParserTree& node);
  TEvaluation* CurrentEvaluation() const { return evaluation_; }

  // Node fields, side by side: a function may read the number field whatever the node holds.
  unsigned char NodeKind = nkEmpty;
  std::unique_ptr<TParserTree> Left;
  std::unique_ptr<TParserTree> Right;
  AnsiString VariableName;
  unsigned char ValueKind = vkNull;
  TFormulaNumber Number = 0;
  AnsiString Text;
  bool Logical = false;
  AnsiString FunctionName;
  std::vector<std::unique_ptr<TParserTree>> Arguments;
  bool Proceed = false;

 private:
  TParserTree(AnsiView text, int nesting);
  void ParseText(AnsiView text, int nesting);
  void CopyNodeFrom(const TParserTree& other);
  void MoveContentFrom(TParserTree& other);
  void ResolveVariable();
  void CallFunction();
  void EvaluateOperator();
  // Depth of the subtree below this node, kept bounded so that no recursion over the tree can
  // exhaust the stack.
  int depth_ = 1;
  TEvaluation* evaluation_ = nullptr;
};

// How many formula texts have been parsed since the program started (a text counts once however
// deep it nests). Tests read it to see that a formula used for many records is parsed once.
std::size_t FormulaParseCount();

// Parsed formulas by their text, for a formula evaluated for many records (a chart's content
// line for every box): each text is parsed once. Every evaluation works on a copy of the parsed
// tree whose values are put back afterwards, so it gives what a fresh parse would give. The
// trees held are bounded in all; a text beyond the bound is parsed for each evaluation.
class TFormulaCache {
 public:
  // At most `maxNodes` nodes held (tests give a small bound).
  explicit TFormulaCache(std::size_t maxNodes = kMaxNodes) : maxNodes_(maxNodes) {}
  // The value of the formula text as TParserTree::ValueAsText gives it after an evaluation with
  // the resolver (no variables without one).
  AnsiString Evaluate(AnsiView text, const TVariableResolver& resolver = {});
  // Keeps a tree that was parsed from the text elsewhere (when it fits and the text is new).
  void Keep(AnsiView text, std::unique_ptr<TParserTree> tree);
  void Clear();
  std::size_t Count() const { return entries_.size(); }

  // Most nodes (parsed trees and their working copies, about 200 bytes a node) and most text
  // that one cache holds together.
  static constexpr std::size_t kMaxNodes = 400000;
  static constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

 private:
  struct TEntry {
    std::unique_ptr<const TParserTree> parsed;
    std::unique_ptr<TParserTree> working;  // the copy that is evaluated
    bool evaluating = false;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(AnsiView text) const { return std::hash<std::string_view>{}(text); }
  };
  TEntry* Find(AnsiView text);
  // Takes the tree over when it fits and the text is new; the entry made, or nullptr.
  TEntry* Store(AnsiView text, std::unique_ptr<TParserTree>& tree);
  std::unordered_map<AnsiString, TEntry, TextHash, std::equal_to<>> entries_;
  std::size_t maxNodes_;
  std::size_t nodes_ = 0;
  std::size_t textBytes_ = 0;
};

// One formula text of a layout (a frame margin's expression) with its parsed tree, parsed again
// only when the text is another one. Copies share the tree, which is never changed.
class TParsedFormula {
 public:
  AnsiString Evaluate(AnsiView text, const TVariableResolver& resolver = {}) const;
  // The parse is no part of what the formula says: every two are equal.
  friend bool operator==(const TParsedFormula&, const TParsedFormula&) { return true; }

 private:
  mutable AnsiString text_;
  mutable std::shared_ptr<const TParserTree> tree_;
};
