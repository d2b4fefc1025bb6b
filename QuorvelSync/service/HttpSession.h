#pragma once
// HttpSession: the process's shared HTTP client on libcurl. One session keeps
// the DNS and TLS-session caches that every request shares, and a pool of
// easy handles that keep their connections open between requests (libcurl
// cannot share one connection cache between threads that transfer at once).
// Requests of one session may run concurrently from any thread.
//
// Every request: http and https only (also for redirects, which are never
// followed), TLS verification on, an inactivity limit (no byte moved for
// `inactivitySeconds` ends it, as does a connection not made in that time),
// cancellation through the caller's stop token, and answer bodies refused
// past `maxAnswerBytes` before anyone parses them. A request may also have a
// deadline for the whole exchange: an answer that keeps trickling in slowly
// enough to pass the inactivity limit still ends there. The bytes of a body
// are counted as libcurl writes them to the connection (`sent`), whatever
// the answer: taking back those of a failed request is the caller's
// (SentBytes::Attempt).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "service/SentBytes.h"
#include "service/UploadThrottle.h"

namespace quorvel {

// `length` bytes of an open file from `offset`, read as they are sent rather
// than held in memory: a whole file, or one part of it. The descriptor is the
// caller's, open for as long as the request runs; it is read at its offsets
// (pread), never moved, so that requests may share it and a retry reads the
// same bytes again.
struct FileSlice {
  int descriptor = -1;
  int64_t offset = 0;
  int64_t length = 0;
};

struct HttpRequest {
  std::string method;                        // "GET", "POST", "PUT"
  std::string url;
  std::vector<std::string> headers;          // "Name: value", sent as given
  std::optional<std::string> body;           // bytes sent from memory
  std::optional<FileSlice> bodyFile;         // or read from an open file (PUT)
  std::shared_ptr<UploadThrottle> throttle;  // the body goes at its rate; none: as fast as it can
  std::optional<double> deadline;            // seconds the whole exchange may last; none: no limit but inactivity
  SentBytes* sent = nullptr;                 // the body's bytes are added here as they go out to the network
};

struct HttpResponse {
  long status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // A header's value, the name matched without regard to case.
  std::optional<std::string> header(const std::string& name) const;
};

class HttpSession {
 public:
  struct Options {
    long inactivitySeconds = 60;
    size_t maxAnswerBytes = 8 * 1024 * 1024;
  };

  HttpSession();
  explicit HttpSession(Options options);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // The one session of the process.
  static std::shared_ptr<HttpSession> shared();

  // Sends `request` and returns the answer, whatever its status. Raises
  // TransportError (cancelled when `stop` ended it) when no answer came or
  // the deadline passed before it was whole, and SyncError::transient when
  // the answer is larger than the limit.
  HttpResponse perform(const HttpRequest& request, std::stop_token stop = {}) const;

  const Options& options() const { return options_; }

 private:
  struct Share;
  Options options_;
  std::unique_ptr<Share> share_;
};

}  // namespace quorvel
