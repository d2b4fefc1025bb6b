#pragma once
// ControlSocket: where the control socket of a state folder lives, the one
// rule for every Quorvel program (see ControlServer and ControlClient).
//
// The socket sits in a folder only the user can enter: a socket that someone
// else could create or reach in our place would take the user's requests (or
// answer them). The folder is $XDG_RUNTIME_DIR/quorvel when XDG_RUNTIME_DIR is
// set, else /tmp/quorvel-UID. It is created 0700 when missing and used only
// when it is a real folder (not a link), the user's own, with mode 0700
// exactly. The socket's name names the state folder, so that an app or a
// daemon on another state folder (a test's, the demo's) is asked nothing:
// control-<first 16 hex digits of the SHA-256 of the folder's absolute path>.socket
//
// Where that folder cannot be used — someone else took /tmp/quorvel-UID
// first, say — the socket is "control.socket" in the state folder itself,
// which must then be the user's own (support/Ownership): no one else can put
// a socket there, and both ends check the other's user (peer credentials).
// Every program follows the same rule, so the clients find it there too.
//
// The functions may be called from any thread.

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <optional>
#include <string>

#include "support/LogFunction.h"

namespace quorvel::ControlSocket {

// The private folder from the environment; none, with a log line saying why,
// when it cannot be made or is not private.
std::optional<std::string> folder(const LogFunction& log);
// The same rule for a runtime folder ("" when there is none) and the shared
// folder (/tmp) that serves without one.
std::optional<std::string> folder(const std::string& runtimeDir, const std::string& sharedDir, const LogFunction& log);

// "control-<hex>.socket". A relative state folder is taken from the working
// folder and a link in it is followed, so that every way of naming one folder
// gives one name.
std::string fileName(const std::string& stateDir);

// The socket of `stateDir` in `folder`; none, with a log line, when the path
// is too long for a socket address.
std::optional<std::string> pathIn(const std::string& folder, const std::string& stateDir, const LogFunction& log);
// The socket of `stateDir`: in the private folder of the environment, or in
// the state folder where that folder cannot be used (said in the log); none,
// with a log line, when neither serves.
std::optional<std::string> path(const std::string& stateDir, const LogFunction& log);
// The same rule for a runtime folder ("" when there is none) and the shared folder.
std::optional<std::string> path(const std::string& stateDir, const std::string& runtimeDir,
                                const std::string& sharedDir, const LogFunction& log);

// "control.socket" in the state folder, where a sender serves when the
// private folder could not be used as it started; none when the path is too
// long for a socket address. A client that finds no one at path() looks here
// too, since the sender stays where it started even if the private folder
// can be used again since.
std::optional<std::string> inStateFolder(const std::string& stateDir);

// The app's own socket beside the control socket at `controlPath`
// ("app-<hex>.socket", or "app.socket" in the state folder): where a second
// app asks the first to show its panel (AppSocket), whichever process sends.
std::string appPath(const std::string& controlPath);

// For ControlServer and ControlClient: the address of the socket at `path`
// (which pathIn has checked to fit), and who the process at the other end of
// a connected socket was when it connected (its pid, user and group).
sockaddr_un address(const std::string& path);
std::optional<ucred> peer(int socket);

}  // namespace quorvel::ControlSocket
