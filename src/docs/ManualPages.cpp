/*
 * Builds the two manual pages as roff text from the help texts that the programs print. Header
 * writes the title and layout requests. The Roff helpers then append escaped prose, usage blocks
 * and tagged option paragraphs in man-page section order. The CLI page gets one subsection per
 * entry of CommandHelps(), in the order that function returns them. The editor page takes its
 * sections from kEditorHelp. Both pages end with the same FILES and ENVIRONMENT text and a SEE
 * ALSO line that points to each other.
 */
#include "docs/ManualPages.h"

#include "app/EditorHelp.h"
#include "cli/CommandHelp.h"
#include "docs/Roff.h"

namespace ombrelia::docs {
namespace {

// The title line; no date, so that a build makes the same page every time.
std::string Header(const std::string& title, const std::string& version) {
  // The date field is the empty quoted argument. .nh turns hyphenation off and .ad l sets
  // ragged-right text, so option names and paths are never split or stretched.
  return ".TH " + RoffEscape(title) + " 1 \"\" \"Ombrelia " + RoffEscape(version) +
         "\" \"User Commands\"\n"
         ".nh\n"
         ".ad l\n";
}

// Where both programs keep their files, and the variable that moves them.
const char* const kFilesAndEnvironment =
    ".SH FILES\n"
    "The program's folder is the folder of the executable when it can be written to, otherwise\n"
    "\\fI~/.config/Ombrelia\\fR (\\fI$XDG_CONFIG_HOME/Ombrelia\\fR).\n"
    ".TP\n"
    ".I Settings.ini\n"
    "Optional settings: the default package password, the header keys and check texts of\n"
    "packages, the legacy code page.\n"
    ".TP\n"
    ".I Pak.txt\n"
    "The password list, one \\fIfile name\\fR|\\fIpassword\\fR per line, the passwords in plain text.\n"
    ".SH ENVIRONMENT\n"
    ".TP\n"
    ".B OMBRELIA_HOME\n"
    "The program's folder, instead of the one above.\n";

}  // namespace

std::string CliManualPage(const std::string& version) {
  using namespace ombrelia::cli;
  std::string page = Header("OMBRELIA-CLI", version);
  page += ".SH NAME\nombrelia\\-cli \\- inspect, convert and edit game image libraries from the command line\n";
  page += ".SH SYNOPSIS\n";
  // A bold-word count of 1 sets only "ombrelia-cli" in bold on each synopsis line. The rest of
  // each line stays in the normal font.
  AppendRoffUsage(page,
                  "ombrelia-cli COMMAND [ARGS]\n"
                  "ombrelia-cli COMMAND --help\n"
                  "ombrelia-cli help COMMAND\n"
                  "ombrelia-cli --version",
                  1);
  page += ".SH DESCRIPTION\n";
  AppendRoffText(page,
                 "ombrelia-cli reads, converts and edits the image libraries of a game client\n"
                 "(WIL with WIX, WIS, WZL with WZX, password-protected packages) with the same\n"
                 "core as the editor ombrelia(1). Each command has a section below, which\n"
                 "ombrelia-cli help COMMAND prints as well.");
  page += ".PP\n";
  AppendRoffText(page, ToolNotes());
  page += ".SH COMMANDS\n";
  // Each command gets a subsection with usage, description, options, optional notes and exit
  // codes, always in that order. Its usage bolds two words, the program and the command name.
  for (const TCommandHelp& command : CommandHelps()) {
    page += ".SS " + RoffEscape(command.name) + "\n";
    AppendRoffUsage(page, command.usage, 2);
    page += ".PP\n";
    AppendRoffText(page, command.description);
    for (const TOptionHelp& option : command.options) AppendRoffOption(page, option.name, option.text);
    // An empty notes text adds neither a paragraph break nor an empty paragraph.
    if (*command.notes) {
      page += ".PP\n";
      AppendRoffText(page, command.notes);
    }
    page += ".PP\n";
    AppendRoffText(page, command.exitCodes);
  }
  // The same constant ends both pages, so a change to the files or environment text shows up in
  // both.
  page += kFilesAndEnvironment;
  page += ".SH SEE ALSO\n\\fBombrelia\\fR(1)\n";
  return page;
}

std::string EditorManualPage(const std::string& version) {
  using ombrelia::app::kEditorHelp;
  std::string page = Header("OMBRELIA", version);
  page += ".SH NAME\nombrelia \\- editor of game image libraries\n";
  page += ".SH SYNOPSIS\n";
  // The editor has no command word, so only the program name is bold.
  AppendRoffUsage(page, kEditorHelp.usage, 1);
  page += ".SH DESCRIPTION\n";
  AppendRoffText(page, kEditorHelp.description);
  page += ".PP\n";
  AppendRoffText(page, kEditorHelp.notes);
  page += ".SH OPTIONS\n";
  for (const auto& option : kEditorHelp.options) AppendRoffOption(page, option.name, option.text);
  page += kFilesAndEnvironment;
  page += ".SH SEE ALSO\n\\fBombrelia\\-cli\\fR(1)\n";
  return page;
}

}  // namespace ombrelia::docs
