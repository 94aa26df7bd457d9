// The manual pages ombrelia(1) and ombrelia-cli(1), written from the help
// texts the programs print, so that the pages say what --help says.
#pragma once

#include <string>

namespace ombrelia::docs {

std::string CliManualPage(const std::string& version);
std::string EditorManualPage(const std::string& version);

}  // namespace ombrelia::docs
