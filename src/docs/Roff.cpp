/*
 * Turns the plain, hand-wrapped help texts into roff lines. Every piece of text goes through
 * RoffEscape and then RoffLine. RoffEscape escapes backslashes and hyphens, and RoffLine guards a
 * leading '.' or '\''. AppendRoffText switches between filled text and indented no-fill blocks as
 * lines start with two spaces or not. The option and usage writers add font escapes around the
 * escaped words. The font escapes are added after escaping, so they reach roff unchanged.
 */
#include "docs/Roff.h"

#include <sstream>
#include <vector>

namespace ombrelia::docs {
namespace {

// getline drops the final newline, so "a\nb\n" gives two lines, not three. An empty text gives no
// lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// rfind with start 0 only tests whether the line begins with two spaces.
bool IsVerbatim(const std::string& line) { return line.rfind("  ", 0) == 0; }

// One line of output, already escaped: a leading '.' or '\'' would be read
// as a request.
std::string RoffLine(const std::string& escaped) {
  if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) return "\\&" + escaped + "\n";
  return escaped + "\n";
}

}  // namespace

std::string RoffEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

void AppendRoffText(std::string& page, const std::string& text) {
  bool verbatim = false;
  for (const std::string& line : SplitLines(text)) {
    // The mode changes only where the kind of line changes. For example, "Use:\n  a b\nEnd"
    // becomes "Use:", ".RS 2", ".nf", "a b", ".fi", ".RE", "End". The two indenting spaces are
    // stripped, because .RS supplies the indent.
    if (IsVerbatim(line) != verbatim) {
      verbatim = !verbatim;
      page += verbatim ? ".RS 2\n.nf\n" : ".fi\n.RE\n";
    }
    page += RoffLine(RoffEscape(verbatim ? line.substr(2) : line));
  }
  // A text that ends inside a verbatim block is closed here, so the next request starts in fill
  // mode again.
  if (verbatim) page += ".fi\n.RE\n";
}

void AppendRoffOption(std::string& page, const std::string& name, const std::string& text) {
  page += ".TP\n";
  std::istringstream words(name);
  std::string tag;
  for (std::string word; words >> word;) {
    if (!tag.empty()) tag += ' ';
    // A word read with >> is never empty, so word[0] exists. For example, "-o FILE" becomes
    // "\fB\-o\fR \fIFILE\fR".
    tag += (word[0] == '-' ? "\\fB" : "\\fI") + RoffEscape(word) + "\\fR";
  }
  page += RoffLine(tag);
  AppendRoffText(page, text);
}

void AppendRoffUsage(std::string& page, const std::string& usage, size_t boldWords) {
  page += ".nf\n";
  for (const std::string& line : SplitLines(usage)) {
    // Indented continuation lines keep their spaces (no-fill mode prints them) and get no bold.
    if (IsVerbatim(line)) {
      page += RoffLine(RoffEscape(line));
      continue;
    }
    // The first boldWords words (the program and the command) in bold.
    size_t end = line.find(' ');
    // With boldWords 2, "ombrelia-cli list FILE" ends the bold part at the space after "list". A
    // line with too few spaces leaves end at npos, and the whole line is bold. A boldWords of 0
    // behaves like 1.
    for (size_t i = 1; i < boldWords && end != std::string::npos; ++i) end = line.find(' ', end + 1);
    const std::string bold = line.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : line.substr(end);
    page += RoffLine("\\fB" + RoffEscape(bold) + "\\fR" + RoffEscape(rest));
  }
  page += ".fi\n";
}

}  // namespace ombrelia::docs
