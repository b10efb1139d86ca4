// The files through which the program and the runner speak, at fixed DOS
// paths on drive C: (the single instance keeps them unshared).
#pragma once

// The busy file exists from just before the runner starts until it has
// finished its command; the pause marker asks the runner to wait for a key.
constexpr const char* BusySemaphorePath = "C:\\_VERDEX.SEM";
constexpr const char* PauseMarkerPath = "C:\\_VERDEX.WAT";
// The runner's outcome report (runner/shared/run_outcome.h), made afresh by each runner.
constexpr const char* RunOutcomePath = "C:\\_VERDEX.RES";
