// CryptoAPI backend of hash_calls.h: only advapi32's Crypt* calls; the call order is portable.
#include <windows.h>

#include <wincrypt.h>

#include "codec/hash_calls.h"

// The identifiers and the flag are CryptoAPI's own and are handed to it unchanged.
static_assert(kHashMd5 == CALG_MD5 && kHashSha1 == CALG_SHA1 && kHashSha256 == CALG_SHA_256 &&
              kHashSha384 == CALG_SHA_384 && kHashSha512 == CALG_SHA_512 &&
              kVerifyContext == CRYPT_VERIFYCONTEXT);

namespace {

class CryptoApiCalls final : public HashCalls {
 public:
  bool AcquireContext(HashContext& context, std::uint32_t flags) override {
    HCRYPTPROV provider = 0;
    // The AES provider type hashes everything the full RSA type does, and SHA-2 as well;
    // systems that lack it still have the full RSA type.
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, flags) &&
        !CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, flags))
      return false;
    context = provider;
    return true;
  }
  bool CreateHash(HashContext context, std::uint32_t algorithm, HashObject& hash) override {
    HCRYPTHASH created = 0;
    if (!CryptCreateHash(context, algorithm, 0, 0, &created)) return false;
    hash = created;
    return true;
  }
  bool HashData(HashObject hash, const std::uint8_t* bytes, std::uint32_t count) override {
    return CryptHashData(hash, bytes, count, 0);
  }
  bool GetHashValue(HashObject hash, std::uint8_t* buffer, std::uint32_t& length) override {
    DWORD size = length;
    if (!CryptGetHashParam(hash, HP_HASHVAL, buffer, &size, 0)) return false;
    length = size;
    return true;
  }
  void DestroyHash(HashObject hash) override { CryptDestroyHash(hash); }
  void ReleaseContext(HashContext context) override { CryptReleaseContext(context, 0); }
};

}  // namespace

HashCalls& PlatformHashCalls() {
  static CryptoApiCalls calls;
  return calls;
}
