#pragma once
// Base64 as MIME writes it (RFC 2045): lines of 76 characters with CR LF between them. The
// input is taken in blocks of 2736 bytes (48 whole lines), each of which ends with CR LF, so
// the text ends with CR LF exactly when the input length is a non-zero multiple of 2736.
#include <string>
#include <string_view>

std::string EncodeBase64Lines(std::string_view data);
