#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace pzm {

namespace {

void Check(int ok) {
    if (ok != 1) throw std::runtime_error("SHA-256 failed");
}

}  // namespace

TSha256::TSha256() : FContext(EVP_MD_CTX_new()) {
    if (FContext == nullptr) throw std::bad_alloc();
    Check(EVP_DigestInit_ex(FContext, EVP_sha256(), nullptr));
}

TSha256::~TSha256() { EVP_MD_CTX_free(FContext); }

void TSha256::Update(const void* data, std::size_t size) { Check(EVP_DigestUpdate(FContext, data, size)); }

std::string TSha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    Check(EVP_DigestFinal_ex(FContext, digest, &size));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace pzm
