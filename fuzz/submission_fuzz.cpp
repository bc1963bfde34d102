// Any bytes as a score server's request body, read as the front end reads a submission: a body
// refused says why in one short line; a body taken writes back as JSON that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "submission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  Submission s;
  std::string reason;
  if (!ReadSubmission(body, s, reason)) {
    if (reason.empty() || reason.size() > 120 || reason.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  Submission again;
  if (!ReadSubmission(SubmissionJson(s), again, reason)) std::abort();
  if (again.player != s.player || again.keyLog != s.keyLog || again.content != s.content ||
      again.publicKey != s.publicKey || again.signature != s.signature || again.rules != s.rules ||
      again.play != s.play || again.gameVersion != s.gameVersion)
    std::abort();
  if (SubmissionDigest(again) != SubmissionDigest(s)) std::abort();
  return 0;
}
