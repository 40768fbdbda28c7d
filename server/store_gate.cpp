// store_gate.cpp: a queue of store calls for a few workers, and a timer thread that answers any call
// still unanswered at its deadline. Whichever comes first answers; the other finds the call claimed.
#include "store_gate.h"

#include <algorithm>

namespace scored {

namespace {

// Keeps slow store calls away from the caller's thread. Read and Raise wrap a request in a Call,
// Enqueue puts it in both queue and pending, a worker in Work runs it against the store, and Time
// watches the deadlines in pending. Workers, timer and Stop all go through Claim under the mutex,
// so the first to get there takes the waiters and the others get an empty list. The waiters then
// run with the mutex released.
constexpr std::size_t kMostWaiting = 256;  // calls queued at once; more fail at once
constexpr auto kUnhealthyAfterFailure = std::chrono::seconds(5);

}  // namespace

struct StoreGate::Call {
    bool raise = false;
    std::int64_t value = 0;
    Clock::time_point deadline;
    Clock::time_point started;  // when a worker took it
    bool answered = false;
    std::vector<Done> waiters;
};

StoreGate::StoreGate(ScoreStore& store, int workers) : store(store), known(store.Seen())
{
    const int count = std::max(1, workers);
    running.assign(static_cast<std::size_t>(count), Clock::time_point::max());
    for (int i = 0; i < count; ++i) threads.emplace_back([this, i] { Work(static_cast<std::size_t>(i)); });
    threads.emplace_back([this] { Time(); });
}

StoreGate::~StoreGate()
{
    Stop();
    for (auto& thread : threads) thread.join();
}

std::int64_t StoreGate::LastKnown() const
{
    std::lock_guard lock(mutex);
    return std::max(known, store.Seen());
}

void StoreGate::Read(std::chrono::milliseconds deadline, Done done)
{
    std::unique_lock lock(mutex);
    if (sharedRead && !sharedRead->answered) {
        sharedRead->waiters.push_back(std::move(done));
        return;
    }
    auto call = std::make_shared<Call>();
    call->deadline = Clock::now() + deadline;
    sharedRead = call;
    lock.unlock();
    Enqueue(std::move(call), std::move(done));
}

void StoreGate::Raise(std::int64_t value, std::chrono::milliseconds deadline, Done done)
{
    auto call = std::make_shared<Call>();
    call->raise = true;
    call->value = value;
    call->deadline = Clock::now() + deadline;
    Enqueue(std::move(call), std::move(done));
}

void StoreGate::Enqueue(std::shared_ptr<Call> call, Done done)
{
    {
        std::lock_guard lock(mutex);
        if (!stopping && queue.size() < kMostWaiting) {
            call->waiters.push_back(std::move(done));
            queue.push_back(call);
            pending.push_back(std::move(call));
            // A moved-from std::function may still test true, so it is emptied here; the test
            // below then means refused and nothing else.
            done = nullptr;
        }
    }
    if (done) return done({StoreAnswer::Kind::Failed, 0, "too many store calls waiting"});
    work.notify_one();
    timer.notify_one();
}

std::vector<StoreGate::Done> StoreGate::Claim(Call& call)
{
    if (call.answered) return {};
    call.answered = true;
    std::erase_if(pending, [&call](const auto& p) { return p.get() == &call; });
    return std::move(call.waiters);
}

bool StoreGate::Healthy() const
{
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    // A zero time point stands for no failure on record. A failure at 10 s makes this false until
    // 15 s, unless a success clears it first.
    if (lastFailure != Clock::time_point{} && now - lastFailure < kUnhealthyAfterFailure) return false;
    return std::none_of(running.begin(), running.end(), [now](auto deadline) { return deadline < now; });
}

void StoreGate::Note(bool succeeded)
{
    std::lock_guard lock(mutex);
    if (succeeded)
        lastFailure = {};
    else
        lastFailure = Clock::now();
}

void StoreGate::Stop()
{
    std::vector<Done> answer;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
        // The loop runs over a copy because Claim erases from pending. Calls a worker is running
        // are in pending too, so their waiters are told now and the worker later claims an empty
        // list.
        for (auto& call : std::vector(pending))
            for (auto& waiter : Claim(*call)) answer.push_back(std::move(waiter));
    }
    work.notify_all();
    timer.notify_all();
    for (auto& waiter : answer) waiter({StoreAnswer::Kind::Failed, 0, "the service is stopping"});
}

void StoreGate::Work(std::size_t slot)
{
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::unique_lock lock(mutex);
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            call = std::move(queue.front());
            queue.pop_front();
            if (call->answered) continue;  // its deadline passed while it waited: nobody wants it now
            // The slot keeps this deadline until the store returns, even after the timer has
            // answered the call, so past the deadline Healthy stays false for as long as the store
            // hangs.
            running[slot] = call->deadline;
            call->started = Clock::now();
        }
        StoreAnswer answer;
        try {
            answer.value = call->raise ? store.Raise(call->value) : store.Read();
            answer.kind = StoreAnswer::Kind::Value;
        } catch (const StoreError& e) {
            answer.error = e.what();
        }
        std::vector<Done> waiters;
        {
            std::lock_guard lock(mutex);
            running[slot] = Clock::time_point::max();
            // A call that began before the latest success says nothing newer about the store.
            if (answer.kind == StoreAnswer::Kind::Value) {
                // This runs even when the waiters already got Late, so a slow answer still reaches
                // LastKnown.
                known = std::max(known, answer.value);
                // Say one call starts at 1 s and another at 3 s. If the later one succeeds and the
                // earlier one then fails, 1 is not above 3 and lastFailure stays clear.
                lastSuccessStarted = std::max(lastSuccessStarted, call->started);
                lastFailure = {};  // it answers again
            } else if (call->started > lastSuccessStarted) {
                lastFailure = Clock::now();
            }
            waiters = Claim(*call);
        }
        for (auto& waiter : waiters) waiter(answer);
    }
}

void StoreGate::Time()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        auto next = Clock::time_point::max();
        // Worked out again on each turn, since Enqueue wakes the timer for a new call whose
        // deadline may come before the one it sleeps towards.
        for (const auto& call : pending) next = std::min(next, call->deadline);
        if (next == Clock::time_point::max())
            timer.wait(lock);
        else
            timer.wait_until(lock, next);
        const auto now = Clock::now();
        std::vector<Done> late;
        for (auto& call : std::vector(pending))
            if (call->deadline <= now)
                for (auto& waiter : Claim(*call)) late.push_back(std::move(waiter));
        if (late.empty()) continue;
        // A waiter that calls the gate again would otherwise lock this same non-recursive mutex a
        // second time.
        lock.unlock();
        for (auto& waiter : late) waiter({StoreAnswer::Kind::Late, 0, "the store did not answer in time"});
        lock.lock();
    }
}

}  // namespace scored
