// The subcommands of ombrelia-cli. Each parses its own arguments into an
// options struct, then runs; failures are thrown as UsageError or
// CommandError and turned into a message and an exit code by main. A
// command's help is its row in cli/CommandHelp.cpp.
#pragma once

#include "cli/CliCommon.h"

namespace ombrelia::cli {

int RunInfo(const Args& args);
int RunList(const Args& args);
int RunDiff(const Args& args);
int RunPasswd(const Args& args);
int RunPasswords(const Args& args);
int RunConvert(const Args& args);
int RunExport(const Args& args);
int RunImport(const Args& args);
int RunDelete(const Args& args);
int RunBlank(const Args& args);
int RunOffset(const Args& args);
int RunTrim(const Args& args);
int RunNew(const Args& args);
int RunAnimate(const Args& args);
int RunSheet(const Args& args);
int RunImportSheet(const Args& args);
int RunCopy(const Args& args);
int RunMove(const Args& args);

}  // namespace ombrelia::cli
