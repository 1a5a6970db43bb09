/*
 * Runs AdjustAutoRun on the page's worker thread, wrapping the page's functions as the batch's
 * callbacks so that its reports reach the user-interface thread, and hands over the result last.
 */
#include "adjust/ui/AdjustAutoWorker.h"

#include <utility>

bool AdjustAutoWorker::Start(Ombrelic::AdjustBatchJob job, UiCalls calls,
                             std::function<Ombrelic::AdjustBatchSwitches()> switches,
                             Ombrelic::AdjustBatchEnvironment environment)
{
    // The run outlives this call, so the lambda owns the functions and the job it needs.
    return PageWorker::Start([this, job = std::move(job), calls = std::move(calls),
                              switches = std::move(switches),
                              environment = std::move(environment)](std::stop_token stop) {
        Ombrelic::AdjustBatchCallbacks callbacks;
        callbacks.progress = Queued(calls.progress);
        callbacks.switches = switches;
        callbacks.complete = Awaited(stop, calls.complete);
        const Ombrelic::AdjustBatchResult result =
            Ombrelic::AdjustAutoRun(stop, job, callbacks, environment);
        return CallWith(calls.finished, result);
    });
}
