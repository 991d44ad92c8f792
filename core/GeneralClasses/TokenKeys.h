// TokenKeys: the keys of a stored token dictionary (see AuthenticationClass.h) that both the authentication class,
// which writes the dictionary, and the JSON requests, which sign with it, read (not a public interface).
#pragma once

namespace tokenkeys {

// The key of a token dictionary made from HMAC token settings: its value is the signing key of the server list.
inline constexpr const char* kHMACKey = "HMACKey";

}  // namespace tokenkeys
