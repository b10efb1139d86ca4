// An opt-in trace of the runner's steps, for field reports and the
// benchmark: with HARBEL_TRACE set, one line per step on standard error,
// "harbel: <ms since start> <step>".
#pragma once

void Trace(const char* step);
