#include "Cli.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <filesystem>
#include <iostream>

#include "ConsoleOutput.h"
#include "folders/FolderCensus.h"
#include "folders/Scanner.h"
#include "folders/SharePoller.h"
#include "setup/ControlClient.h"
#include "setup/DeviceName.h"
#include "setup/FileFate.h"
#include "setup/FileFateText.h"
#include "setup/FolderTexts.h"
#include "setup/PassProgress.h"
#include "setup/PreferenceSchema.h"
#include "setup/SettingsFileWriter.h"
#include "setup/StateFolder.h"
#include "setup/StatusReport.h"
#include "support/ByteCount.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Text.h"
#include "support/Wait.h"

namespace quorvel::cli {

namespace {

// Checks the words of command `name`: the `known` options (with their
// values), anything after "--" taken as a path. Returns the error text, empty
// when all is well, and gives the other words in `paths`.
std::string checkArguments(const char* name, const std::vector<std::string>& known,
                           const std::vector<std::string>& arguments, std::vector<std::string>& paths) {
  paths.clear();
  bool pathsOnly = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (!pathsOnly && word == "--") {
      pathsOnly = true;
      continue;
    }
    // An empty word and a lone "-" count as paths, not as options.
    if (pathsOnly || word.size() < 2 || word[0] != '-') {
      paths.push_back(word);
      continue;
    }
    if (std::find(known.begin(), known.end(), word) != known.end()) continue;
    // The table marks an option that takes a value with a trailing "=": the word "--rescan"
    // matches the entry "--rescan=", and the word after it is its value.
    if (std::find(known.begin(), known.end(), word + "=") != known.end()) {
      if (i + 1 >= arguments.size()) return "option " + word + " needs a value";
      // The value is skipped so that it is not counted as a path. It stays in the command's
      // arguments, unchecked here.
      ++i;
      continue;
    }
    return std::string("unknown option ") + word + " for " + name;
  }
  return {};
}

// What is wrong with the `given` words of a command that takes `fewest` to `most`.
std::string countError(const char* name, const char* arguments, size_t fewest, size_t most,
                       const std::vector<std::string>& given) {
  if (given.size() < fewest) return std::string(name) + " needs " + arguments;
  // The caller comes here only with a count out of range, so past the first test there are more
  // than `most` words and given[most] exists. For confirm, which takes one path, "a b" names "b".
  const std::string extra = "\"" + given[most] + "\"";
  if (most == 0) return std::string(name) + " takes no arguments, not " + extra;
  return std::string(name) + " takes " + arguments + ": " + extra + " is one word too many";
}

}  // namespace

const std::vector<Cli::Command>& Cli::commands() {
  static const std::vector<Command> table{
      {"login", "[--again]", "connect this computer to a library (--again: anew, when it is connected)", {"--again"},
       0, 0, &Cli::login},
      {"logout", "", "disconnect it (the token is forgotten)", {}, 0, 0, &Cli::logout},
      {"status", "[--json] [--timeout S]",
       "account, sender, folders and what waits (--json: for scripts; --timeout: seconds the service may take, 5)",
       {"--json", "--timeout="}, 0, 0, &Cli::status},
      {"folders", "[--json]", "the watched folders (--json: for scripts)", {"--json"}, 0, 0, &Cli::folders},
      {"add", "PATH...", "watch folders", {}, 1, any, &Cli::add, changesState},
      {"confirm", "PATH [--from-now-on]", "send a waiting folder (or only what arrives from now on)",
       {"--from-now-on"}, 1, 1, &Cli::confirm, changesState},
      {"remove", "PATH", "stop watching a folder (nothing is deleted)", {}, 1, 1, &Cli::remove, changesState},
      {"sync", "[FOLDER...]", "one pass now", {}, 0, any, &Cli::sync, changesState | walks},
      {"send", "FILE...", "send files once", {}, 1, any, &Cli::send, changesState},
      {"retry-refused", "", "offer refused files again at the next pass", {}, 0, 0, &Cli::retryRefused,
       changesState},
      {"verify", "[FOLDER...] [--rehash] [--dry-run] [--json]",
       "is every photo in the library? lists what is not, and why", {"--rehash", "--dry-run", "--json"}, 0, any,
       &Cli::verify, changesState | walks},
      {"why", "PATH...", "what becomes of each file and why, in plain words", {}, 1, any, &Cli::why},
      {"run", "[--rescan S] [--quiet S] [--tick S]", "keep sending as folders change (the daemon), until SIGINT/SIGTERM/SIGHUP",
       {"--rescan=", "--quiet=", "--tick="}, 0, 0, &Cli::daemon, changesState},
      {"pause", "", "hold sending, here and in the app or daemon that sends, until resume", {}, 0, 0, &Cli::pause},
      {"resume", "", "let sending go on", {}, 0, 0, &Cli::resume},
      {"events", "[--json]", "follow what the sending process does, until Ctrl-C (--json: for scripts)", {"--json"},
       0, 0, &Cli::events},
      {"config", "[KEY [VALUE] | --unset KEY]", "the preferences: all, one, or set one (the app's too)", {"--unset"},
       0, 2, &Cli::config},
      {"help", "[COMMAND]", "this help, or what a command does", {}, 0, 1, &Cli::help},
  };
  return table;
}

// The pointer leads into the static table and stays valid until the program ends; an unknown name
// gives null.
const Cli::Command* Cli::findCommand(const std::string& name) {
  for (const auto& command : commands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

std::string Cli::usageText() {
  std::string text = "usage: quorvel-sync [--state-dir DIR] [--api URL] [-q | -v] <command>\n"
                     "       quorvel-sync --version | --help | help <command> | <command> --help\n"
                     "  -q: only errors and the final summary; -v: the log too, also on a terminal\n"
                     "  (--state-dir, --api, -q and -v may also follow the command)\n";
  for (const auto& command : commands()) {
    std::string head = std::string("  ") + command.name + (*command.arguments ? " " : "") + command.arguments;
    // Summaries start at column 29. "  status [--json]" has 17 characters and gets 12 spaces; a
    // head of 29 or more, such as that of run, puts its summary on the next line at the same
    // column.
    text += head.size() < 29 ? head + std::string(29 - head.size(), ' ') + command.summary + "\n"
                             : head + "\n" + std::string(29, ' ') + command.summary + "\n";
  }
  return text;
}

std::string Cli::commandUsage(const std::string& name) {
  const Command* command = findCommand(name);
  if (!command) return usageText();
  return std::string("usage: quorvel-sync [--state-dir DIR] [--api URL] ") + command->name +
         (*command->arguments ? " " : "") + command->arguments + "\n  " + command->summary + "\n";
}

Cli::Cli(Options options, std::stop_token stop)
    : options_(std::move(options)), stop_(std::move(stop)), sink_(LogSink::stderrIsJournal()) {}

void Cli::log(const std::string& line) const {
  if (options_.verbosity == Verbosity::quiet) return;
  // Uploads log from several threads: one line at a time on stderr (which no
  // member stands for), whichever Cli writes it.
  static Mutex mutex;
  const std::string written = sink_.format(line, nowSeconds());
  std::shared_ptr<ProgressLine> progress;
  {
    Lock hold(progressMutex_);
    progress = progress_;
  }
  Lock hold(mutex);
  if (progress) return progress->log(written);
  std::cerr << written << std::endl;
}

// Runs `work` with a progress line that log() can find through progress_, and passes on its
// status. Calls must not be nested: the inner one would clear progress_ while the outer one still
// shows its line.
int Cli::withProgress(const std::function<int(ProgressLine& line)>& work) {
  auto progress = std::make_shared<ProgressLine>(std::cerr, ProgressLine::stderrIsTerminal(), options_.verbosity,
                                                 ProgressLine::stderrColumns());
  // A destructor does the clearing, so it also happens when `work` throws, as on a cancelled wait.
  struct Shown {
    Cli& cli;
    ~Shown() {
      Lock hold(cli.progressMutex_);
      cli.progress_.reset();
    }
  } shown{*this};
  {
    Lock hold(progressMutex_);
    progress_ = progress;
  }
  return work(*progress);
}

bool Cli::open(const Command& command, bool checkBesideWalk) {
  const auto logLine = [this](const std::string& line) { log(line); };
  const std::string settings = Preferences::defaultPath();
  preferences_ = Preferences::load(settings, logLine);
  // Not the user's own: what it says (the service the photos go to) could be anyone's.
  if (const auto& refused = preferences_.refusal()) {
    printErr("quorvel-sync: " + printable(*refused) + "\n");
    return false;
  }
  // What the session learns (a moved service address) is kept for the app and the next commands.
  preferences_.setWriter([settings](const std::string& key, const Preferences::Value& value) {
    try {
      SettingsFileWriter::set(settings, key, Preferences::textOf(value));
    } catch (const SyncError& error) {
      printErr("The settings cannot be written (" + printable(error.description()) + "): " + key +
               " holds for this command only.\n");
    }
  });
  // For this run only: a login that succeeds keeps it (login), no other command.
  if (options_.api) preferences_.override(PreferenceKey::apiURL, *options_.api);
  // The folder of one run is never written into the preferences.
  if (options_.stateDir) preferences_.override(PreferenceKey::stateDir, *options_.stateDir);
  Session::Options options;
  options.notesSaidOnce = true;
  options.checkStateBesideReads = checkBesideWalk;
  session_ = std::make_unique<Session>(preferences_, logLine, std::move(options));
  const auto& opened = session_->opened();
  if (opened.notice == StateFolder::Opened::Notice::refused) {
    printErr("quorvel-sync: " + printable(opened.error) + "\n");
    return false;
  }
  if (opened.recovery) {
    printErr("The state file was damaged (" + printable(opened.recovery->reason) + ") and has been rebuilt; " +
             counted(opened.recovery->foldersKept, "watched folder was", "watched folders were") + " kept." +
             (opened.recovery->movedTo ? " The damaged copy is " + printable(*opened.recovery->movedTo) + "." : "") +
             "\n");
  } else if (opened.notice == StateFolder::Opened::Notice::inMemory) {
    if (command.effects & changesState) {
      printErr("The state file in " + printable(stateDir()) + " cannot be opened (" + printable(opened.error) +
               "): nothing was changed.\n");
      return false;
    }
    printErr("The state file cannot be opened (" + printable(opened.error) +
             "); nothing is remembered after this command.\n");
  }
  return true;
}

// Tokens are looked up by service address, so after --api names another service the token of the
// former one is not used. Empty when there is none.
std::optional<std::string> Cli::token() { return session_->tokens().token(session_->api()); }

std::string Cli::workingFolder() {
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  // A working folder deleted under us names nothing: paths are then taken from the root.
  return error || folder.empty() ? "/" : folder;
}

ControlRequest Cli::request(ControlRequest::Command command, const std::vector<std::string>& paths,
                            bool asJson) const {
  ControlRequest request;
  request.command = command;
  request.directory = workingFolder();
  for (const auto& path : paths) request.arguments.push_back(SenderCommands::absoluteIn(request.directory, path));
  request.json = asJson;
  request.verbosity = options_.verbosity;
  request.progress = ProgressLine::stderrIsTerminal() && options_.verbosity != Verbosity::quiet;
  return request;
}

// Carries the request out in this process. The engine is null for status and retry-refused, which
// upload nothing themselves; sync and send pass one made with their token.
int Cli::runHere(const ControlRequest& request, std::shared_ptr<SyncEngine> engine) {
  const SenderCommands commands(session_->sender(std::move(engine)));
  return withProgress([&](ProgressLine& line) {
    ConsoleOutput output(line);
    return commands.run(request, output, stop_);
  });
}

// Hands the request to the process that serves the state folder's socket. Empty means only that no
// connection was made, and the caller may then do the work itself. A number is the status of a
// command carried out there, failures included, so it must not be repeated here.
std::optional<int> Cli::askSender(const ControlRequest& request) {
  auto control = ControlClient::connectFor(stateDir(), [this](const std::string& line) { log(line); });
  if (!control) return std::nullopt;
  return withProgress([&](ProgressLine& line) {
    ConsoleOutput output(line);
    // Ctrl-C closes the connection, which cancels the command there, and ends this one with "Stopped.".
    return control->request(request, [&output](const ControlAnswer& line) { output.answer(line); }, stop_);
  });
}

int Cli::failed(const std::exception& error) const {
  if (const auto* sync = dynamic_cast<const SyncError*>(&error)) {
    printErr(SenderCommands::errorText(*sync, options_.verbosity == Verbosity::verbose));
    // The same status as the commands a sending process carries out.
    return SenderCommands::statusAfter(*sync);
  }
  if (dynamic_cast<const Cancelled*>(&error)) {
    printErr("Stopped.\n");
    return failure;
  }
  printErr(printable(error.what()) + "\n");
  return failure;
}

int Cli::usageError(const std::string& what) const {
  printErr(SenderCommands::usageText(options_.command, what));
  return usage;
}

int Cli::run() {
  const Command* command = findCommand(options_.command);
  if (!command) {
    printErr("quorvel-sync: unknown command \"" + printable(options_.command) + "\"\nTry 'quorvel-sync --help'.\n");
    return usage;
  }
  if (!options_.misused.empty()) return usageError(options_.misused);
  const auto& arguments = options_.arguments;
  const auto end = std::find(arguments.begin(), arguments.end(), "--");
  if (std::find(arguments.begin(), end, "--help") != end || std::find(arguments.begin(), end, "-h") != end) {
    printOut(commandUsage(options_.command));
    return success;
  }
  std::vector<std::string> paths;
  if (const std::string error = checkArguments(command->name, command->options, arguments, paths); !error.empty()) {
    return usageError(error);
  }
  if (paths.size() < command->fewest || paths.size() > command->most) {
    return usageError(countError(command->name, command->arguments, command->fewest, command->most, paths));
  }
  // After "--" every word is a path, even one that starts with "-".
  if (end != arguments.end()) {
    std::vector<std::string> words(arguments.begin(), end);
    words.insert(words.end(), std::next(end), arguments.end());
    options_.arguments = std::move(words);
  }
  if (options_.stateDir && options_.stateDir->empty()) return usageError("--state-dir needs a folder, not \"\"");
  if (options_.api && !Session::isServiceAddress(*options_.api)) {
    return usageError("--api needs an http or https address, such as https://api.example.org");
  }
  if (command->run == &Cli::help) return help();
  try {
    if (!open(*command, (command->effects & walks) != 0)) return failure;
    return runOpened(*command);
  } catch (const std::exception& error) {
    return failed(error);
  }
}

int Cli::runOpened(const Command& command) {
  const int status = runCaught(command);
  if (stop_.stop_requested() || !session_->store()->checkFailure()) return status;
  // Opened again, the file is checked before anything is read, found
  // unusable, set aside and rebuilt with the watched folders it holds.
  session_.reset();
  if (!open(command, false)) return failure;
  return (this->*command.run)();
}

int Cli::runCaught(const Command& command) {
  try {
    return (this->*command.run)();
  } catch (const std::exception& error) {
    return failed(error);
  }
}

int Cli::notWatched(const std::string& path) const {
  printErr(SenderCommands::notWatchedText(options_.command, path));
  return usage;
}

int Cli::help() {
  if (options_.arguments.empty()) {
    printOut(usageText());
    return success;
  }
  if (!findCommand(options_.arguments[0])) {
    return usageError("no command \"" + options_.arguments[0] + "\": the commands are listed by quorvel-sync --help");
  }
  printOut(commandUsage(options_.arguments[0]));
  return success;
}

int Cli::login() {
  if (options_.arguments.empty()) {
    if (const auto account = connectedAccount()) {
      printOut("Already connected as " + printable(*account) + " at " + printable(session_->api()) +
               "; `quorvel-sync login --again` connects anew.\n");
      return success;
    }
  }
  DeviceLogin login = session_->login();
  // The address, the code and the account are the service's words: never passed to the terminal as they are.
  const Me me = login.run(deviceName(), [](const DeviceStart& start) {
    printOut("To connect this computer, open " + printable(start.verifyUrl) + " and approve the code " +
             printable(start.userCode) + ".\nWaiting for approval...\n");
  }, stop_);
  printOut("Connected as " + printable(me.user.email) + ".\n");
  if (!options_.api) return success;
  // The next commands and the daemon's unit talk to the same service, for this state folder.
  try {
    session_->keepServiceAddress();
  } catch (const SyncError& error) {
    printErr("The service address cannot be kept (" + printable(error.description()) + "): give --api " +
             printable(session_->api()) + " to the next commands too.\n");
    return failure;
  }
  // Kept in Quorvel.conf, unless the file could not be written (its writer said so).
  if (!session_->keepsOwnService() &&
      Preferences::load(Preferences::defaultPath()).text(PreferenceKey::apiURL) != session_->api()) {
    return failure;
  }
  return success;
}

std::optional<std::string> Cli::connectedAccount() {
  const auto current = token();
  if (!current) return std::nullopt;
  try {
    return session_->client(current).me(stop_).user.email;
  } catch (const SyncError& error) {
    // A key the service no longer knows connects nothing: a new login replaces it.
    if (error.kind() == SyncError::Kind::signedOut) return std::nullopt;
    throw;
  }
}

int Cli::logout() {
  // A key that cannot be read (a locked keyring) raises here and says so: it may still be there.
  if (!token()) {
    printOut("This computer is not connected.\n");
    return success;
  }
  session_->logoutAndForget(stop_);
  printOut("Disconnected. Nothing was deleted.\n");
  return success;
}

int Cli::status() {
  const auto& arguments = options_.arguments;
  const bool asJson = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
  ControlRequest request = this->request(ControlRequest::Command::status, {}, asJson);
  if (const auto flag = std::find(arguments.begin(), arguments.end(), "--timeout"); flag != arguments.end()) {
    const std::string& text = *std::next(flag);
    const auto seconds = Preferences::parseSeconds(text);
    if (!seconds || *seconds > ControlRequest::maxTimeout) {
      return usageError("option --timeout needs a number of seconds above 0 and at most 3600, not \"" + text + "\"");
    }
    request.timeout = *seconds;
  }
  // While a process sends, its own answer: what it is doing now, as it sees it.
  if (RunLock::holder(stateDir())) {
    if (const auto answered = askSender(request)) return *answered;
  }
  return runHere(request, nullptr);
}

int Cli::folders() {
  const auto folders = StatusReport::foldersOf(
      store(), preferences_.seconds(PreferenceKey::sharePollInterval).value_or(SharePoller::standardEverySeconds));
  if (!options_.arguments.empty()) {
    printOut(StatusReport::foldersJson(folders));
    return success;
  }
  if (folders.empty()) printOut("No folders are watched. Add one with `quorvel-sync add PATH`.\n");
  for (const auto& folder : folders) printOut(printable(StatusReport::folderLine(folder)) + "\n");
  return success;
}

int Cli::add() {
  const FirstRunGuard guard = preferences_.firstRunGuard();
  int status = success;
  for (const auto& argument : options_.arguments) {
    const std::string path = StateStore::canonicalFolder(argument);
    if (!reportAdded(path, withCensusProgress(path, guard))) status = failure;
  }
  return status;
}

bool Cli::reportAdded(const std::string& path, const FolderIntake::Outcome& outcome) {
  const auto said = FolderTexts::added(path, outcome);
  if (said.problem) {
    printErr(said.text);
    return false;
  }
  printOut(said.text);
  if (outcome.kind == FolderIntake::Outcome::Kind::needsConfirmation) {
    log("folder waits for confirmation: " + counted(outcome.count.files, "file", "files") + ", " +
        byteCount(outcome.count.bytes));
  }
  return true;
}

int Cli::config() {
  auto arguments = options_.arguments;
  const auto unsetFlag = std::find(arguments.begin(), arguments.end(), "--unset");
  const bool unset = unsetFlag != arguments.end();
  if (unset) arguments.erase(unsetFlag);
  if (arguments.empty()) {
    if (unset) return usageError("--unset needs the preference to unset");
    printOut(configListing());
    return success;
  }
  const auto* entry = PreferenceSchema::find(arguments[0]);
  if (!entry) return usageError("no preference \"" + arguments[0] + "\": quorvel-sync config lists them");
  if ((unset || arguments.size() == 2) && entry->keptByApp) {
    return usageError(std::string(entry->key) + " is the app's own record, not set from here");
  }
  if (unset && arguments.size() == 2) return usageError("--unset takes a preference, not a value");
  if (unset) {
    SettingsFileWriter::remove(Preferences::defaultPath(), entry->key);
    printOut(std::string(entry->key) + " is back to its default: " + PreferenceSchema::defaultText(*entry) + "\n");
    noteOwnService(entry->key);
    return success;
  }
  if (arguments.size() == 1) {
    printOut(printable(preferences_.written(entry->key).value_or(PreferenceSchema::defaultText(*entry))) + "\n");
    return success;
  }
  std::string why;
  const auto value = PreferenceSchema::check(*entry, arguments[1], why);
  if (!value) return usageError(std::string(entry->key) + ": " + why + "; nothing was written");
  if (entry->key == std::string_view(PreferenceKey::paused)) return setPaused(*value == "true");
  SettingsFileWriter::set(Preferences::defaultPath(), entry->key, *value);
  printOut(std::string(entry->key) + " is now " + printable(*value) + "\n");
  noteOwnService(entry->key);
  return success;
}

void Cli::noteOwnService(const std::string& key) {
  if (key != PreferenceKey::apiURL || !session_->keepsOwnService()) return;
  const auto own = StateFolder::ownService(stateDir(), [this](const std::string& line) { log(line); });
  if (!own) return;
  printOut("The state folder " + printable(stateDir()) + " keeps its own service, " + printable(*own) + " (in " +
           printable(StateFolder::serviceFile(stateDir())) + "); a login with --api there changes it.\n");
}

std::string Cli::configListing() const {
  std::string text;
  for (const auto& entry : PreferenceSchema::entries()) {
    const auto source = preferences_.source(entry.key);
    const std::string value = preferences_.written(entry.key).value_or(PreferenceSchema::defaultText(entry));
    const char* from = source == Preferences::Source::thisRun       ? "this run only"
                       : source == Preferences::Source::stateFolder ? "this state folder's own"
                       : source == Preferences::Source::file        ? "Quorvel.conf"
                                                                    : "default";
    std::string line = std::string(entry.key) + std::string(std::max<size_t>(1, 20 - std::strlen(entry.key)), ' ') +
                       printable(value.empty() ? "(none)" : value);
    line += std::string(std::max<size_t>(2, 58 - std::min<size_t>(line.size(), 58)), ' ') + "(" + from +
            (entry.keptByApp ? ", kept by the app" : "") + ")";
    text += line + "\n";
  }
  return text;
}

// Adds the folder while a progress line shows the count so far. The outcome leaves through a
// captured variable because withProgress passes on only a status, which is ignored here. The
// caller prints the outcome after this returns, when the progress line is gone.
FolderIntake::Outcome Cli::withCensusProgress(const std::string& path, const FirstRunGuard& guard) {
  FolderIntake::Outcome outcome;
  withProgress([&](ProgressLine& line) {
    PassProgress progress([&line](const std::string& text) { line.show(text); });
    outcome = FolderIntake::add(path, store(), guard, [&](const std::string& folder) {
      // FolderIntake::add decides whether to call this count; stop_ lets Ctrl-C end a long one.
      return FolderCensus::count(folder, stop_, [&](const FolderCount& soFar) {
        progress.counting(folder, soFar.files, soFar.bytes);
      });
    });
    progress.finish();
    return success;
  });
  return outcome;
}

int Cli::confirm() {
  auto arguments = options_.arguments;
  const auto flag = std::find(arguments.begin(), arguments.end(), "--from-now-on");
  const bool fromNowOn = flag != arguments.end();
  if (fromNowOn) arguments.erase(flag);
  const std::string path = StateStore::canonicalFolder(arguments[0]);
  if (!store().folderInfo(path)) return notWatched(path);
  FolderIntake::confirm(path, store(), fromNowOn ? std::optional(nowSeconds()) : std::nullopt);
  printOut(FolderTexts::watching(path, fromNowOn));
  return success;
}

int Cli::remove() {
  const std::string path = StateStore::canonicalFolder(options_.arguments[0]);
  if (!store().folderInfo(path)) return notWatched(path);
  store().removeFolder(path);
  printOut(FolderTexts::noLongerWatching(path));
  return success;
}

int Cli::whileSending(const std::string& who, const std::optional<ControlRequest>& forward,
                      const std::function<int(const std::string& token)>& work) {
  const auto lock = session_->runLock(who);
  if (!lock->held()) {
    // The process that sends carries the command out with the answers it would
    // have here; one that cannot be asked is named instead.
    if (forward) {
      if (const auto answered = askSender(*forward)) return *answered;
    }
    const auto holder = RunLock::holder(stateDir());
    if (holder && holder->who == RunLock::appHolder) {
      printErr("The Quorvel app is sending from " + printable(stateDir()) + " (pid " + std::to_string(holder->pid) +
               "): it sends these folders already. Quit it first to send from here.\n");
    } else {
      printErr("Another Quorvel process is sending from " + printable(stateDir()) + ": " +
               printable(RunLock::describe(holder)) + ".\n");
      if (holder && holder->who == RunLock::daemonHolder) {
        printErr("It sends these folders already: let it do the work, or stop it first to send from here "
                 "(systemctl --user stop quorvel-sync, or kill " +
                 std::to_string(holder->pid) + ").\n");
      } else {
        printErr("Try again when it has finished.\n");
      }
    }
    return failure;
  }
  const auto current = token();
  if (!current) {
    printErr(printable(StatusReport::notConnectedLine(session_->api())) + "\n");
    return notConnected;
  }
  return work(*current);
}

int Cli::sync() {
  std::vector<std::string> folders;
  // With no folders named the list stays empty, and the request then carries no paths.
  for (const auto& argument : options_.arguments) folders.push_back(StateStore::canonicalFolder(argument));
  const ControlRequest request = this->request(ControlRequest::Command::sync, folders);
  return whileSending("quorvel-sync sync", request, [&](const std::string& token) {
    // Made before the progress line is shown: what it says once (no system bus) stays visible.
    auto engine = session_->engine(token);
    return runHere(request, std::move(engine));
  });
}

int Cli::send() {
  // The files go in as typed; request() makes them absolute against the working folder.
  const ControlRequest request = this->request(ControlRequest::Command::send, options_.arguments);
  return whileSending("quorvel-sync send", request, [&](const std::string& token) {
    // Each command shows the events of its own call (SenderCommands): the engine's own go nowhere.
    auto engine = session_->engine(token);
    return runHere(request, std::move(engine));
  });
}

int Cli::verify() {
  std::vector<std::string> folders;
  bool rehash = false;
  bool dryRun = false;
  bool asJson = false;
  for (const auto& argument : options_.arguments) {
    if (argument == "--rehash") rehash = true;
    else if (argument == "--dry-run") dryRun = true;
    else if (argument == "--json") asJson = true;
    else folders.push_back(StateStore::canonicalFolder(argument));
  }
  ControlRequest request = this->request(ControlRequest::Command::verify, folders, asJson);
  request.rehash = rehash;
  request.dryRun = dryRun;
  return whileSending("quorvel-sync verify", request, [&](const std::string& token) {
    auto engine = session_->engine(token);
    return runHere(request, std::move(engine));
  });
}

int Cli::retryRefused() {
  const ControlRequest request = this->request(ControlRequest::Command::retryRefused, {});
  // While a process sends, it makes them due itself, for its own next pass.
  if (RunLock::holder(stateDir())) {
    // If the sending process cannot be reached, the refused files are made due from here instead,
    // without taking the run lock.
    if (const auto answered = askSender(request)) return *answered;
  }
  return runHere(request, nullptr);
}

int Cli::why() {
  const std::string folder = workingFolder();
  for (const auto& argument : options_.arguments) {
    const std::string path = SenderCommands::absoluteIn(folder, argument);
    const FileFate fate = FileFate::of(store(), path, nowSeconds(), Scanner::standardSettleSeconds);
    printOut(printable(FileFateText::describe(fate)) + "\n");
  }
  return success;
}

int Cli::pause() { return setPaused(true); }

int Cli::resume() { return setPaused(false); }

int Cli::setPaused(bool paused) {
  // Since when goes first, so that a sender never reads a pause without its
  // time; the sender's watch on the settings file takes the pause within a moment.
  const std::string settings = Preferences::defaultPath();
  const bool was = preferences_.paused();
  const std::string since = paused ? std::to_string(static_cast<int64_t>(nowSeconds())) : "0";
  SettingsFileWriter::set(settings, PreferenceKey::pausedSince, since);
  SettingsFileWriter::set(settings, PreferenceKey::paused, paused ? "true" : "false");
  if (paused) printOut(was ? "Already paused.\n" : "Paused: nothing is sent until `quorvel-sync resume`.\n");
  else printOut(was ? "Resumed: sending goes on.\n" : "Not paused: sending goes on.\n");
  return success;
}

int Cli::events() {
  ControlRequest asked = request(ControlRequest::Command::events, {}, options_.arguments == std::vector<std::string>{"--json"});
  asked.progress = false;
  const auto logLine = [this](const std::string& line) { log(line); };
  bool saidWaiting = false;
  while (!stop_.stop_requested()) {
    auto sender = ControlClient::connectFor(stateDir(), logLine);
    if (!sender) {
      if (!std::exchange(saidWaiting, true) && !asked.json) {
        printErr("No process sends from " + printable(stateDir()) + " now: waiting for one (Ctrl-C ends).\n");
      }
      try {
        sleepFor(0.5, stop_);
      } catch (const Cancelled&) {
        break;  // Ctrl-C while waiting: the end asked for
      }
      continue;
    }
    saidWaiting = false;
    int status = success;
    try {
      status = sender->request(asked, [](const ControlAnswer& line) {
        if (line.kind == ControlAnswer::Kind::out) printOut(line.text);
        if (line.kind == ControlAnswer::Kind::err) printErr(line.text);
      }, stop_);
    } catch (const Cancelled&) {
      break;
    }
    // A sender that does not know the request (an older one) is not asked
    // again and again; one that went away mid-stream is waited for again.
    if (status == usage) return status;
    // That sender ended: the next one is followed when it starts.
  }
  return success;
}

}  // namespace quorvel::cli
