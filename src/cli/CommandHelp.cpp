/*
 * Holds the help of every command as one table of TCommandHelp rows and formats it for the
 * terminal. MakeCommandHelps builds the rows, drawing on the shared option and exit-code texts
 * defined above it where commands share them. CommandHelps builds that vector once, on first use,
 * and every other function reads from it, so the references and pointers it hands out stay valid
 * until the program ends. ToolHelpText lists each row's synopsis and summary, followed by
 * ToolNotes. CommandHelpText lays out one row as usage, description, a two-column option list,
 * notes and exit codes, and uses AppendIndented to line up every continuation line. Nothing
 * changes the table after it is built.
 */
#include "cli/CommandHelp.h"

#include <algorithm>

namespace ombrelia::cli {
namespace {

// The options every command that opens a package takes.
const TOptionHelp kPassword{"--password P",
                            "the package password (else the password list, else asked on\n"
                            "the terminal without echo, else the default password)"};
// Both password texts describe the same order of sources as ToolNotes: the command line, then the
// password list, then the terminal, then the default password. A change to that order has to be
// made in all three texts so they keep agreeing.
const TOptionHelp kPasswordFile{"--password-file F",
                                "the package password from the first line of F (- reads standard\n"
                                "input); unlike --password it does not show in the process list"};
// kPakList and kSettings are also listed on their own by passwords, new and convert. Those
// commands do not take the whole set of package options, and they describe their own password,
// which is the one being set or stored.
const TOptionHelp kPakList{"--pak-list FILE", "the password list to use instead of Pak.txt in the program's folder"};
const TOptionHelp kSettings{"--settings FILE",
                            "the settings file to use instead of Settings.ini in the program's folder"};

// A command's own options followed by the package options.
std::vector<TOptionHelp> WithPackageOptions(std::vector<TOptionHelp> options) {
  // The command's own options stay first and the four package options follow in a fixed order, so
  // every command that opens a package lists them last and in the same way. The vector is taken by
  // value and returned, so each call's braced list becomes the result itself.
  options.insert(options.end(), {kPassword, kPasswordFile, kPakList, kSettings});
  return options;
}

// kExitsReading serves info and list, which only read. diff, export, animate, sheet and convert
// spell out their own exit texts inline, because for them 0 or 1 means something narrower.
const char* const kExitsReading =
    "Exit codes: 0 success, 1 the library cannot be read, 2 a usage error, 130\n"
    "stopped by Ctrl+C.";
// kExitsEditing is shared by import, import-sheet, copy, move, delete, blank, offset, trim and
// passwd. Its text tells the user that a Ctrl+C stops at the next image and leaves the library as
// it was.
const char* const kExitsEditing =
    "Exit codes: 0 success, 1 a failed operation, 2 a usage error, 130 stopped by\n"
    "Ctrl+C (at the next image; the library stays as it was).";
// kExitsQuick leaves out the 130 code and is used only by new and passwords.
const char* const kExitsQuick = "Exit codes: 0 success, 1 a failed operation, 2 a usage error.";

// kRangeText names a default of every image, so only list and export use it. animate and sheet,
// whose RANGE is required, give the same forms without that default.
const char* const kRangeText = "12, 12-40 or 12- (to the last image); default: every image";
// Only info uses kJsonText; list and diff describe their own JSON output.
const char* const kJsonText = "one JSON object per line instead of a table";

// Each braced row fills TCommandHelp in declaration order: name, synopsis, summary, usage,
// description, options, notes, exitCodes, arguments. An option written with only two strings
// leaves values as nullptr. notes is "" rather than nullptr when there are none, because
// CommandHelpText reads its first character. The order of the rows is the order in which
// ToolHelpText lists the commands.
std::vector<TCommandHelp> MakeCommandHelps() {
  // In arguments each word matches one positional argument in order. For example, copy's "library
  // none library" completes SOURCE as a library, offers nothing for RANGE and completes TARGET as
  // a library again. The first argument of passwords is one of its three '|'-separated words.
  return {
      {"info", "info FILE [--json]", "format, depth and count of a library, then a row per image",
       "ombrelia-cli info FILE [--json]",
       "Prints the library's format, depth and image count, then one row per image:\n"
       "number, width, height, x, y, stored bytes and the CRC-32 of its decoded pixels.",
       WithPackageOptions({{"--json", kJsonText}}), "", kExitsReading, "library"},

      {"list", "list FILE [RANGE] [--json]", "one row per image: size, offset, storage, alpha, CRC-32",
       "ombrelia-cli list FILE [RANGE] [--json]",
       "Prints one row per image: number, width, height, x, y, stored bytes, storage\n"
       "(none, rle, zlib; - for an empty slot), alpha (yes when the decoded image has\n"
       "an alpha plane) and the CRC-32 of the decoded pixels (the bitmap's raw buffer:\n"
       "bottom-up rows padded to 4 bytes, as info prints it). An image that cannot be\n"
       "decoded is marked unreadable.",
       WithPackageOptions({{"RANGE", kRangeText},
                           {"--json",
                            "one JSON object per image and line (storage \"\" for an\n"
                            "empty slot, alpha true or false)"}}),
       "", kExitsReading, "library"},

      {"diff", "diff A B [--json]", "the image numbers whose size, offset or pixels differ",
       "ombrelia-cli diff A B [--json]",
       "Compares two libraries of any formats image number by image number and prints\n"
       "one line per number that differs, with what differs:\n"
       "  only-in-a, only-in-b      the number exists in one library only\n"
       "  unreadable-in-a, -in-b    the image cannot be decoded there\n"
       "  size, offset, pixels      the decoded images differ in these\n"
       "followed by both images' size and offset (A 3x2 at -4,7 B 5x5 at 0,0).\n"
       "Pixels are compared as decoded: byte for byte at the same depth, else by the\n"
       "colour each pixel shows (at 5-6-5 precision when one side has 16 bits) and\n"
       "whether it is transparent; alpha planes count, a missing one as opaque.\n"
       "A last line counts the numbers that differ (0 of 120 image numbers differ).\n"
       "A script tests the output of --json, which is empty for the same images:\n"
       "  [ -z \"$(ombrelia-cli diff --json A B)\" ] && echo same",
       WithPackageOptions({{"--json",
                            "one JSON object per differing number and nothing else:\n"
                            "{\"index\":3,\"differs\":[\"size\"],\"a\":{...},\"b\":{...}}\n"
                            "(a or b is null where the image is missing or unreadable)"}}),
       "The password options apply to both libraries.",
       "Exit codes: 0 whether or not the libraries differ, 1 a library cannot be read,\n"
       "2 a usage error, 130 stopped by Ctrl+C.",
       "library library"},

      {"export", "export LIBRARY FOLDER [--range R] [--format F]",
       "write images as picture files with their offset files",
       "ombrelia-cli export LIBRARY FOLDER [--range R] [--format F]",
       "Writes images of the library into FOLDER (made when missing) as picture files\n"
       "named by image number (00012.PNG), each with its offset file\n"
       "Placements/00012.txt (two lines: X and Y).",
       WithPackageOptions({{"--range R", kRangeText},
                           {"--format F",
                            "png, bmp, tga, or auto (default): PNG for images with an\n"
                            "alpha plane, BMP for the others",
                            "auto png bmp tga"}}),
       "",
       "Exit codes: 0 success, 1 a failed operation (an image that cannot be read is\n"
       "only counted), 2 a usage error, 130 stopped by Ctrl+C.",
       "library folder"},

      {"import", "import LIBRARY (PICTURE | FOLDER | --blank N) [--insert-at N | --overwrite-from N]",
       "import pictures or blank images",
       "ombrelia-cli import LIBRARY (PICTURE | FOLDER | --blank N) [--append |\n"
       "                    --insert-at N | --overwrite-from N] [--offset X,Y] [--compress]",
       "Imports one picture (PNG, BMP or TGA), every picture of a folder (in name order)\n"
       "or N blank images. Each picture takes the offset of its offset file\n"
       "Placements/NAME.txt beside it ((0, 0) without one) unless --offset is given.",
       WithPackageOptions({{"--append", "after the last image (default)"},
                           {"--insert-at N", "before image N"},
                           {"--overwrite-from N", "over image N and the images after it"},
                           {"--offset X,Y", "one offset for every picture"},
                           {"--blank N", "N blank images instead of pictures"},
                           {"--compress", "compress the images (packages, WZL)"}}),
       "", kExitsEditing, "library file"},

      {"animate", "animate LIBRARY RANGE OUT.webp|OUT.gif|OUT.png [--fps N] [--once] [--scale N]",
       "write images as an animated picture, each frame at its offset",
       "ombrelia-cli animate LIBRARY RANGE OUT.webp|OUT.gif|OUT.png [--fps N] [--once]\n"
       "                     [--scale N]",
       "Writes the images of RANGE as an animated picture: one canvas that holds every\n"
       "frame, each placed by its offset so that the standing point stays in the same\n"
       "place, transparent where the images are. The format follows the extension:\n"
       "WebP and APNG (.png) keep every colour and alpha; GIF keeps one transparent\n"
       "colour and at most 255 colours a frame, and says so when it reduced them.",
       WithPackageOptions({{"RANGE", "12, 12-40 or 12- (to the last image)"},
                           {"--fps N", "frames per second, 1 to 60 (default 10)"},
                           {"--once", "play once instead of looping"},
                           {"--scale N", "each pixel as N x N pixels, 1 to 16 (default 1)"}}),
       "",
       "Exit codes: 0 success, 1 a failed operation (an image that cannot be read is\n"
       "only counted), 2 a usage error, 130 stopped by Ctrl+C.",
       "library"},

      {"sheet", "sheet LIBRARY RANGE OUT.png [--json hash|array] [--padding N] [--max-width N]",
       "pack images into a sprite sheet with a JSON atlas",
       "ombrelia-cli sheet LIBRARY RANGE OUT.png [--json hash|array] [--padding N]\n"
       "                   [--max-width N]",
       "Packs the images of RANGE into one PNG sprite sheet (in shelves, never turned)\n"
       "and writes beside it a JSON atlas (OUT.json): each frame, named by its image\n"
       "number (00012), with its rectangle on the sheet, its size and its pivot, the\n"
       "standing point of its offset as a fraction of its size, and a meta block\n"
       "naming the program, the sheet, its size, the library and the range.",
       WithPackageOptions({{"RANGE", "12, 12-40 or 12- (to the last image)"},
                           {"--json F", "hash (default): frames by name; array: a list of frames", "hash array"},
                           {"--padding N", "N empty pixels between frames (default 0)"},
                           {"--max-width N", "the widest the sheet may be (default: about square)"}}),
       "",
       "Exit codes: 0 success, 1 a failed operation (an image that cannot be read is\n"
       "only counted), 2 a usage error, 130 stopped by Ctrl+C.",
       "library"},

      {"import-sheet", "import-sheet LIBRARY SHEET.json [--at N | --replace N]",
       "import the frames of a sprite sheet with their offsets",
       "ombrelia-cli import-sheet LIBRARY SHEET.json [--at N | --replace N] [--compress]",
       "Imports the frames of a sprite sheet: its JSON atlas (hash or array form) and\n"
       "the PNG the atlas names, beside it. The frames are cut from the sheet in the\n"
       "atlas's order (a trimmed frame back into its source size; a rotated one is\n"
       "refused), each with the offset of its pivot (its top-left corner without one),\n"
       "and imported as PNG pictures are.",
       WithPackageOptions({{"--at N", "before image N (default: after the last image)"},
                           {"--replace N", "over image N and the images after it"},
                           {"--compress", "compress the images (packages, WZL)"}}),
       "", kExitsEditing, "library file"},

      {"copy", "copy SOURCE RANGE TARGET [--at N | --replace N]", "copy images into another library",
       "ombrelia-cli copy SOURCE RANGE TARGET [--at N | --replace N] [--compress]",
       "Copies the images of RANGE of SOURCE into TARGET (SOURCE may be TARGET), each\n"
       "with its offset, in one save. Each image is stored as an import of the PNG\n"
       "picture an export writes of it would store it: at TARGET's depth (8-bit\n"
       "libraries by the palette mapping), with its alpha plane where TARGET keeps one.\n"
       "An image without pixels becomes TARGET's blank image.\n"
       "RANGE is 12, 12-40 or 12- (to the last image).",
       WithPackageOptions({{"--at N", "before image N (default: after the last image)"},
                           {"--replace N", "over image N and the images after it; past the last image\nappended"},
                           {"--compress", "compress the images (packages, WZL)"}}),
       "Both libraries take the same package options.", kExitsEditing, "library none library"},

      {"move", "move LIBRARY RANGE --to N", "move images within a library",
       "ombrelia-cli move LIBRARY RANGE --to N",
       "Moves the images of RANGE so that the first of them becomes image N; the images\n"
       "between close the gap. The images are moved as they are stored (nothing is\n"
       "encoded again), in one save.\n"
       "RANGE is 12, 12-40 or 12- (to the last image).",
       WithPackageOptions({{"--to N", "the number the first moved image gets"}}), "", kExitsEditing, "library"},

      {"delete", "delete LIBRARY RANGE", "remove images", "ombrelia-cli delete LIBRARY RANGE",
       "Removes the images of RANGE; the images after them move down.\n"
       "RANGE is 12, 12-40 or 12- (to the last image); numbers past the last image\n"
       "stand for the last image.",
       WithPackageOptions({}), "", kExitsEditing, "library"},

      {"blank", "blank LIBRARY RANGE", "replace images with blank images", "ombrelia-cli blank LIBRARY RANGE",
       "Replaces the images of RANGE with blank images; every number stays.\n"
       "RANGE is 12, 12-40 or 12- (to the last image); numbers past the last image\n"
       "stand for the last image.",
       WithPackageOptions({}), "", kExitsEditing, "library"},

      {"offset", "offset LIBRARY INDEX [--set X,Y]", "show or change one image's offset",
       "ombrelia-cli offset LIBRARY INDEX [--set X,Y]",
       "Prints the image's offset as INDEX X Y; with --set, changes it first (written\n"
       "to the library file at once; WIS libraries too).",
       WithPackageOptions({{"--set X,Y", "the new offset, X and Y from -32768 to 32767"}}), "", kExitsEditing,
       "library"},

      {"trim", "trim LIBRARY (INDEX | --all)", "cut the empty border of images",
       "ombrelia-cli trim LIBRARY (INDEX | --all)",
       "Cuts the empty border (pixels of value 0, or alpha 0) of one image or of every\n"
       "image, keeping one empty row and column around the content; the offset moves\n"
       "so that the picture is drawn where it was. An image without a border to cut is\n"
       "left as it is.",
       WithPackageOptions({{"--all", "every image of the library"}}), "", kExitsEditing, "library"},

      {"new", "new FILE --kind wil|wzl|pak", "create an empty library",
       "ombrelia-cli new FILE --kind wil|wzl|pak [--depth D] [--password P] [--force]",
       "Creates an empty library: WIL with its .WIX index, WZL with its .wzx index, or\n"
       "a password-protected package.",
       {{"--kind KIND", "wil, wzl or pak", "wil wzl pak"},
        {"--depth D", "8 (default), 16, 24 or 32 bits per pixel, for WIL", "8 16 24 32"},
        {"--password P", "the package's password (default: the default password)"},
        {"--password-file F",
         "the package's password from the first line of F (- reads\n"
         "standard input), kept out of the process list"},
        {"--force", "replace an existing library of that name"},
        kSettings},
       "", kExitsQuick, "library"},

      {"convert", "convert --kind K SOURCE TARGET", "convert a library (or a folder of them) into another format",
       "ombrelia-cli convert --kind KIND [--compress] [--password P] SOURCE TARGET",
       "Converts a library file into a new library of another format. SOURCE may be a\n"
       "folder: every source file of the kind in it is converted into the folder TARGET\n"
       "(created when missing), each named after its source (Hum.wil -> Hum.Pak).\n"
       "A source that is not a library of the kind is refused and nothing is written\n"
       "for it; in a folder the next file follows, and the failures are counted at the\n"
       "end. Ctrl+C stops at the next image: the files converted before stay, the one\n"
       "being converted leaves nothing behind.",
       {{"--kind KIND", "wil-pak, wis-pak, wzl-pak (into a package) or wil-wzl",
         "wil-pak wis-pak wzl-pak wil-wzl"},
        {"--compress", "compress the package images (zlib)"},
        {"--password P", "the new package's password (default: the default password)"},
        {"--password-file F",
         "the new package's password from the first line of F (- reads\n"
         "standard input), kept out of the process list"},
        kSettings},
       "",
       "Exit codes: 0 success, 1 a failed operation (in a folder: a file not\n"
       "converted), 2 a usage error, 130 stopped by Ctrl+C.",
       "library library"},

      {"passwd", "passwd FILE [--new NEW] [--backup]", "change a package's password",
       "ombrelia-cli passwd FILE [--password OLD] [--new NEW] [--backup]\n"
       "ombrelia-cli passwd FILE [--password-file F] [--new-password-file F] [--backup]",
       "Changes the password of the package FILE: its headers are enciphered anew and\n"
       "the file is rewritten beside itself and renamed when complete. The first entry\n"
       "of the password list whose file name (without folders, ignoring case) is the\n"
       "package's takes the new password; without such an entry the list is left as\n"
       "it is.",
       WithPackageOptions({{"--new NEW",
                            "the new password; empty for the default password; without\n"
                            "it the new password is asked twice on the terminal"},
                           {"--new-password-file F",
                            "the new password from the first line of F (- reads\n"
                            "standard input), kept out of the process list"},
                           {"--backup",
                            "copy the package to FILE.bak first; when the copy cannot\n"
                            "be made nothing is changed"}}),
       "", kExitsEditing, "library"},

      {"passwords", "passwords (list [--show] | add FILE | remove FILE)", "show or edit the password list",
       "ombrelia-cli passwords list [--show]\n"
       "ombrelia-cli passwords add FILE [--password P | --password-file F]\n"
       "ombrelia-cli passwords remove FILE",
       "Shows or edits the password list, from which packages take their password.\n"
       "list prints one entry per line: the file name, a tab and the password, masked\n"
       "as ****** unless --show is given. add sets the password of the entry named\n"
       "FILE exactly as written (a new entry at the end when there is none); the\n"
       "password comes from --password, from the first line of the file of\n"
       "--password-file (- reads standard input; it stays out of the process list)\n"
       "or is asked twice on the terminal without\n"
       "echo; empty means the default password. remove takes out the entries named\n"
       "FILE exactly as written.\n"
       "The list is written beside itself and renamed when complete. Without Pak.txt\n"
       "the program's built-in list is shown and extended; a list named by --pak-list\n"
       "must exist, except for add, which creates it.",
       {{"--show", "list the passwords as they are instead of ******"},
        {"--password P", "the password of the entry (add)"},
        {"--password-file F", "the password of the entry from the first line of F (add)"},
        kPakList,
        {"--settings FILE",
         "the settings file to use instead of Settings.ini in the program's folder\n"
         "(the default password and the code page of the list)"}},
       "", kExitsQuick, "list|add|remove library"},
  };
}

// Appends text with every line after the first indented by indent spaces.
void AppendIndented(std::string& out, const char* text, size_t indent) {
  // Copies the text character by character and, after each newline that has more text behind it,
  // adds indent spaces; a trailing newline therefore gets no dangling spaces. For a, newline, b
  // with indent 3, the result is a, a newline, three spaces, b and the closing newline.
  for (const char* c = text; *c; ++c) {
    out += *c;
    if (*c == '\n' && c[1]) out.append(indent, ' ');
  }
  // Every call ends with exactly one newline, since none of the table's texts ends with one; an
  // empty text therefore appends only this newline.
  out += '\n';
}

// Options in two columns: the name in 19 columns from the third, the text
// after it (and under it on the following lines).
constexpr size_t kOptionColumn = 21;

}  // namespace

// The table is built on the first call only. C++ initializes a function-local static once, even
// with concurrent callers, and keeps it until the program ends, so the references and pointers
// handed out here and by FindCommandHelp stay valid.
const std::vector<TCommandHelp>& CommandHelps() {
  static const std::vector<TCommandHelp> helps = MakeCommandHelps();
  return helps;
}

// Searches the rows in order and compares names exactly, so case matters and the first row with a
// name wins. The result points into the static table and must not be freed.
const TCommandHelp* FindCommandHelp(const std::string& name) {
  for (const TCommandHelp& help : CommandHelps())
    if (name == help.name) return &help;
  // An unknown name gives nullptr, which has to be checked before the row is passed to
  // CommandHelpText, since that function takes a reference.
  return nullptr;
}

// Returns a string literal, so the pointer stays valid for the whole run. The text has no final
// newline; ToolHelpText adds it.
const char* ToolNotes() {
  return "Results go to standard output; errors, and progress on a terminal, to standard\n"
         "error. Exit codes: 0 success, 1 a failed operation, 2 a usage error, 130 stopped\n"
         "by Ctrl+C (the long commands stop at the next image and write nothing half-way).\n"
         "Packages open with the password of --password (or of the first line of the file\n"
         "of --password-file, which keeps it out of the process list), else of the password list\n"
         "(--pak-list FILE, default Pak.txt in the program's folder), else one asked on\n"
         "the terminal without echo, else the default password.";
}

// Starts with the fixed usage lines and the Commands heading, then appends one entry per row and
// finally the notes.
std::string ToolHelpText() {
  std::string out =
      "usage: ombrelia-cli COMMAND [ARGS]\n"
      "       ombrelia-cli COMMAND --help\n"
      "       ombrelia-cli help COMMAND\n"
      "       ombrelia-cli --version\n"
      "\n"
      "Commands:\n";
  // Each command takes two lines: its synopsis indented by two spaces, and beneath it its summary
  // indented by six.
  for (const TCommandHelp& help : CommandHelps())
    out += std::string("  ") + help.synopsis + "\n      " + help.summary + "\n";
  // A blank line separates the command list from the notes, and the newline after the notes closes
  // the last line, which ToolNotes leaves open.
  out += "\n";
  out += ToolNotes();
  out += "\n";
  return out;
}

// Lays out one row in this order: usage, a blank line, description, options, notes, a blank line,
// exit codes. It reads usage, description, notes and exitCodes as C strings, so none of them may
// be nullptr.
std::string CommandHelpText(const TCommandHelp& command) {
  std::string out = "usage: ";
  // The indent of 7 is the length of "usage: ", so further usage lines, such as passwd's second
  // form or the other two of passwords, start under the first one. The newline added next leaves
  // an empty line before the description.
  AppendIndented(out, command.usage, 7);
  out += "\n";
  out += command.description;
  out += "\n";
  // Each option becomes a two-column entry: the name on the left and its text on the right, with
  // every continuation line of the text indented by kOptionColumn spaces.
  for (const TOptionHelp& option : command.options) {
    std::string name = std::string("  ") + option.name;
    // Pads the name to column 21, but always leaves at least two spaces after it. "  --json" (8
    // characters) becomes 21 wide, while "  --new-password-file F" (23 characters) becomes 25,
    // keeping two spaces before its text.
    name.resize(std::max(name.size() + 2, kOptionColumn), ' ');
    out += name;
    AppendIndented(out, option.text, kOptionColumn);
  }
  // notes is printed only when non-empty, and it gets its own closing newline because the table's
  // texts have none.
  if (*command.notes) out += std::string(command.notes) + "\n";
  // The exit codes always come last, after a blank line that separates them from the options or
  // notes.
  out += "\n" + std::string(command.exitCodes) + "\n";
  return out;
}

// Built on the first call and kept like the command table; every call returns a reference to the
// same static vector.
const std::vector<std::string>& LibraryExtensions() {
  static const std::vector<std::string> extensions = {"wil", "wis", "wzl", "pak"};
  return extensions;
}

}  // namespace ombrelia::cli
