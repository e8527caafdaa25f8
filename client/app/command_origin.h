#pragma once
// Where a command line came from. Only lines the user typed (or chose with a
// key) and the client's own menus and dialogs may run the client's control
// commands; a line whose text the server chose (hint buttons, popups, panel
// words, the "config" tag) goes to the game as it is and never reaches them.

enum command_origin {
  // The text may have been chosen by the server: never a control command.
  COMMAND_FROM_SERVER = 0,
  // Typed by the user, or fixed by the client itself.
  COMMAND_FROM_USER = 1,
};
