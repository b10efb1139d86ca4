/*
 * Tests, strips and adds the suffix of RCS file names; the other two functions ask
 * IsSuffixedRcsName, so all agree on which names carry it.
 */
#include "runner/shared/rcs_names.h"

#include <cstring>

namespace {
const std::size_t SuffixLength = std::strlen(RcsSuffix);
}

bool IsSuffixedRcsName(const std::string& rcsName) {
    return rcsName.size() > SuffixLength &&
           rcsName.compare(rcsName.size() - SuffixLength, SuffixLength, RcsSuffix) == 0;
}

std::string WorkingNameOf(const std::string& rcsName) {
    return IsSuffixedRcsName(rcsName) ? rcsName.substr(0, rcsName.size() - SuffixLength) : rcsName;
}

std::string RcsNameOf(const std::string& workingName, RcsNaming naming) {
    // Even for Bare, "x,v" becomes "x,v,v", from which WorkingNameOf gets "x,v" back.
    if (naming == RcsNaming::Suffixed || IsSuffixedRcsName(workingName)) return workingName + RcsSuffix;
    return workingName;
}
