/*
 * Encodes bytes as MIME Base64 by cutting the data into blocks, the blocks into lines, and
 * appending each encoded line to one string.
 */
#include "output/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of three: 19 whole groups fill a line, so '=' can only appear at the very end of the
// text.
constexpr std::size_t kLineBytes = 57;   // 76 characters
constexpr std::size_t kBlockBytes = 2736;

void EncodeLine(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // One byte left gives two characters and "==", two give three and "="; the single byte 77
  // becomes "TQ==".
  const unsigned v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0u);
  out += kAlphabet[(v >> 18) & 63];
  out += kAlphabet[(v >> 12) & 63];
  out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  out += '=';
}

}  // namespace

std::string EncodeBase64Lines(std::string_view data) {
  std::string out;
  // Counts at least as many line breaks as are written, so the string does not grow on the way.
  out.reserve((data.size() + 2) / 3 * 4 + (data.size() / kLineBytes + 1) * 2);
  for (std::size_t block = 0; block < data.size(); block += kBlockBytes) {
    const std::string_view part = data.substr(block, kBlockBytes);
    const bool whole = part.size() == kBlockBytes;
    for (std::size_t line = 0; line < part.size(); line += kLineBytes) {
      EncodeLine(out, part.substr(line, kLineBytes));
      // Lines are separated by CR LF; a whole block also ends with one.
      if (line + kLineBytes < part.size() || whole) out += "\r\n";
    }
  }
  return out;
}
