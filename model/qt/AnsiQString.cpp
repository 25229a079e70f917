#include "model/qt/AnsiQString.h"

#include "model/Windows1252.h"

QString AnsiToQString(AnsiView text) {
  QString out;
  if (text.empty()) {
    out.reserve(0);
    return out;
  }
  // One UTF-16 unit per byte, written in place: lists of a large file convert millions of texts.
  out.resize(static_cast<qsizetype>(text.size()));
  QChar* to = out.data();
  for (char c : text) *to++ = QChar(static_cast<char16_t>(Windows1252::ToUnicode(AnsiByte(c))));
  return out;
}

AnsiString QStringToAnsi(const QString& text, std::size_t* replaced) {
  return Windows1252::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())),
                                replaced);
}
