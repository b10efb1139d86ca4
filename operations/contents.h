// Contents: any revision of an RCS file, checked out into the scratch
// directory and shown in the text viewer; the working file is not touched.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

BOOL CONTENTSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK: the revision (already reduced to its
// first word), or the latest one when it is empty.
std::string ContentsCommandLine(const std::string& revision, const std::string& rcsDir,
                                const std::string& fileName);
// The viewer's caption: "Contents of [dir\name - revision rev]".
std::string ContentsTitle(const std::string& rcsDir, const std::string& fileName,
                          const std::string& revision);
// The name co gives the copy of the RCS file fileName: the working file's
// it stands for ("a.c" for "a.c,v"), as spelled on disk (the list shows it
// in lower case).
std::string RevisionCopyName(const std::string& rcsDir, const std::string& fileName);
