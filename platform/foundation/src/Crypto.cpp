/*
 * Wraps OpenSSL's digests, HMAC with SHA-256, PBKDF2 and random generator in functions on Data,
 * and converts Data to and from hex, Base64 and plain strings. Text that cannot be decoded gives
 * nullopt, a failed HMAC or key derivation gives empty Data, and a failed random request gives
 * false, so callers have to tell these from real results.
 */
#include "ns/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <climits>

#include "AsciiText.h"

namespace ns {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A non-null pointer for empty inputs: OpenSSL treats a null key as "reuse the previous key".
const unsigned char* bytesOf(const void* p, std::size_t size) {
    static const unsigned char kEmpty = 0;
    return size == 0 ? &kEmpty : static_cast<const unsigned char*>(p);
}

Data hmac(const unsigned char* key, std::size_t keySize, const unsigned char* message, std::size_t messageSize) {
    // Starts with room for the largest digest OpenSSL has and is cut below to the length HMAC
    // reports, 32 bytes for SHA-256.
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // The one-shot HMAC only fails on allocation failure; an empty digest then tells the caller nothing matched.
    if (!HMAC(EVP_sha256(), bytesOf(key, keySize), static_cast<int>(keySize), bytesOf(message, messageSize),
              messageSize, out.data(), &length)) {
        return {};
    }
    out.resize(length);
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // "=" ends up here too, so padding passes only where base64Decode does not look the character
    // up.
    return -1;
}

}  // namespace

Data hmacSha256(const Data& key, const Data& message) {
    return hmac(key.data(), key.size(), message.data(), message.size());
}

Data hmacSha256(std::string_view key, std::string_view message) {
    return hmac(reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                reinterpret_cast<const unsigned char*>(message.data()), message.size());
}

Data sha256(const Data& data) {
    Data out(SHA256_DIGEST_LENGTH);
    SHA256(bytesOf(data.data(), data.size()), data.size(), out.data());
    return out;
}

Data sha256(std::string_view text) { return sha256(dataFromString(text)); }

Data sha512(const Data& data) {
    Data out(SHA512_DIGEST_LENGTH);
    SHA512(bytesOf(data.data(), data.size()), data.size(), out.data());
    return out;
}

Data sha512(std::string_view text) { return sha512(dataFromString(text)); }

Data pbkdf2(std::string_view password, const Data& salt, int iterations, std::size_t length, DigestAlgorithm digest) {
    // OpenSSL takes these sizes as int, so larger ones must be turned away before the casts below
    // could change their value.
    if (iterations <= 0 || length == 0 || length > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX)
        return {};
    // A value that is neither sha512 nor sha256 selects SHA-1.
    const EVP_MD* md = digest == DigestAlgorithm::sha512   ? EVP_sha512()
                       : digest == DigestAlgorithm::sha256 ? EVP_sha256()
                                                           : EVP_sha1();
    Data out(length);
    // A default string_view has a null data pointer, which is replaced by an empty string of
    // length 0.
    if (!PKCS5_PBKDF2_HMAC(password.data() ? password.data() : "", static_cast<int>(password.size()),
                           bytesOf(salt.data(), salt.size()), static_cast<int>(salt.size()), iterations, md,
                           static_cast<int>(length), out.data()))
        return {};
    return out;
}

std::string hexString(const Data& data) {
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t byte : data) {
        // The high half of the byte comes first: 0xA5 gives "a5".
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
    }
    return out;
}

std::optional<Data> dataFromHex(std::string_view text) {
    // Two digits make a byte, so an odd length cannot be decoded. Empty text is valid and gives
    // empty Data.
    if (text.size() % 2 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = detail::hexDigitValue(text[i]);
        int low = detail::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

std::string base64Encode(const Data& data) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, which gives 19,
        // 22, 5 and 46, or "TWFu".
        std::uint32_t group = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out.push_back(kBase64Alphabet[group >> 18 & 0x3F]);
        out.push_back(kBase64Alphabet[group >> 12 & 0x3F]);
        out.push_back(kBase64Alphabet[group >> 6 & 0x3F]);
        out.push_back(kBase64Alphabet[group & 0x3F]);
    }
    std::size_t rest = data.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits and their characters become "=": "M" gives "TQ==" and
        // "Ma" gives "TWE=".
        std::uint32_t group = data[i] << 16 | (rest == 2 ? data[i + 1] << 8 : 0);
        out.push_back(kBase64Alphabet[group >> 18 & 0x3F]);
        out.push_back(kBase64Alphabet[group >> 12 & 0x3F]);
        out.push_back(rest == 2 ? kBase64Alphabet[group >> 6 & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    // Only line breaks are dropped; a space or tab stays in and makes the decoding fail.
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact), [](char c) { return c != '\r' && c != '\n'; });
    if (compact.size() % 4 != 0) return std::nullopt;

    std::size_t padding = 0;
    // The length is a multiple of 4 here, so non-empty text has at least four characters and the
    // index of the second last is valid.
    if (!compact.empty() && compact.back() == '=') padding = compact[compact.size() - 2] == '=' ? 2 : 1;

    Data out;
    out.reserve(compact.size() / 4 * 3);
    for (std::size_t i = 0; i < compact.size(); i += 4) {
        bool last = i + 4 == compact.size();
        // Padding is accepted in the last group only. "TQ==" has 2 symbols there and yields one
        // byte, 0x4D.
        std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = k < symbols ? base64Value(compact[i + k]) : 0;
            if (value < 0) return std::nullopt;  // a stray "=" or a character outside the alphabet
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (symbols > 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (symbols > 3) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

bool randomBytes(std::size_t n, Data* out) {
    if (!out) return false;
    // The bytes are gathered in a local buffer, so *out keeps its old content if a chunk fails.
    // For n of 0 the loop does not run and the result is empty Data and true.
    Data bytes(n);
    for (std::size_t done = 0; done < n;) {
        // RAND_bytes takes its count as an int, so larger requests are filled in several chunks.
        int chunk = static_cast<int>(std::min<std::size_t>(n - done, INT_MAX));
        if (RAND_bytes(bytes.data() + done, chunk) != 1) return false;
        done += static_cast<std::size_t>(chunk);
    }
    *out = std::move(bytes);
    return true;
}

Data dataFromString(std::string_view text) { return Data(text.begin(), text.end()); }

// Copies the bytes as they are, zero bytes included, without checking that they form valid text.
std::string stringFromData(const Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace ns
