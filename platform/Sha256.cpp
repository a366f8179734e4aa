#include "platform/Sha256.h"

#include <dlfcn.h>
#include <openssl/evp.h>

#include <new>
#include <stdexcept>

#include "platform/LoadedSymbol.h"

namespace pzm {

namespace {

// OpenSSL's digest functions, from the library loaded on the first digest:
// linked, it would be mapped and relocated at every start of the player,
// which needs a digest only once the board is playable.
struct TCrypto {
    decltype(&EVP_MD_CTX_new) MdCtxNew;
    decltype(&EVP_MD_CTX_free) MdCtxFree;
    decltype(&EVP_sha256) Sha256;
    decltype(&EVP_DigestInit_ex) DigestInit;
    decltype(&EVP_DigestUpdate) DigestUpdate;
    decltype(&EVP_DigestFinal_ex) DigestFinal;
};

constexpr const char* kCryptoLibrary = "libcrypto.so.3";

template <class F>
void Resolve(void* library, F& f, const char* name) {
    if (!ResolveSymbol(library, f, name))
        throw std::runtime_error(std::string("SHA-256: no ") + name + " in " + kCryptoLibrary);
}

TCrypto Load() {
    // Stays loaded for the rest of the run.
    void* library = dlopen(kCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("SHA-256: cannot load ") + kCryptoLibrary);
    TCrypto c{};
    Resolve(library, c.MdCtxNew, "EVP_MD_CTX_new");
    Resolve(library, c.MdCtxFree, "EVP_MD_CTX_free");
    Resolve(library, c.Sha256, "EVP_sha256");
    Resolve(library, c.DigestInit, "EVP_DigestInit_ex");
    Resolve(library, c.DigestUpdate, "EVP_DigestUpdate");
    Resolve(library, c.DigestFinal, "EVP_DigestFinal_ex");
    return c;
}

// A failed load is tried again at the next digest.
const TCrypto& Crypto() {
    static const TCrypto crypto = Load();
    return crypto;
}

void Check(int ok) {
    if (ok != 1) throw std::runtime_error("SHA-256 failed");
}

}  // namespace

TSha256::TSha256() : FContext(Crypto().MdCtxNew()) {
    if (FContext == nullptr) throw std::bad_alloc();
    const TCrypto& c = Crypto();
    try {
        Check(c.DigestInit(FContext, c.Sha256(), nullptr));
    } catch (...) {
        c.MdCtxFree(FContext);
        throw;
    }
}

TSha256::~TSha256() { Crypto().MdCtxFree(FContext); }

void TSha256::Update(const void* data, std::size_t size) { Check(Crypto().DigestUpdate(FContext, data, size)); }

std::string TSha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    Check(Crypto().DigestFinal(FContext, digest, &size));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace pzm
