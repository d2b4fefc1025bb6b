/*
 * Routes a command's text to standard output, standard error or the progress line, all through one
 * shared ProgressLine, whose lock and clearing keep written text from landing behind a drawn line.
 */
#include "ConsoleOutput.h"

#include <iostream>

namespace quorvel::cli {

void ConsoleOutput::out(std::string_view text) { progress_.print(std::cout, text); }

void ConsoleOutput::err(std::string_view text) { progress_.print(std::cerr, text); }

void ConsoleOutput::progress(std::string_view text) { progress_.show(text); }

void ConsoleOutput::answer(const ControlAnswer& line) {
  switch (line.kind) {
    case ControlAnswer::Kind::out: return out(line.text);
    case ControlAnswer::Kind::err: return err(line.text);
    case ControlAnswer::Kind::progress: return progress(line.text);
    case ControlAnswer::Kind::exit: return;  // the request's result, never handed on
  }
}

}  // namespace quorvel::cli
