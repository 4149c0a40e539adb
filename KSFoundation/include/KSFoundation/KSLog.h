// Diagnostic log for developers. Switched off in the product: isLoggingEnabled() is false
// and logPrint() does nothing. A build configured with -DTW_DEBUG_LOG=ON turns it on; the
// log then goes to "app-debug-log.log" in the "Tablewright" folder of the user's documents
// folder, or to the file named by the environment variable TABLEWRIGHT_LOG_FILE.
#pragma once

// True when log lines are written. Guard messages that cost something to build.
bool isLoggingEnabled();
// Formats like printf and appends one line to the log; any thread may call it.
void logPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the log stream if one is open (called once at exit); otherwise does nothing.
void closeLog();
