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
  void MoveContentFrom(TParserTree& other);
  void ResolveVariable();
  void CallFunction();
  void EvaluateOperator();
  // Depth of the subtree below this node, kept bounded so that no recursion over the tree can
  // exhaust the stack.
  int depth_ = 1;
  TEvaluation* evaluation_ = nullptr;
};
