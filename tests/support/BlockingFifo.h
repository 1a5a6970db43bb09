#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace OmbrelicTest
{

// Makes a FIFO at the path: opening it to read blocks until a writer comes.
inline bool MakeFifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0600) == 0;
}

// Runs the call on a thread of its own and waits up to `bound` for it to end. A call still
// blocked then on the FIFO at `fifo` is freed by opening the FIFO's writing end until the call
// ends, so a call that would hang fails the test instead of hanging it. True when the call
// ended within the bound.
template <class Call>
bool EndsWithin(std::chrono::seconds bound, const std::string& fifo, Call&& call)
{
    std::future<void> done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(bound) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Fails (ENXIO) while no reader waits; a writer that opens and closes lets it go on.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            close(writer);
    }
    done.get();
    return false;
}

} // namespace OmbrelicTest
