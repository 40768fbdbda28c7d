// score_store.h: where the shared best score is kept. SQLite here; a store on a shared database
// server can take its place for deployments that outgrow one machine.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace scored {

/// The store could not be opened, read or written; the message says why.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One number that only ever rises. Called from the service's worker threads at once: an
/// implementation is safe to share between them. Errors throw StoreError.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    /// The stored best score; 0 before any write.
    virtual std::int64_t Read() = 0;
    /// The greatest value this store has read or stored so far, without any I/O.
    virtual std::int64_t Seen() = 0;
    /// True when this store alone writes the value, so that `Seen` is the stored value.
    virtual bool SeenIsStored() const = 0;
    /// True when a call waits on another process (a database server), which may stop answering: the
    /// service then makes its calls off the event threads, each with a deadline. A local file's raise
    /// never waits for the disk's flushes, and is made on the event thread.
    virtual bool Remote() const = 0;
    /// Raises the stored value to `value` when `value` is greater, in one atomic step; returns the
    /// value stored afterwards.
    virtual std::int64_t Raise(std::int64_t value) = 0;
};

}  // namespace scored
