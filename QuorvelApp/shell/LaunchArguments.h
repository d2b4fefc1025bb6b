#pragma once
// LaunchArguments: the app's command line, checked before Qt starts. A Qt
// that cannot reach a display aborts with a message meant for installers,
// and a word it does not know would be dropped in silence; both are answered
// here instead, in one line each.
//
// The words: "-key value" for a preference or a one-time request (see
// helpText), Qt's own options (-platform, -style, …), --version and --help.

#include <QtGlobal>

#include <string>
#include <vector>

namespace quorvel::LaunchArguments {

enum class Request { run, help, version, wrong };

struct Checked {
  Request request = Request::run;
  std::string problem;  // for `wrong`: what is wrong, in one line
};

// `arguments` as main() received them, the program first.
Checked check(const std::vector<std::string>& arguments);

std::string helpText();

// Why no window can be shown: no display named for the platform Qt will
// use; empty when one is named (whether it answers, Qt finds out: QtStart).
std::string missingDisplay(const std::vector<std::string>& arguments);

// Held while QApplication starts: Qt's complaints that it reaches no display
// are kept back, and its fatal end for want of one becomes the one line of
// missingDisplay() with status 1. Anything else Qt says is passed on.
class QtStart {
 public:
  QtStart();
  ~QtStart();
  QtStart(const QtStart&) = delete;
  QtStart& operator=(const QtStart&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace quorvel::LaunchArguments
