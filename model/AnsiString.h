#pragma once
// Model text: a std::string of Windows-1252 bytes, one byte one character.
#include <memory>
#include <string>
#include <string_view>

using AnsiString = std::string;
using AnsiView = std::string_view;

// Byte value of a character, never negative.
inline unsigned char AnsiByte(char c) { return static_cast<unsigned char>(c); }

// A text that most records leave empty (the temple, agency and cause of an event): one pointer
// while empty, the text made on the first assignment of one. It reads as a const AnsiString and
// as an AnsiView; it is set by assignment.
class TRareText {
 public:
  TRareText() = default;
  TRareText(const TRareText& other) { Assign(other); }
  TRareText(TRareText&&) noexcept = default;
  TRareText& operator=(const TRareText& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  TRareText& operator=(TRareText&&) noexcept = default;
  TRareText& operator=(AnsiView text) {
    Assign(text);
    return *this;
  }
  TRareText& operator=(const char* text) { return *this = AnsiView(text); }
  TRareText& operator=(AnsiString&& text) {
    if (text.empty())
      text_.reset();
    else if (text_)
      *text_ = std::move(text);
    else
      text_ = std::make_unique<AnsiString>(std::move(text));
    return *this;
  }
  TRareText& operator+=(AnsiView text) {
    if (!text.empty()) Assign(str() + AnsiString(text));
    return *this;
  }

  const AnsiString& str() const { return text_ ? *text_ : None(); }
  operator const AnsiString&() const { return str(); }
  operator AnsiView() const { return str(); }
  bool empty() const { return !text_ || text_->empty(); }
  std::size_t size() const { return str().size(); }
  std::size_t length() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  char operator[](std::size_t index) const { return str()[index]; }
  AnsiString::const_iterator begin() const { return str().begin(); }
  AnsiString::const_iterator end() const { return str().end(); }
  AnsiString substr(std::size_t position, std::size_t count = AnsiString::npos) const { return str().substr(position, count); }
  std::size_t find(AnsiView what, std::size_t position = 0) const { return str().find(what, position); }
  void clear() { text_.reset(); }

  friend bool operator==(const TRareText& text, AnsiView other) { return AnsiView(text.str()) == other; }
  friend bool operator==(const TRareText& text, const TRareText& other) { return text.str() == other.str(); }
  friend AnsiString operator+(const TRareText& text, AnsiView other) { return text.str() + AnsiString(other); }
  friend AnsiString operator+(AnsiView other, const TRareText& text) { return AnsiString(other) + text.str(); }

  // The empty text that an unset text reads as.
  static const AnsiString& None() {
    static const AnsiString none;
    return none;
  }

 private:
  void Assign(AnsiView text) {
    if (text.empty())
      text_.reset();
    else if (text_)
      text_->assign(text);
    else
      text_ = std::make_unique<AnsiString>(text);
  }

  std::unique_ptr<AnsiString> text_;
};
