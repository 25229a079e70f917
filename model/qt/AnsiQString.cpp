#include "model/qt/AnsiQString.h"

#include "model/Windows1252.h"

QString AnsiToQString(AnsiView text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) out += QChar(static_cast<char16_t>(Windows1252::ToUnicode(AnsiByte(c))));
  return out;
}

AnsiString QStringToAnsi(const QString& text, std::size_t* replaced) {
  return Windows1252::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<std::size_t>(text.size())),
                                replaced);
}
