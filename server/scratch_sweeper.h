// scratch_sweeper.h: with --verify, a small process of our own outlives the service by a moment to
// remove the verifiers' scratch folders when the service ends in a way that runs no clean-up of its
// own (kill -9, a crash).
#pragma once

namespace scored {

/// Forks the sweeper. Call it while the process has one thread (the child may then run any code);
/// the child waits for this process to end, however it ends, removes every abandoned verifier scratch
/// folder in the temporary folder, and exits. Signals blocked here stay blocked in it, and it holds
/// no descriptor of ours but the pipe it waits on. False when it could not be started (the next
/// verifier to start still removes what is left).
bool StartScratchSweeper();

}  // namespace scored
