/*
 * Feeds bytes into an OpenSSL digest context piece by piece and turns the result into hex text.
 * One flag, set by a failed set-up, a failed update or a completed finish, closes the object: from
 * then on updates return false and finishing gives an empty string.
 */
#include "engine/http/Md5Digest.h"

#include <openssl/evp.h>

namespace orv::engine {

Md5Digest::Md5Digest() : _context(EVP_MD_CTX_new()) {
    _failed =
        !_context || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(_context), EVP_md5(), nullptr) != 1;
}

Md5Digest::~Md5Digest() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context));
}

bool Md5Digest::Update(const void* data, std::size_t size) {
    if (!_failed && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), data, size) != 1) {
        _failed = true;
    }
    return !_failed;
}

std::string Md5Digest::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (_failed || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(_context), digest, &length) != 1) {
        return {};
    }
    _failed = true;  // finished: no further use
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half of the byte first: 0x0a becomes "0a".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

}  // namespace orv::engine
