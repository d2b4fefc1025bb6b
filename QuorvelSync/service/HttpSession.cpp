#include "service/HttpSession.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <vector>

#include "service/TransportError.h"
#include "service/Url.h"
#include "state/SyncError.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"

namespace quorvel {

namespace {

// What a failed transfer to `url` means to the user, and what to do: libcurl's
// own message names the library's internals, not the user's choices.
std::string plainWords(CURLcode result, const std::string& url) {
  const auto parsed = Url::parse(url);
  const std::string service = "the library service at " + (parsed && parsed->host ? parsed->origin() : url);
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return service + " cannot be found (its name is not known here): check the network or the address (--api)";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return service + " did not prove who it is (its certificate was not accepted): check the address (--api) "
                       "and the system's certificates";
    case CURLE_OPERATION_TIMEDOUT:
      return service + " stopped answering: check the network";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return "the connection to " + service + " broke off: check the network";
    default:
      return service + " cannot be reached: check the network or the address (--api)";
  }
}

void initializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer's callbacks share.
struct Transfer {
  HttpResponse response;
  size_t maxAnswerBytes = 0;
  bool tooLarge = false;
  std::stop_token stop;
  int uploadFile = -1;
  int64_t uploadAt = 0;    // in the file, where the next bytes are read
  int64_t uploadLeft = 0;  // of the file, the bytes still to send
  bool uploadShort = false;  // the file ended before them
  const std::string* uploadBytes = nullptr;
  size_t uploadOffset = 0;
  int uploadErrno = 0;
  UploadThrottle* throttle = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  bool pastDeadline = false;
  SentBytes* sent = nullptr;
  curl_off_t counted = 0;  // of the body, the bytes added to `sent`

  // Adds to `sent` what went out since the last look, `uploaded` in all.
  void countSent(curl_off_t uploaded) {
    if (!sent || uploaded <= counted) return;
    sent->add(static_cast<int64_t>(uploaded - counted));
    counted = uploaded;
  }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->response.body.size() + bytes > transfer->maxAnswerBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const std::string line(data, bytes);
  if (line.starts_with("HTTP/")) {
    transfer->response.headers.clear();  // a new answer (after "100 Continue")
  } else if (const auto colon = line.find(':'); colon != std::string::npos) {
    transfer->response.headers[lowercased(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
  }
  return bytes;
}

size_t onUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t room = size * count;
  if (transfer->throttle) {
    // Waits for what the rate lets go now; only a stop ends it with nothing.
    room = transfer->throttle->grant(room, transfer->stop);
    if (room == 0) return CURL_READFUNC_ABORT;
  }
  if (transfer->uploadBytes) {
    const size_t left = transfer->uploadBytes->size() - transfer->uploadOffset;
    const size_t bytes = std::min(room, left);
    std::memcpy(buffer, transfer->uploadBytes->data() + transfer->uploadOffset, bytes);
    transfer->uploadOffset += bytes;
    return bytes;
  }
  const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(room), transfer->uploadLeft));
  ssize_t bytes = 0;
  do {
    bytes = ::pread(transfer->uploadFile, buffer, wanted, static_cast<off_t>(transfer->uploadAt));
  } while (bytes < 0 && errno == EINTR);
  if (bytes < 0) {
    transfer->uploadErrno = errno ? errno : EIO;
    return CURL_READFUNC_ABORT;
  }
  if (bytes == 0 && wanted > 0) {
    // Ending early would leave the server waiting for bytes that never come.
    transfer->uploadShort = true;
    return CURL_READFUNC_ABORT;
  }
  transfer->uploadAt += bytes;
  transfer->uploadLeft -= bytes;
  return static_cast<size_t>(bytes);
}

// Called often while bytes move, and about once a second while none do.
// `uploaded` counts what libcurl has written to the connection, not what
// the read callback handed it.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->countSent(uploaded);
  if (transfer->stop.stop_requested()) return 1;
  if (transfer->deadline && std::chrono::steady_clock::now() >= *transfer->deadline) {
    transfer->pastDeadline = true;
    return 1;
  }
  return 0;
}

// The moment `seconds` from now; a wait far beyond any real one (or none that
// is a number) is bounded so that the clock cannot overflow.
std::chrono::steady_clock::time_point secondsFromNow(double seconds) {
  constexpr double kLongest = 1e9;
  const double bounded = seconds > 0 ? std::min(seconds, kLongest) : 0;
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bounded));
}

}  // namespace

std::optional<std::string> HttpResponse::header(const std::string& name) const {
  const auto found = headers.find(lowercased(name));
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

// libcurl may not share one connection cache between threads that transfer at
// the same time, which the upload workers do. So the share holds only DNS and
// TLS sessions, and the session keeps a pool of easy handles: each request
// borrows one, and with it the connections it kept open, for its length.
struct HttpSession::Share {
  CURLSH* handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  Mutex poolMutex;
  std::vector<CURL*> idle GUARDED_BY(poolMutex);

  CURL* take() EXCLUDES(poolMutex) {
    {
      Lock hold(poolMutex);
      if (!idle.empty()) {
        CURL* curl = idle.back();
        idle.pop_back();
        return curl;
      }
    }
    return curl_easy_init();
  }
  void give(CURL* curl) EXCLUDES(poolMutex) {
    Lock hold(poolMutex);
    idle.push_back(curl);
  }

  // A handle lent for one request; returned with its live connections, and
  // with no pointer into the finished request.
  struct Lease {
    explicit Lease(Share& share) : share(share), curl(share.take()) {}
    ~Lease() {
      curl_slist_free_all(headers);
      if (!curl) return;
      curl_easy_reset(curl);  // options only: live connections and the share stay
      share.give(curl);
    }
    Share& share;
    CURL* curl;
    curl_slist* headers = nullptr;
  };

  Share() {
    handle = curl_share_init();
    curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock);
    curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
    curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Share() {
    for (CURL* curl : idle) curl_easy_cleanup(curl);
    curl_share_cleanup(handle);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->locks[static_cast<size_t>(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Share*>(user)->locks[static_cast<size_t>(data)].unlock();
  }
};

HttpSession::HttpSession() : HttpSession(Options{}) {}

HttpSession::HttpSession(Options options) : options_(options) {
  initializeCurl();
  share_ = std::make_unique<Share>();
}

HttpSession::~HttpSession() = default;

std::shared_ptr<HttpSession> HttpSession::shared() {
  static const auto session = std::make_shared<HttpSession>();
  return session;
}

HttpResponse HttpSession::perform(const HttpRequest& request, std::stop_token stop) const {
  Share::Lease easy(*share_);
  if (!easy.curl) throw TransportError("cannot start an HTTP request", false);
  CURL* curl = easy.curl;
  Transfer transfer;
  transfer.maxAnswerBytes = options_.maxAnswerBytes;
  transfer.stop = stop;
  if (request.deadline) transfer.deadline = secondsFromNow(*request.deadline);
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_SHARE, share_->handle);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options_.inactivitySeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options_.inactivitySeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  // libcurl adds some fields of its own; an empty value removes one, so that
  // only the caller's fields go out.
  bool hasAccept = false;
  bool hasContentType = false;
  for (const auto& header : request.headers) {
    easy.headers = curl_slist_append(easy.headers, header.c_str());
    const std::string name = lowercased(header.substr(0, header.find(':')));
    hasAccept |= name == "accept";
    hasContentType |= name == "content-type";
  }
  if (!hasAccept) easy.headers = curl_slist_append(easy.headers, "Accept:");
  if (!hasContentType) easy.headers = curl_slist_append(easy.headers, "Content-Type:");
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);

  if (request.method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &onUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
    transfer.throttle = request.throttle.get();
    transfer.sent = request.sent;
    if (request.bodyFile) {
      // A file that ends before the slice does is found by the read itself,
      // which ends the transfer: no look at its size first.
      const FileSlice& slice = *request.bodyFile;
      if (slice.descriptor < 0 || slice.offset < 0 || slice.length < 0) {
        throw SyncError::refusedHere("bad file range");
      }
      transfer.uploadFile = slice.descriptor;
      transfer.uploadAt = slice.offset;
      transfer.uploadLeft = slice.length;
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(slice.length));
    } else {
      static const std::string empty;
      transfer.uploadBytes = request.body ? &*request.body : &empty;
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.uploadBytes->size()));
    }
  } else if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    const std::string& body = request.body ? *request.body : std::string();
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode result = curl_easy_perform(curl);
  curl_off_t uploaded = 0;
  if (curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK) transfer.countSent(uploaded);
  if (result != CURLE_OK) {
    if (transfer.tooLarge) {
      throw SyncError::transient("answer larger than " + std::to_string(options_.maxAnswerBytes) + " bytes");
    }
    if (stop.stop_requested()) throw TransportError("cancelled", true);
    if (transfer.uploadShort) throw TransportError("the file being sent got shorter", false);
    if (transfer.uploadErrno) {
      throw TransportError(std::string("cannot read the file being sent: ") + std::strerror(transfer.uploadErrno),
                           false);
    }
    // Only the service's own calls have a deadline.
    if (transfer.pastDeadline) {
      throw TransportError("the service did not answer within " + secondsText(*request.deadline) + " s", false);
    }
    const std::string detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result));
    throw TransportError(plainWords(result, request.url), false, detail);
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace quorvel
