#pragma once
// CommandOutput: where a command carried out by SenderCommands writes what it
// says: text for the standard output, text for the standard error, and the
// progress line as it reads now. The command-line tool that runs the command
// itself writes to its own terminal; the process that sends, running it for
// the tool, writes the answer lines of the control socket (ControlReply).
//
// Thread safety: progress comes from the engine's threads, while out and err
// come from the command's own: every method may be called from any thread.

#include <string_view>

namespace quorvel {

class CommandOutput {
 public:
  virtual ~CommandOutput() = default;

  // Whole lines, "\n" included.
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
  // The progress line ("" clears it); given only when the request asked for progress.
  virtual void progress(std::string_view text) = 0;
};

}  // namespace quorvel
