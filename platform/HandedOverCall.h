#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define OMBRELIC_THREAD_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OMBRELIC_THREAD_CHECK 1
#endif
#endif

#if defined(OMBRELIC_THREAD_CHECK)
#include <sanitizer/tsan_interface.h>
#endif

namespace Ombrelic
{

// Marks the points where one thread hands memory over to another through a library whose own
// locks and reference counts the thread checker cannot see (Qt is not built with it): what a
// thread did before ReleaseTo(address) is ordered before what another thread does after
// AcquireFrom(address). Both do nothing in other builds.
inline void ReleaseTo([[maybe_unused]] void* address)
{
#if defined(OMBRELIC_THREAD_CHECK)
    __tsan_release(address);
#endif
}

inline void AcquireFrom([[maybe_unused]] void* address)
{
#if defined(OMBRELIC_THREAD_CHECK)
    __tsan_acquire(address);
#endif
}

// A call that one thread builds and hands to another through an event queue (a queued Qt call):
// it runs there, and is destroyed on whichever thread lets it go last. Every copy of it is
// released at its final address once built; running and destroying acquire that address first,
// and running releases it again, so the building thread's writes come before the run and the
// run comes before a destruction on the building thread. This is the ordering the queue and its
// reference counts really give; the checker is only told of it.
template <typename Fn> class HandedOverCall
{
  public:
    explicit HandedOverCall(Fn fn) : m_fn(std::move(fn)) { ReleaseTo(this); }
    HandedOverCall(HandedOverCall&& other) : m_fn(Moved(other)) { ReleaseTo(this); }
    HandedOverCall(const HandedOverCall&) = delete;
    HandedOverCall& operator=(const HandedOverCall&) = delete;
    HandedOverCall& operator=(HandedOverCall&&) = delete;
    ~HandedOverCall() { AcquireFrom(this); }

    void operator()()
    {
        AcquireFrom(this);
        m_fn();
        ReleaseTo(this);
    }

  private:
    static Fn Moved(HandedOverCall& other)
    {
        AcquireFrom(&other);
        return std::move(other.m_fn);
    }

    Fn m_fn;
};

} // namespace Ombrelic
