#pragma once
// APIClient: the library's only way to talk to the library service — JSON
// requests to the service (device login, the signed-in user, logout, prepare
// and complete) and plain PUTs of bytes to the storage URLs the service hands
// out. Every failure leaves as a SyncError chosen by the status rules below,
// or as Cancelled when the caller's stop token ended the request.
//
// A plain value: copies share the process's HTTP session and nothing else;
// requests of one client may run concurrently. The token is sent only to the
// service origin, never to storage URLs, and no redirect is followed.

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "service/ClientVersion.h"
#include "service/HttpSession.h"
#include "service/WireRecords.h"

namespace quorvel {

class APIClient {
 public:
  APIClient(std::string baseURL, std::optional<std::string> token, std::shared_ptr<HttpSession> session,
            ClientVersion version);

  std::string baseURL;
  std::optional<std::string> token;
  std::shared_ptr<HttpSession> session;
  ClientVersion version;
  // Uploads to storage go at its rate (the user's upload limit); the service's own calls never wait for it.
  std::shared_ptr<UploadThrottle> uploadThrottle;
  // Seconds a call to the service may take from its start to the whole answer
  // (a service that answers a byte at a time never trips the inactivity
  // limit). Uploads to storage, long by nature, have only that limit.
  double callDeadline = 60;

  DeviceStart startDevice(const std::string& name, std::stop_token stop = {}) const;
  DeviceClaim pollDevice(const std::string& deviceCode, std::stop_token stop = {}) const;
  Me me(std::stop_token stop = {}) const;
  void logout(std::stop_token stop = {}) const;
  std::vector<PrepareResult> prepare(const std::string& libraryId, const std::vector<PrepareFile>& files,
                                     bool includeForgotten, std::stop_token stop = {}) const;
  std::vector<CompleteResult> complete(const std::string& libraryId, const CompleteBody& body,
                                       std::stop_token stop = {}) const;

  // Sends a whole file (the slice of all its bytes) to a storage URL with
  // exactly `headers`. Headers that are not well-formed fields (a name that is
  // not an HTTP token, a control character such as CR, LF or NUL in a value)
  // refuse the upload here, as a bad URL does, before anything is sent.
  // The bytes sent are counted in `sent`, when given, as they go.
  void putFile(const std::string& url, const FileSlice& file, const std::map<std::string, std::string>& headers,
               std::stop_token stop = {}, SentBytes* sent = nullptr) const;
  // Sends one part to a storage URL; returns its ETag exactly as received.
  std::string putPart(const std::string& url, const std::string& data, std::stop_token stop = {}) const;
  // The same for a slice of an open file, read as it is sent.
  std::string putPart(const std::string& url, const FileSlice& part, std::stop_token stop = {},
                      SentBytes* sent = nullptr) const;

  // A JSON request to the service: `path` is appended to the base URL; with
  // `auth` the bearer token is required. Returns the answer body as JSON, or
  // null when `expectsAnswer` is false and the answer is empty or 204.
  nlohmann::json call(const std::string& method, const std::string& path, const std::optional<nlohmann::json>& body,
                      bool auth, bool expectsAnswer, std::stop_token stop = {}) const;

  // The prepare request's body: the files, and "includeForgotten": true only when asked.
  static nlohmann::json prepareBody(const std::vector<PrepareFile>& files, bool includeForgotten);

  // The service's status rules and the storage's.
  static void check(const HttpResponse& response);
  static void checkStorage(const HttpResponse& response);
  // The ETag of an accepted part; raises what checkStorage raises, or transient without one.
  static std::string partETag(const HttpResponse& response);
  // The text of the first <Code> element of an object store's XML error, cut to 64 characters.
  static std::optional<std::string> storageCode(const std::string& body);

 private:
  HttpResponse send(const HttpRequest& request, const std::stop_token& stop) const;
  template <typename Answer>
  Answer decode(const nlohmann::json& answer, const std::string& path) const;
  HttpRequest storageRequest(const std::string& url) const;
};

}  // namespace quorvel
