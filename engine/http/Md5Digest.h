#pragma once
// An incremental MD5 digest (OpenSSL EVP), finished as 32 lower-case
// hexadecimal digits.

#include <cstddef>
#include <string>

namespace orv::engine {

class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    // False when the digest could not be updated (it then finishes empty).
    bool Update(const void* data, std::size_t size);
    // The digest of everything updated so far; empty after a failure.
    std::string FinishHex();

private:
    void* _context;
    bool _failed = false;
};

}  // namespace orv::engine
