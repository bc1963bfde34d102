// One exchange with a score server over HTTP(S): libcurl, HTTPS checked against the system's
// certificates and an extra CA file (on Windows, against the CA file alone when one is named), no
// redirects followed, bounded in time and in answer size.
#pragma once

#include <atomic>
#include <string>

struct ServerAnswer {
  int status = 0;       // the HTTP status; 0 when no answer came (error says why)
  std::string body;
  std::string error;
};

class PlaySender {
 public:
  // Once, before any thread sends: the library, and the certificates (the system's bundle and
  // caFile, when one is named). False with the reason when caFile cannot be read.
  bool Start(const std::string& caFile, const std::string& userAgent, std::string& error);
  // body empty: a GET. Abandoned early when *stop turns true.
  ServerAnswer Exchange(const std::string& url, const std::string& body,
                        const std::atomic<bool>& stop) const;

 private:
  std::string certificates_;  // PEM: the system's bundle, then caFile
  std::string userAgent_;
};
