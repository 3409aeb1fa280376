#pragma once
// Sends the log to standard error, so standard output carries only what a command was asked
// to print (--version, report lines) and scripts can read it.
namespace vantor {

void LogToStandardError();

}  // namespace vantor
