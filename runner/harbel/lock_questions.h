// GNU rcs asks before it breaks a lock that someone else holds ("Revision
// 1.3 is already locked by ann." then "Do you want to break the lock?
// [ny](n): ") and, where it can mail the holder, asks for the reason up to
// a line holding "." alone. With the program's prepared answers harbel
// answers for the user: yes only for the lock the user agreed to break, no
// for any other (one taken by someone else since the program asked), and
// the question itself never reaches the console.
#pragma once

#include <string>

#include "runner/harbel/plan.h"
#include "runner/shared/lock_answers.h"

// The question GNU rcs asks, as it writes it.
extern const char* const BreakLockQuestion;
// How each of its yes-or-no questions ends.
extern const char* const QuestionEnd;

class LockQuestions {
public:
    // agreed: the lock of the run's file that may be broken (none: nullptr).
    LockQuestions(const AgreedBreak* agreed, std::string reason);
    // The tool's console text in, the text to show out; a tail that may
    // begin the question is held back. When the tool has asked, *answer is
    // what its standard input must get (left alone otherwise).
    std::string feed(const std::string& text, std::string* answer);
    // What was held back, at the end of the run.
    std::string flush();
    // The tool was told yes: the holder's lock goes.
    bool broke() const { return broke_; }
    // The tool said that it could not tell the holder (it has no mailer).
    bool holderNotTold() const { return notTold_; }

private:
    std::string answerFor(const std::string& before);

    const AgreedBreak* agreed_;
    std::string reason_;
    std::string pending_;
    std::string recent_;  // the text shown last, for the line that names the lock
    bool broke_ = false;
    bool notTold_ = false;
};

// The lock a line of GNU rcs names ("Revision 1.3 is already locked by
// ann."), from the last such line in the text; false when there is none.
bool LockNamed(const std::string& text, std::string* revision, std::string* holder);

// --answers=FILE: takes the prepared answers into the plan. They are for
// rcs alone; the tool is told to ask (-I) though its input is no terminal,
// and each file runs on its own, so that each question is about one file.
// False (the plan refused, nothing to run) when the file cannot be read
// back exactly.
bool TakeLockAnswers(Plan& plan, const std::string& answersDosPath);
// The agreed break for the file, or nullptr.
const AgreedBreak* AgreedBreakFor(const Plan& plan, const PlannedFile& file);
