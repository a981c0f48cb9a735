#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "files/file_system.h"

// What velmaro-cli needs of the operating system beyond the text files.
namespace velmaro::cli {

/// Readies the standard streams for boards and logs: bytes go through as they
/// are (no line-end translation), and a pipe whose reader has quit fails the
/// write instead of ending the process, so no temporary output is left behind.
void PrepareStandardStreams();

/// The system error number (see files/system_errors.h) of the last failed
/// write or flush on a standard stream.
int LastStreamError();

/// Whether the stream is a terminal, which a person reads as it comes.
bool IsTerminal(std::FILE* stream);

/// The file system a run writes through: the system's, with the name of the
/// run's temporary file kept where the handler of SIGINT, SIGTERM and SIGHUP
/// (on Windows: of Ctrl+C, Ctrl+Break, a closed console, a logoff or a
/// shutdown) finds it, so that a stopped run removes the file and then dies
/// of the signal (on Windows: ends with STATUS_CONTROL_C_EXIT).
FileSystem& RunFileSystem();

/// The command line's arguments after the program's name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace velmaro::cli
