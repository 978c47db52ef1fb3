// The hashing calls that the hex digests sit on, in the shape of the platform's crypto
// provider: a context, a hash object made in it for an algorithm identifier, data fed in, the
// digest read out. Every call reports failure by false; nothing else is reported.
#pragma once

#include <cstdint>

// Algorithm identifiers, as the Windows provider numbers them.
inline constexpr std::uint32_t kHashMd5 = 0x8003;
inline constexpr std::uint32_t kHashSha1 = 0x8004;
inline constexpr std::uint32_t kHashSha256 = 0x800C;
inline constexpr std::uint32_t kHashSha384 = 0x800D;
inline constexpr std::uint32_t kHashSha512 = 0x800E;

// The AcquireContext flag that asks for a context without key storage.
inline constexpr std::uint32_t kVerifyContext = 0xF0000000;

using HashContext = std::uintptr_t;
using HashObject = std::uintptr_t;

class HashCalls {
 public:
  // flags: kVerifyContext, or 0 for the default context.
  virtual bool AcquireContext(HashContext& context, std::uint32_t flags) = 0;
  // Fails for an identifier the provider does not know.
  virtual bool CreateHash(HashContext context, std::uint32_t algorithm, HashObject& hash) = 0;
  // bytes may be null when count is 0.
  virtual bool HashData(HashObject hash, const std::uint8_t* bytes, std::uint32_t count) = 0;
  // Writes the digest and its size into length; fails when length is smaller than it.
  virtual bool GetHashValue(HashObject hash, std::uint8_t* buffer, std::uint32_t& length) = 0;
  virtual void DestroyHash(HashObject hash) = 0;
  virtual void ReleaseContext(HashContext context) = 0;

 protected:
  ~HashCalls() = default;
};

// The platform's provider: CryptoAPI on Windows, OpenSSL's digests elsewhere.
HashCalls& PlatformHashCalls();
