// Whose lock an Unlock would remove: GNU rcs -u takes the caller's own
// lock, or the lock on the revision given, and asks before it breaks one
// that another login holds. The program asks the user first, and hands the
// runner the answers (runner/shared/lock_answers.h).
#pragma once

#include <string>
#include <vector>

struct HeldLock {
    std::string holder;
    std::string revision;
};

// The pairs of a lock text ("ann:1.3 bob:1.4; strict"); none for
// "[unlocked]" and the other texts that are no locks.
std::vector<HeldLock> LocksOfText(const std::string& lockText);

// What rcs -u[revision] would do to a file with these locks, for caller.
enum class UnlockTakes { Nothing, Own, Other, OneOfSeveral };
// Other: the lock *which* holds, another login's; OneOfSeveral: no
// revision given and several others' locks, of which rcs would take one
// the user did not choose. Nothing: no lock to take, or a revision that is
// no revision number (a symbolic name, a branch), which rcs resolves.
UnlockTakes WhatUnlockTakes(const std::vector<HeldLock>& locks, const std::string& revision,
                            const std::string& caller, HeldLock* which);

// The login GNU rcs acts for: LOGNAME, else USER, else the account's name.
std::string RcsCallerLogin();
