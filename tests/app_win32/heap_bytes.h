#pragma once

/// The bytes the program holds from operator new now: the test program
/// replaces the global operator new and delete to count them, as wine does
/// not count a process's private bytes.
long long HeapBytes();
