#pragma once
// SHA-256 and base64, from OpenSSL's libcrypto, for the hashes a web page's
// Content-Security-Policy names its own inline script and style by.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// Standard base64 (RFC 4648, with padding).
std::string Base64(const std::uint8_t* bytes, std::size_t size);

}  // namespace velm
