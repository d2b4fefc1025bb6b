#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "setup/ControlMessage.h"

namespace quorvel {
namespace {

using Reason = ControlMessageError::Reason;
using Command = ControlRequest::Command;

// A Latin-1 name, as an old camera card or a copied archive may hold: not UTF-8.
const std::string kLatin1Name = "/photos/caf\xE9 \xE0 la plage.jpg";

// Gives nullopt when the line is accepted. Only ControlMessageError is caught: another exception
// leaves the helper and fails the test, so a bad line can't surface as a raw JSON library error.
std::optional<Reason> requestRefusal(std::string_view line) {
  try {
    ControlRequest::parse(line);
  } catch (const ControlMessageError& error) {
    return error.reason();
  }
  return std::nullopt;
}

// The same for answers, which have a parser and a size limit of their own.
std::optional<Reason> answerRefusal(std::string_view line) {
  try {
    ControlAnswer::parse(line);
  } catch (const ControlMessageError& error) {
    return error.reason();
  }
  return std::nullopt;
}

// Checks the framing before removing it: the first newline found must be the last byte. A raw
// newline inside a name would split the message in two for a reader that works by lines.
std::string withoutNewline(const std::string& line) {
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one message, one line";
  return line.substr(0, line.size() - 1);
}

TEST(ControlMessage, RequestKeepsEveryByteOfItsNames) {
  ControlRequest request;
  request.command = Command::send;
  request.arguments = {kLatin1Name, "/photos/\xC3\xA9t\xC3\xA9.jpg", "", "/a\nb", "/trailing-lead\xC3",
                       "/\xED\xA0\x80 surrogate"};
  request.directory = "/home/\xFFuser";
  request.json = true;
  request.progress = true;
  request.verbosity = ControlRequest::Verbosity::quiet;
  request.rehash = true;
  request.dryRun = true;
  request.timeout = 1.5;

  const std::string line = withoutNewline(request.encode());
  EXPECT_EQ(ControlRequest::parse(line), request);

  // The wire form others may rely on: UTF-8 names as strings, the rest as base64.
  const auto json = nlohmann::json::parse(line);
  EXPECT_EQ(json["command"], "send");
  EXPECT_EQ(json["arguments"][0], nlohmann::json({{"base64", "L3Bob3Rvcy9jYWbpIOAgbGEgcGxhZ2UuanBn"}}));
  EXPECT_EQ(json["arguments"][1], "/photos/\xC3\xA9t\xC3\xA9.jpg");
  EXPECT_TRUE(json["directory"].is_object());
}

TEST(ControlMessage, EveryCommandCrossesByItsName) {
  const std::pair<Command, const char*> commands[] = {
      {Command::send, "send"}, {Command::sync, "sync"}, {Command::status, "status"},
      {Command::retryRefused, "retry-refused"}, {Command::show, "show"}, {Command::foldersChanged, "folders-changed"},
      {Command::settingsChanged, "settings-changed"}, {Command::events, "events"}, {Command::verify, "verify"}};
  for (const auto& [command, name] : commands) {
    ControlRequest request;
    request.command = command;
    request.directory = "/";
    const std::string line = withoutNewline(request.encode());
    EXPECT_EQ(nlohmann::json::parse(line)["command"], name);
    EXPECT_EQ(ControlRequest::parse(line).command, command) << name;
  }
}

TEST(ControlMessage, MissingOptionalFieldsTakeTheirDefaults) {
  const auto request = ControlRequest::parse(R"({"command":"status","directory":"/home/u","future":[1,{"x":2}]})");
  EXPECT_EQ(request.command, Command::status);
  EXPECT_TRUE(request.arguments.empty());
  EXPECT_FALSE(request.json);
  EXPECT_FALSE(request.progress);
  EXPECT_EQ(request.verbosity, ControlRequest::Verbosity::normal);
  EXPECT_FALSE(request.rehash);
  EXPECT_FALSE(request.dryRun);
  EXPECT_EQ(request.timeout, std::nullopt);
  EXPECT_FALSE(nlohmann::json::parse(request.encode()).contains("timeout")) << "an older sender is asked as before";
}

TEST(ControlMessage, EitherFormOfANameIsTaken) {
  // These names are plain ASCII and need no base64, but a sender may use it anyway, and both forms
  // may be mixed in one list.
  const auto request = ControlRequest::parse(
      R"({"command":"sync","directory":{"base64":"Lw=="},"arguments":[{"base64":"L3Bob3Rvcw=="},"/x"]})");
  EXPECT_EQ(request.directory, "/");
  EXPECT_EQ(request.arguments, (std::vector<std::string>{"/photos", "/x"}));
}

TEST(ControlMessage, MalformedRequestsAreRefusedForTheirReason) {
  const std::string huge(ControlRequest::maxBytes + 1, ' ');
  std::string manyArguments = R"({"command":"send","directory":"/","arguments":[)";
  for (size_t i = 0; i <= ControlRequest::maxArguments; ++i) manyArguments += i ? ",\"a\"" : "\"a\"";
  manyArguments += "]}";
  const std::string deep = R"({"command":"send","directory":"/","x":)" + std::string(5000, '[') +
                           std::string(5000, ']') + "}";
  const std::pair<std::string, Reason> cases[] = {
      {"", Reason::malformed},
      {"hello", Reason::malformed},
      {"[1,2]", Reason::malformed},
      {R"({"command":"send","directory":"/")", Reason::malformed},
      {R"({"directory":"/"})", Reason::malformed},
      {R"({"command":5,"directory":"/"})", Reason::malformed},
      {R"({"command":"format-disk","directory":"/"})", Reason::unknownCommand},
      {R"({"command":"SEND","directory":"/"})", Reason::unknownCommand},
      {R"({"command":"send"})", Reason::malformed},
      {R"({"command":"send","directory":"relative/folder"})", Reason::malformed},
      {R"({"command":"send","directory":""})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":"/a.jpg"})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[5]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[null]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[{"base64":"!!!!"}]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[{"base64":"L3g"}]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[{"base64":"L3h="}]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":[{"base64":"L3g=","name":"x"}]})", Reason::malformed},
      {R"({"command":"send","directory":"/","arguments":["/a\u0000.jpg"]})", Reason::nulByte},
      {R"({"command":"send","directory":"/","arguments":[{"base64":"L2EAYg=="}]})", Reason::nulByte},
      {R"({"command":"send","directory":"/tmp\u0000/x"})", Reason::nulByte},
      {R"({"command":"send","directory":"/","json":"yes"})", Reason::malformed},
      {R"({"command":"send","directory":"/","progress":1})", Reason::malformed},
      {R"({"command":"send","directory":"/","verbosity":"loud"})", Reason::malformed},
      {R"({"command":"status","directory":"/","timeout":"5"})", Reason::malformed},
      {R"({"command":"status","directory":"/","timeout":0})", Reason::malformed},
      {R"({"command":"status","directory":"/","timeout":-1})", Reason::malformed},
      {R"({"command":"status","directory":"/","timeout":3601})", Reason::malformed},
      {"{\"command\":\"send\",\"directory\":\"/\xE9\"}", Reason::malformed},
      {R"({"command":"send","directory":"/"} trailing)", Reason::malformed},
      {deep, Reason::malformed},
      {huge, Reason::tooLong},
      {manyArguments, Reason::tooManyArguments},
  };
  for (const auto& [line, reason] : cases) {
    EXPECT_EQ(requestRefusal(line), reason) << line.substr(0, 120);
  }
}

TEST(ControlMessage, AnswersKeepTheirBytes) {
  // The exit statuses include both ends of the accepted range, 0 and 255, and an empty progress
  // line must stay a progress answer.
  const ControlAnswer answers[] = {
      ControlAnswer::out("sent 3 files\n"),
      ControlAnswer::out(kLatin1Name + ": sent\n"),
      ControlAnswer::err("no such file\n"),
      ControlAnswer::progressLine("sending 2 of 9"),
      ControlAnswer::progressLine(""),
      ControlAnswer::exitWith(0),
      ControlAnswer::exitWith(ControlAnswer::notConnected),
      ControlAnswer::exitWith(255),
  };
  for (const auto& answer : answers) {
    EXPECT_EQ(ControlAnswer::parse(withoutNewline(answer.encode())), answer) << answer.encode();
  }
}

TEST(ControlMessage, MalformedAnswersAreRefused) {
  // An answer carries exactly one kind, so "exit" together with "stdout" is refused, as is an
  // object with neither. The status must be a whole number: -1 and 256 fall just outside the
  // range, and 1.5 and "0" have the wrong type.
  const std::string cases[] = {
      "",
      "exit 0",
      "[]",
      "{}",
      R"({"exit":0,"stdout":"x"})",
      R"({"exit":-1})",
      R"({"exit":256})",
      R"({"exit":1.5})",
      R"({"exit":"0"})",
      R"({"stdout":5})",
      R"({"stdout":{"base64":"%%%%"}})",
      R"({"shout":"x"})",
  };
  for (const auto& line : cases) {
    EXPECT_EQ(answerRefusal(line), Reason::malformed) << line;
  }
  EXPECT_EQ(answerRefusal(std::string(ControlAnswer::maxBytes + 1, ' ')), Reason::tooLong);
}

}  // namespace
}  // namespace quorvel
