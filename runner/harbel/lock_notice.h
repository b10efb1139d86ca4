// Telling the holder of a broken lock why, where the tool cannot: a GNU rcs
// built without a mailer breaks the lock and only says that nobody was
// told. harbel then hands the notice to the host's sendmail, when it has
// one, with the holder as its only recipient; no shell reads any of it.
#pragma once

#include <string>

#include "runner/shared/lock_answers.h"

// The notice's whole text, headers first.
std::string BrokenLockNotice(const AgreedBreak& agreed, const std::string& rcsFile, const std::string& caller,
                             const std::string& reason);
// The login the tool acts for, as GNU rcs takes it: LOGNAME, else USER,
// else the account of the process.
std::string CallerLogin();
// Sends it; false with why (no sendmail here, or it failed).
bool SendBrokenLockNotice(const AgreedBreak& agreed, const std::string& rcsFile, const std::string& reason,
                          std::string* why);
