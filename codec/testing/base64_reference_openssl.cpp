// OpenSSL backend of base64_reference.h, tests only: only EVP_EncodeBlock.
#include <openssl/evp.h>

#include <vector>

#include "codec/testing/base64_reference.h"

// Encodes bytes as padded Base64 through OpenSSL's EVP_EncodeBlock, sizing the buffer at four
// characters per started group of three plus its closing NUL (5 bytes: 9), and returning only the
// written count.
std::string ReferenceBase64(std::string_view data) {
  std::vector<unsigned char> out(4 * ((data.size() + 2) / 3) + 1);
  int written = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
}
