/*
 * Turns a play into the JSON a score server takes and back, and signs and verifies it. The
 * signature covers not the JSON but a separate text that SignedMessage builds from the fields, so
 * both sides must build it byte for byte alike. A sender fills the fields, calls SignSubmission
 * and then SubmissionJson; a receiver calls ReadSubmission, which checks form and ranges, and then
 * SignatureHolds, which checks the signature. A library play carries its chart file, and its
 * content is worked out from that chart.
 */
#include "scores/submission.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "os/sha256.h"

namespace {

using Json = nlohmann::json;

// Valid UTF-8 of `fewest` to `most` characters, none of them a control character, with no space
// at either end.
bool TextIsAcceptable(const std::string& name, size_t fewest, size_t most) {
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
    // Checked before the continuation bytes are read, so a character cut off at the end of the
    // text is refused and not read past.
    if (i + length > name.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a character written in more bytes than it needs, a surrogate, and a code past
    // Unicode's end. For example, C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    // Control characters include newline, so an accepted name cannot add a line to the signed
    // message. The last two codes are Unicode's line and paragraph separators.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 || code == 0x2029)
      return false;
    i += length;
    ++characters;
  }
  // Answered before front and back, which need a text that is not empty. An artist may be empty, a
  // title may not.
  if (characters == 0) return fewest == 0;
  return characters >= fewest && characters <= most && name.front() != ' ' && name.back() != ' ';
}

bool NameIsAcceptable(const std::string& name) { return TextIsAcceptable(name, 1, kMaxNameCharacters); }

// The allowed characters leave out space and newline, so a version stays on its own line of the
// signed message.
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

// sodium_hex2bin takes capital digits too, so the lower-case check comes first and leaves each key
// or signature a single accepted spelling.
template <size_t N>
bool ReadHexBytes(const std::string& text, std::array<uint8_t, N>& bytes) {
  if (!IsLowerHex(text, 2 * N)) return false;
  size_t written = 0;
  return sodium_hex2bin(bytes.data(), N, text.data(), text.size(), nullptr, &written, nullptr) ==
             0 &&
         written == N;
}

// On failure, reason names the field and value is left as it was.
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
  // A number written with a fraction, such as 3.0, is refused too.
  if (!it->is_number_integer()) {
    reason = std::string("'") + field + "' is not a whole number";
    return false;
  }
  // An unsigned number too large for long long comes out negative here. It is refused because no
  // caller passes a low below 0; a negative low would need its own check.
  const auto n = it->get<long long>();
  if (n < low || n > high) {
    reason = std::string("'") + field + "' is not from " + std::to_string(low) + " to " +
             std::to_string(high);
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

std::string Base64Of(const std::string& bytes) {
  // The encoded length counts the zero byte that libsodium writes at the end, which pop_back
  // removes afterwards.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

// The text's length is checked before anything is allocated. With most = 4 the limit is (4 + 2) /
// 3 * 4 = 8 characters, which can hold up to 6 bytes, so the decoded count is checked against most
// again.
bool ReadBase64(const std::string& text, size_t most, std::string& bytes) {
  if (text.size() > (most + 2) / 3 * 4) return false;
  bytes.assign(text.size() / 4 * 3 + 3, '\0');
  size_t written = 0;
  const char* end = nullptr;
  // Decoding can stop early at a character that is not Base64; end must reach the text's end, or
  // trailing bytes would be dropped unnoticed.
  if (sodium_base642bin(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &written, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || written > most)
    return false;
  bytes.resize(written);
  return true;
}

// The "library" member of a library play.
bool ReadLibraryChart(const Json& object, SentLibraryChart& chart, std::string& reason) {
  if (!object.is_object()) {
    reason = "'library' is not an object";
    return false;
  }
  std::string bytes;
  int frames = 0;
  // The chain stops at the first field that fails, so reason tells of that one. ReadWhole fills an
  // int, hence frames before musicFrames.
  if (!ReadString(object, "kind", chart.kind, reason) || !ReadString(object, "chart", bytes, reason) ||
      !ReadWhole(object, "position", 1, 9999, chart.position, reason) ||
      !ReadWhole(object, "sync", 0, 9, chart.syncOffsetMs, reason) ||
      !ReadWhole(object, "music", 1, static_cast<int>(kMaxSentMusicFrames), frames, reason) ||
      !ReadString(object, "title", chart.title, reason) ||
      !ReadString(object, "artist", chart.artist, reason))
    return false;
  chart.musicFrames = frames;
  if (chart.kind != "sm" && chart.kind != "ssc") {
    reason = "'kind' is neither sm nor ssc";
    return false;
  }
  // The range 0 to 9 above also lets 1 to 8 through.
  if (chart.syncOffsetMs != 0 && chart.syncOffsetMs != 9) {
    reason = "'sync' is neither 0 (NULL) nor 9 (ITG)";
    return false;
  }
  if (!ReadBase64(bytes, kMaxSentChartFileBytes, chart.chartFile) || chart.chartFile.empty()) {
    reason = "'chart' is not the Base64 of 1 to " + std::to_string(kMaxSentChartFileBytes) + " bytes";
    return false;
  }
  if (!TextIsAcceptable(chart.title, 1, kMaxSongTextCharacters) ||
      !TextIsAcceptable(chart.artist, 0, kMaxSongTextCharacters)) {
    reason = "'title' or 'artist' is not up to " + std::to_string(kMaxSongTextCharacters) +
             " printable characters";
    return false;
  }
  return true;
}

// A text of the signed message, preceded by its length so that no text can pose as the next.
std::string Counted(const char* name, const std::string& bytes) {
  // Counted("title", "ab") gives "title 2", a newline, "ab" and a newline. A chart file can hold
  // newlines and lines that look like fields; the count fixes where it ends.
  return std::string(name) + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

}  // namespace

// Position 3, sync 9 and 480 frames give the file's digest followed by /3/9/480. Kind, title and
// artist are not part of the key, so plays that differ only in those share a board.
std::string LibraryBoardKey(const SentLibraryChart& chart) {
  return DigestHex(Sha256Of(chart.chartFile.data(), chart.chartFile.size())) + "/" +
         std::to_string(chart.position) + "/" + std::to_string(chart.syncOffsetMs) + "/" +
         std::to_string(chart.musicFrames);
}

std::string HexOf(const uint8_t* bytes, size_t count) {
  std::string hex(2 * count + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, count);
  hex.pop_back();
  return hex;
}

// On false, s may be partly filled and must not be used. On true the fields are well formed, but
// the signature has not been checked against them.
bool ReadSubmission(std::string_view body, Submission& s, std::string& reason) {
  // With exceptions turned off, bad JSON comes back as a discarded value.
  const Json object = Json::parse(body.begin(), body.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    reason = "the body is not a JSON object";
    return false;
  }
  std::string key, signature;
  const auto library = object.find("library");
  s.isLibrary = library != object.end();
  if (!ReadString(object, "player", s.player, reason) || !ReadString(object, "key", key, reason) ||
      !ReadString(object, "version", s.gameVersion, reason) ||
      !ReadWhole(object, "rules", 1, 1000000, s.rules, reason) ||
      (s.isLibrary ? !ReadLibraryChart(*library, s.library, reason)
                   : !ReadString(object, "content", s.content, reason)) ||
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
  // Computed from the chart received, so a body cannot name a board that its chart does not belong
  // to.
  if (s.isLibrary) s.content = LibraryBoardKey(s.library);
  if (!s.isLibrary && !IsLowerHex(s.content, 64)) {
    reason = "'content' is not 64 lower-case hex digits";
    return false;
  }
  if (s.keyLog.size() > kMaxKeyLogBytes) {
    reason = "'keylog' is longer than " + std::to_string(kMaxKeyLogBytes) + " bytes";
    return false;
  }
  // A JSON string can carry a zero byte as an escape, so it is looked for after parsing.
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
                 {"play", s.play},
                 {"keylog", s.keyLog},
                 {"signature", HexOf(s.signature.data(), s.signature.size())}};
  if (s.isLibrary) {
    const SentLibraryChart& c = s.library;
    // A chart file may hold bytes that are not UTF-8, on which dump would throw, so it travels as
    // Base64.
    object["library"] = {{"kind", c.kind},       {"chart", Base64Of(c.chartFile)},
                         {"position", c.position}, {"sync", c.syncOffsetMs},
                         {"music", c.musicFrames}, {"title", c.title},
                         {"artist", c.artist}};
  } else {
    object["content"] = s.content;
  }
  return object.dump();
}

// Changing a word, the order or a newline here makes signatures already made fail. The signature
// itself is left out, while the public key is in. The key log comes last, so it needs no count.
std::string SignedMessage(const Submission& s) {
  const std::string head = "lumaroc play\nplayer " + s.player + "\nkey " +
                           HexOf(s.publicKey.data(), s.publicKey.size()) + "\nversion " +
                           s.gameVersion + "\nrules " + std::to_string(s.rules) + "\n";
  if (!s.isLibrary)
    return head + "content " + s.content + "\nplay " + std::to_string(s.play) + "\n\n" + s.keyLog;
  const SentLibraryChart& c = s.library;
  return head + "library " + c.kind + " " + std::to_string(c.position) + " " +
         std::to_string(c.syncOffsetMs) + " " + std::to_string(c.musicFrames) + "\nplay " +
         std::to_string(s.play) + "\n" + Counted("title", c.title) + Counted("artist", c.artist) +
         Counted("chart", c.chartFile) + "\n" + s.keyLog;
}

// Returns the 32 raw bytes, not hex. The same fields under the same key give the same digest, so a
// play sent twice can be recognised by it.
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
  // The public key is part of the message, so it must be set before the message is built;
  // otherwise the signature would cover whatever key s held before.
  crypto_sign_ed25519_sk_to_pk(s.publicKey.data(), secretKey);
  const std::string message = SignedMessage(s);
  crypto_sign_detached(s.signature.data(), nullptr,
                       reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                       secretKey);
}
