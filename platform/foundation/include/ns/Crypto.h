// Hashes, message authentication, hexadecimal and base64 text, and secure random bytes.
//
// The system signs its web-service requests with HMAC-SHA256, derives keys with SHA-512 and stores binary values
// as hexadecimal or base64 text. Every function here is a pure function of its arguments (randomBytes reads the
// operating system's secure generator) and is safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ns/Value.h"

namespace ns {

// The 32-byte HMAC-SHA256 of the message under the key. Keys of any length (including empty) are accepted.
Data hmacSha256(const Data& key, const Data& message);
// The same over the UTF-8 bytes of the two texts.
Data hmacSha256(std::string_view key, std::string_view message);

// The 32-byte SHA-256 digest.
Data sha256(const Data& data);
Data sha256(std::string_view text);
// The 64-byte SHA-512 digest.
Data sha512(const Data& data);
Data sha512(std::string_view text);

// The digests a key derivation can use.
enum class DigestAlgorithm { sha1, sha256, sha512 };

// PBKDF2 (PKCS #5) with HMAC over the digest: `length` bytes derived from the password and the salt in `iterations`
// rounds. Empty data when iterations or length is not positive or the derivation fails. Deliberately slow: callers
// that derive the same key again keep it.
Data pbkdf2(std::string_view password, const Data& salt, int iterations, std::size_t length,
            DigestAlgorithm digest = DigestAlgorithm::sha1);

// Lower-case hexadecimal, two digits per byte, no separators ("" for empty data).
std::string hexString(const Data& data);
// The bytes of a hexadecimal text (either case, two digits per byte, no separators); nullopt when the text has an
// odd length or a character that is not a hexadecimal digit.
std::optional<Data> dataFromHex(std::string_view text);

// Base64 with the standard alphabet and "=" padding, on one line (no line breaks).
std::string base64Encode(const Data& data);
// The bytes of a base64 text. Line breaks (CR, LF) anywhere are ignored; any other character outside the standard
// alphabet, a length (without line breaks) that is not a multiple of four, or padding anywhere but at the end
// makes it fail with nullopt, as the platform's strict decoder does.
std::optional<Data> base64Decode(std::string_view text);

// Replaces *out with n bytes from the secure random generator. Answers false, leaving *out untouched, when the
// generator fails or out is null.
bool randomBytes(std::size_t n, Data* out);

// The UTF-8 bytes of a text, and the text of bytes (taken as they are, not validated).
Data dataFromString(std::string_view text);
std::string stringFromData(const Data& data);

}  // namespace ns
