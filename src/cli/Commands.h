// The subcommands of ombrelia-cli. Each parses its own arguments into an
// options struct, then runs; failures are thrown as UsageError or
// CommandError and turned into a message and an exit code by main.
#pragma once

#include "cli/CliCommon.h"

namespace ombrelia::cli {

int RunInfo(const Args& args);
void PrintInfoHelp();
int RunConvert(const Args& args);
void PrintConvertHelp();

}  // namespace ombrelia::cli
