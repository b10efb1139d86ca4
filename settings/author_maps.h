// The author maps of Export to Git: for each project, the Git identity of
// each RCS login, kept in the settings directory in the file
// "authors/<project>.map" (the project's name in lower case, every byte but
// a-z, 0-9, "-" and "_" written as %XX, so that names that differ only in
// case share a file as they share a project). One line per login, as
// cvs-fast-export reads an author map: "login = Name <address>", a time
// zone after the address if wanted; "#" lines are remarks.
#pragma once

#include <string>
#include <vector>

#include "runner/shared/export_job.h"

// The map's path in the settings directory.
std::string AuthorMapName(const std::string& projectName);
// The project's map as the user left it ("" when there is none yet).
std::string LoadAuthorMap(const std::string& projectName);
// False when it cannot be written.
bool SaveAuthorMap(const std::string& projectName, const std::string& text);

// The map's text with a line "login = " added for each login it does not
// name yet, in the order given.
std::string WithLogins(const std::string& text, const std::vector<std::string>& logins);
// The logins and identities of the text (an empty identity: none given).
// False with the number of the first line that is neither a remark, blank
// nor "login = Name <address>" (with an empty identity allowed), or that
// names a login a second time.
bool ParseAuthorMap(const std::string& text, std::vector<ExportAuthor>* authors, int* badLine);
