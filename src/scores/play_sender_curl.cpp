#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include "scores/play_sender.h"

namespace {

constexpr size_t kMostAnswerBytes = 64 * 1024;
constexpr long kConnectSeconds = 10;
constexpr long kExchangeSeconds = 30;

struct Exchange {
  std::string body;
  bool tooLong = false;
  const std::atomic<bool>* stop = nullptr;
};

size_t TakeBytes(char* bytes, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t n = size * count;
  if (exchange->body.size() + n > kMostAnswerBytes) {
    exchange->tooLong = true;
    return 0;  // ends the transfer
  }
  exchange->body.append(bytes, n);
  return n;
}

int GoOn(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->stop->load() ? 1 : 0;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

}  // namespace

bool PlaySender::Start(const std::string& caFile, const std::string& userAgent,
                       std::string& error) {
  userAgent_ = userAgent;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    error = "libcurl cannot be started";
    return false;
  }
  // The extra CA file is trusted beside the system's certificates, not instead of them: libcurl
  // takes one bundle, so the two are joined into it. Schannel (Windows) keeps its certificates
  // in the system's store, not in a bundle libcurl names: there the CA file alone is the bundle,
  // and without one the store checks the server.
  certificates_.clear();
  if (CURL* probe = curl_easy_init()) {
    char* systemBundle = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
      ReadFile(systemBundle, certificates_);
    curl_easy_cleanup(probe);
  }
  if (!caFile.empty()) {
    std::string extra;
    if (!ReadFile(caFile, extra) || extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
      error = caFile + ": is no readable CA certificate file (score_ca_file)";
      return false;
    }
    certificates_ += "\n" + extra;
  }
  return true;
}

ServerAnswer PlaySender::Exchange(const std::string& url, const std::string& body,
                                  const std::atomic<bool>& stop) const {
  ServerAnswer answer;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.error = "libcurl cannot make a transfer";
    return answer;
  }
  ::Exchange exchange;
  exchange.stop = &stop;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kExchangeSeconds);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Schannel (Windows) also asks for each certificate's revocation status, and fails when a
  // certificate names no place to ask, as a private server's often does; a certificate reported
  // revoked is still refused. The other TLS libraries ignore the option.
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  curl_blob blob{const_cast<char*>(certificates_.data()), certificates_.size(), CURL_BLOB_COPY};
  if (!certificates_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, GoOn);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
  if (!body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    answer.body = std::move(exchange.body);
  } else {
    answer.error = exchange.tooLong ? "the server's answer is too long"
                   : detail[0] != '\0' ? detail
                                       : curl_easy_strerror(result);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}
