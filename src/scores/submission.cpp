#include "scores/submission.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Valid UTF-8 of 1 to kMaxNameCharacters characters, none of them a control character, with no
// space at either end.
bool NameIsAcceptable(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    uint32_t code = 0;
    size_t length = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07;
      length = 4;
    } else {
      return false;
    }
    if (i + length > name.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029)
      return false;
    i += length;
    ++characters;
  }
  return characters >= 1 && characters <= kMaxNameCharacters && name.front() != ' ' &&
         name.back() != ' ';
}

bool VersionIsAcceptable(const std::string& version) {
  if (version.empty() || version.size() > 32) return false;
  for (char c : version)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          c == '.' || c == '-' || c == '+'))
      return false;
  return true;
}

bool IsLowerHex(const std::string& text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

template <size_t N>
bool ReadHexBytes(const std::string& text, std::array<uint8_t, N>& bytes) {
  if (!IsLowerHex(text, 2 * N)) return false;
  size_t written = 0;
  return sodium_hex2bin(bytes.data(), N, text.data(), text.size(), nullptr, &written, nullptr) ==
             0 &&
         written == N;
}

bool ReadString(const Json& object, const char* field, std::string& value, std::string& reason) {
  const auto it = object.find(field);
  if (it == object.end()) {
    reason = std::string("'") + field + "' is missing";
    return false;
  }
  if (!it->is_string()) {
    reason = std::string("'") + field + "' is not a string";
    return false;
  }
  value = it->get<std::string>();
  return true;
}

bool ReadWhole(const Json& object, const char* field, int low, int high, int& value,
               std::string& reason) {
  const auto it = object.find(field);
  if (it == object.end()) {
    reason = std::string("'") + field + "' is missing";
    return false;
  }
  if (!it->is_number_integer()) {
    reason = std::string("'") + field + "' is not a whole number";
    return false;
  }
  const auto n = it->get<long long>();
  if (n < low || n > high) {
    reason = std::string("'") + field + "' is not from " + std::to_string(low) + " to " +
             std::to_string(high);
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

}  // namespace

std::string HexOf(const uint8_t* bytes, size_t count) {
  std::string hex(2 * count + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, count);
  hex.pop_back();
  return hex;
}

bool ReadSubmission(std::string_view body, Submission& s, std::string& reason) {
  const Json object = Json::parse(body.begin(), body.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    reason = "the body is not a JSON object";
    return false;
  }
  std::string key, signature;
  if (!ReadString(object, "player", s.player, reason) || !ReadString(object, "key", key, reason) ||
      !ReadString(object, "version", s.gameVersion, reason) ||
      !ReadWhole(object, "rules", 1, 1000000, s.rules, reason) ||
      !ReadString(object, "content", s.content, reason) ||
      !ReadWhole(object, "play", 0, 9999, s.play, reason) ||
      !ReadString(object, "keylog", s.keyLog, reason) ||
      !ReadString(object, "signature", signature, reason))
    return false;
  if (!NameIsAcceptable(s.player)) {
    reason = "'player' is not a name of 1 to " + std::to_string(kMaxNameCharacters) +
             " printable characters";
    return false;
  }
  if (!ReadHexBytes(key, s.publicKey)) {
    reason = "'key' is not 64 lower-case hex digits";
    return false;
  }
  if (!VersionIsAcceptable(s.gameVersion)) {
    reason = "'version' is not a version number";
    return false;
  }
  if (!IsLowerHex(s.content, 64)) {
    reason = "'content' is not 64 lower-case hex digits";
    return false;
  }
  if (s.keyLog.size() > kMaxKeyLogBytes) {
    reason = "'keylog' is longer than " + std::to_string(kMaxKeyLogBytes) + " bytes";
    return false;
  }
  if (s.keyLog.find('\0') != std::string::npos) {
    reason = "'keylog' holds a zero byte";
    return false;
  }
  if (!ReadHexBytes(signature, s.signature)) {
    reason = "'signature' is not 128 lower-case hex digits";
    return false;
  }
  return true;
}

std::string SubmissionJson(const Submission& s) {
  Json object = {{"player", s.player},
                 {"key", HexOf(s.publicKey.data(), s.publicKey.size())},
                 {"version", s.gameVersion},
                 {"rules", s.rules},
                 {"content", s.content},
                 {"play", s.play},
                 {"keylog", s.keyLog},
                 {"signature", HexOf(s.signature.data(), s.signature.size())}};
  return object.dump();
}

std::string SignedMessage(const Submission& s) {
  return "lumaroc play\nplayer " + s.player + "\nkey " +
         HexOf(s.publicKey.data(), s.publicKey.size()) + "\nversion " + s.gameVersion +
         "\nrules " + std::to_string(s.rules) + "\ncontent " + s.content + "\nplay " +
         std::to_string(s.play) + "\n\n" + s.keyLog;
}

std::string SubmissionDigest(const Submission& s) {
  const std::string message = SignedMessage(s);
  uint8_t digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const uint8_t*>(message.data()), message.size());
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool SignatureHolds(const Submission& s) {
  const std::string message = SignedMessage(s);
  return crypto_sign_verify_detached(s.signature.data(),
                                     reinterpret_cast<const uint8_t*>(message.data()),
                                     message.size(), s.publicKey.data()) == 0;
}

void SignSubmission(Submission& s, const uint8_t (&secretKey)[64]) {
  crypto_sign_ed25519_sk_to_pk(s.publicKey.data(), secretKey);
  const std::string message = SignedMessage(s);
  crypto_sign_detached(s.signature.data(), nullptr,
                       reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                       secretKey);
}
