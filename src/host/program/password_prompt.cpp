#include "host/program/password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace kest::host {

std::string readPassword() {
  termios usual{};
  const bool onTerminal = ::tcgetattr(STDIN_FILENO, &usual) == 0;
  if (onTerminal) {
    termios silent = usual;
    silent.c_lflag = (silent.c_lflag & ~tcflag_t{ECHO}) | ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::cerr << "Password: ";
  }

  std::string password;
  std::getline(std::cin, password);
  if (onTerminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &usual);
  if (password.ends_with('\r')) password.pop_back();
  return password;
}

}  // namespace kest::host
