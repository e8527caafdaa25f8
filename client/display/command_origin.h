#pragma once
// Where a command line came from. Only lines the user typed (or chose with a
// key) and the client's own menus and dialogs may run the client's control
// commands; a line whose text the server chose (hint buttons, popups, panel
// words, the "config" tag) goes to the game as it is and never reaches them,
// and so does a password. Code that sends or logs lines uses the origin to
// keep passwords out of every log.

enum command_origin {
  // The text may have been chosen by the server: never a control command.
  COMMAND_FROM_SERVER = 0,
  // Typed by the user, or fixed by the client itself.
  COMMAND_FROM_USER = 1,
  // Typed while the input was hidden (a password): it goes to the game as
  // it is and nowhere else, never echoed and never a control command.
  COMMAND_TYPED_HIDDEN = 2,
};
