/*
 * Decides whether a typed address may receive plays, and joins the server's paths to it. The check
 * takes the address apart in order: bytes, scheme, machine, then whether plain HTTP stays on this
 * computer. Its result is a message for the player, empty when the address passes.
 */
#include "scores/server_address.h"

#include <cctype>

#include "os/utf.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// localhost, 127.0.0.0/8 written as four numbers, or [::1].
bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  int parts = 0, value = -1;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (value < 0 || value > 255) return false;
      if (parts == 0 && value != 127) return false;
      ++parts;
      value = -1;
    } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
      value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
      // Checked at each digit, so value never passes 2559 and cannot overflow.
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4;
}

}  // namespace

std::string ScoreServerProblem(const std::string& url) {
  const std::string quoted = "'" + Printable(url) + "'";
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F)
      return quoted + " holds a space or a byte that is not plain ASCII";
  const std::string lower = Lower(url);
  const bool https = lower.rfind("https://", 0) == 0;
  const bool http = lower.rfind("http://", 0) == 0;
  if (!https && !http) return quoted + " is not an https:// address";
  const size_t hostStart = https ? 8 : 7;
  const size_t hostEnd = lower.find_first_of("/?#", hostStart);
  const std::string authority =
      lower.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  // A name and password before the machine would be sent with every play; an '@' also hides
  // which machine the address names.
  if (authority.find('@') != std::string::npos) return quoted + " holds a name before the machine ('@')";
  if (lower.find_first_of("?#", hostStart) != std::string::npos)
    return quoted + " holds a query or a fragment ('?', '#')";
  std::string host = authority;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    host = close == std::string::npos ? std::string() : host.substr(0, close + 1);
  } else {
    // Cuts off a port; without a colon, substr keeps the whole host.
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return quoted + " names no machine";
  if (http && !IsLoopbackHost(host))
    return quoted + " is plain http:// to another machine: plays go there only by https://";
  return {};
}

std::string ScoreServerPath(const std::string& url, const std::string& path) {
  std::string base = url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // A path starting with a slash is joined by just one. A query in url would swallow the path,
  // which is why ScoreServerProblem refuses it.
  return base + path;
}
