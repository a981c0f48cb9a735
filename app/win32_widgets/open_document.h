#pragma once

// Documents opened as the shell opens their kind.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h takes its types from it.
#include <shellapi.h>

namespace win32 {

/// The call that opens a document: the shell's ShellExecuteW. A test puts a
/// function of its own here to see what would be opened, without a browser.
extern decltype(&ShellExecuteW) shell_execute;

}  // namespace win32
