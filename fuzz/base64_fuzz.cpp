// Any bytes: the encoding equals the platform's own encoder's, and the caller's value is
// padded to whole groups of three with zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/base64.h"
#include "codec/testing/base64_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  Bytes bytes(original);
  const Text encoded = Base64Encode(bytes);
  if (encoded.str() != ReferenceBase64(original)) std::abort();
  const std::size_t padding = size % 3 == 0 ? 0 : 3 - size % 3;
  if (bytes.str() != original + std::string(padding, '\0')) std::abort();
  return 0;
}
