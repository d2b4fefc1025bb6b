#include "service/APIClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "service/TransportError.h"
#include "service/Url.h"
#include "state/SyncError.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

using nlohmann::json;

constexpr size_t kMessageCharacters = 300;
constexpr size_t kCodeCharacters = 64;

std::string encode(const json& body) {
  // File names may hold bytes that are not UTF-8: they become U+FFFD rather than an error.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// An HTTP date, in any of the three forms HTTP has had ("Sun, 06 Nov 1994
// 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37
// 1994"), as a time; none for anything else. Read here, not by curl_getdate:
// its time_t is 32 bits in the libcurl of a 32-bit Debian 12 (armhf), where
// ours is 64, and the two do not meet.
std::optional<std::time_t> httpDate(const std::string& text) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::tm tm{};
  char month[4] = {};
  int end = 0;
  const char* at = text.c_str();
  const auto all = [&](int fields, int wanted) { return fields == wanted && end == static_cast<int>(text.size()); };
  const bool fullYear =
      all(std::sscanf(at, "%*3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", &tm.tm_mday, month, &tm.tm_year,
                      &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &end), 6) ||
      all(std::sscanf(at, "%*3[A-Za-z] %3[A-Za-z] %2d %2d:%2d:%2d %4d%n", month, &tm.tm_mday, &tm.tm_hour,
                      &tm.tm_min, &tm.tm_sec, &tm.tm_year, &end), 6);
  if (!fullYear) {
    if (!all(std::sscanf(at, "%*9[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", &tm.tm_mday, month, &tm.tm_year,
                         &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &end), 6)) {
      return std::nullopt;
    }
    tm.tm_year += tm.tm_year < 70 ? 2000 : 1900;
  }
  const auto found = kMonths.find(month);
  if (std::strlen(month) != 3 || found == std::string_view::npos || found % 3 != 0 || tm.tm_mday < 1 ||
      tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
    return std::nullopt;
  }
  tm.tm_mon = static_cast<int>(found / 3);
  tm.tm_year -= 1900;
  return ::timegm(&tm);
}

// The wait a 429 or 503 names in Retry-After: seconds, or an HTTP date. Nothing
// for a missing or unreadable value; never negative.
std::optional<double> retryAfter(const HttpResponse& response) {
  if (response.status != 429 && response.status != 503) return std::nullopt;
  const auto value = response.header("Retry-After");
  if (!value || value->empty()) return std::nullopt;
  if (value->find_first_not_of("0123456789") == std::string::npos) {
    if (value->size() > 9) return std::nullopt;
    return std::stod(*value);
  }
  const auto at = httpDate(*value);
  if (!at) return std::nullopt;
  return std::max(0.0, std::difftime(*at, std::time(nullptr)));
}

// A header field as HTTP writes one: the name a token, the value free of
// control characters but the tab, so that neither can end the line early and
// begin another header (or the body) of its own.
bool isHeaderField(const std::string& name, const std::string& value) {
  static constexpr std::string_view kTokenMarks = "!#$%&'*+-.^_`|~";
  const auto tokenCharacter = [](unsigned char c) {
    return std::isalnum(c) != 0 || kTokenMarks.find(static_cast<char>(c)) != std::string_view::npos;
  };
  const auto controlCharacter = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; };
  return !name.empty() && std::all_of(name.begin(), name.end(), tokenCharacter) &&
         std::none_of(value.begin(), value.end(), controlCharacter);
}

}  // namespace

// In the initializer list `session` names the parameter, so the null test reads the argument; a
// null one selects the shared session.
APIClient::APIClient(std::string baseURL, std::optional<std::string> token, std::shared_ptr<HttpSession> session,
                     ClientVersion version)
    : baseURL(std::move(baseURL)), token(std::move(token)), session(session ? std::move(session) : HttpSession::shared()),
      version(std::move(version)) {}

HttpResponse APIClient::send(const HttpRequest& request, const std::stop_token& stop) const {
  try {
    return session->perform(request, stop);
  } catch (const SyncError&) {
    // Must come before the catch-all, which would otherwise convert an error that already has its
    // final form.
    throw;
  } catch (...) {
    std::rethrow_exception(TransportError::toLibraryError(std::current_exception(), stop));
  }
}

json APIClient::call(const std::string& method, const std::string& path, const std::optional<json>& body, bool auth,
                     bool expectsAnswer, std::stop_token stop) const {
  // Refused before anything leaves: every service call may carry the device key.
  const auto service = Url::parse(baseURL);
  if (!service || !mayCarryKey(*service)) {
    throw SyncError::refusedHere(baseURL + " is refused: plain http goes only to this computer; use https");
  }
  std::string base = baseURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  HttpRequest request{method, base + path, {}, std::nullopt, std::nullopt, nullptr, callDeadline};
  request.headers.push_back("Accept: application/json");
  request.headers.push_back("User-Agent: quorvel-sync/" + version.version);
  request.headers.push_back("X-Client-Version: " + version.header());
  if (auth) {
    if (!token) throw SyncError::signedOut();
    request.headers.push_back("Authorization: Bearer " + *token);
  }
  if (body) {
    request.headers.push_back("Content-Type: application/json");
    request.body = encode(*body);
  }
  const HttpResponse response = send(request, stop);
  check(response);
  if (!expectsAnswer && (response.body.empty() || response.status == 204)) return nullptr;
  try {
    return json::parse(response.body);
  } catch (const json::exception& error) {
    throw SyncError::transient("unexpected answer from " + path + ": " + error.what());
  }
}

// A record that cannot be built from well-formed JSON, for example because a type differs, raises
// the same transient error as unparsable text does in call.
template <typename Answer>
Answer APIClient::decode(const json& answer, const std::string& path) const {
  try {
    return answer.get<Answer>();
  } catch (const json::exception& error) {
    throw SyncError::transient("unexpected answer from " + path + ": " + error.what());
  }
}

DeviceStart APIClient::startDevice(const std::string& name, std::stop_token stop) const {
  const std::string path = "/auth/device";
  // Sent without auth, as is pollDevice, so both work on a client that has no token yet.
  return decode<DeviceStart>(call("POST", path, json{{"client", "mac"}, {"name", name}}, false, true, stop), path);
}

DeviceClaim APIClient::pollDevice(const std::string& deviceCode, std::stop_token stop) const {
  const std::string path = "/auth/device/token";
  return decode<DeviceClaim>(call("POST", path, json{{"deviceCode", deviceCode}}, false, true, stop), path);
}

Me APIClient::me(std::stop_token stop) const {
  const std::string path = "/me";
  return decode<Me>(call("GET", path, std::nullopt, true, true, stop), path);
}

void APIClient::logout(std::stop_token stop) const {
  // An empty answer or a 204 is enough here, but a non-empty body that is not JSON still raises a
  // transient error.
  const json answer = call("POST", "/auth/logout", std::nullopt, true, false, stop);
  (void)answer;  // any JSON answer is accepted; there is nothing to read
}

std::vector<PrepareResult> APIClient::prepare(const std::string& libraryId, const std::vector<PrepareFile>& files,
                                              bool includeForgotten, std::stop_token stop) const {
  const std::string path = "/spaces/" + percentEncodeSegment(libraryId) + "/media/prepare";
  return decode<std::vector<PrepareResult>>(call("POST", path, prepareBody(files, includeForgotten), true, true, stop),
                                            path);
}

json APIClient::prepareBody(const std::vector<PrepareFile>& files, bool includeForgotten) {
  json body{{"files", files}};
  // The key is left out rather than sent as false.
  if (includeForgotten) body["includeForgotten"] = true;
  return body;
}

std::vector<CompleteResult> APIClient::complete(const std::string& libraryId, const CompleteBody& body,
                                                std::stop_token stop) const {
  const std::string path = "/spaces/" + percentEncodeSegment(libraryId) + "/media/complete";
  return decode<std::vector<CompleteResult>>(call("POST", path, json(body), true, true, stop), path);
}

HttpRequest APIClient::storageRequest(const std::string& url) const {
  // Storage URLs come from outside: only http and https are ever sent to.
  const auto parsed = Url::parse(url);
  if (!parsed || !parsed->host || parsed->host->empty() || (parsed->scheme != "http" && parsed->scheme != "https")) {
    throw SyncError::refusedHere("bad upload URL");
  }
  return HttpRequest{"PUT", url, {}, std::nullopt, std::nullopt, uploadThrottle, std::nullopt};
}

void APIClient::putFile(const std::string& url, const FileSlice& file,
                        const std::map<std::string, std::string>& headers, std::stop_token stop,
                        SentBytes* sent) const {
  HttpRequest request = storageRequest(url);
  request.sent = sent;
  for (const auto& [name, value] : headers) {
    if (!isHeaderField(name, value)) throw SyncError::refusedHere("bad upload header");
    request.headers.push_back(name + ": " + value);
  }
  request.bodyFile = file;
  checkStorage(send(request, stop));
}

std::string APIClient::putPart(const std::string& url, const std::string& data, std::stop_token stop) const {
  HttpRequest request = storageRequest(url);
  request.body = data;
  return partETag(send(request, stop));
}

std::string APIClient::putPart(const std::string& url, const FileSlice& part, std::stop_token stop,
                               SentBytes* sent) const {
  HttpRequest request = storageRequest(url);
  request.sent = sent;
  request.bodyFile = part;
  return partETag(send(request, stop));
}

std::string APIClient::partETag(const HttpResponse& response) {
  // The status comes first, so a refused part raises its storage error and not the complaint about
  // a missing ETag.
  checkStorage(response);
  auto etag = response.header("ETag");
  if (!etag) throw SyncError::transient("storage answered without an ETag");
  return *etag;
}

void APIClient::check(const HttpResponse& response) {
  const long status = response.status;
  if (status == 0) throw SyncError::transient("no HTTP response");
  if (status >= 200 && status <= 299) return;
  if (status == 401) throw SyncError::signedOut();
  // These count as passing conditions. Only 429 and 503 can carry a wait: a 500 with Retry-After
  // still gives none.
  if (status == 408 || status == 429 || status >= 500) {
    throw SyncError::transient("HTTP " + std::to_string(status), retryAfter(response));
  }
  // Whatever is left, such as 404 or an unfollowed 302, is a refusal. A body that is not valid
  // UTF-8 gives an empty message, since cutting by characters needs valid text.
  const std::string message =
      Utf8::isValid(response.body) ? Utf8::prefix(response.body, kMessageCharacters) : std::string();
  throw SyncError::refused(static_cast<int>(status), message);
}

void APIClient::checkStorage(const HttpResponse& response) {
  const long status = response.status;
  if (status == 0) throw SyncError::transient("no HTTP response from storage");
  if (status >= 200 && status <= 299) return;
  const auto code = Utf8::isValid(response.body) ? storageCode(response.body) : std::nullopt;
  // Unlike in check, 403 is the single refusal; 400, 404 and even 401 stay transient, so storage
  // can never sign the device out. A 503 with code SlowDown reads "storage HTTP 503 SlowDown".
  if (status == 403) throw SyncError::refused(403, code.value_or("storage refused the URL"));
  throw SyncError::transient("storage HTTP " + std::to_string(status) + (code ? " " + *code : ""), retryAfter(response));
}

std::optional<std::string> APIClient::storageCode(const std::string& body) {
  const auto open = body.find("<Code>");
  if (open == std::string::npos) return std::nullopt;
  // 6 is the length of "<Code>". In "<Error><Code>AccessDenied</Code>" the tag opens at 7, the
  // text starts at 13 and closes at 25, giving 12 characters.
  const auto start = open + 6;
  const auto close = body.find("</Code>", start);
  if (close == std::string::npos) return std::nullopt;
  return Utf8::prefix(std::string_view(body).substr(start, close - start), kCodeCharacters);
}

}  // namespace quorvel
