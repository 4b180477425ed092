// Runs a piece of the program in a child process of its own, for what ends the process.
#pragma once

#include "standard_descriptors.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// How the child ended, and what it wrote on standard error.
struct ChildEnd {
    std::optional<int> status; // its exit status, where it exited
    int signal = 0;            // the signal that ended it, where one did
    std::string said;
};

// The child runs `piece` with its standard error into a pipe and then exits with 0, unless
// the piece ends it first; one that hangs is ended by SIGALRM after a minute.
inline ChildEnd EndOfAChildThatRuns(const std::function<void()>& piece) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        close(ends[1]);
        alarm(60);
        piece();
        _exit(0); // no exit handlers of the test's own
    }
    close(ends[1]);
    ChildEnd end;
    end.said = Drain(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return end;
    }
    if (WIFEXITED(status)) {
        end.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}
