/*
 * Compares chart identities and writes them as text keys from the same four fields; a field added
 * to one must join the other.
 */
#include "library/chart_identity.h"

bool operator==(const ChartIdentity& a, const ChartIdentity& b) {
  return a.fileHash == b.fileHash && a.position == b.position && a.syncOffsetMs == b.syncOffsetMs &&
         a.musicFrames == b.musicFrames;
}

std::string ChartKey(const ChartIdentity& identity) {
  return DigestHex(identity.fileHash) + "/" + std::to_string(identity.position) + "/" +
         std::to_string(identity.syncOffsetMs) + "/" + std::to_string(identity.musicFrames);
}
