/*
 * Parses a formula text into a tree of operators, calls, variables and constants and computes its
 * value in place. ParseText splits the text into operands and operators, recursing for brackets
 * and call arguments, and then joins them by precedence. Evaluate works from the leaves up: a node
 * evaluates its children, converts their values and stores its own, while one TEvaluation carries
 * the resolver and the text budget through the whole run. Errors are values of a node, and
 * operators hand them upwards. Evaluation overwrites nodes, so ResetValuesFrom has to restore a
 * tree before it is run again.
 */
#include "gedcom/Parser.h"

#include "gedcom/Parser_Internal.h"
#include "model/Numbers.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>

using namespace FormulaInternal;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentifierChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '[' || c == ']';
}

// A higher level binds tighter: 2+3*4 multiplies first and gives 14, and 1+1=2 adds before it
// compares. Level 0 is left for tokens that OperatorKind does not know.
int OperatorLevel(unsigned char kind) {
  switch (kind) {
    case nkPower:
      return 5;
    case nkMultiply:
    case nkDivide:
      return 4;
    case nkAdd:
    case nkSubtract:
      return 3;
    case nkConcatenate:
      return 2;
    case nkEqual:
    case nkLess:
    case nkLessOrEqual:
    case nkGreater:
    case nkGreaterOrEqual:
    case nkNotEqual:
      return 1;
    default:
      return 0;
  }
}

// Reads the text between the bracket at `open` and its match; brackets inside double-quoted
// parts do not count. Returns false when the text ends first (the inner text is then the rest).
bool ScanParenthesized(AnsiView text, std::size_t open, AnsiView& inner, std::size_t& next) {
  int depth = 1;
  bool quoted = false;
  for (std::size_t j = open + 1; j < text.size(); ++j) {
    char c = text[j];
    if (c == '"') {
      // A doubled quote inside a quoted part flips the state twice and so leaves it unchanged,
      // which fits the way ParseText reads it as one quote character.
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        inner = text.substr(open + 1, j - open - 1);
        next = j + 1;
        return true;
      }
    }
  }
  inner = text.substr(open + 1);
  next = text.size();
  return false;
}

// Formula texts parsed so far (the top-level parses only).
std::atomic<std::size_t> parsedFormulaTexts{0};

}  // namespace

std::size_t FormulaParseCount() { return parsedFormulaTexts.load(std::memory_order_relaxed); }

AnsiString ValueKindWord(unsigned char valueKind) {
  switch (valueKind) {
    case vkNull:
      return "null";
    case vkNumber:
      return "a numeric value";
    case vkText:
      return "a text";
    case vkLogical:
      return "a logical value";
    default:
      return "an error value";
  }
}

AnsiString FormatFormulaNumber(TFormulaNumber value) {
  // Formulas switch to the exponent form below 0.0001, one place earlier than the files do.
  return FormatGeneralNumber(value, 15, -4);
}

// Accepts blanks around the number, one sign, a decimal point and an exponent: " -1.5E3 " gives
// -1500. The whole text has to be used up, so "12 km" fails. On failure the caller's value is left
// untouched.
bool ParseFormulaNumber(AnsiView text, TFormulaNumber& value) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and a second sign; a number starts with a digit or
  // a point.
  if (text.empty() || !(IsDigit(text[0]) || text[0] == '.')) return false;
  TFormulaNumber parsed = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}

bool TParserTree::TEvaluation::Charge(std::size_t bytes) {
  // The budget covers all nodes of one evaluation. Comparing with what is left avoids a sum that
  // could wrap around; this relies on TextBytes staying within the limit, which holds because a
  // refused charge adds nothing.
  if (bytes > kMaxEvaluationText - TextBytes) return false;
  TextBytes += bytes;
  return true;
}

// Nodes for brackets and arguments come from the constructor with a nesting, which does not count,
// so one formula is counted once however deep it is.
TParserTree::TParserTree(AnsiView text) : TParserTree(text, 0) {
  if (!text.empty()) parsedFormulaTexts.fetch_add(1, std::memory_order_relaxed);
}

TParserTree::TParserTree(AnsiView text, int nesting) {
  if (!text.empty()) ParseText(text, nesting);
}

TParserTree::~TParserTree() = default;

std::unique_ptr<TParserTree> TParserTree::CreateVariable(AnsiView name) {
  auto node = std::make_unique<TParserTree>();
  node->NodeKind = nkVariable;
  node->VariableName = AnsiString(name);
  return node;
}

std::unique_ptr<TParserTree> TParserTree::CreateText(AnsiView literal) {
  auto node = std::make_unique<TParserTree>();
  node->NodeKind = nkConstant;
  node->ValueKind = vkText;
  node->Text = AnsiString(literal);
  return node;
}

std::unique_ptr<TParserTree> TParserTree::CreateNumber(TFormulaNumber value) {
  auto node = std::make_unique<TParserTree>();
  node->NodeKind = nkConstant;
  node->ValueKind = vkNumber;
  node->Number = value;
  return node;
}

std::unique_ptr<TParserTree> TParserTree::CreateBoolean(bool value) {
  auto node = std::make_unique<TParserTree>();
  node->NodeKind = nkConstant;
  node->ValueKind = vkLogical;
  node->Logical = value;
  return node;
}

// The arguments get a nesting one above that of the surrounding text, so calls within calls reach
// the limit in ParseText just as brackets do. The text "a,,b" makes three arguments, "a," makes
// one and an empty text none.
std::unique_ptr<TParserTree> TParserTree::CreateCall(AnsiView name, AnsiView argumentText, int nesting) {
  auto node = std::make_unique<TParserTree>();
  node->NodeKind = nkCall;
  node->FunctionName = AnsiString(name);
  // Arguments are split at commas outside brackets and double-quoted parts. An empty piece
  // before a comma is an empty argument; an empty rest after the last comma is dropped.
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  int deepest = 0;
  auto addArgument = [&](AnsiView piece) {
    std::unique_ptr<TParserTree> argument(new TParserTree(piece, nesting + 1));
    if (argument->depth_ > deepest) deepest = argument->depth_;
    node->Arguments.push_back(std::move(argument));
  };
  for (std::size_t i = 0; i < argumentText.size(); ++i) {
    char c = argumentText[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c == ',' && depth == 0) {
        addArgument(argumentText.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  if (start < argumentText.size()) addArgument(argumentText.substr(start));
  node->depth_ = deepest + 1;
  return node;
}

void TParserTree::Parse(AnsiView text) {
  parsedFormulaTexts.fetch_add(1, std::memory_order_relaxed);
  ParseText(text, 0);
}

void TParserTree::CopyNodeFrom(const TParserTree& other) {
  NodeKind = other.NodeKind;
  VariableName = other.VariableName;
  ValueKind = other.ValueKind;
  Number = other.Number;
  Text = other.Text;
  Logical = other.Logical;
  FunctionName = other.FunctionName;
  Proceed = other.Proceed;
  depth_ = other.depth_;
}

std::unique_ptr<TParserTree> TParserTree::Clone() const {
  // The depth of a tree is bounded (kMaxDepth), so the recursion is too, as in Evaluate.
  auto copy = std::make_unique<TParserTree>();
  copy->CopyNodeFrom(*this);
  if (Left) copy->Left = Left->Clone();
  if (Right) copy->Right = Right->Clone();
  copy->Arguments.reserve(Arguments.size());
  for (const auto& argument : Arguments) copy->Arguments.push_back(argument->Clone());
  return copy;
}

// Undoes an evaluation: SetError turns a node into nkEmpty and ConvertValue changes constants, so
// without this a second run would start from the results of the first. The original must have the
// same shape, as a Clone made before evaluating has, because both trees are walked in step.
void TParserTree::ResetValuesFrom(const TParserTree& original) {
  // Only the kinds and values change when a tree is evaluated; its shape and names stay.
  NodeKind = original.NodeKind;
  ValueKind = original.ValueKind;
  Number = original.Number;
  Logical = original.Logical;
  Proceed = original.Proceed;
  // A long text of the evaluation is freed rather than kept as room.
  if (Text.capacity() > 4096 && Text.capacity() / 2 > original.Text.size()) AnsiString().swap(Text);
  Text = original.Text;
  evaluation_ = nullptr;
  if (Left) Left->ResetValuesFrom(*original.Left);
  if (Right) Right->ResetValuesFrom(*original.Right);
  for (std::size_t i = 0; i < Arguments.size(); ++i) Arguments[i]->ResetValuesFrom(*original.Arguments[i]);
}

std::size_t TParserTree::NodeCount() const {
  std::size_t count = 0;
  std::vector<const TParserTree*> open = {this};
  while (!open.empty()) {
    const TParserTree* node = open.back();
    open.pop_back();
    ++count;
    if (node->Left) open.push_back(node->Left.get());
    if (node->Right) open.push_back(node->Right.get());
    for (const auto& argument : node->Arguments) open.push_back(argument.get());
  }
  return count;
}

// Collects operands and operators in two lists, where operators[k] stands between operands[k] and
// operands[k + 1]. Where an operand is due both lists have the same length, and where an operator
// is due there is one operand more; the checks below compare the lengths to notice a token in the
// wrong place.
void TParserTree::ParseText(AnsiView text, int nesting) {
  // Brackets and arguments are parsed recursively, so this bounds the call stack while the text is
  // read.
  if (nesting > kMaxDepth) {
    SetError("expression is too complex");
    return;
  }
  std::vector<std::unique_ptr<TParserTree>> operands;
  std::vector<AnsiString> operators;
  bool failed = false;
  // A minus directly after "^" negates the next operand instead of becoming "-1 *", so that
  // 2^-2 is 0.25; repeated minus signs alternate.
  bool negateNext = false;
  // Does not stop the scan: a later problem replaces the message of an earlier one, and failed
  // keeps the operands from being joined at the end.
  auto fail = [&](AnsiView message) {
    SetError(message);
    failed = true;
  };
  auto appendOperand = [&](std::unique_ptr<TParserTree> node) {
    if (negateNext) {
      auto negation = std::make_unique<TParserTree>();
      negation->NodeKind = nkMultiply;
      negation->Left = CreateNumber(-1);
      negation->depth_ = node->depth_ + 1;
      negation->Right = std::move(node);
      node = std::move(negation);
      negateNext = false;
    }
    operands.push_back(std::move(node));
  };
  auto appendOperator = [&](AnsiString token) {
    operators.push_back(std::move(token));
    negateNext = false;
  };
  auto scanOperator = [&](std::size_t& i) {
    // Takes each "=" and ">" that follows the first character, which makes "<=", ">=" and "<>"
    // single tokens. A combination such as "=>" also becomes one token, but OperatorKind has no
    // kind for it.
    std::size_t j = i + 1;
    while (j < text.size() && (text[j] == '=' || text[j] == '>')) ++j;
    AnsiString token(text.substr(i, j - i));
    i = j;
    return token;
  };

  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '"') {
      AnsiString literal;
      std::size_t j = i + 1;
      bool terminated = false;
      while (j < n) {
        if (text[j] == '"') {
          if (j + 1 < n && text[j + 1] == '"') {
            literal += '"';
            j += 2;
            continue;
          }
          ++j;
          terminated = true;
          break;
        }
        literal += text[j++];
      }
      i = j;
      if (!terminated) fail("Unterminated String / Missing \"");
      if (operators.size() != operands.size()) fail("unexpected string value: " + literal);
      appendOperand(CreateText(literal));
    } else if (c == '%') {
      // A percent sign becomes a division by 100: 200*5% is stored as 200*5/100, which gives 10.
      appendOperand(CreateNumber(100));
      appendOperator("/");
      ++i;
    } else if (c == '&' || c == '*' || c == '+' || c == '/' || c == '<' || c == '=' || c == '>' || c == '^') {
      AnsiString token = scanOperator(i);
      appendOperator(token);
      if (operators.size() != operands.size()) fail("unexpected operator: " + token);
    } else if (c == '-') {
      AnsiString token = scanOperator(i);
      // One operand more than operators means a subtraction; equal lengths mean a sign. Outside an
      // exponent the sign becomes -1 and "*", and since "^" binds tighter, -2^2 is -1*(2^2), which
      // is -4.
      if (operands.size() == operators.size() + 1) {
        appendOperator(token);
      } else if (operands.size() == operators.size()) {
        if (!operators.empty() && operators.back() == "^") {
          negateNext = !negateNext;
        } else {
          appendOperand(CreateNumber(-1));
          appendOperator("*");
        }
      } else {
        fail("unexpected operator: " + token);
      }
    } else if (c == '(') {
      AnsiView inner;
      std::size_t next = 0;
      if (!ScanParenthesized(text, i, inner, next)) fail("Mismatched ()");
      i = next;
      appendOperand(std::unique_ptr<TParserTree>(new TParserTree(inner, nesting + 1)));
    } else if (c == ')') {
      fail("unexpected )");
      ++i;
    } else if (IsDigit(c)) {
      std::size_t j = i;
      int points = 0;
      while (j < n && (IsDigit(text[j]) || text[j] == '.')) {
        if (text[j] == '.') ++points;
        ++j;
      }
      TFormulaNumber value = 0;
      // An exponent is not part of the token, so 1E5 is read as 1 followed by the name E5 and ends
      // in an error. More than one point, as in 1.2.3, gives the value 0.
      if (points <= 1 && !ParseFormulaNumber(text.substr(i, j - i), value)) value = 0;
      i = j;
      if (operators.size() != operands.size()) fail("unexpected numeric value: " + FormatFormulaNumber(value));
      appendOperand(CreateNumber(value));
    } else if (IsLetter(c)) {
      std::size_t j = i + 1;
      while (j < n && IsIdentifierChar(text[j])) ++j;
      AnsiView name = text.substr(i, j - i);
      i = j;
      if (operators.size() != operands.size()) fail("unexpected identifier: " + AnsiString(name));
      // Only a bracket directly after the name makes a call; after a blank it would be a second
      // operand. TRUE and FALSE are constants in upper or lower case, but with a bracket they are
      // looked up as functions.
      if (i < n && text[i] == '(') {
        AnsiView inner;
        std::size_t next = 0;
        if (!ScanParenthesized(text, i, inner, next)) fail("Mismatched ()");
        i = next;
        appendOperand(CreateCall(name, inner, nesting));
      } else {
        AnsiString upper = UpperAscii(name);
        if (upper == "TRUE")
          appendOperand(CreateBoolean(true));
        else if (upper == "FALSE")
          appendOperand(CreateBoolean(false));
        else
          appendOperand(CreateVariable(name));
      }
    } else {
      ++i;
    }
  }

  // This check comes before the one for failed, so unbalanced lists replace an earlier message: "1
  // 2" ends as "expression is not valid".
  if (operands.size() != operators.size() + 1) {
    SetError("expression is not valid");
    return;
  }
  if (failed) return;
  int deepest = 0;
  for (const auto& operand : operands)
    if (operand->depth_ > deepest) deepest = operand->depth_;
  // Each join below adds at most one level, so the deepest operand plus the number of operands is
  // an upper bound for the final depth. A long chain such as 1+1+1 grows by one level per
  // operator, and Evaluate, Clone and ResetValuesFrom recurse through all of them.
  if (deepest + static_cast<int>(operands.size()) > kMaxDepth) {
    SetError("expression is too complex");
    return;
  }
  // Joins the tightest operators first. Level 0 comes last and takes the unknown tokens, so that
  // exactly one operand is left for MoveContentFrom.
  for (int level = 5; level >= 0; --level) {
    std::size_t k = 0;
    while (k < operators.size()) {
      unsigned char kind = OperatorKind(operators[k]);
      if (OperatorLevel(kind) != level) {
        ++k;
        continue;
      }
      auto node = std::make_unique<TParserTree>();
      node->NodeKind = kind;
      node->depth_ = std::max(operands[k]->depth_, operands[k + 1]->depth_) + 1;
      node->Left = std::move(operands[k]);
      node->Right = std::move(operands[k + 1]);
      // The new node takes the place of its left operand and k stays, so the next operator of the
      // level finds it on its left and joining runs from left to right: 10-3-2 becomes (10-3)-2 =
      // 5, and 2^3^2 becomes (2^3)^2 = 64.
      operands[k] = std::move(node);
      operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      operators.erase(operators.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  MoveContentFrom(*operands[0]);
}

void TParserTree::MoveContentFrom(TParserTree& other) {
  NodeKind = other.NodeKind;
  Left = std::move(other.Left);
  Right = std::move(other.Right);
  VariableName = std::move(other.VariableName);
  ValueKind = other.ValueKind;
  Number = other.Number;
  Text = std::move(other.Text);
  Logical = other.Logical;
  FunctionName = std::move(other.FunctionName);
  Arguments = std::move(other.Arguments);
  depth_ = other.depth_;
}

unsigned char TParserTree::OperatorKind(AnsiView token) {
  if (token == "+") return nkAdd;
  if (token == "-") return nkSubtract;
  if (token == "*") return nkMultiply;
  if (token == "/") return nkDivide;
  if (token == "^") return nkPower;
  if (token == "&") return nkConcatenate;
  if (token == "=") return nkEqual;
  if (token == "<") return nkLess;
  if (token == "<=") return nkLessOrEqual;
  if (token == ">") return nkGreater;
  if (token == ">=") return nkGreaterOrEqual;
  if (token == "<>") return nkNotEqual;
  return nkEmpty;
}

// As nkEmpty with vkError the node keeps its message through later calls of Evaluate. Clearing
// Proceed makes the setters of a running function do nothing, so they cannot cover the error.
void TParserTree::SetError(AnsiView message) {
  NodeKind = nkEmpty;
  ValueKind = vkError;
  Text = AnsiString(message);
  Proceed = false;
}

// A run starts with a fresh text budget. An empty resolver is passed on as nullptr, and then a
// variable that is reached ends in an error.
void TParserTree::Evaluate(const TVariableResolver& resolver) {
  TEvaluation evaluation;
  evaluation.Resolver = resolver ? &resolver : nullptr;
  Evaluate(evaluation);
}

void TParserTree::Evaluate(TEvaluation& evaluation) {
  // EvaluateArg and SetText reach the resolver and the budget through this pointer. It is cleared
  // at the end because the TEvaluation lives on the stack of the outer Evaluate.
  evaluation_ = &evaluation;
  switch (NodeKind) {
    case nkEmpty:
      if (ValueKind != vkError) ValueKind = vkNull;
      break;
    case nkConstant:
      break;
    case nkVariable:
      ResolveVariable();
      break;
    case nkCall:
      CallFunction();
      break;
    default:
      EvaluateOperator();
      break;
  }
  evaluation_ = nullptr;
}

void TParserTree::ResolveVariable() {
  const TVariableResolver* resolver = evaluation_->Resolver;
  if (!resolver) {
    SetError("unknown variable: " + VariableName);
    return;
  }
  AnsiString value;
  // The value stays text even when it looks like a number; arithmetic converts it later. An
  // exception from the resolver counts as an unknown name.
  try {
    value = (*resolver)(VariableName);
  } catch (const std::exception&) {
    SetError("unknown variable: " + VariableName);
    return;
  }
  if (!evaluation_->Charge(value.size())) {
    SetError(kOverflowMessage);
    return;
  }
  ValueKind = vkText;
  Text = std::move(value);
}

void TParserTree::EvaluateOperator() {
  // Both sides are evaluated before either is looked at; if both fail, the message of the left one
  // is passed on.
  Left->Evaluate(*evaluation_);
  Right->Evaluate(*evaluation_);
  if (Left->ValueKind == vkError) {
    SetError(Left->Text);
    return;
  }
  if (Right->ValueKind == vkError) {
    SetError(Right->Text);
    return;
  }
  const unsigned char kind = NodeKind;
  switch (kind) {
    case nkAdd:
    case nkSubtract:
    case nkMultiply:
    case nkDivide:
    case nkPower: {
      ConvertValue(*Left, vkNumber);
      ConvertValue(*Right, vkNumber);
      if (Left->ValueKind != vkNumber || Right->ValueKind != vkNumber) {
        static const char* const messages[] = {
            "Cannot add non-numeric values", "Cannot subtract non-numeric values",
            "Cannot multiply non-numeric values", "Cannot divide non-numeric values",
            "Cannot calculate the exponent of non-numeric values"};
        // The index needs nkAdd, nkSubtract, nkMultiply, nkDivide and nkPower to be consecutive
        // and in just this order.
        SetError(messages[kind - nkAdd]);
        return;
      }
      const TFormulaNumber a = Left->Number;
      const TFormulaNumber b = Right->Number;
      TFormulaNumber result = 0;
      switch (kind) {
        case nkAdd:
          result = a + b;
          break;
        case nkSubtract:
          result = a - b;
          break;
        case nkMultiply:
          result = a * b;
          break;
        case nkDivide:
          if (b == 0) {
            ValueKind = vkNull;
            return;
          }
          result = a / b;
          break;
        default:
          // A base of 0 skips RaisePower and keeps result at 0 for any exponent, while RaisePower
          // itself gives 1 for 0^0.
          if (a != 0 && RaisePower(a, b, result) != TPowerOutcome::Ok) {
            SetError(kOverflowMessage);
            return;
          }
          break;
      }
      if (!std::isfinite(result)) {
        SetError(kOverflowMessage);
        return;
      }
      ValueKind = vkNumber;
      Number = result;
      return;
    }
    case nkConcatenate: {
      ConvertValue(*Left, vkText);
      ConvertValue(*Right, vkText);
      const AnsiString empty;
      const AnsiString& a = Left->ValueKind == vkText ? Left->Text : empty;
      const AnsiString& b = Right->ValueKind == vkText ? Right->Text : empty;
      // The size is checked before the text is built. Each step charges its whole result: joining
      // three texts of 10 characters costs 20 and then 30, together 50.
      if (a.size() + b.size() > kMaxFormulaText || !evaluation_->Charge(a.size() + b.size())) {
        SetError(kOverflowMessage);
        return;
      }
      ValueKind = vkText;
      Text = a + b;
      return;
    }
    default: {
      int order = 0;
      // Values are compared as numbers only if both sides are numbers; any other pair is compared
      // as text, so "10"<"9" is true and null equals an empty text.
      if (Left->ValueKind == vkNumber && Right->ValueKind == vkNumber) {
        order = Left->Number < Right->Number ? -1 : (Left->Number > Right->Number ? 1 : 0);
      } else {
        int c = Left->ValueAsText().compare(Right->ValueAsText());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      bool result = false;
      switch (kind) {
        case nkEqual:
          result = order == 0;
          break;
        case nkLess:
          result = order < 0;
          break;
        case nkLessOrEqual:
          result = order <= 0;
          break;
        case nkGreater:
          result = order > 0;
          break;
        case nkGreaterOrEqual:
          result = order >= 0;
          break;
        default:
          result = order != 0;
          break;
      }
      ValueKind = vkLogical;
      Logical = result;
      return;
    }
  }
}

// Converts in place and leaves the node as it is when its text does not fit or when it is null or
// an error; the caller learns the outcome from ValueKind. Null does not turn into 0, so 1/0+1 ends
// with "Cannot add non-numeric values".
void TParserTree::ConvertValue(TParserTree& node, unsigned char valueKind) {
  if (node.ValueKind == valueKind) return;
  switch (node.ValueKind) {
    case vkNumber:
      if (valueKind == vkText) {
        node.Text = FormatFormulaNumber(node.Number);
        node.ValueKind = vkText;
      } else if (valueKind == vkLogical) {
        node.Logical = node.Number != 0;
        node.ValueKind = vkLogical;
      }
      break;
    case vkText:
      if (valueKind == vkNumber) {
        TFormulaNumber value = 0;
        if (ParseFormulaNumber(node.Text, value)) {
          node.Number = value;
          node.ValueKind = vkNumber;
        }
      } else if (valueKind == vkLogical) {
        AnsiString upper = UpperAscii(node.Text);
        if (upper == "TRUE" || upper == "FALSE") {
          node.Logical = upper == "TRUE";
          node.ValueKind = vkLogical;
        }
      }
      break;
    case vkLogical:
      if (valueKind == vkNumber) {
        node.Number = node.Logical ? 1 : 0;
        node.ValueKind = vkNumber;
      } else if (valueKind == vkText) {
        node.Text = node.Logical ? "TRUE" : "FALSE";
        node.ValueKind = vkText;
      }
      break;
    default:
      break;
  }
}

AnsiString TParserTree::ValueAsText() const {
  switch (ValueKind) {
    case vkNumber:
      return FormatFormulaNumber(Number);
    case vkText:
      return Text;
    case vkLogical:
      return Logical ? "TRUE" : "FALSE";
    case vkError:
      return "#ERROR " + Text;
    default:
      return {};
  }
}

// --- Call machinery ---

void TParserTree::CallFunction() {
  AnsiString upper = UpperAscii(FunctionName);
  TFormulaFunction function = FindFormulaFunction(upper);
  if (!function) {
    SetError("function " + upper + "() unknown");
    return;
  }
  Proceed = true;
  try {
    function(*this);
    // Checks the finished result whichever way the function set it; a fault thrown here is caught
    // below and becomes the error of this node.
    if (ValueKind == vkNumber && !std::isfinite(Number)) throw TCalculationFault{};
    if (ValueKind == vkText && Text.size() > kMaxFormulaText) throw TCalculationFault{};
  } catch (const TCalculationOverflow&) {
    SetError(kOverflowMessage);
  } catch (const TCalculationFault&) {
    SetError("function " + upper + "() could not be calculated.");
  } catch (const std::exception&) {
    SetError("function " + upper + "() could not be calculated.");
  }
  Proceed = false;
}

TParserTree& TParserTree::Arg(std::size_t index) {
  if (index >= Arguments.size()) throw TCalculationFault{};
  return *Arguments[index];
}

bool TParserTree::CheckArgCount(std::size_t count) {
  // Switches Proceed on again, so this has to come before arguments are evaluated; after a failed
  // EvaluateArgAs it would let a setter cover the error.
  Proceed = true;
  if (Arguments.size() != count) {
    if (count == 0)
      SetError(FunctionName + "() does not require parameters");
    else if (count == 1)
      SetError(FunctionName + "() requires exactly one parameter");
    else
      SetError(FunctionName + "() requires exactly " + std::to_string(count) + " parameters");
  }
  return Proceed;
}

bool TParserTree::CheckMinArgCount(std::size_t count) {
  Proceed = true;
  if (Arguments.size() < count) {
    if (count == 1)
      SetError(FunctionName + "() requires at least one parameter");
    else
      SetError(FunctionName + "() requires at least " + std::to_string(count) + " parameters");
  }
  return Proceed;
}

// Leaves the argument with the kind it got, errors included, for the function to look at;
// EvaluateArgAs is the one that passes errors on.
void TParserTree::EvaluateArg(std::size_t index) {
  if (!Proceed) return;
  Arg(index).Evaluate(*evaluation_);
}

bool TParserTree::EvaluateArgAs(std::size_t index, unsigned char valueKind) {
  if (!Proceed) return false;
  TParserTree& argument = Arg(index);
  argument.Evaluate(*evaluation_);
  if (argument.ValueKind == vkError) {
    SetError(argument.Text);
    return false;
  }
  if (argument.ValueKind != valueKind) ConvertValue(argument, valueKind);
  // A null argument fails here when a number, a text or a logical value is asked for. The index
  // counts from 0, the message from 1.
  if (argument.ValueKind != valueKind) {
    SetError(FunctionName + "() requires parameter " + std::to_string(index + 1) + " to be " +
             ValueKindWord(valueKind));
    return false;
  }
  return true;
}

void TParserTree::SetNumber(TFormulaNumber value) {
  if (!Proceed) return;
  ValueKind = vkNumber;
  Number = value;
}

void TParserTree::SetText(AnsiString value) {
  if (!Proceed) return;
  // The text is charged before it is stored; a refusal throws, and CallFunction turns that into an
  // error value.
  if (value.size() > kMaxFormulaText || !evaluation_->Charge(value.size())) throw TCalculationFault{};
  ValueKind = vkText;
  Text = std::move(value);
}

void TParserTree::SetBoolean(bool value) {
  if (!Proceed) return;
  ValueKind = vkLogical;
  Logical = value;
}

void TParserTree::SetNull() {
  if (!Proceed) return;
  ValueKind = vkNull;
}

void TParserTree::CopyValueFrom(const TParserTree& node) {
  if (!Proceed) return;
  if (node.ValueKind == vkError) {
    SetError(node.Text);
    return;
  }
  ValueKind = node.ValueKind;
  Number = node.Number;
  Logical = node.Logical;
  // Goes through SetText so that the copy is charged to the budget as well.
  if (node.ValueKind == vkText) SetText(node.Text);
}

// --- Shared helpers ---

namespace FormulaInternal {

TPowerOutcome RaisePower(TFormulaNumber a, TFormulaNumber b, TFormulaNumber& result) {
  // Tested before the base, so 0^0 gives 1; a base of 0 with a negative exponent is undefined, as
  // it would divide by zero.
  if (b == 0) {
    result = 1;
    return TPowerOutcome::Ok;
  }
  if (a == 0) {
    result = 0;
    return b > 0 ? TPowerOutcome::Ok : TPowerOutcome::Undefined;
  }
  if (b == std::trunc(b)) {
    // Squaring: at most one step per bit of the exponent, stopping as soon as the value
    // leaves the range.
    TFormulaNumber exponent = std::fabs(b);
    TFormulaNumber base = a;
    TFormulaNumber value = 1;
    while (exponent > 0) {
      // The exponent is used up bit by bit, lowest first. For 3^5 value becomes 3, base goes to 9
      // and 81 while the exponent falls to 2 and 1, and the last step gives 3*81 = 243.
      if (std::fmod(exponent, 2) == 1) value *= base;
      exponent = std::floor(exponent / 2);
      if (b > 0 && std::isinf(value)) return TPowerOutcome::Overflow;
      // There is no squaring after the last bit: its result would not be used, and for a large
      // base it could report an overflow that the power itself does not have.
      if (exponent > 0) {
        base *= base;
        if (b > 0 && std::isinf(base)) return TPowerOutcome::Overflow;
      }
    }
    if (b > 0) {
      result = value;
    } else {
      // A negative exponent inverts the positive power: 2^-2 is 1/4. If that power fell to 0 the
      // inverse is too large, and if it grew to infinity the inverse is taken as 0, which is why
      // the loop lets infinity through for b < 0.
      if (value == 0) return TPowerOutcome::Overflow;
      result = std::isinf(value) ? 0 : 1 / value;
    }
    return TPowerOutcome::Ok;
  }
  // Whole exponents are done by now; what follows takes a logarithm, which a negative base does
  // not have.
  if (a < 0) return TPowerOutcome::Undefined;
  result = std::exp(b * std::log(a));
  return std::isfinite(result) ? TPowerOutcome::Ok : TPowerOutcome::Overflow;
}

// Changes the letters a to z only, independent of the locale; other bytes and the length stay.
AnsiString UpperAscii(AnsiView text) {
  AnsiString out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

AnsiString LowerAscii(AnsiView text) {
  AnsiString out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::size_t FindText(AnsiView haystack, AnsiView needle, std::size_t start) {
  if (needle.empty()) return start <= haystack.size() ? start : AnsiString::npos;
  // The first test makes sure that the subtraction cannot wrap around.
  if (start >= haystack.size() || needle.size() > haystack.size() - start) return AnsiString::npos;
  // Knuth-Morris-Pratt, so that a long text of repeated characters cannot make it quadratic.
  std::vector<std::size_t> border(needle.size(), 0);
  // border[i] is the length of the longest proper beginning of the needle that also ends at i:
  // "aabaa" gives 0, 1, 0, 1, 2.
  for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
    if (needle[i] == needle[k]) ++k;
    border[i] = k;
  }
  for (std::size_t i = start, k = 0; i < haystack.size(); ++i) {
    while (k > 0 && haystack[i] != needle[k]) k = border[k - 1];
    if (haystack[i] == needle[k]) ++k;
    // After a mismatch only k moves back, never i. A match starts at its end minus the length:
    // "aab" in "xaab" ends at i = 3 and starts at 1. Returning at once also keeps needle[k] in
    // range.
    if (k == needle.size()) return i + 1 - needle.size();
  }
  return AnsiString::npos;
}

}  // namespace FormulaInternal
