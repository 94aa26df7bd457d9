// The text of `ombrelia --help`, kept free of Qt so that the manual page
// ombrelia(1) is written from the same text at build time (src/docs).
// Lines are wrapped by hand as they appear on the terminal.
#pragma once

namespace ombrelia::app {

struct TEditorOptionHelp {
  const char* name;
  const char* text;
};

struct TEditorHelp {
  const char* usage;  // lines without "Usage: "
  const char* description;
  TEditorOptionHelp options[3];
  const char* notes;
};

inline constexpr TEditorHelp kEditorHelp = {
    "ombrelia [--lang en|zh] [FILE]\n"
    "ombrelia --help | --version",
    "The editor of game image libraries (.wil, .wis, .wzl, .pak, .data).\n"
    "FILE is opened once the editor has started; without it the editor\n"
    "starts with the folder of the last opened file.",
    {{"--lang en|zh", "show the editor in English or Chinese for this run"},
     {"-h, --help", "print this help and exit"},
     {"-v, --version", "print the version and exit"}},
    "For scripts and batch work use the command-line tool ombrelia-cli.",
};

}  // namespace ombrelia::app
