#pragma once
// SHA-256 (OpenSSL's) of byte blocks fed in any number of pieces; hex digest.

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace pzm {

class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(const void* data, std::size_t size);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();

private:
    evp_md_ctx_st* FContext;
};

}  // namespace pzm
