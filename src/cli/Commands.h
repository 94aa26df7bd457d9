// The subcommands of ombrelia-cli. Each parses its own arguments into an
// options struct, then runs; failures are thrown as UsageError or
// CommandError and turned into a message and an exit code by main.
#pragma once

#include "cli/CliCommon.h"

namespace ombrelia::cli {

int RunInfo(const Args& args);
void PrintInfoHelp();
int RunList(const Args& args);
void PrintListHelp();
int RunDiff(const Args& args);
void PrintDiffHelp();
int RunPasswd(const Args& args);
void PrintPasswdHelp();
int RunPasswords(const Args& args);
void PrintPasswordsHelp();
int RunConvert(const Args& args);
void PrintConvertHelp();
int RunExport(const Args& args);
void PrintExportHelp();
int RunImport(const Args& args);
void PrintImportHelp();
int RunDelete(const Args& args);
int RunBlank(const Args& args);
void PrintDeleteHelp();
int RunOffset(const Args& args);
void PrintOffsetHelp();
int RunTrim(const Args& args);
void PrintTrimHelp();
int RunNew(const Args& args);
void PrintNewHelp();

}  // namespace ombrelia::cli
