// Writing manual pages: the few requests of the man macros the pages use,
// and text escaped so that roff prints it as it stands.
#pragma once

#include <string>

namespace ombrelia::docs {

// Text with roff's escape character, the hyphen-minus (so that options
// copied from the page work) and a control character at a line's start
// escaped.
std::string RoffEscape(const std::string& text);

// Hand-wrapped help text: the lines of running text are filled by roff, the
// lines that start with two spaces are kept as they stand, indented.
void AppendRoffText(std::string& page, const std::string& text);

// An option in a tagged paragraph: its words that start with '-' in bold,
// placeholders in italics, then its text.
void AppendRoffOption(std::string& page, const std::string& name, const std::string& text);

// Usage lines kept as they stand, the program's name (and the command)
// in bold.
void AppendRoffUsage(std::string& page, const std::string& usage, size_t boldWords);

}  // namespace ombrelia::docs
