#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <thread>

#include "folders/MediaFiles.h"
#include "service/APIClient.h"
#include "service/ClientVersion.h"
#include "service/TransportError.h"
#include "service/Url.h"
#include "state/SyncError.h"
#include "support/Eventually.h"
#include "support/Cancelled.h"
#include "support/EmulatorProcess.h"
#include "support/Files.h"
#include "support/RegularFile.h"
#include "support/SyncErrorOf.h"
#include "support/TempDir.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using test::syncErrorOf;

// A file of the test, open for reading for as long as it lives.
class OpenedFile {
 public:
  explicit OpenedFile(const std::string& path) : descriptor_(openRegularFile(path)) {}
  // The slice carries only the descriptor number, so an OpenedFile has to outlive each call that
  // reads through one of its slices.
  ~OpenedFile() { ::close(descriptor_); }
  // A copy would hold the same descriptor, and the second destructor would close a number that may
  // by then belong to another file.
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  FileSlice slice(int64_t offset, int64_t length) const { return {descriptor_, offset, length}; }

 private:
  const int descriptor_;
};

class APIClientTest : public ::testing::Test {
 protected:
  // With these sizes a few bytes are enough to reach both upload paths: 10 bytes stay a single
  // upload, while 21 bytes exceed 16 and become parts of 8, 8 and 5.
  test::EmulatorProcess emulator{{"--part-bytes", "8", "--multipart-above", "16"}};
  std::string token = emulator.signIn();
  APIClient client{emulator.url(), token, HttpSession::shared(), ClientVersion("1.4.0", "12")};

  // The library's answers for a content of 10 bytes ("0123456789"), sent
  // whole, and one of 21, sent in parts of 8.
  std::vector<PrepareResult> prepareSmallAndBig() const {
    const std::string small = "84d89877f0d4041efb6bf91a16f0248f2fd573e6af05c19f96bedb9f882f7882";
    const std::string big = "e2d3c6e8d1c0d3f2c3b62ca5b4f6b5dbcfdc6f22b6e1c3e1a2e8d3cdbd0b7cc2";
    return client.prepare("lib-1",
                          {PrepareFile{small, 10, "image/jpeg", "small.jpg", 1},
                           PrepareFile{big, 21, "video/mp4", "big.mp4", 1}},
                          false);
  }

  // Plants one answer for a route. It serves a single request, after which the emulator answers
  // for itself again, so a test plants a new fault before each call that should meet one.
  void fault(const std::string& route, int status, const std::string& body = "", json headers = json::object()) {
    // The body travels as hex because JSON text must be valid UTF-8 and some cases send bytes that
    // are not.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type matters: a byte such as 0xFF would be negative as a signed char and index
    // outside the table. Here it gives 15 and 15, written "ff".
    for (unsigned char c : body) hex += {kHex[c >> 4], kHex[c & 0xF]};
    emulator.fault({{"route", route}, {"status", status}, {"bodyHex", hex}, {"headers", headers}});
  }
};

TEST_F(APIClientTest, MeWithoutATokenSendsNothing) {
  // The copy is changed instead of the fixture's client, which must still be signed in for the
  // last check.
  APIClient anonymous = client;
  anonymous.token.reset();
  EXPECT_EQ(syncErrorOf([&] { anonymous.me(); }), SyncError::signedOut());
  // This has to come before the signed-in call below, which does reach the route.
  EXPECT_FALSE(emulator.requests().contains("me"));
  EXPECT_EQ(client.me().libraryId, "lib-1") << "the copy's token is its own";
}

// Maps each status of the service to an error. 401 means signed out whatever the body says; 408,
// 429 and 5xx are transient and keep only the number; the other statuses here, an unfollowed 302
// among them, are refusals that carry the body as their text.
TEST_F(APIClientTest, ServiceStatusRules) {
  const std::string longBody(1000, 'x');
  // The text of a refusal is cut at 300 characters, not bytes. Here 299 letters and one two-byte
  // character remain, 301 bytes in all; a cut by bytes would split that character in half. A body
  // that is not valid UTF-8 gives no text.
  const std::string accented = std::string(299, 'a') + "\xC3\xA9\xC3\xA9";  // 301 characters, 303 bytes
  const struct {
    int status;
    std::string body;
    SyncError expected;
  } cases[] = {
      {401, "who?", SyncError::signedOut()},
      {403, "not yours", SyncError::refused(403, "not yours")},
      {404, "", SyncError::refused(404, "")},
      {408, "slow", SyncError::transient("HTTP 408")},
      {429, "later", SyncError::transient("HTTP 429")},
      {500, "", SyncError::transient("HTTP 500")},
      {503, "busy", SyncError::transient("HTTP 503")},
      {302, "moved", SyncError::refused(302, "moved")},
      {400, longBody, SyncError::refused(400, std::string(300, 'x'))},
      {400, accented, SyncError::refused(400, std::string(299, 'a') + "\xC3\xA9")},
      {400, "bad \xFF\xFE bytes", SyncError::refused(400, "")},
  };
  for (const auto& c : cases) {
    fault("me", c.status, c.body);
    const SyncError error = syncErrorOf([&] { client.me(); });
    EXPECT_EQ(error, c.expected) << c.status;
    EXPECT_EQ(error.description().find(token), std::string::npos) << "the token never reaches an error text";
  }
}

// The wait a busy service names: seconds or an HTTP date, only on 429 and 503,
// for the API and for storage alike.
TEST_F(APIClientTest, RetryAfterIsReadFromBusyAnswers) {
  const struct {
    std::string route;
    int status;
    std::string value;
    std::optional<double> expected;
  } cases[] = {
      {"me", 429, "7", 7.0},
      {"me", 503, "0", 0.0},
      {"storage", 503, "12", 12.0},
      {"me", 503, "Wed, 21 Oct 2015 07:28:00 GMT", 0.0},  // a date gone by: no wait
      {"me", 503, "Wednesday, 21-Oct-15 07:28:00 GMT", 0.0},
      {"me", 503, "Wed Oct 21 07:28:00 2015", 0.0},
      {"me", 503, "Wed, 21 Oct 2015 07:28:00 GMT tomorrow", std::nullopt},
      {"me", 503, "Wed, 21 Okt 2015 07:28:00 GMT", std::nullopt},
      {"me", 503, "Wed, 21 Oct 2015 25:28:00 GMT", std::nullopt},
      {"me", 500, "7", std::nullopt},
      {"me", 429, "soon", std::nullopt},
      {"me", 429, "-5", std::nullopt},
      {"me", 429, "99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    fault(c.route, c.status, "", {{"Retry-After", c.value}});
    const SyncError error = syncErrorOf([&] {
      if (c.route == "me") {
        client.me();
      } else {
        client.putPart(emulator.url() + "/storage/m" + std::string(24, '0'), "bytes", {});
      }
    });
    EXPECT_EQ(error.kind(), SyncError::Kind::transient) << c.value;
    EXPECT_EQ(error.retryAfter(), c.expected) << c.route << " " << c.status << " " << c.value;
  }
  fault("me", 429, "", {{"Retry-After", "Fri, 01 Jan 2100 00:00:00 GMT"}});
  EXPECT_GT(syncErrorOf([&] { client.me(); }).retryAfter().value_or(0), 1e9) << "a date to come: the time until it";
}

TEST_F(APIClientTest, EmptyAnswers) {
  fault("logout", 200, "");
  EXPECT_NO_THROW(client.logout());
  fault("logout", 200, "{}");
  EXPECT_NO_THROW(client.logout());
  fault("me", 200, "");
  const SyncError error = syncErrorOf([&] { client.me(); });
  EXPECT_EQ(error.kind(), SyncError::Kind::transient);
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
  // what follows is the decoder's own message and is not pinned down.
  EXPECT_EQ(error.text().rfind("unexpected answer from /me: ", 0), 0u) << error.text();
  EXPECT_NO_THROW(client.logout()) << "the emulator answers 204 with no body";
  EXPECT_EQ(syncErrorOf([&] { client.me(); }), SyncError::signedOut()) << "the token was revoked";
}

TEST_F(APIClientTest, PrepareAnswersDecodeOptionalFieldsAndRefuseMissingOnes) {
  const std::string digest(64, 'a');
  fault("prepare", 200,
        R"([{"sha256":")" + digest + R"(","status":"duplicate"},)"
        R"({"sha256":")" + digest + R"(","status":"upload","mediaId":null,"url":null,"headers":null,"multipart":null,"extra":1}])");
  const auto results = client.prepare("lib-1", {}, false);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].status, PrepareResult::Status::duplicate);
  EXPECT_EQ(results[1], (PrepareResult{digest, PrepareResult::Status::upload, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, ""}));

  for (const std::string entry : {R"("mediaId":"m")",  // no status
                                   R"("status":"upload","multipart":{"uploadId":"u","partBytes":1e300,"parts":[]})"}) {
    fault("prepare", 200, R"([{"sha256":")" + digest + R"(",)" + entry + "}]");
    const SyncError error = syncErrorOf([&] { client.prepare("lib-1", {}, false); });
    EXPECT_EQ(error.text().rfind("unexpected answer from /spaces/lib-1/media/prepare: ", 0), 0u) << error.text();
  }
}

// Numbers from the service are checked before they are converted: what is not
// a whole number in its field's range fails the answer. A wait in seconds is
// read at most as the longest, since it is bounded where it is waited.
TEST(WireRecords, NumbersOutOfRangeFailTheAnswer) {
  const auto interval = [](const std::string& number) {
    return json::parse(R"({"deviceCode":"d","userCode":"u","verifyUrl":"v","interval":)" + number + "}")
        .get<DeviceStart>()
        .interval;
  };
  const auto partBytes = [](const std::string& number) {
    return json::parse(R"({"sha256":"x","status":"upload","multipart":{"uploadId":"u","partBytes":)" + number +
                       R"(,"parts":[]}})")
        .get<PrepareResult>()
        .multipart->partBytes;
  };
  const auto partNumber = [](const std::string& number) {
    return json::parse(R"({"partNumber":)" + number + R"(,"url":"u"})").get<PrepareResult::Part>().partNumber;
  };
  const auto fileBytes = [](const std::string& number) {
    return json::parse(R"({"sha256":"x","mime":"m","bytes":)" + number + "}").get<PrepareFile>().bytes;
  };
  const auto lastModified = [](const std::string& number) {
    return json::parse(R"({"sha256":"x","mime":"m","bytes":1,"lastModified":)" + number + "}")
        .get<PrepareFile>()
        .lastModified.value_or(-1);
  };
  const auto completedPart = [](const std::string& number) {
    return json::parse(R"({"partNumber":)" + number + R"(,"etag":"e"})").get<CompleteBody::Part>().partNumber;
  };
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  const struct {
    std::string field;
    int64_t (*read)(const std::string&);
    std::string number;
    std::optional<int64_t> expected;  // none: the answer fails
  } cases[] = {
      {"interval", interval, "5", 5},
      {"interval", interval, "5.0", 5},
      {"interval", interval, "9223372036854775807", kMost},
      {"interval", interval, "9223372036854775808", kMost},
      {"interval", interval, "1e300", kMost},
      {"interval", interval, "-1e300", kLeast},
      {"interval", interval, "2.5", std::nullopt},
      {"interval", interval, "\"5\"", std::nullopt},
      {"interval", interval, "true", std::nullopt},
      {"partBytes", partBytes, "8", 8},
      {"partBytes", partBytes, "-8", -8},  // a plan that does not fit its file is refused for that file alone
      {"partBytes", partBytes, "1e300", std::nullopt},
      {"partBytes", partBytes, "-1e300", std::nullopt},
      {"partBytes", partBytes, "9223372036854775808", std::nullopt},
      {"partBytes", partBytes, "18446744073709551615", std::nullopt},
      {"partBytes", partBytes, "9.223372036854775807e18", std::nullopt},  // rounds to 2^63
      {"partBytes", partBytes, "8.5", std::nullopt},
      {"partBytes", partBytes, "false", std::nullopt},
      {"partNumber", partNumber, "-9223372036854775808", kLeast},
      {"partNumber", partNumber, "-9223372036854775809", kLeast},  // as a double, it is -2^63
      {"partNumber", partNumber, "-1e19", std::nullopt},
      {"partNumber", partNumber, "1e19", std::nullopt},
      {"bytes", fileBytes, "9223372036854775807", kMost},
      {"bytes", fileBytes, "0", 0},
      {"bytes", fileBytes, "-1", std::nullopt},
      {"lastModified", lastModified, "-5", -5},
      {"lastModified", lastModified, "null", -1},
      {"lastModified", lastModified, "1e300", std::nullopt},
      {"completed partNumber", completedPart, "1e300", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.expected) {
      EXPECT_EQ(c.read(c.number), *c.expected) << c.field << " " << c.number;
    } else {
      EXPECT_THROW(c.read(c.number), json::exception) << c.field << " " << c.number;
    }
  }
}

TEST(WireRecords, BodiesLeaveOutWhatIsAbsent) {
  // The size is above what 32 bits can hold, so a narrowing on the way to JSON would show up
  // below.
  const PrepareFile file{std::string(64, 'b'), 5'000'000'000'123, "image/jpeg", std::nullopt, std::nullopt};
  const json off = APIClient::prepareBody({file}, false);
  // One key means that "files" stands alone: includeForgotten is written only when it is true.
  EXPECT_EQ(off.size(), 1u);
  EXPECT_EQ(off["files"][0], (json{{"sha256", file.sha256}, {"bytes", 5'000'000'000'123}, {"mime", "image/jpeg"}}));
  EXPECT_EQ(APIClient::prepareBody({file}, true)["includeForgotten"], true);
  EXPECT_EQ(json(CompleteBody{{"m1"}, std::nullopt}), (json{{"mediaIds", {"m1"}}}));
  // An empty list of multipart uploads is left out just like an absent one, so the body holds
  // mediaIds alone.
  EXPECT_EQ(json(CompleteBody{{"m1"}, std::vector<CompleteBody::Multipart>{}}).size(), 1u);
  // This is the largest 64-bit signed value; passing through a double would round it up to 2 to
  // the power 63.
  EXPECT_EQ(json::parse(R"({"sha256":"x","bytes":9223372036854775807,"mime":"m"})").get<PrepareFile>().bytes,
            9223372036854775807);
}

// The member a status word is read into, and the word written back.
template <typename Record>
std::pair<int, std::string> statusRead(const std::string& word) {
  // Unknown keys are ignored: one answer serves every record.
  const auto record = json{{"sha256", "x"}, {"mediaId", "m"}, {"status", word}}.get<Record>();
  // The three records have different status enums; as an int, each fits the same table column.
  return {static_cast<int>(record.status), record.statusName()};
}

// Every status word is read into its member where the answer is decoded; a
// word the client does not know is `unknown`, named in messages and written
// back as it came; a status that is not text fails the answer.
TEST(WireRecords, StatusesAreReadOnceIntoTheirMembers) {
  using Prepared = PrepareResult::Status;
  using Completed = CompleteResult::Status;
  using Claimed = DeviceClaim::Status;
  const struct {
    std::string word;
    // Picks the record that decodes the word, so the member beside it must come from the same
    // record's enum. Matching is exact: "Upload" with a capital is unknown.
    std::pair<int, std::string> (*read)(const std::string&);
    int member;
  } cases[] = {
      {"upload", statusRead<PrepareResult>, static_cast<int>(Prepared::upload)},
      {"duplicate", statusRead<PrepareResult>, static_cast<int>(Prepared::duplicate)},
      {"forgotten", statusRead<PrepareResult>, static_cast<int>(Prepared::deletedThere)},
      {"invalid", statusRead<PrepareResult>, static_cast<int>(Prepared::unknown)},
      {"Upload", statusRead<PrepareResult>, static_cast<int>(Prepared::unknown)},
      {"queued", statusRead<CompleteResult>, static_cast<int>(Completed::queued)},
      {"digest_mismatch", statusRead<CompleteResult>, static_cast<int>(Completed::digestMismatch)},
      {"parts_missing", statusRead<CompleteResult>, static_cast<int>(Completed::unknown)},
      {"pending", statusRead<DeviceClaim>, static_cast<int>(Claimed::pending)},
      {"slow_down", statusRead<DeviceClaim>, static_cast<int>(Claimed::slowDown)},
      {"denied", statusRead<DeviceClaim>, static_cast<int>(Claimed::denied)},
      {"approved", statusRead<DeviceClaim>, static_cast<int>(Claimed::approved)},
      {"", statusRead<DeviceClaim>, static_cast<int>(Claimed::unknown)},
  };
  for (const auto& c : cases) {
    const auto [member, written] = c.read(c.word);
    EXPECT_EQ(member, c.member) << c.word;
    EXPECT_EQ(written, c.word) << "written back as received";
  }
  // Both records hold their identifying key, so the status alone, a number here and missing below,
  // makes the decoding fail.
  EXPECT_THROW((json{{"sha256", "x"}, {"status", 5}}.get<PrepareResult>()), json::exception);
  EXPECT_THROW((json{{"mediaId", "m"}}.get<CompleteResult>()), json::exception);
}

TEST_F(APIClientTest, UploadsSingleAndInPartsWithQuotedETags) {
  test::TempDir dir;
  test::writeFile(dir / "small.jpg", "0123456789");
  const std::string small = test::readFile(dir / "small.jpg");
  const std::string big = "abcdefghijklmnopqrstu";  // 21 bytes: three parts of 8

  const auto results = prepareSmallAndBig();
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[0].url);
  const OpenedFile smallFile(dir / "small.jpg");
  client.putFile(*results[0].url, smallFile.slice(0, 10), results[0].headers.value_or(std::map<std::string, std::string>{}));
  ASSERT_TRUE(results[1].multipart);
  EXPECT_EQ(results[1].multipart->parts.size(), 3u);
  const std::string etag = client.putPart(results[1].multipart->parts[0].url, big.substr(0, 8));
  EXPECT_EQ(etag.front(), '"');
  EXPECT_EQ(etag.back(), '"');
  // A part read from the file as it is sent arrives as the same bytes.
  test::writeFile(dir / "big.mp4", big);
  const OpenedFile bigFile(dir / "big.mp4");
  EXPECT_EQ(client.putPart(results[1].multipart->parts[0].url, bigFile.slice(0, 8)), etag);
  const std::string last = client.putPart(results[1].multipart->parts[2].url, bigFile.slice(16, 5));
  EXPECT_EQ(last, client.putPart(results[1].multipart->parts[2].url, big.substr(16)));
  EXPECT_EQ(syncErrorOf([&] { client.putPart(results[1].multipart->parts[2].url, bigFile.slice(16, 8)); }).kind(),
            SyncError::Kind::transient)
      << "a range past the end of the file (it got shorter) is not taken";

  const auto completed = client.complete("lib-1", CompleteBody{{*results[0].mediaId}, std::nullopt});
  EXPECT_EQ(completed, (std::vector<CompleteResult>{{*results[0].mediaId, CompleteResult::Status::queued, ""}}));
}

// The upload limit holds uploads to storage to its rate; the service's own calls never wait for it.
TEST(APIClientThrottle, UploadsToStorageKeepToTheRate) {
  // Uses its own emulator without the fixture's small part sizes, which would split 200,000 bytes
  // into parts; this test needs one upload URL.
  test::EmulatorProcess emulator;
  APIClient client{emulator.url(), emulator.signIn(), HttpSession::shared(), ClientVersion("1.4.0", "12")};
  test::TempDir dir;
  test::writeSized(dir / "a.jpg", 200'000, 7);
  const auto results = client.prepare(
      "lib-1", {PrepareFile{MediaFiles::sha256(dir / "a.jpg"), 200'000, "image/jpeg", "a.jpg", 1}}, false);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].url);
  // At a rate of 1 the call to me() would visibly stall if it went through the throttle.
  std::optional<int64_t> rate = 1;
  // The throttle asks for the rate through a reference to the local variable, so a later
  // assignment is seen. The variable has to outlive the uploads.
  client.uploadThrottle = std::make_shared<UploadThrottle>([&] { return rate; });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(client.me());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "a service call waited for the limit";

  rate = 100'000;
  // Called after the assignment, so that the throttle takes up the new rate instead of keeping to
  // the old one.
  client.uploadThrottle->rateChanged();
  const OpenedFile file(dir / "a.jpg");
  client.putFile(*results[0].url, file.slice(0, 200'000), results[0].headers.value_or(std::map<std::string, std::string>{}));
  // Less the first burst, 184 kB at 100 kB/s.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1.8s);
}

// Storage is judged differently from the service: only 403 is a refusal, while 400 and 404, which
// the service's own calls treat as refusals, are transient here. The error code in the XML goes
// into the text, cut to 64 characters, so 80 letters become 64. Even a 200 fails if it brings no
// ETag.
TEST_F(APIClientTest, StorageStatusRules) {
  const auto results = client.prepare(
      "lib-1", {PrepareFile{std::string(64, 'c'), 4, "image/jpeg", std::nullopt, std::nullopt}}, false);
  const std::string url = *results.at(0).url;
  const auto xml = [](const std::string& code) { return "<Error><Code>" + code + "</Code></Error>"; };
  const struct {
    int status;
    std::string body;
    json headers;
    SyncError expected;
  } cases[] = {
      {403, xml("AccessDenied"), json::object(), SyncError::refused(403, "AccessDenied")},
      {403, "", json::object(), SyncError::refused(403, "storage refused the URL")},
      {403, xml(""), json::object(), SyncError::refused(403, "")},
      {503, xml("SlowDown"), json::object(), SyncError::transient("storage HTTP 503 SlowDown")},
      {500, "not xml", json::object(), SyncError::transient("storage HTTP 500")},
      {400, xml(""), json::object(), SyncError::transient("storage HTTP 400 ")},
      {404, xml(std::string(80, 'k')), json::object(), SyncError::transient("storage HTTP 404 " + std::string(64, 'k'))},
      {200, "", json::object(), SyncError::transient("storage answered without an ETag")},
  };
  for (const auto& c : cases) {
    fault("storage", c.status, c.body, c.headers);
    EXPECT_EQ(syncErrorOf([&] { client.putPart(url, "data"); }), c.expected) << c.status << " " << c.body;
  }
}

// Both ways of uploading check the address first and give the same local refusal. Other schemes
// are turned away, and so is an http address without a host.
TEST_F(APIClientTest, StorageURLsMustBeHttpOrHttps) {
  test::TempDir dir;
  test::writeFile(dir / "a.jpg", "x");
  const OpenedFile file(dir / "a.jpg");
  for (const std::string url : {"not a url", "", "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://h/x", "http://"}) {
    EXPECT_EQ(syncErrorOf([&] { client.putPart(url, "x"); }), SyncError::refusedHere("bad upload URL")) << url;
    EXPECT_EQ(syncErrorOf([&] { client.putFile(url, file.slice(0, 1), {}); }), SyncError::refusedHere("bad upload URL"));
  }
}

// Header fields the service gives for an upload are sent as given, but only
// when they are fields: none may begin a header line (or the body) of its own.
TEST_F(APIClientTest, UploadHeadersThatAreNotFieldsAreRefusedBeforeAnythingIsSent) {
  test::TempDir dir;
  test::writeFile(dir / "a.jpg", "x");
  const OpenedFile file(dir / "a.jpg");
  const std::string url = emulator.url() + "/storage/m" + std::string(24, '0');
  const std::pair<std::string, std::string> cases[] = {
      {"Content-Type", "image/jpeg\r\nX-Injected: 1"},
      {"X-Note", "a\nb"},
      {"X-Note", "a\rb"},
      {"X-Note", std::string("a\0b", 3)},
      {"X-Note", "a\x7f" "b"},
      {"X-Note\r\nX-Injected", "1"},
      {"X Note", "1"},
      {"X-Note:", "1"},
      {"", "1"},
  };
  for (const auto& [name, value] : cases) {
    json header = json::object();
    header[name] = value;
    fault("prepare", 200,
          json::array({{{"sha256", std::string(64, 'a')}, {"status", "upload"}, {"mediaId", "m"}, {"url", url},
                        {"headers", header}}})
              .dump());
    const auto answer = client.prepare("lib-1", {}, false).at(0);
    ASSERT_TRUE(answer.headers) << name;
    EXPECT_EQ(syncErrorOf([&] { client.putFile(url, file.slice(0, 1), *answer.headers); }),
              SyncError::refusedHere("bad upload header"))
        << header.dump();
  }
  EXPECT_FALSE(emulator.requests().contains("storage")) << "nothing was sent";
}

TEST_F(APIClientTest, BrokenAnswersArePassingFailures) {
  // 9 MiB is 9,437,184 bytes, above the limit of 8,388,608. The blanks would fail as JSON too, so
  // the exact error below shows that the size limit ended the call.
  fault("me", 200, std::string(9 * 1024 * 1024, ' '));
  const SyncError large = syncErrorOf([&] { client.me(); });
  EXPECT_EQ(large, SyncError::transient("answer larger than 8388608 bytes"));

  emulator.fault({{"route", "me"}, {"drop", true}});
  EXPECT_EQ(syncErrorOf([&] { client.me(); }).kind(), SyncError::Kind::transient);

  fault("me", 200, "{not json");
  EXPECT_EQ(syncErrorOf([&] { client.me(); }).text().rfind("unexpected answer from /me", 0), 0u);
}

TEST_F(APIClientTest, StalledAnswerEndsAtTheInactivityLimit) {
  APIClient impatient = client;
  // Replaces the session of the copy only; the shared one keeps its own limits. The first option
  // is the inactivity limit, the second the largest answer accepted.
  impatient.session = std::make_shared<HttpSession>(HttpSession::Options{1, 8 * 1024 * 1024});
  emulator.fault({{"route", "me"}, {"delayMs", 3000}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(syncErrorOf([&] { impatient.me(); }).kind(), SyncError::Kind::transient);
  // The emulator holds its answer for 3000 ms, so ending before 2800 ms means the client gave up
  // by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2800ms);
}

// A service that answers a byte at a time passes the inactivity limit; a
// call to it still ends at its deadline. Uploads to storage, long by nature,
// have no deadline.
TEST_F(APIClientTest, ADrippingAnswerEndsAtTheCallsDeadline) {
  APIClient impatient = client;
  impatient.callDeadline = 1;
  impatient.session = std::make_shared<HttpSession>(HttpSession::Options{1, 8 * 1024 * 1024});
  // 40 bytes, one every 100 ms: 4 seconds in all, never a second without one.
  emulator.fault({{"route", "me"}, {"status", 200}, {"body", std::string(38, ' ') + "{}"}, {"dripMs", 100}});
  const auto start = std::chrono::steady_clock::now();
  const SyncError dripped = syncErrorOf([&] { impatient.me(); });
  EXPECT_EQ(dripped, SyncError::transient("the service did not answer within 1 s")) << dripped.text();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

  impatient.callDeadline = 0.2;
  emulator.fault({{"route", "part"},
                  {"status", 200},
                  {"headers", {{"ETag", "\"e\""}}},
                  {"body", std::string(10, ' ')},
                  {"dripMs", 100}});
  EXPECT_EQ(impatient.putPart(emulator.url() + "/storage/u" + std::string(24, '0') + "/parts/1", "data"), "\"e\"");
}

TEST_F(APIClientTest, CancellationEndsATransferPromptly) {
  emulator.fault({{"route", "me"}, {"delayMs", 3000}});
  std::stop_source stop;
  std::jthread canceller([&] {
    test::eventually([&] { return emulator.requests().value("me", 0) > 0; });  // the answer is being waited for
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.me(stop.get_token()), Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

TEST_F(APIClientTest, UnreachableServiceIsAPassingFailure) {
  APIClient nowhere("http://127.0.0.1:1", token, HttpSession::shared(), ClientVersion("1", "1"));
  const SyncError error = syncErrorOf([&] { nowhere.me(); });
  EXPECT_EQ(error.kind(), SyncError::Kind::transient);
  // Said in the product's words; libcurl's own kept apart, for -v.
  EXPECT_EQ(error.description(),
            "the library service at http://127.0.0.1:1 cannot be reached: check the network or the address (--api)");
  EXPECT_FALSE(error.detail().empty());
  EXPECT_EQ(error.description().find(error.detail()), std::string::npos);
}

// The device key goes in the clear only to this computer.
TEST(ServiceOrigin, PlainHttpOnlyToThisComputer) {
  const struct {
    std::string url;
    bool allowed;
  } cases[] = {
      {"https://api.quorvel.app", true},     {"HTTPS://nas.example:8443", true}, {"http://127.0.0.1:8080", true},
      {"http://127.5.6.7", true},            {"http://localhost:9", true},       {"http://[::1]:9", true},
      {"http://192.0.2.1:8080", false},      {"http://nas.local", false},        {"http://127.1", false},
      {"http://127.0.0.1.example.org", false}, {"ftp://127.0.0.1", false},       {"http:relative", false},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.url);
    // A text that does not parse as a URL counts as not allowed.
    EXPECT_EQ(url && mayCarryKey(*url), c.allowed) << c.url;
  }
}

TEST(ServiceOrigin, APlainHttpServiceElsewhereIsRefusedBeforeAnythingIsSent) {
  // 192.0.2.1 is a documentation address: a connection attempt would wait for its timeout.
  const APIClient client("http://192.0.2.1:8080", "device-key", nullptr, SyncVersion::current());
  const auto started = std::chrono::steady_clock::now();
  const SyncError error = syncErrorOf([&] { client.me(); });
  EXPECT_EQ(error.kind(), SyncError::Kind::refusedHere);
  EXPECT_EQ(error.status(), 0) << "no HTTP status: nothing was asked";
  EXPECT_NE(error.text().find("https"), std::string::npos) << error.text();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// Tells whether the stored exception is an Expected or derived from it. The pointer must not be
// null, since rethrowing a null one is undefined.
template <typename Expected>
bool raises(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Expected&) {
    return true;
  } catch (...) {
    return false;
  }
}

// What a transfer raised becomes what the library raises: a transfer the task
// cancelled is a Cancelled, never a failure, even once the token is gone.
TEST(TransportErrors, BecomeCancelledOrAPassingFailure) {
  std::stop_source running;
  std::stop_source stopped;
  stopped.request_stop();
  // Taking the error by value with auto keeps its exact type, which make_exception_ptr stores.
  const auto lift = [](auto error, const std::stop_source& stop) {
    return TransportError::toLibraryError(std::make_exception_ptr(error), stop.get_token());
  };
  EXPECT_TRUE(raises<Cancelled>(lift(TransportError("Callback aborted", true), running)));
  // The transfer reports a plain timeout, yet the stopped token decides: once the task is
  // cancelled, other failures no longer count.
  EXPECT_TRUE(raises<Cancelled>(lift(TransportError("Timeout was reached", false), stopped)));
  EXPECT_TRUE(raises<Cancelled>(lift(Cancelled(), running)));
  try {
    // Rethrowing never returns, so either the handler runs its check or an exception of another
    // type escapes and fails the test.
    std::rethrow_exception(lift(TransportError("Couldn't connect to server", false), running));
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::transient("Couldn't connect to server"));
  }
  try {
    std::rethrow_exception(lift(SyncError::refusedHere("bad upload URL"), running));
  } catch (const SyncError& error) {
    EXPECT_EQ(error, SyncError::refusedHere("bad upload URL")) << "the library's own error stays as it is";
  }
}

// Looks for the first complete pair of Code tags without parsing the XML; an opening tag that is
// never closed counts as no code.
TEST(StorageCode, PicksTheFirstCode) {
  EXPECT_EQ(APIClient::storageCode("<Error><Code>A</Code><Code>B</Code></Error>"), "A");
  EXPECT_EQ(APIClient::storageCode("<Code>unterminated"), std::nullopt);
  EXPECT_EQ(APIClient::storageCode("no code"), std::nullopt);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The emulator: two completions of one multipart upload at once (a killed
// client's and its restarted one's) both end with the bytes in place.
TEST_F(APIClientTest, TheEmulatorCompletesOneUploadOnceWhenAskedTwiceAtOnce) {
  const std::string big = "abcdefghijklmnopqrstuvwxyz0123456789";  // 36 bytes: five parts of 8
  test::TempDir dir;
  test::writeFile(dir / "big.mp4", big);
  const std::string hex = MediaFiles::sha256(dir / "big.mp4");
  const auto results = client.prepare("lib-1", {PrepareFile{hex, 36, "video/mp4", "big.mp4", 1}}, false);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].multipart);
  CompleteBody::Multipart plan{*results[0].mediaId, results[0].multipart->uploadId, {}};
  for (const auto& part : results[0].multipart->parts) {
    // Part numbers start at 1: part 1 begins at byte 0 and part 5 at byte 32, where substr stops
    // at the end and gives the last 4 bytes.
    const std::string bytes = big.substr(static_cast<size_t>((part.partNumber - 1) * 8), 8);
    // Each part number is paired with the ETag its upload returned; the completion sends these
    // pairs.
    plan.parts.push_back({part.partNumber, client.putPart(part.url, bytes)});
  }
  const CompleteBody body{{*results[0].mediaId}, std::vector<CompleteBody::Multipart>{plan}};
  using Completed = CompleteResult::Status;
  // Each thread writes its own element, so the two need no lock.
  std::vector<Completed> statuses(2, Completed::unknown);
  {
    // Leaving the enclosing block joins both threads, so the statuses are read only after both
    // calls are over.
    std::jthread first([&] { statuses[0] = client.complete("lib-1", body).at(0).status; });
    std::jthread second([&] { statuses[1] = client.complete("lib-1", body).at(0).status; });
  }
  EXPECT_EQ(statuses, (std::vector<Completed>{Completed::queued, Completed::queued}));
  // Two queued answers show only that both requests were accepted; preparing the same digest again
  // shows that the content is now stored.
  const auto again = client.prepare("lib-1", {PrepareFile{hex, 36, "video/mp4", "big.mp4", 1}}, false);
  EXPECT_EQ(again.at(0).status, PrepareResult::Status::duplicate) << "stored once, with its bytes";
}

// A request written by hand, for what the client never sends (a body without
// a declared length): the answer as read until the emulator closes.
std::string exchangeByHand(const std::string& url, const std::string& request) {
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval limit{10, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string answer;
  if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(connection, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    for (ssize_t got; (got = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(connection);
  return answer;
}

// A chunked body of `bytes` bytes, in chunks of 4.
std::string chunked(size_t bytes) {
  std::string body;
  for (size_t sent = 0; sent < bytes; sent += 4) {
    const size_t chunk = std::min<size_t>(4, bytes - sent);
    body += std::to_string(chunk) + "\r\n" + std::string(chunk, 'x') + "\r\n";
  }
  return body + "0\r\n\r\n";
}

// The emulator holds a JSON body whole, so it takes at most 1 MiB of one, and
// only with a declared length.
TEST_F(APIClientTest, TheEmulatorRefusesALargeJsonBody) {
  const std::string prepare = "/spaces/lib-1/media/prepare";
  EXPECT_EQ(emulator.request("POST", prepare, std::string(2 * 1024 * 1024, ' '), token).first, 413);
  const std::string answer = exchangeByHand(
      emulator.url(), "POST " + prepare + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                          "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(8));
  EXPECT_EQ(answer.rfind("HTTP/1.1 411", 0), 0u) << answer;
  EXPECT_EQ(emulator.request("POST", prepare, R"({"files":[]})", token), std::make_pair(200L, std::string("[]")))
      << "a body within the limit is taken";
}

// An upload may not exceed the content or part it belongs to: refused, with a
// length that says so before a byte is read, and nothing of it is stored.
TEST_F(APIClientTest, TheEmulatorStoresNoUploadLargerThanItsContentOrPart) {
  const std::string small = "0123456789";
  const std::string big = "abcdefghijklmnopqrstu";  // 21 bytes: parts of 8, 8 and 5
  const auto results = prepareSmallAndBig();
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[0].url && results[1].multipart);
  const auto& parts = results[1].multipart->parts;
  const struct {
    std::string url;
    std::string bytes;
  } cases[] = {
      {*results[0].url, small + "!"},
      {parts.at(0).url, big.substr(0, 8) + "!"},
      {parts.at(2).url, big.substr(16) + "!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(syncErrorOf([&] { client.putPart(c.url, c.bytes); }).kind(), SyncError::Kind::transient) << c.url;
  }
  EXPECT_EQ(emulator.requests().value("bytes received", 0), 0) << "refused before a byte was read";

  const std::string target = results[0].url->substr(emulator.url().size());
  const std::string answer =
      exchangeByHand(emulator.url(), "PUT " + target +
                                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                         chunked(11));
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find("<Code>EntityTooLarge</Code>"), std::string::npos) << answer;
  const auto completed = client.complete("lib-1", CompleteBody{{*results[0].mediaId}, std::nullopt});
  EXPECT_EQ(completed.at(0).statusName(), "not_uploaded") << "nothing of the refused uploads was kept";

  client.putPart(*results[0].url, small);
  EXPECT_EQ(client.complete("lib-1", CompleteBody{{*results[0].mediaId}, std::nullopt}).at(0).status,
            CompleteResult::Status::queued)
      << "an upload of the right size is taken";
}

}  // namespace
}  // namespace quorvel
