#include "KSFoundation/KSLog.h"

#include <cstdio>
#include <mutex>

#ifdef TW_DEBUG_LOG
#include <sys/time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <string>

#include "KSFileUtilsInternal.h"
#include "KSFoundation/KSFileUtils.h"
#endif

namespace
{
// Guards the stream: writes from any thread and the final close.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

FILE* gLogFile = nullptr;

#ifdef TW_DEBUG_LOG
// Set after a failed open so that every later line does not retry; closeLog clears it.
bool gOpenFailed = false;

// Opens the log on first use. Runs under the mutex and must create no KSObject: the
// autorelease pools log their own work, so an autoreleased path would re-enter here.
FILE* openLogLocked()
{
    if (gLogFile || gOpenFailed) {
        return gLogFile;
    }
    std::string path;
    const char* chosen = std::getenv("TABLEWRIGHT_LOG_FILE");
    if (chosen && chosen[0]) {
        path = chosen;
    } else {
        const std::string folder = ksDocumentsFolderPath() + "/Tablewright";
        ensureDirectory(folder.c_str());
        path = folder + "/app-debug-log.log";
    }
    gLogFile = openFileUTF8(path.c_str(), "a");
    gOpenFailed = gLogFile == nullptr;
    return gLogFile;
}
#endif
} // namespace

bool isLoggingEnabled()
{
#ifdef TW_DEBUG_LOG
    return true;
#else
    return false;
#endif
}

void logPrint(const char* format, ...)
{
#ifdef TW_DEBUG_LOG
    if (!format) {
        return;
    }
    // Formatted before taking the lock, so slow arguments do not hold up other threads.
    char stackBuffer[1024];
    std::string heapBuffer;
    const char* message = stackBuffer;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(needed) >= sizeof(stackBuffer)) {
        heapBuffer.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&heapBuffer[0], heapBuffer.size(), format, again);
        message = heapBuffer.c_str();
    }
    va_end(again);

    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    const bool endsLine = needed > 0 && message[needed - 1] == '\n';

    std::lock_guard<std::mutex> lock(logMutex());
    FILE* file = openLogLocked();
    if (!file) {
        return;
    }
    std::fprintf(file, "%s.%03ld [%ld] %s%s", stamp, static_cast<long>(now.tv_usec / 1000),
                 static_cast<long>(gettid()), message, endsLine ? "" : "\n");
    // Flushed per line: the log is read after crashes.
    std::fflush(file);
#else
    (void)format;
#endif
}

void closeLog()
{
    std::lock_guard<std::mutex> lock(logMutex());
    if (gLogFile) {
        std::fclose(gLogFile);
        gLogFile = nullptr;
    }
#ifdef TW_DEBUG_LOG
    gOpenFailed = false;
#endif
}
