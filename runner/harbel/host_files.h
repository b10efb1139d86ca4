// Opening the files a user can put in the runner's way (job files, OUT,
// the input file): never blocking at the open (a FIFO without a writer, a
// device), and a job file that is not a regular file is refused.
#pragma once

#include <sys/types.h>

#include <string>

// Opens the file with the flags (close-on-exec added) without blocking,
// then gives a descriptor that blocks as usual; -1 with the reason when it
// cannot, or when regularOnly and it is not a regular file.
int OpenWithoutBlocking(const std::string& hostPath, int flags, bool regularOnly, std::string* reason);
// Writes the whole text, going on after short writes; false with errno set.
bool WriteAll(int fd, const std::string& text);
// A job file's whole text (a regular file only). Named apart from the
// viewer's reader of a whole file: the test programs link both rooms.
bool ReadRegularFileText(const std::string& hostPath, std::string* text);
