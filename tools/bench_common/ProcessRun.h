#pragma once

// Runs a command as a whole process, its output thrown away, and reads what the kernel
// accounted for it once finished: wall time, processor time and peak resident memory (the
// figures /usr/bin/time -v gives).

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace bench {

struct ProcessRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    bool exited = false; // ended by itself, not by a signal
    int exitCode = -1;
};

inline double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// argv ends with a null pointer.
inline ProcessRun runProcess(const std::vector<char*>& argv)
{
    ProcessRun run;
    const double start = monotonicSeconds();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = monotonicSeconds() - start;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace bench
